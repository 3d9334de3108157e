// AdsModule: plugs the ads SDK into the engine's frame, so its callbacks are fenced to the input
// phase, and lets the game's ad controller find the SDK of the running app.
#pragma once
#include "MobileAds.h"
#include "engine/core/Engine.h"

namespace sky {

class AdsModule final : public EngineModule {
 public:
  // Joins `engine`'s frame and becomes the current module until destroyed. Loads ask the app's
  // network service (App().services->network) whether they can fill.
  AdsModule(Engine& engine, ads::MobileAds& sdk);
  ~AdsModule() override;
  AdsModule(const AdsModule&) = delete;
  AdsModule& operator=(const AdsModule&) = delete;

  // Lets the SDK thread run everything due by the engine's real-time clock, then runs on the main
  // thread what its callbacks handed over.
  void OnInputPhase() override;

  ads::MobileAds& sdk() const { return sdk_; }
  Engine& engine() const { return engine_; }

  // The SDK of the current module, or null while no app runs.
  static ads::MobileAds* Sdk();
  static AdsModule* Current();

 private:
  Engine& engine_;
  ads::MobileAds& sdk_;
};

// The same for front ends that keep no module object: one module per engine, owned here.
// Installing twice for one engine replaces the first; uninstall before the engine goes away.
void InstallAdsModule(Engine& engine, ads::MobileAds& sdk);
void UninstallAdsModule(Engine& engine);

}  // namespace sky
