// GameApp: one run of the game — engine, services, preference store and content — shared by the
// headless runner and the desktop front end.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/Services.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/App.h"
#include "engine/scene/SceneLoader.h"
#include "platform/ads/MobileAds.h"
#include "platform/analytics/Analytics.h"
#include "platform/notifications/SimNotifications.h"
#include "platform/share/SimShare.h"

namespace sky {

class AdsModule;
class PhysicsModule;

// Registers every engine, platform and game type once per process.
void RegisterAllTypes();

// The build list: 0 splash, 1 "Main Menu", 2 gameplay.
std::vector<SceneEntry> GameBuildList();

// Reads `contentRoot`/settings.json into services.settings, logging each link it refused; a
// file that cannot be used goes to `onError` (each front end reports it its own way) and the
// settings stay as they were.
void LoadSettingsInto(Services& services, const std::filesystem::path& contentRoot,
                      const std::function<void(const std::string&)>& onError);

class GameApp {
 public:
  // `services` and `prefs` outlive the app (a relaunch keeps them).
  GameApp(Services& services, PrefStore& prefs, std::filesystem::path contentRoot);
  ~GameApp();

  Engine& engine() { return *engine_; }
  Services& services() { return services_; }
  PrefStore& prefs() { return prefs_; }
  SceneLoader& loader() { return loader_; }
  // The mobile ads SDK of the current run (a new one per launch, like a new process).
  ads::MobileAds& ads() { return *ads_; }
  // The analytics SDK of the current run; events stay in memory unless an events file is set.
  analytics::Analytics& analytics() { return *analytics_; }
  // Where later launches append their events (the desktop: UserDataDir() / "analytics.jsonl");
  // empty, the default, keeps them in memory only.
  void SetAnalyticsFile(std::filesystem::path path) { analyticsFile_ = std::move(path); }
  // The notifications package of the current run, reading and keeping the pending file.
  notifications::SimNotifications& notifications() { return *notifications_; }
  // Where pending notifications are kept across launches (the desktop: UserDataDir() /
  // "notifications.json"); empty, the default, keeps them in memory only.
  void SetNotificationsFile(std::filesystem::path path) { notificationsFile_ = std::move(path); }
  // Every share handed to a share sheet by any launch of this app; a front end may hook it.
  share::ShareRecorder& shares() { return shares_; }
  // The Java bridge of the current run, which records every call.
  share::SimJavaBridge& javaBridge() { return *javaBridge_; }

  // Starts the app at `sceneIndex` (0 = splash, the normal start).
  void Launch(int sceneIndex);
  // One frame of `unscaledNs` real time; the simulated device clock moves with it.
  void Tick(int64_t unscaledNs);
  // The app quits: quit callbacks, every object destroyed, static run state reset.
  void Quit();

 private:
  Services& services_;
  PrefStore& prefs_;
  AppContext context_;
  SceneLoader loader_;
  // Torn down in reverse: the engine's objects go while the modules and the SDK still exist.
  std::unique_ptr<ads::MobileAds> ads_;
  std::unique_ptr<analytics::Analytics> analytics_;
  std::filesystem::path analyticsFile_;
  std::unique_ptr<notifications::SimNotifications> notifications_;
  std::filesystem::path notificationsFile_;
  share::ShareRecorder shares_;
  std::unique_ptr<share::SimJavaBridge> javaBridge_;
  std::unique_ptr<share::SimShareSheet> shareSheet_;
  std::unique_ptr<PhysicsModule> physics_;
  std::unique_ptr<EngineModule> prefsSaver_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<AdsModule> adsModule_;
};

}  // namespace sky
