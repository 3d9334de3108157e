// Level set-up: the course and car by index (and what an index outside the scene does), the
// look by level, the elapsed-time text, the control type and the saved volumes on the mixer.
#include <cmath>
#include <string>

#include "PlayScene.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/Material.h"
#include "game/play/HUDManager.h"
#include "game/play/HudReadouts.h"
#include "game/play/LevelManager.h"
#include "game/play/LightmapChanger.h"

namespace playtest {
namespace {

// Checks what loading a level leaves behind: the course in play, the look, the timer, the
// controls, the mixer volumes and the speed unit, mostly through tables of cases. The scene tests
// set GameData or the store first and then call Restart, because the set-up reads those values
// while the scene loads. Restart also empties the log, so each pass sees only its own lines. The
// format and course-file tests call static functions and need no engine. LookTest adds its
// component to a started scene and wakes it by hand.
TEST(TimerFormat, MinutesSecondsAndHundredthsOfTheElapsedTime) {
  struct Case {
    float timer;
    const char* want;
  };
  // Hundredths are cut, not rounded: 67.375 shows 37, and 59.9999 stays at 00:59:99 where rounding
  // would give 01:00:00. Minutes have no upper wrap, so 6000 s widens the text to 100:00:00.
  const Case cases[] = {
      {0, "00:00:00"},       {0.5f, "00:00:50"},    {59.99f, "00:59:99"}, {60, "01:00:00"},
      {67.375f, "01:07:37"}, {5999.5f, "99:59:50"}, {6000, "100:00:00"},  {59.9999f, "00:59:99"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimerController::Format(c.timer), c.want) << c.timer;
}

// The shown time only moves forward: frame by frame at 60 fps for three minutes, each text is
// at least the one before (same width, so text order is time order).
TEST(TimerFormat, NeverRunsBackwardsOverADrive) {
  float timer = 0;
  std::string last = TimerController::Format(timer);
  for (int frame = 0; frame < 60 * 180; ++frame) {
    // Summing a float step builds up rounding error, so the values drift around the hundredths
    // instead of landing on them exactly.
    timer += 1.f / 60.f;
    std::string now = TimerController::Format(timer);
    ASSERT_GE(now, last) << "frame " << frame << " timer " << timer;
    last = now;
  }
}

// A loading screen reads ahead the course the scene's level manager will build.
TEST(CourseFileIn, TheLevelsFileFromTheSceneDocument) {
  const sky::Json scene = sky::Json::parse(R"({"objects": [
      {"name": "Other", "components": [{"type": "Text"}]},
      {"name": "Game", "children": [{"name": "Setup", "components": [
          {"type": "LevelManager", "mLevelContent": ["courses/a", "courses/b"]}]}]}]})");
  struct Case {
    const char* name;
    const sky::Json& doc;
    int level;
    const char* want;
  };
  const sky::Json none = sky::Json::parse(R"({"objects": [{"name": "Menu", "components": [{"type": "Text"}]}]})");
  // Two malformed shapes at once: a number where an object belongs and a number where a file name
  // belongs. The search has to step over the first and answer the second with an empty text.
  const sky::Json junk = sky::Json::parse(R"({"objects": [3, {"components": [{"type": "LevelManager",
      "mLevelContent": [7]}]}]})");
  const Case cases[] = {
      {"second level", scene, 1, "courses/b"},
      {"past the list: the first, as the level manager plays", scene, 5, "courses/a"},
      {"negative", scene, -1, "courses/a"},
      {"no level manager", none, 0, ""},
      {"not a file name", junk, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LevelManager::CourseFileIn(c.doc, c.level), c.want) << c.name;
}

using LevelSetupTest = PlayScene;

TEST_F(LevelSetupTest, ActivatesOnlyTheChosenCourse) {
  GameData::CurrentLevel = 1;
  Restart();
  EXPECT_FALSE(course[0]->activeSelf());
  EXPECT_TRUE(course[1]->activeSelf());
  EXPECT_EQ(LevelManager::instance.Get()->currentLevel, 1);
}

