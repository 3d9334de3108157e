// One headless run of the game for these tests: sim services, a memory store, the pending
// notifications file in a fresh folder, frames of 1/60 s.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "app/boot/GameApp.h"
#include "tests/support/TempDir.h"

namespace skytest {

struct AppRun {
  explicit AppRun(std::filesystem::path content = SKY_CONTENT_DIR) : content(std::move(content)) {}
  void Launch(int scene = 0) {
    app.reset();
    app = std::make_unique<sky::GameApp>(services, *prefs, content);
    app->SetNotificationsFile(File());
    app->Launch(scene);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->Tick(16'666'667);
  }
  std::filesystem::path File() const { return dir / "notifications.json"; }
  bool Logged(const std::string& part) const {
    for (const auto& l : services.log->Lines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::filesystem::path content;
  // Before the app: members end in reverse order, so the app (which may still write the file)
  // is gone before its folder.
  TempDir dir;
  sky::Services services = sky::MakeSimServices();
  std::unique_ptr<sky::PrefStore> prefs = sky::MakeMemoryPrefStore();
  std::unique_ptr<sky::GameApp> app;
};

}  // namespace skytest
