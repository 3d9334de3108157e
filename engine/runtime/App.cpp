/*
 * Holds one non-owning pointer to the running context and routes link opening and player notices
 * through its services; SetAppContext must run before any of it.
 */
#include "App.h"

#include <cassert>

#include "engine/core/Engine.h"

namespace sky {

namespace {
AppContext* gApp = nullptr;
}

void SetAppContext(AppContext* ctx) { gApp = ctx; }

AppContext& App() {
  assert(gApp && "no app context installed");
  return *gApp;
}

bool Application::OpenSetting(const std::string& key) {
  // An unset key and an empty value are treated alike: logged, then refused.
  std::optional<std::string> url = App().services->settings.Get(key);
  if (!url || url->empty()) {
    App().services->log->Log("No address configured for '" + key + "'");
    return false;
  }
  return OpenURL(*url);
}

void Application::TellPlayer(const std::string& line) {
  App().services->log->Log("player notice: " + line);
  App().services->playerNotices.push_back(line);
}

bool Application::OpenPlatformSetting(const std::string& key) {
  // Every platform but IPhonePlayer gets the ".android" key.
  return OpenSetting(key + (platform() == Platform::IPhonePlayer ? ".ios" : ".android"));
}

}  // namespace sky
