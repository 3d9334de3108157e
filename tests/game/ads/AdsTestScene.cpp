/*
 * Builds and drives a small app around the ad controller. Launch installs a scene builder, Build
 * fills each scene with a probe and a controller whose close events point at that probe, and the
 * frame helpers then tick the engine so that timers, loads and notifications advance. Restart has
 * to come before a second Launch, as it replaces the SDK, the engine and the module in dependency
 * order. Services and the store outlast it, so a test that needs an empty store clears it itself.
 * Log lines reach the tests through the engine's sink.
 */
#include "AdsTestScene.h"

#include "engine/core/CoreTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/menus/DisplayCurrency.h"
#include "game/state/GameData.h"

namespace adstest {

// Copies the controller's fields at the moment of the event, because a later listener may change
// them. Without a controller the two indices read -1 and both flags false.
void Probe::Hear(int event) {
  const GoogleAdMobController* ads = GoogleAdMobController::instance.Get();
  heard.push_back({event, ads ? int(ads->interstitialAdVal) : -1, ads ? int(ads->rewardAdIndex) : -1,
                   ads && ads->rewardEarned, ads && ads->justRewarded, std::this_thread::get_id()});
}

void Probe::reflect(sky::Registry& r) { r.type<Probe>("AdsProbe").op("Hear", &Probe::Hear); }

namespace {

void RegisterOnce() {
  // The static makes the lambda run on the first call only, however many fixtures are constructed
  // in the process.
  static const bool done = [] {
    sky::Registry& r = sky::Registry::Get();
    sky::RegisterCoreTypes(r);
    sky::RegisterUiTypes(r);
    GameData::reflect(r);
    DisplayCurrency::reflect(r);
    GoogleAdMobController::reflect(r);
    AdMobCallBack::reflect(r);
    Probe::reflect(r);
    return true;
  }();
  (void)done;
}

// A negative arg means that the listener has none, so 0 can still be passed as a real argument.
sky::EventListener Listener(sky::GameObject* target, const char* component, const char* op, int arg = -1) {
  sky::EventListener l;
  l.target = target;
  l.component = component;
  l.operation = op;
  if (arg >= 0) {
    l.hasArg = true;
    l.arg = sky::Value::Int(arg);
  }
  return l;
}

}  // namespace

AdsScene::AdsScene() {
  RegisterOnce();
  // Set once here, since Restart leaves the services alone and each new controller finds the same
  // settings.
  services.settings.ads.testDeviceIds = {"TEAM-DEVICE-1", "TEAM-DEVICE-2", "TEAM-DEVICE-3"};
  services.settings.ads.rewardedKeyword = "racing";
  Restart();
}

void AdsScene::Restart() {
  // The module goes before its engine, the engine (and the ads its controller owns) before the SDK.
  module.reset();
  engine.reset();
  sdk = std::make_unique<sky::ads::MobileAds>();
  engine = std::make_unique<sky::Engine>();
  engine->logSink = [this](const std::string& line) { log.push_back(line); };
  module = std::make_unique<sky::AdsModule>(*engine, *sdk);
  log.clear();
  // Both pointed into scenes owned by the engine just destroyed; Launch fills them again.
  probe = nullptr;
  coinsText = nullptr;
}

// The order matters as in Restart. The resets are also explicit because log is declared after
// engine and would be destroyed before it, while the engine's sink still writes to log.
AdsScene::~AdsScene() {
  module.reset();
  engine.reset();
  sdk.reset();
}

// Puts the objects together before AddRoot hands them to the scene, so the records are complete
// when the controller joins it. The raw pointers stay valid, as only ownership moves.
GoogleAdMobController* AdsScene::Build(sky::Scene& s, const ControllerSetup& setup, Probe*& probeOut) {
  auto probeObject = std::make_unique<sky::GameObject>("Probe");
  Probe* p = probeObject->AddComponent<Probe>();
  sky::GameObject* probeGo = s.AddRoot(std::move(probeObject));
  probeOut = p;

  auto adsObject = std::make_unique<sky::GameObject>("Ads");
  sky::GameObject* adsGo = adsObject.get();
  auto* c = adsObject->AddComponent<GoogleAdMobController>();
  adsObject->AddComponent<AdMobCallBack>();
  c->commonIDs = setup.commonIDs;
  c->isTest = setup.isTest;
  for (int n = 1; n <= setup.rewardedRecords; ++n) {
    GoogleAdMobController::RewardedAdIds rec;
    rec.AdPlacementName = "Rewarded " + std::to_string(n);
    // Padded on purpose: the controller has to trim the spaces and the tab before it uses the id.
    rec.ANDROID = "  " + setup.unitPrefix + std::to_string(n) + "\t";
    // Bound ahead of the dispatch, so the probe can record rewardEarned before RewardedAdClosed1
    // clears it.
    rec.CloseAdCallBack.AddListener(Listener(probeGo, "AdsProbe", "Hear", 100 + n));
    if (n == 1 && setup.dispatch)
      rec.CloseAdCallBack.AddListener(Listener(adsGo, "AdMobCallBack", "RewardedAdClosed1"));
    c->RewardedAds.push_back(rec);
  }
  for (int n = 1; n <= setup.interstitialRecords; ++n) {
    GoogleAdMobController::InterstitialAdIds rec;
    rec.CloseAdCallBack.AddListener(Listener(probeGo, "AdsProbe", "Hear", n));
    // The dispatch has hooks for the first two records only; later ones reach just the probe.
    if (setup.dispatch && n <= 2)
      rec.CloseAdCallBack.AddListener(
          Listener(adsGo, "AdMobCallBack", n == 1 ? "InterstialAdClosed1" : "InterstialAdClosed2"));
    c->InterstitialAds.push_back(rec);
  }
  s.AddRoot(std::move(adsObject));
  return c;
}

void AdsScene::Launch(ControllerSetup first, ControllerSetup laterSetup) {
  // Kept in members because the builder runs later than this call, for the second scene not until
  // a test loads it.
  setups_[0] = first;
  setups_[1] = laterSetup;
  engine->SetBuildList({{"Splash", ""}, {"Main Menu", ""}});
  engine->SetSceneBuilder([this](sky::Engine&, sky::Scene& s, const sky::SceneEntry&) {
    if (s.buildIndex() == 0) {
      auto coins = std::make_unique<sky::GameObject>("Coins");
      coinsText = coins->AddComponent<sky::Text>();
      auto* display = coins->AddComponent<DisplayCurrency>();
      display->mCoinsText = {sky::Ref<sky::Text>(coinsText)};
      s.AddRoot(std::move(coins));
      Build(s, setups_[0], probe);
    } else {
      // The second scene's probe is dropped here, so that probe goes on meaning scene 0's.
      Probe* unused = nullptr;
      later = Build(s, setups_[1], unused);
    }
  });
  engine->StartScene(0);
}

void AdsScene::Frames(int n) {
  for (int k = 0; k < n; ++k) engine->Tick(kFrameNs);
}

// Stops on the first frame at or past the target, so it can overshoot by up to one frame, and does
// nothing if that time has already gone by.
void AdsScene::RunTo(double seconds) {
  while (Now() < seconds) engine->Tick(kFrameNs);
}

void AdsScene::LaunchLoaded(ControllerSetup setup) {
  Launch(setup);
  RunTo(2.0);  // check at 0.5 s, init next frame, staggered requests 0.1 s, loads 0.5 s
  // A failure here leaves this helper only; the calling test carries on.
  ASSERT_TRUE(Ads().isInternetActive);
}

void AdsScene::FinishVideo(bool earned) {
  sdk->FinishShowing(earned);
  Frames(2);
}

int AdsScene::Count(const std::string& line) const {
  int n = 0;
  // Matches complete lines, so a longer message that merely contains the text is not counted.
  for (const auto& l : log) n += l == line;
  return n;
}

}  // namespace adstest
