#include "AdsModule.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/runtime/App.h"

namespace sky {

namespace {
// Live modules, latest last: the latest is current, and removing it brings back the one before.
std::vector<AdsModule*> gLive;
std::vector<std::unique_ptr<AdsModule>> gInstalled;
}  // namespace

AdsModule::AdsModule(Engine& engine, ads::MobileAds& sdk) : engine_(engine), sdk_(sdk) {
  // Asked on the main thread when a load is requested, never by the SDK thread.
  sdk_.SetNetworkReachability([] { return App().services->network->IsReachable(); });
  engine_.AddModule(this);
  gLive.push_back(this);
}

AdsModule::~AdsModule() {
  engine_.RemoveModule(this);
  gLive.erase(std::remove(gLive.begin(), gLive.end(), this), gLive.end());
}

void AdsModule::OnInputPhase() {
  sdk_.AdvanceTo(engine_.UnscaledTimeNs());
  sdk_.Executor().Drain();
}

ads::MobileAds* AdsModule::Sdk() { return gLive.empty() ? nullptr : &gLive.back()->sdk_; }

AdsModule* AdsModule::Current() { return gLive.empty() ? nullptr : gLive.back(); }

void InstallAdsModule(Engine& engine, ads::MobileAds& sdk) {
  UninstallAdsModule(engine);
  gInstalled.push_back(std::make_unique<AdsModule>(engine, sdk));
}

void UninstallAdsModule(Engine& engine) {
  auto it = std::find_if(gInstalled.begin(), gInstalled.end(), [&](const auto& m) { return &m->engine() == &engine; });
  if (it == gInstalled.end()) return;
  std::unique_ptr<AdsModule> gone = std::move(*it);
  gInstalled.erase(it);
  gone.reset();
}

}  // namespace sky
