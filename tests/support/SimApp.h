// The app a headless test runs in: sim services and a memory store, installed as the app context
// for the holder's lifetime. A fixture inherits it, so the context outlives the fixture's engine.
#pragma once
#include <memory>

#include "engine/app/Services.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/App.h"

namespace skytest {

struct SimApp {
  SimApp() { sky::SetAppContext(&ctx); }
  ~SimApp() { sky::SetAppContext(nullptr); }
  SimApp(const SimApp&) = delete;
  SimApp& operator=(const SimApp&) = delete;

  sky::Services services = sky::MakeSimServices();
  std::unique_ptr<sky::PrefStore> prefs = sky::MakeMemoryPrefStore();
  sky::AppContext ctx{&services, prefs.get()};
};

}  // namespace skytest
