// The road through the game without a pointer: splash, welcome bonus, main menu, level map,
// garage, level 1, pause and home, once by keys and once by a pad. Every step is an SDL event
// as the window would get it, through the desktop's key and pad routing; no pointer event and
// no call of a button.
#include <gtest/gtest.h>

#include "app/boot/GameApp.h"
#include "app/desktop/KeyRouter.h"
#include "engine/core/Facades.h"
#include "engine/core/Scene.h"
#include "engine/ui/Scrollbar.h"
#include "game/play/GameManger.h"
#include "game/play/ReplayRecorder.h"
#include "game/play/ReplayViewer.h"
#include "game/play/ResetMechanic.h"
#include "game/play/RewindManager.h"
#include "game/state/GameData.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace sky::desktop {
namespace {

constexpr int kW = 1280, kH = 720;

class KeyRoad : public ::testing::Test {
 public:
  void SetUp() override {
    RegisterAllTypes();
    Registry::Get().ResetStatics();
    app = std::make_unique<GameApp>(services, *prefs, SKY_CONTENT_DIR);
    app->Launch(0);
    keys.emplace(app->engine());
  }
  void TearDown() override {
    keys.reset();
    app->Quit();
  }
  Engine& E() { return app->engine(); }
  void Frame() {
    app->Tick(16'666'667);
    keys->Update(CollectWidgets(E(), kW, kH));
  }
  void Wait(double seconds) {
    for (int i = 0; i < int(seconds * 60 + 0.5); ++i) Frame();
  }
  int SceneIndex() { return E().ActiveScene() ? E().ActiveScene()->buildIndex() : -1; }
  bool Active(const std::string& path) {
    GameObject* g = E().Find(path);
    return g && g->activeInHierarchy();
  }
  std::string Focused() {
    GameObject* g = keys->nav().Focused();
    return g ? g->GetName() : "<none>";
  }
  void Send(const SDL_Event& ev) { keys->Handle(ev, CollectWidgets(E(), kW, kH)); }
  // A key tapped: down, a frame, up, a frame.
  void Tap(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    Press(key, true, mod);
    Frame();
    Press(key, false, mod);
    Frame();
  }
  void Press(SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.keysym.sym = key;
    ev.key.keysym.mod = mod;
    Send(ev);
  }
  void Button(SDL_GameControllerButton b) {
    SDL_Event ev{};
    ev.type = SDL_CONTROLLERBUTTONDOWN;
    ev.cbutton.button = Uint8(b);
    Send(ev);
    Frame();
    ev.type = SDL_CONTROLLERBUTTONUP;
    Send(ev);
    Frame();
  }
  // Tab until `name` has the focus (at most once round every button).
  void TabTo(const std::string& name) {
    for (int i = 0; i < 40 && Focused() != name; ++i) Tap(SDLK_TAB);
    ASSERT_EQ(Focused(), name);
  }
  void ToMenu() {
    for (int i = 0; i < 600 && SceneIndex() != 1; ++i) Frame();
    ASSERT_EQ(SceneIndex(), 1);
    Wait(1);
    ASSERT_TRUE(Active("Canvas/WelcomeBonusPopup"));
  }
  // A fresh app straight into level 1 in vehicle 1, the store kept.
  void LaunchLevelOne() {
    keys.reset();
    app->Quit();
    app.reset();
    Registry::Get().ResetStatics();
    services = MakeSimServices();
    app = std::make_unique<GameApp>(services, *prefs, SKY_CONTENT_DIR);
    GameData::CurrentLevel = 0;
    GameData::CurrentVehicle = 0;
    app->Launch(2);
    keys.emplace(app->engine());
  }
  void ToLevel() {
    for (int i = 0; i < 600 && SceneIndex() != 2; ++i) Frame();
    ASSERT_EQ(SceneIndex(), 2);
    Wait(7);  // the countdown hands over control after 6 s
    VehicleController* car = VehicleController::activePlayer.Get();
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(car->controlEnabled);
  }

