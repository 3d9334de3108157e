/*
 * Assembles the Services bundle in two variants. The simulated one uses fixed starting values and
 * keeps raw pointers to its simulators, while the desktop one draws on the system and the user
 * data folder. Both create the log first, because the URL opener is handed a pointer to it.
 */
#include "engine/app/Services.h"

#include <random>

#include "engine/app/CivilTime.h"

namespace sky {

Services MakeSimServices() {
  Services s;
  s.log = std::make_unique<DebugLog>();
  auto clock = std::make_unique<SimClock>(TicksFromCivil({2026, 1, 1, 12, 0, 0, 0}), 0);
  // Taken before the move, which leaves the local pointer null. The object stays at its heap
  // address when s is returned, so this pointer lasts as long as s.clock.
  s.simClock = clock.get();
  s.clock = std::move(clock);
  s.random.Seed(1);
  auto network = std::make_unique<SimNetwork>(Reachability::ReachableViaLocalAreaNetwork);
  s.simNetwork = network.get();
  s.network = std::move(network);
  s.appInfo.platform = Platform::Android;
  s.appInfo.isDevelopmentBuild = false;
  auto opener = std::make_unique<RecordingUrlOpener>(s.log.get());
  s.recordingUrlOpener = opener.get();
  s.urlOpener = std::move(opener);
  return s;
}

Services MakeDesktopServices() {
  Services s;
  s.log = std::make_unique<DebugLog>();
  s.log->SetEchoToStderr(true);
  s.clock = std::make_unique<SystemClock>();
  std::random_device entropy;
  // The cast comes before the shift because shifting a 32-bit value by 32 is undefined.
  s.random.Seed((static_cast<uint64_t>(entropy()) << 32) ^ entropy());
  s.network = std::make_unique<SystemNetwork>();
  s.appInfo.platform = Platform::Desktop;
#ifdef NDEBUG
  s.appInfo.isDevelopmentBuild = false;
#else
  s.appInfo.isDevelopmentBuild = true;
#endif
  s.userDataDir = UserDataDir();
  DeviceIdResult id = LoadOrCreateDeviceId(s.userDataDir.string());
  s.appInfo.deviceUniqueIdentifier = id.id;
  if (!id.warning.empty()) s.log->Log(id.warning);
  s.urlOpener = std::make_unique<SystemUrlOpener>(s.log.get());
  return s;
}

}  // namespace sky
