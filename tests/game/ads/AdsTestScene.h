// A tiny app for the ad controller: sim services, a memory store, the SDK simulator behind the
// ads module, and scenes built in code whose close events a probe records.
#pragma once
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/App.h"
#include "engine/ui/Text.h"
#include "game/ads/AdMobCallBack.h"
#include "game/ads/GoogleAdMobController.h"
#include "platform/ads/AdsModule.h"
#include "platform/ads/MobileAds.h"
#include "tests/support/SimApp.h"

namespace adstest {

constexpr int64_t kFrameNs = 16'666'667;

// Records each close event it hears, with what the controller showed at that moment.
class Probe : public sky::Component {
 public:
  struct Heard {
    int event;  // interstitial slot n, or 100 + rewarded slot n
    int interstitialAdVal;
    int rewardAdIndex;
    bool rewardEarned;
    bool justRewarded;
    std::thread::id thread;
  };
  void Hear(int event);
  std::vector<Heard> heard;
  static void reflect(sky::Registry& r);
};

struct ControllerSetup {
  bool commonIDs = true;
  bool isTest = false;
  int rewardedRecords = 7;
  int interstitialRecords = 2;
  // Bind the dispatch the way the game's scene does (rewarded 1, interstitial 1 and 2).
  bool dispatch = true;
  std::string unitPrefix = "ca-app-pub-1111111111111111/";
};

class AdsScene : public ::testing::Test, protected skytest::SimApp {
 protected:
  AdsScene();
  ~AdsScene() override;

  // A fresh engine, SDK and log, for the next case of a table (the store and services stay).
  void Restart();
  // Scene 0 holds the controller; scene 1 ("Main Menu") a copy of it set up by `later`.
  void Launch(ControllerSetup first, ControllerSetup later = {});
  void Frames(int n);
  // Runs frames until the engine's real-time clock reaches `seconds` since launch.
  void RunTo(double seconds);
  double Now() const { return double(engine->UnscaledTimeNs()) * 1e-9; }
  // Launch, connect, and let every requested slot load.
  void LaunchLoaded(ControllerSetup setup);
  // The player watches to the end or closes early; the notifications cross over in the frames.
  void FinishVideo(bool earned);

  GoogleAdMobController& Ads() const { return *GoogleAdMobController::instance.Get(); }
  int Count(const std::string& line) const;
  int Inits() const { return Count("Adapter: sky.ads.MediationAdapter is initialized."); }

  std::unique_ptr<sky::ads::MobileAds> sdk;
  std::unique_ptr<sky::Engine> engine;
  std::unique_ptr<sky::AdsModule> module;
  std::vector<std::string> log;

  Probe* probe = nullptr;  // scene 0's
  sky::Text* coinsText = nullptr;
  sky::Ref<GoogleAdMobController> later;  // scene 1's copy

 private:
  GoogleAdMobController* Build(sky::Scene& s, const ControllerSetup& setup, Probe*& probeOut);
  ControllerSetup setups_[2];
};

}  // namespace adstest