  Services services = MakeSimServices();
  std::unique_ptr<PrefStore> prefs = MakeMemoryPrefStore();
  std::unique_ptr<GameApp> app;
  std::optional<KeyRouter> keys;
};

TEST_F(KeyRoad, SplashToLevelOneAndHomeByKeysAlone) {
  ToMenu();
  // The pop-up's own button is the only one in reach: Return collects.
  Tap(SDLK_RETURN);
  EXPECT_FALSE(Active("Canvas/WelcomeBonusPopup"));
  EXPECT_EQ(prefs->GetInt("TotalCoins"), 500);

  // The menu behind it starts at PLAY; the arrows move away and come back.
  EXPECT_EQ(Focused(), "PlayButton");
  Tap(SDLK_DOWN);
  EXPECT_NE(Focused(), "PlayButton");
  Tap(SDLK_UP);
  EXPECT_EQ(Focused(), "PlayButton");
  // A held arrow repeats the move; a held Return presses once only.
  SDL_Event held{};
  held.type = SDL_KEYDOWN;
  held.key.keysym.sym = SDLK_DOWN;
  held.key.repeat = 1;
  Send(held);
  EXPECT_NE(Focused(), "PlayButton");
  Tap(SDLK_UP);
  held.key.keysym.sym = SDLK_RETURN;
  Send(held);
  Frame();
  EXPECT_TRUE(Active("Canvas/MainMenuGUI"));
  Tap(SDLK_RETURN);
  Wait(0.3);
  ASSERT_TRUE(Active("Canvas/LevelsGUI"));
  // Mission 20 is at the far end of the strip: focusing it scrolls the map to it.
  auto* mapBar = E().Find("Canvas/LevelsGUI/MapScrollBar")->GetComponent<Scrollbar>();
  float before = mapBar->value();
  TabTo("Level20");
  Wait(0.2);
  EXPECT_GT(mapBar->value(), before + 0.5f);
  TabTo("Level01");
  Tap(SDLK_RETURN);
  EXPECT_EQ(GameData::CurrentLevel, 0);
  EXPECT_LT(mapBar->value(), 0.2f);
  TabTo("NextButton");
  Tap(SDLK_RETURN);
  Wait(0.3);
  ASSERT_TRUE(Active("Canvas/GarageGUI"));

  // The garage strip follows the focus along the thumbnails too.
  auto* stripBar = E().Find("Canvas/GarageGUI/StripScrollBar")->GetComponent<Scrollbar>();
  TabTo("Thumb20");
  Wait(0.2);
  EXPECT_GT(stripBar->value(), 0.5f);
  // Escape goes back to the map, Return on NEXT comes back.
  Tap(SDLK_ESCAPE);
  Wait(0.3);
  ASSERT_TRUE(Active("Canvas/LevelsGUI"));
  TabTo("NextButton");
  Tap(SDLK_RETURN);
  Wait(0.3);
  TabTo("Thumb01");
  Tap(SDLK_RETURN);
  TabTo("NextButton");
  Tap(SDLK_RETURN);
  ToLevel();
  EXPECT_EQ(GameData::CurrentVehicle, 0);

  // Driving: the arrows reach the car, Escape pauses through the level's own pause.
  Vec3 start = VehicleController::activePlayer->transform()->position();
  Press(SDLK_UP, true);
  Wait(1.5);
  Press(SDLK_UP, false);
  EXPECT_GT(glm::length(VehicleController::activePlayer->transform()->position() - start), 2.f);
  Tap(SDLK_ESCAPE);
  EXPECT_TRUE(Active("Canvas/PauseHUD"));
  EXPECT_EQ(Time::timeScale(), 0.f);
  TabTo("Home");
  Tap(SDLK_RETURN);
  for (int i = 0; i < 600 && SceneIndex() != 1; ++i) Frame();
  EXPECT_EQ(SceneIndex(), 1);
}

TEST_F(KeyRoad, SplashToLevelOneAndHomeByPadAlone) {
  ToMenu();
  Button(SDL_CONTROLLER_BUTTON_A);
  EXPECT_FALSE(Active("Canvas/WelcomeBonusPopup"));
  Button(SDL_CONTROLLER_BUTTON_A);  // PLAY, the menu's first choice
  Wait(0.3);
  ASSERT_TRUE(Active("Canvas/LevelsGUI"));
  // The stick moves the focus too: once when pushed, again only after a moment held.
  auto stick = [&](float x, float y, double seconds) { keys->Stick(x, y, seconds, CollectWidgets(E(), kW, kH)); };
  ASSERT_EQ(Focused(), "NextButton");
  stick(-0.9f, 0, 0);
  std::string first = Focused();
  EXPECT_NE(first, "NextButton");
  stick(-0.9f, 0, 0.2);
  EXPECT_EQ(Focused(), first);
  stick(-0.9f, 0, 0.3);
  EXPECT_NE(Focused(), first);
  stick(0, 0, 0.1);
  // B is back, A on PLAY again, then NEXT (the map's first choice) to the garage.
  Button(SDL_CONTROLLER_BUTTON_B);
  Wait(0.3);
  ASSERT_TRUE(Active("Canvas/MainMenuGUI"));
  Button(SDL_CONTROLLER_BUTTON_A);
  Wait(0.3);
  ASSERT_TRUE(Active("Canvas/LevelsGUI"));
  Button(SDL_CONTROLLER_BUTTON_A);
  Wait(0.3);
  ASSERT_TRUE(Active("Canvas/GarageGUI"));
  Button(SDL_CONTROLLER_BUTTON_A);  // DRIVE
  ToLevel();
  Button(SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(Active("Canvas/PauseHUD"));
  EXPECT_EQ(Time::timeScale(), 0.f);
  // From RESUME the D-pad reaches HOME.
  EXPECT_EQ(Focused(), "Resume");
  for (SDL_GameControllerButton b : {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                     SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_UP}) {
    if (Focused() == "Home") break;
    Button(b);
  }
  ASSERT_EQ(Focused(), "Home");
  Button(SDL_CONTROLLER_BUTTON_A);
  for (int i = 0; i < 600 && SceneIndex() != 1; ++i) Frame();
  EXPECT_EQ(SceneIndex(), 1);
}

// The settings' volume sliders take the focus like buttons; left and right move them, and the
// panel saves the volume as a drag would.
TEST_F(KeyRoad, VolumeSlidersMoveByKeys) {
  ToMenu();
  Tap(SDLK_RETURN);  // the welcome bonus
  TabTo("SettingsButton");
  Tap(SDLK_RETURN);
  ASSERT_TRUE(Active("Canvas/SettingsGUI"));
  TabTo("SfxSlider");
  Tap(SDLK_LEFT);
  Tap(SDLK_LEFT);
  EXPECT_EQ(Focused(), "SfxSlider");
  EXPECT_NEAR(prefs->GetFloat("MasterSFX", -1), 0.8f, 1e-5);
  Tap(SDLK_RIGHT);
  EXPECT_NEAR(prefs->GetFloat("MasterSFX", -1), 0.9f, 1e-5);
  Tap(SDLK_DOWN);  // up and down still leave it
  EXPECT_NE(Focused(), "SfxSlider");
}

// Alt-tab or minimise while driving: the level pauses through its own pause, and coming back
// does not resume it. Outside a level the same events change nothing.
TEST_F(KeyRoad, LosingTheFocusPausesARunningLevel) {
  auto window = [&](SDL_WindowEventID id) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = Uint8(id);
    Send(ev);
    Frame();
  };
  ToMenu();
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_TRUE(Active("Canvas/WelcomeBonusPopup"));
  EXPECT_EQ(Time::timeScale(), 1.f);

  for (SDL_WindowEventID lost : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
    SCOPED_TRACE(lost == SDL_WINDOWEVENT_MINIMIZED ? "minimised" : "focus lost");
    LaunchLevelOne();
    ToLevel();
    Press(SDLK_UP, true);  // held when the focus goes: the car must not drive on afterwards
    Frame();
    window(lost);
    EXPECT_TRUE(Active("Canvas/PauseHUD"));
    EXPECT_FALSE(Active("Canvas/GameplayGUI"));
    EXPECT_EQ(Time::timeScale(), 0.f);
    EXPECT_FALSE(E().input().GetKey("Up"));
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    window(SDL_WINDOWEVENT_RESTORED);
    Wait(1);
    EXPECT_TRUE(Active("Canvas/PauseHUD"));
    EXPECT_EQ(Time::timeScale(), 0.f);
    // Lost again while paused: still paused, not toggled back.
    window(lost);
    EXPECT_TRUE(Active("Canvas/PauseHUD"));
    EXPECT_EQ(Time::timeScale(), 0.f);
  }
}

// A crash's pop-up covers the level: the keys move among its buttons, and Return takes the
// reset it offers first.
TEST_F(KeyRoad, TheCrashPopUpIsWorkedByKeys) {
  LaunchLevelOne();
  ToLevel();
  auto* resets = E().FindObjectOfType<ResetMechanic>(false);
  GameObject* start = E().Find("StartPoints/Start01");
  ASSERT_TRUE(resets && start);
  resets->checkPtTransform = Ref<Transform>(start->transform());
  int tries = resets->resetTries;
  // As an obstacle does: time stops and the pop-up shows.
  Time::SetTimeScale(0);
  E().Find("Canvas/ResetCheckpointPopUp")->SetActive(true);
  Frame();
  EXPECT_FALSE(KeyRouter::Driving(CollectWidgets(E(), kW, kH)));
  Tap(SDLK_TAB);
  EXPECT_EQ(Focused(), "Reset");
  Tap(SDLK_RETURN);
  EXPECT_FALSE(Active("Canvas/ResetCheckpointPopUp"));
  EXPECT_EQ(resets->resetTries, tries - 1);
  EXPECT_EQ(Time::timeScale(), 1.f);
}

// The player's own bindings replace the defaults: the old key does nothing, the new one drives.
TEST_F(KeyRoad, ReboundKeysDriveAndTheOldOnesDoNot) {
  LaunchLevelOne();
  Bindings b = DefaultBindings();
  b.Key(Action::Accelerate, 0) = SDLK_i;
  b.Key(Action::Accelerate, 1) = SDLK_UNKNOWN;
  b.Key(Action::Pause, 1) = SDLK_w;
  keys->SetBindings(b);
  ToLevel();
  Press(SDLK_UP, true);
  Frame();
  EXPECT_FALSE(E().input().GetKey("Up"));
  Press(SDLK_UP, false);
  Press(SDLK_i, true);
  Frame();
  EXPECT_TRUE(E().input().GetKey("Up"));
  Press(SDLK_i, false);
  Frame();
  EXPECT_FALSE(E().input().GetKey("Up"));
  Tap(SDLK_w);
  EXPECT_TRUE(Active("Canvas/PauseHUD"));
}

// Each level action on its default key and on its pad button, driving level 1: the effect a tap
// on the level's own button (or the pause screen's restart) has.
TEST_F(KeyRoad, LevelActionsOnKeysAndPad) {
  enum class Effect { Paused, CameraChanged, ResetUsed, Restarted, Rewinding };
  struct Case {
    const char* what;
    SDL_Keycode key;
    SDL_GameControllerButton pad;
    Effect effect;
  } cases[] = {
      {"pause", SDLK_p, SDL_CONTROLLER_BUTTON_START, Effect::Paused},
      {"camera", SDLK_c, SDL_CONTROLLER_BUTTON_Y, Effect::CameraChanged},
      {"reset to checkpoint", SDLK_BACKSPACE, SDL_CONTROLLER_BUTTON_X, Effect::ResetUsed},
      {"restart", SDLK_r, SDL_CONTROLLER_BUTTON_BACK, Effect::Restarted},
      {"rewind while held", SDLK_RETURN, SDL_CONTROLLER_BUTTON_A, Effect::Rewinding},
  };
  for (const Case& c : cases) {
    for (bool pad : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (pad ? " (pad)" : " (key)"));
      LaunchLevelOne();
      ToLevel();
      auto* resets = E().FindObjectOfType<ResetMechanic>(false);
      auto* chase = E().FindObjectOfType<ChaseCamera>(false);
      ASSERT_TRUE(resets && chase);
      // As a checkpoint's entry does: the reset button shows and has somewhere to go.
      GameObject* start = E().Find("StartPoints/Start01");
      ASSERT_TRUE(start && resets->resetButton);
      resets->checkPtTransform = Ref<Transform>(start->transform());
      resets->resetButton->gameObject()->SetActive(true);
      int tries = resets->resetTries, mode = chase->mode();
      SDL_Event ev{};
      ev.type = pad ? SDL_CONTROLLERBUTTONDOWN : SDL_KEYDOWN;
      ev.cbutton.button = Uint8(c.pad);
      if (!pad) ev.key.keysym.sym = c.key;
      Send(ev);
      Frame();
      Frame();
      switch (c.effect) {
        case Effect::Paused:
          EXPECT_TRUE(Active("Canvas/PauseHUD"));
          EXPECT_EQ(Time::timeScale(), 0.f);
          break;
        case Effect::CameraChanged: EXPECT_NE(chase->mode(), mode); break;
        case Effect::ResetUsed: EXPECT_EQ(resets->resetTries, tries - 1); break;
        case Effect::Restarted:
          // The level loads again: a new car, not yet under control (the countdown runs).
          for (int i = 0;
               i < 600 && (!VehicleController::activePlayer || VehicleController::activePlayer->controlEnabled); ++i)
            Frame();
          EXPECT_FALSE(VehicleController::activePlayer->controlEnabled);
          EXPECT_EQ(SceneIndex(), 2);
          break;
        case Effect::Rewinding: {
          auto* rewind = E().FindObjectOfType<RewindManager>(false);
          ASSERT_NE(rewind, nullptr);
          EXPECT_TRUE(rewind->isRewinding);
          ev.type = pad ? SDL_CONTROLLERBUTTONUP : SDL_KEYUP;
          Send(ev);
          Frame();
          EXPECT_FALSE(rewind->isRewinding);
          break;
        }
      }
    }
  }
}

}  // namespace
}  // namespace sky::desktop

