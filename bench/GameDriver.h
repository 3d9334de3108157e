// The real game for benchmarks: the app as the runner starts it (every controller, the ads SDK
// and its thread, analytics, physics), a level entered at the gameplay scene, and the autopilot
// taking the wheel when the countdown hands over control.
#pragma once
#include <cstdint>
#include <ctime>
#include <memory>

#include "app/boot/GameApp.h"
#include "engine/app/Services.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/prefs/PrefStore.h"
#include "game/play/GameManger.h"
#include "game/state/GameData.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/RacingLine.h"
#include "platform/vehicle/VehicleController.h"

#ifndef SKY_CONTENT_DIR
#define SKY_CONTENT_DIR "content"
#endif

namespace skybench {

// CPU time of the whole process, every thread included (the ads SDK's too).
inline double ProcessCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

class GameDriver {
 public:
  static constexpr std::int64_t kFrameNs = 16'666'667;  // the runner's frame
  // The countdown hands over control at 6 s of the level.
  static constexpr int kCountdownFrames = 6 * 60 + 6;

  GameDriver() : app_(services_, *prefs_, SKY_CONTENT_DIR) {}

  sky::GameApp& app() { return app_; }
  sky::Engine& engine() { return app_.engine(); }

  // Starts the app at `scene` with `level` chosen, as the level list would leave it.
  void Launch(int scene, int level = 0) {
    app_.Quit();
    GameData::CurrentLevel = level;
    app_.Launch(scene);
  }
  void Frames(int n, std::int64_t frameNs = kFrameNs) {
    for (int i = 0; i < n; ++i) app_.Tick(frameNs);
  }

  sky::PhysicsModule* Physics() {
    for (sky::EngineModule* m : engine().Modules())
      if (auto* p = dynamic_cast<sky::PhysicsModule*>(m)) return p;
    return nullptr;
  }

  // The player's car on the active course, driven by the autopilot from now on.
  sky::VehicleController* TakeWheel() {
    sky::VehicleController* car = sky::VehicleController::activePlayer.Get();
    sky::RacingLine* line = engine().FindObjectOfType<sky::RacingLine>();
    if (car && line) car->EnableAutopilot(*line);
    return car && line ? car : nullptr;
  }

  // The Restart button of the level: the interstitial request, its close event, the dispatch and
  // the asynchronous reload. Returns once the new level's controller is awake.
  bool Restart(int maxFrames = 600) {
    // A handle, not a pointer: the new controller may take the old one's address.
    const sky::Ref<GameManger> before = GameManger::Agent;
    if (!before.Get()) return false;
    before.Get()->OnRestart();
    for (int i = 0; i < maxFrames; ++i) {
      Frames(1);
      if (!before.Get() && GameManger::Agent.Get()) return true;
    }
    return false;
  }

 private:
  sky::Services services_ = sky::MakeSimServices();
  std::unique_ptr<sky::PrefStore> prefs_ = sky::MakeMemoryPrefStore();
  sky::GameApp app_;
};

}  // namespace skybench
