// One of each application service, built either for the headless runner or for the desktop.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/AppInfo.h"
#include "engine/app/Clock.h"
#include "engine/app/DebugLog.h"
#include "engine/app/Network.h"
#include "engine/app/Random.h"
#include "engine/app/Settings.h"
#include "engine/app/UrlOpener.h"

namespace sky {

struct Services {
  // The log comes first: the opener logs into it and must go before it.
  std::unique_ptr<DebugLog> log;
  std::unique_ptr<Clock> clock;
  Random random;
  std::unique_ptr<Network> network;
  AppInfo appInfo;
  Settings settings;  // empty until the caller loads content/settings.json
  std::unique_ptr<UrlOpener> urlOpener;
  // Where the game keeps its own files beside the preferences (ghosts); empty keeps none.
  std::filesystem::path userDataDir;
  // The content the game plays (set by the app that boots it): traded ghosts name its courses.
  std::filesystem::path contentDir;
  // Short lines for the player (a damaged file set aside), each already in the log: a window
  // shows them as toasts and takes them out; headless they only stay in the log.
  std::vector<std::string> playerNotices;

  // The simulators behind the interfaces above, for set-up and checks; null on the desktop.
  SimClock* simClock = nullptr;
  SimNetwork* simNetwork = nullptr;
  RecordingUrlOpener* recordingUrlOpener = nullptr;
};

// SimClock at 2026-01-01T12:00:00 +00:00, seed 1, network on a LAN, Android, release build,
// a fixed device id, a recording opener.
Services MakeSimServices();

// The real clock, a random seed, the stored device id, xdg-open; logs echo to stderr.
Services MakeDesktopServices();

}  // namespace sky