namespace sky::desktop {
namespace {

// A replay watched by keys alone: 3 the orbit, - half speed, Space pause, a held arrow turns the
// orbit round the car (the run stands), Escape leaves for the level list.
TEST_F(KeyRoad, AReplayIsWatchedByKeys) {
  LaunchLevelOne();
  ToLevel();
  GameManger::Agent->OnVictory();
  Frame();
  ASSERT_TRUE(ReplayRecorder::Agent);
  ReplayRun run = ReplayRecorder::Agent->TakeRecording();
  ASSERT_GT(run.FrameCount(), 400u);
  ReplayViewer::watched = run;
  ReplayRecorder::pending = run;
  ReplayRecorder::paced = true;
  E().LoadScene(2);
  Frame();
  Frame();
  ASSERT_TRUE(ReplayRecorder::Agent && ReplayRecorder::Agent->playing());
  EXPECT_TRUE(KeyRouter::WatchingReplay(CollectWidgets(E(), kW, kH)));
  auto text = [&](const char* path) { return E().Find(path)->GetComponent<Text>()->text; };
  Tap(SDLK_3);
  EXPECT_EQ(text("Canvas/ReplayHUD/CameraText"), "ORBIT");
  Tap(SDLK_MINUS);
  EXPECT_EQ(text("Canvas/ReplayHUD/SpeedText"), "0.5x");
  Tap(SDLK_SPACE);
  EXPECT_TRUE(ReplayRecorder::Agent->paused);
  const int64_t frame = ReplayRecorder::Agent->frame();
  const float yaw = ReplayViewer::Agent->yaw();
  Press(SDLK_RIGHT, true);
  Wait(1);
  Press(SDLK_RIGHT, false);
  Frame();
  EXPECT_EQ(ReplayRecorder::Agent->frame(), frame);
  EXPECT_NEAR(ReplayViewer::Agent->yaw(), yaw + 90, 3);
  Tap(SDLK_ESCAPE);
  for (int i = 0; i < 600 && SceneIndex() != 1; ++i) Frame();
  EXPECT_EQ(SceneIndex(), 1);
}

}  // namespace
}  // namespace sky::desktop
