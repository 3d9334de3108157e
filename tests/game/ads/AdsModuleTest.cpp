// The ads module: the SDK's frame handshake and executor drain, and which SDK is current.
#include <gtest/gtest.h>

#include "engine/app/Services.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/App.h"
#include "platform/ads/AdsModule.h"
#include "tests/support/SimApp.h"

namespace {

class AdsModuleTest : public ::testing::Test, protected skytest::SimApp {};

// The inner scopes set the lifetimes. Nested modules behave like a stack: when second ends,
// first's SDK is current again, and with the last one gone Sdk() is null.
TEST_F(AdsModuleTest, SdkIsReachableOnlyWhileAModuleLives) {
  EXPECT_EQ(sky::AdsModule::Sdk(), nullptr);
  sky::ads::MobileAds a, b;
  sky::Engine engine;
  {
    sky::AdsModule first(engine, a);
    EXPECT_EQ(sky::AdsModule::Sdk(), &a);
    {
      sky::AdsModule second(engine, b);
      EXPECT_EQ(sky::AdsModule::Sdk(), &b);
    }
    EXPECT_EQ(sky::AdsModule::Sdk(), &a) << "the earlier one is current again";
    EXPECT_EQ(engine.Modules().size(), 1u);
  }
  EXPECT_EQ(sky::AdsModule::Sdk(), nullptr);
  EXPECT_TRUE(engine.Modules().empty());

  sky::InstallAdsModule(engine, a);
  // Installing replaces where nesting stacks: a's module is gone for good, so the uninstall below
  // leads to null and not back to a.
  sky::InstallAdsModule(engine, b);  // replaces
  EXPECT_EQ(sky::AdsModule::Sdk(), &b);
  EXPECT_EQ(engine.Modules().size(), 1u);
  sky::UninstallAdsModule(engine);
  sky::UninstallAdsModule(engine);  // nothing left: a no-op
  EXPECT_EQ(sky::AdsModule::Sdk(), nullptr);
  EXPECT_TRUE(engine.Modules().empty());
}

// Six frames of 16'666'667 ns make 100'000'002 ns. The sixth frame still begins at about 0.083 s,
// short of the 0.1 s load delay; the seventh is the first to begin past it.
TEST_F(AdsModuleTest, EachFrameAdvancesTheSdkAndDrainsItsExecutor) {
  sky::ads::MobileAds sdk;
  sky::Engine engine;
  sky::AdsModule module(engine, sdk);
  sdk.SetLoadDelay(0.1);
  std::vector<std::string> seen;
  // Two hops: the callback only queues the inner function on the executor, so seen stays empty
  // unless the module drains that queue during Tick.
  sdk.Initialize(
      [&](sky::ads::InitializationStatus) { sdk.Executor().RunOnMainThread([&] { seen.push_back("init on main"); }); });
  auto ad = sdk.CreateRewardedAd("unit");
  ad->LoadAd(sky::ads::AdRequest::Builder().Build());
  engine.Tick(16'666'667);
  EXPECT_EQ(seen, std::vector<std::string>{"init on main"}) << "drained in the frame it arrived";
  for (int k = 0; k < 5; ++k) engine.Tick(16'666'667);
  EXPECT_FALSE(ad->IsLoaded()) << "the SDK's clock is the engine's real time as the frame begins";
  engine.Tick(16'666'667);  // the seventh frame starts at 0.1 s
  EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(AdsModuleTest, LoadsFillOnlyWhenTheAppsNetworkIsUp) {
  sky::ads::MobileAds sdk;
  sky::Engine engine;
  sky::AdsModule module(engine, sdk);
  // The network state that counts is the one at LoadAd. It is back before the first Tick, yet the
  // offline ad stays unloaded, so a failed load is not retried on its own.
  services.simNetwork->SetReachability(sky::Reachability::NotReachable);
  auto offline = sdk.CreateRewardedAd("unit");
  offline->LoadAd(sky::ads::AdRequest::Builder().Build());
  services.simNetwork->SetReachability(sky::Reachability::ReachableViaCarrierDataNetwork);
  auto online = sdk.CreateRewardedAd("unit");
  online->LoadAd(sky::ads::AdRequest::Builder().Build());
  // About one second of frames, shared by both ads, so the network at the time of the request is
  // what separates them.
  for (int k = 0; k < 60; ++k) engine.Tick(16'666'667);
  EXPECT_FALSE(offline->IsLoaded());
  EXPECT_TRUE(online->IsLoaded());
}

}  // namespace
