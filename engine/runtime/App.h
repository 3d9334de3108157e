// The running app's services behind static facades: preferences, application info, links,
// randomness, the device clock. Front ends install an AppContext before the first scene.
#pragma once
#include <cstdint>
#include <string>

#include "engine/app/Services.h"
#include "engine/prefs/PrefStore.h"

namespace sky {

struct AppContext {
  Services* services = nullptr;
  PrefStore* prefs = nullptr;
};

void SetAppContext(AppContext* ctx);
AppContext& App();

struct PlayerPrefs {
  static int32_t GetInt(const std::string& key, int32_t def = 0) { return App().prefs->GetInt(key, def); }
  static float GetFloat(const std::string& key, float def = 0) { return App().prefs->GetFloat(key, def); }
  static std::string GetString(const std::string& key, const std::string& def = "") {
    return App().prefs->GetString(key, def);
  }
  static void SetInt(const std::string& key, int32_t v) { App().prefs->SetInt(key, v); }
  static void SetFloat(const std::string& key, float v) { App().prefs->SetFloat(key, v); }
  static void SetString(const std::string& key, const std::string& v) { App().prefs->SetString(key, v); }
  static bool HasKey(const std::string& key) { return App().prefs->HasKey(key); }
  static void DeleteKey(const std::string& key) { App().prefs->DeleteKey(key); }
  static void DeleteAll() { App().prefs->DeleteAll(); }
  // Changes the file could not take yet are tried again now (see PrefStore::Save).
  static bool Save() { return App().prefs->Save(true); }
};

struct Application {
  static const std::string& productName() { return App().services->appInfo.productName; }
  static Platform platform() { return App().services->appInfo.platform; }
  static bool isDevelopmentBuild() { return App().services->appInfo.isDevelopmentBuild; }
  static const std::filesystem::path& persistentDataPath() { return App().services->userDataDir; }
  static const std::filesystem::path& contentPath() { return App().services->contentDir; }
  static const std::string& deviceUniqueIdentifier() { return App().services->appInfo.deviceUniqueIdentifier; }
  static Reachability internetReachability() { return App().services->network->GetReachability(); }
  static void Quit() { App().services->appInfo.RequestQuit(); }
  // Only the safe schemes reach the system; anything else is refused with a log line.
  static bool OpenURL(const std::string& url) { return App().services->urlOpener->Open(url); }
  // A configured address by settings key ("store.android"); logs and returns false if unset.
  static bool OpenSetting(const std::string& key);
  // Logs `line` and hands it to the front end to show the player once.
  static void TellPlayer(const std::string& line);
  // The running platform's address of a pair ("store" -> "store.ios" on iOS, else "store.android").
  static bool OpenPlatformSetting(const std::string& key);
};

struct RandomRange {
  static int Range(int minInclusive, int maxExclusive) {
    return App().services->random.Range(minInclusive, maxExclusive);
  }
  static float Range(float minInclusive, float maxInclusive) {
    return App().services->random.Range(minInclusive, maxInclusive);
  }
};

struct DeviceClock {
  static int64_t NowLocalTicks() { return App().services->clock->NowLocalTicks(); }
  static int64_t UtcOffsetTicks() { return App().services->clock->UtcOffsetTicks(); }
};

}  // namespace sky