// A course whose file can't be built leaves its placeholder in play and says why.
TEST_F(LevelSetupTest, ACourseThatCantBeBuiltIsLoggedAndThePlaceholderPlays) {
  // Build reads this during Restart and adds the course number, so the files named are
  // courses/missing1 and courses/missing2. Log lines count courses from 0, which is why course 1
  // goes with missing2.
  levelContent = "courses/missing";
  GameData::CurrentLevel = 1;
  Restart();
  LevelManager* lm = LevelManager::instance.Get();
  ASSERT_NE(lm, nullptr);
  EXPECT_EQ(lm->mLevels[1].Get(), course[1]);
  EXPECT_TRUE(course[1]->activeSelf());
  bool logged = false;
  for (auto& l : log)
    logged |=
        l.find("LevelManager: course 1 could not be built") == 0 && l.find("courses/missing2") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(LevelSetupTest, IndexOutsideTheSceneLogsAndPlaysLevelAndVehicleZero) {
  struct Case {
    int level, vehicle;
  };
  // The scene has two courses, so level 2 is the first index past the end. The third case has a
  // valid level and a bad vehicle, and the last has both out of range at opposite ends.
  for (Case c : {Case{2, 0}, Case{-1, 0}, Case{0, 7}, Case{INT32_MAX, -3}}) {
    GameData::CurrentLevel = c.level;
    GameData::CurrentVehicle = c.vehicle;
    Restart();
    LevelManager* lm = LevelManager::instance.Get();
    ASSERT_NE(lm, nullptr);
    EXPECT_EQ(lm->currentLevel, 0);
    EXPECT_EQ(lm->currentVehicle, 0);
    EXPECT_TRUE(course[0]->activeSelf());
    bool logged = false;
    for (auto& l : log) logged |= l.find("LevelManager:") == 0;
    EXPECT_TRUE(logged);
  }
}

TEST_F(LevelSetupTest, TimerCountsScaledTimeOnlyWhileRunning) {
  TimerController* t = TimerController::Agent.Get();
  // The waits in this test add up to about four seconds, short of the six at which the countdown
  // would set canRunTimer itself.
  Wait(1);
  EXPECT_EQ(t->mTimer, 0);
  EXPECT_EQ(timerText->text, "");
  t->canRunTimer = true;
  Wait(1);
  EXPECT_NEAR(t->mTimer, 1.0, 0.05);
  // The timer is still switched on here, but scaled time stands still, so another second of frames
  // adds nothing.
  engine->timeScale = 0;
  Wait(1);
  EXPECT_NEAR(t->mTimer, 1.0, 0.05);
  t->canRunTimer = false;
  engine->timeScale = 1;
  std::string shown = timerText->text;
  Wait(1);
  EXPECT_EQ(timerText->text, shown) << "a stopped timer keeps its last text";
}

// A bare scene with the look changer, its four skies and four materials.
class LookTest : public PlayScene {
 protected:
  void Apply(int level) {
    GameData::CurrentLevel = level;
    Restart();
    auto* lm = LevelManager::instance.Get();
    // Levels such as 14 lie outside this two-course scene, so Restart has already fallen back to
    // index 0. Without this line each of them would get the look of level 0.
    lm->currentLevel = level;  // the look reads the set-up's index, whatever the scene holds
    changer = engine->ActiveScene()->roots()[0]->AddComponent<LightmapChanger>();
    for (int k = 0; k < 4; ++k) {
      // Replacing the previous case's material is possible here because Restart has already
      // destroyed the changer that pointed to it.
      sky[k] = std::make_unique<sky::SkyMaterial>();
      changer->mSkybox.push_back(sky[k].get());
    }
    changer->ramp1Material = &ramp1;
    changer->ramp2Material = &ramp2;
    changer->ramp3Material = &ramp3;
    changer->flagMaterial = &flag;
    engine->ActiveScene()->skybox = nullptr;
    // Called only after the index, skies and materials are in place, so this run of Awake works on
    // the values of the case.
    changer->Awake();
  }
  // Rounds because a byte stored as a float fraction may come back slightly low, and a plain cast
  // would then turn 143 into 142.
  static int Byte(float v) { return int(std::lround(v * 255)); }
  std::unique_ptr<sky::SkyMaterial> sky[4];
  sky::Material ramp1, ramp2, ramp3, flag;
  LightmapChanger* changer = nullptr;
};

// Looks count from 1, as the level modulo 4 plus 1: level 14 leaves 2, so it takes look 3 and
// sky[2]. Levels 20 and -1 get no look, which leaves the skybox null and the colours as they were.
TEST_F(LookTest, LevelPicksLookModFour) {
  struct Case {
    int level;
    int look;  // 0: none
    int ramp1[3], ramp2[3], flag[3];
  };
  const Case cases[] = {
      {0, 1, {143, 161, 164}, {95, 126, 140}, {206, 255, 254}},
      {4, 1, {143, 161, 164}, {95, 126, 140}, {206, 255, 254}},
      {5, 2, {154, 118, 76}, {154, 118, 76}, {226, 191, 140}},
      {14, 3, {132, 133, 135}, {154, 161, 164}, {227, 246, 255}},
      {19, 4, {125, 105, 76}, {125, 105, 76}, {255, 251, 150}},
      {20, 0, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}},
      {-1, 0, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // The materials belong to the fixture and survive Restart, so they go back to white each time.
    // Otherwise level 20 would still show the colours level 19 left.
    for (sky::Material* m : {&ramp1, &ramp2, &ramp3, &flag}) m->color = sky::Color{1, 1, 1, 1};
    Apply(c.level);
    sky::Material* want = c.look ? sky[c.look - 1].get() : nullptr;
    EXPECT_EQ(engine->ActiveScene()->skybox, want);
    EXPECT_EQ(Byte(ramp1.color.r), c.ramp1[0]);
    EXPECT_EQ(Byte(ramp1.color.b), c.ramp1[2]);
    EXPECT_EQ(Byte(ramp2.color.g), c.ramp2[1]);
    EXPECT_EQ(Byte(flag.color.g), c.flag[1]);
    EXPECT_EQ(Byte(ramp3.color.r), c.flag[0]) << "ramp 3 shares the flag colour";
    EXPECT_EQ(flag.color.a, 1.f);
  }
}

TEST_F(LevelSetupTest, ControlTypeShowsOrHidesTheButtons) {
  auto* hud = engine->ActiveScene()->roots()[0]->AddComponent<HUDManager>();
  sky::GameObject* buttons = Add(engine->ActiveScene()->roots()[0].get(), "ButtonsGUI");
  hud->ButtonsGUI = buttons;
  struct Case {
    int index;
    bool before, after;
  };
  // Index 0 hides the buttons and 1 shows them, each starting from the opposite state so that a
  // change is seen. With 2 and -1 the buttons stay as they were.
  for (Case c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, true}, Case{-1, false, false}}) {
    buttons->SetActive(c.before);
    hud->SetControlType(c.index);
    EXPECT_EQ(buttons->activeSelf(), c.after) << c.index;
  }
}

