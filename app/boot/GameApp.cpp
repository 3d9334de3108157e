#include "GameApp.h"

#include "engine/core/CoreTypes.h"
#include "engine/core/Reflection.h"
#include "engine/media/MediaTypes.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"
#include "game/play/LevelManager.h"
#include "game/state/GameData.h"
#include "platform/ads/AdsModule.h"
#include "platform/tween/TweenTypes.h"
#include "platform/vehicle/VehicleTypes.h"

namespace sky {

void RegisterAllTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  Registry& r = Registry::Get();
  RegisterCoreTypes(r);
  RegisterUiTypes(r);
  RegisterMediaTypes(r);
  RegisterTweenTypes(r);
  RegisterVehicleTypes(r);
  RegisterGameTypes(r);
}

void LoadSettingsInto(Services& services, const std::filesystem::path& contentRoot,
                      const std::function<void(const std::string&)>& onError) {
  SettingsResult loaded = LoadSettings((contentRoot / "settings.json").string());
  if (auto* s = std::get_if<Settings>(&loaded)) {
    // Log before the move below, which may leave the list in s empty.
    for (const std::string& l : s->refusedLinks) services.log->Log(l);
    services.settings = std::move(*s);
  } else {
    onError(std::get<SettingsError>(loaded).Message());
  }
}

std::vector<SceneEntry> GameBuildList() {
  return {{"Splash", "scenes/splash.json"}, {"Main Menu", "scenes/menu.json"}, {"Gameplay", "scenes/gameplay.json"}};
}

namespace {

// A save file that took no writes is tried again on a backoff every frame, and at once at a
// pause, a quit and whenever a scene is left.
class PrefsSaver final : public EngineModule {
 public:
  explicit PrefsSaver(PrefStore& prefs) : prefs_(prefs) {}
  void OnFrameEnd() override { prefs_.Save(false); }
  void OnSceneUnloading(Scene&) override { prefs_.Save(true); }
  void OnApplicationPause(bool paused) override {
    if (paused) prefs_.Save(true);
  }
  void OnApplicationQuit() override { prefs_.Save(true); }

 private:
  PrefStore& prefs_;
};

}  // namespace

GameApp::GameApp(Services& services, PrefStore& prefs, std::filesystem::path contentRoot)
    : services_(services),
      prefs_(prefs),
      loader_(std::move(contentRoot)),
      prefsSaver_(std::make_unique<PrefsSaver>(prefs)) {
  RegisterAllTypes();
  services_.contentDir = loader_.contentRoot();
  context_.services = &services_;
  context_.prefs = &prefs_;
  SetAppContext(&context_);
}

GameApp::~GameApp() {
  // Quit while the context is still set, so quit callbacks and object teardown can reach it.
  Quit();
  SetAppContext(nullptr);
}

void GameApp::Launch(int sceneIndex) {
  Quit();
  ads_ = std::make_unique<ads::MobileAds>();
  analytics_ = std::make_unique<analytics::Analytics>(*services_.clock);
  analytics_->SetFileSink(analyticsFile_);
  analytics_->SetWarn([this](const std::string& line) { services_.log->Log(line); });
  notifications_ =
      std::make_unique<notifications::SimNotifications>(notificationsFile_, services_.clock->NowLocalTicks(),
                                                        [this](const std::string& line) { services_.log->Log(line); });
  javaBridge_ =
      std::make_unique<share::SimJavaBridge>(shares_, [this](const std::string& line) { services_.log->Log(line); });
  shareSheet_ = std::make_unique<share::SimShareSheet>(shares_);
  physics_ = std::make_unique<PhysicsModule>();
  engine_ = std::make_unique<Engine>();
  engine_->AddModule(physics_.get());
  engine_->AddModule(prefsSaver_.get());
  adsModule_ = std::make_unique<AdsModule>(*engine_, *ads_);
  engine_->logSink = [this](const std::string& line) { services_.log->Log(line); };
  InstallPointerGate(*engine_);
  engine_->SetBuildList(GameBuildList());
  engine_->SetSceneBuilder(loader_.MakeBuilder());
  // The course a scene document names for a level, looked up once per document and level: the
  // lookup walks the whole scene.
  struct CourseOf {
    std::shared_ptr<const Json> scene;
    int level = -1;
    std::string course;
  };
  // While a loading screen shows, do ahead what the build will want: parse the scene file and the
  // course its level manager will build, then build the course's template and the trees of its
  // physics meshes, then their edge angles and the scene's objects (their fields wait for the
  // build); the loading routines hold the scene back for three such frames.
  engine_->onLoadingFrame = [this, course = std::string(), known = CourseOf()](int loading, int frame) mutable {
    const std::vector<SceneEntry>& list = engine_->BuildList();
    if (loading < 0 || size_t(loading) >= list.size() || list[size_t(loading)].file.empty()) return;
    const std::string& file = list[size_t(loading)].file;
    if (frame == 1) {
      std::shared_ptr<const Json> scene = loader_.Preparse(file);
      if (scene && (scene != known.scene || known.level != GameData::CurrentLevel))
        known = {scene, GameData::CurrentLevel, LevelManager::CourseFileIn(*scene, GameData::CurrentLevel)};
      course = scene ? known.course : std::string();
      if (!course.empty()) loader_.Preparse(course);
    } else if (frame == 2 && !course.empty()) {
      if (GameObject* proto = loader_.PreloadTemplate(*engine_, file, course)) physics_->PrepareMeshesOf(*proto, false);
    } else if (frame == 3) {
      if (!course.empty())
        if (GameObject* proto = engine_->LoadTemplate(course, nullptr)) physics_->PrepareMeshesOf(*proto);
      course.clear();
      loader_.BuildAhead(*engine_, file);
    }
  };
  engine_->SetTemplateLoader(loader_.MakeTemplateLoader());
  engine_->StartScene(sceneIndex);
}

void GameApp::Tick(int64_t unscaledNs) {
  // The simulated clock moves first, so code run by this frame reads the new time; without one
  // there is nothing to advance.
  if (services_.simClock) services_.simClock->Advance(unscaledNs);
  engine_->Tick(unscaledNs);
}

void GameApp::Quit() {
  if (!engine_) return;
  loader_.DropAhead();  // its objects were made for this engine
  engine_->SendApplicationQuit();
  engine_->Shutdown();
  adsModule_.reset();
  engine_.reset();
  physics_.reset();
  ads_.reset();
  analytics_.reset();
  notifications_.reset();
  javaBridge_.reset();
  shareSheet_.reset();
  Registry::Get().ResetStatics();
  ResetAudioListener();
}

}  // namespace sky