TEST_F(LevelSetupTest, SavedVolumesReachTheMixerInDecibels) {
  struct Case {
    float sfx, bgm, sfxDb, bgmDb;
  };
  // Decibels are 20 times the base-10 logarithm of the volume: 0.5 gives about -6.02 and 0.1 gives
  // -20. Zero has no logarithm, so it reads -80, the same as 0.0001.
  for (Case c : {Case{1, 1, 0, 0}, Case{0.5f, 0.1f, -6.0206f, -20}, Case{0.0001f, 1, -80, 0}, Case{0, 1, -80, 0}}) {
    GameData::SetMasterSFX(c.sfx);
    GameData::SetMasterBGM(c.bgm);
    Restart();
    sky::AudioMixer mixer;
    mixer.Expose("SfxVolume", 0);
    mixer.Expose("BgmVolume", 0);
    AudioManager* am = AudioManager::Agent.Get();
    am->audioMixer = &mixer;
    // Build attaches no mixer, so Start is run by hand once one is set.
    am->Start();
    // No case expects 1, so a read that left these untouched would fail the comparison.
    float sfx = 1, bgm = 1;
    ASSERT_TRUE(mixer.GetFloat("SfxVolume", sfx));
    ASSERT_TRUE(mixer.GetFloat("BgmVolume", bgm));
    EXPECT_NEAR(sfx, c.sfxDb, 1e-3) << c.sfx;
    EXPECT_NEAR(bgm, c.bgmDb, 1e-3) << c.bgm;
  }
}

// Road speeds in miles where the locale reads them so, kilometres elsewhere.
TEST_F(LevelSetupTest, SpeedReadoutUnitFollowsTheLocale) {
  struct Case {
    const char* locale;
    const char* shown;
  };
  for (Case c : {Case{"en-US", "0 mph"}, Case{"en-GB", "0 mph"}, Case{"de-DE", "0 km/h"}, Case{"fr-FR", "0 km/h"},
                 Case{"", "0 km/h"}}) {
    // Set before the readout is added. The scene isn't restarted between cases, so each pass adds
    // its own readout and text.
    services.appInfo.locale = c.locale;
    sky::GameObject* root = engine->ActiveScene()->roots()[0].get();
    auto* hud = root->AddComponent<HudReadouts>();
    hud->speedText = AddText(root, std::string("Speed") + c.locale);
    // One frame lets the readout write its text; nothing drives here, so the number is 0.
    engine->Tick(kFrameNs);
    EXPECT_EQ(hud->speedText.Get()->text, c.shown) << c.locale;
  }
}

}  // namespace
}  // namespace playtest
