// A level scene built in code: the level controller with its screens and reward texts, the
// timer, the level set-up with two empty courses, and the audio manager. No vehicle physics, so
// the rules of the level flow can be checked frame by frame in isolation.
#pragma once
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CoreTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Facades.h"
#include "engine/media/AudioListener.h"
#include "engine/runtime/App.h"
#include "engine/ui/Text.h"
#include "game/menus/AudioManager.h"
#include "game/play/GameManger.h"
#include "game/play/LevelManager.h"
#include "game/play/TimerController.h"
#include "game/state/GameData.h"
#include "tests/support/SimApp.h"

namespace playtest {

// Builds a playable level scene without files or a car and steps it by a fixed frame, so tests can
// place events to within one frame. Restart creates the engine and starts the Gameplay entry,
// which calls back into Build. Build creates the objects, links them to the components and keeps
// pointers to them in the fixture. Tests then call the controller directly, advance with Frames or
// Wait, and read the pointers, the log and GameData.
constexpr int64_t kFrameNs = 16'666'667;

// Tests that need other starting values set them and call Restart again, since SetUp has already
// loaded level 0 once.
class PlayScene : public ::testing::Test, protected skytest::SimApp {
 protected:
  // These values are static and outlive a test, so they are reset before Restart loads a scene
  // that reads them. The audio pause is reset for the same reason.
  void SetUp() override {
    GameData::CurrentLevel = 0;
    GameData::CurrentVehicle = 0;
    GameData::PlayedLevel = false;
    sky::ResetAudioListener();
    Restart();
  }
  // The engine's log sink writes to log, which is declared after engine and would be destroyed
  // before it. Dropping the engine here keeps the sink's target alive.
  void TearDown() override { engine.reset(); }

  // A fresh engine and a freshly loaded level scene; the store stays.
  void Restart() {
    // The old engine goes first; the assignment below alone would construct the new one while the
    // old still lived. Clearing the log afterwards also removes what the old one wrote while
    // closing.
    engine.reset();
    log.clear();
    engine = std::make_unique<sky::Engine>();
    // Attached before the scene starts, so messages from the level set-up are caught too.
    engine->logSink = [this](const std::string& line) { log.push_back(line); };
    engine->SetBuildList({{"Splash", ""}, {"Main Menu", ""}, {"Gameplay", ""}});
    // Only Gameplay gets objects, so a switch to the menu ends in an empty scene.
    engine->SetSceneBuilder([this](sky::Engine&, sky::Scene& s, const sky::SceneEntry& e) {
      if (e.name == "Gameplay") Build(s);
    });
    engine->StartScene(2);
  }

  // The parent takes ownership and the returned pointer is only borrowed. The active flag is set
  // before the object joins the tree, so a hidden one never enters it active.
  sky::GameObject* Add(sky::GameObject* parent, const std::string& name, bool active = true) {
    auto go = std::make_unique<sky::GameObject>(name);
    go->SetActive(active);
    return parent->AddChild(std::move(go));
  }
  sky::Text* AddText(sky::GameObject* parent, const std::string& name) {
    return Add(parent, name)->AddComponent<sky::Text>();
  }

  std::string levelContent;  // when set, the courses are placeholders naming these files
  // Runs on every Restart and points the fixture's fields at the new objects. Pointers a test
  // copied earlier are dead by then.
  void Build(sky::Scene& s) {
    sky::GameObject* root = s.AddRoot(std::make_unique<sky::GameObject>("Root"));
    sky::GameObject* setup = Add(root, "LevelSetup");
    sky::GameObject* courses = Add(root, "Courses");
    auto* lm = setup->AddComponent<LevelManager>();
    for (int k = 0; k < 2; ++k) {
      // Both courses start inactive, so one found active was switched on by the level set-up.
      course[k] = Add(courses, "Course" + std::to_string(k + 1), false);
      lm->mLevels.push_back(course[k]);
      if (!levelContent.empty()) lm->mLevelContent.push_back(levelContent + std::to_string(k + 1));
      lm->mVehicleInstantiatePoints.push_back(Add(root, "Start" + std::to_string(k + 1))->transform());
    }
    sky::GameObject* timerObj = Add(root, "Timer");
    auto* timer = timerObj->AddComponent<TimerController>();
    timer->mTimerText = timerText = AddText(root, "TimerText");

    sky::GameObject* audio = Add(root, "Audio");
    auto* am = audio->AddComponent<AudioManager>();
    am->WinSound = audio->AddComponent<sky::AudioSource>();
    am->LoseSound = Add(audio, "Lose")->AddComponent<sky::AudioSource>();

    sky::GameObject* ui = Add(root, "Canvas");
    gm = Add(root, "GameController")->AddComponent<GameManger>();
    gm->GameplayGUI = gui = Add(ui, "GameplayGUI");
    gm->PauseHUD = pause = Add(ui, "PauseHUD", false);
    gm->FailedHUD = failed = Add(ui, "FailedHUD", false);
    gm->VictoryHUD = victory = Add(ui, "VictoryHUD", false);
    gm->RatePopup = rate = Add(ui, "RatePopup", false);
    gm->twoXPopUp = twoX = Add(ui, "TwoXPopUp", false);
    gm->WatchAdToResetPopUp = watchAd = Add(ui, "WatchAdToResetPopUp", false);
    gm->ResetCheckpointPopUp = resetPopUp = Add(ui, "ResetCheckpointPopUp", false);
    gm->LoadingBG = Add(ui, "LoadingBG", false);
    gm->missionCompleteFinalRewardText = finalText = AddText(victory, "Final");
    gm->missionCompleteRewardText = rewardText = AddText(victory, "Reward");
    gm->victory2XRewardsText = x2Text = AddText(victory, "X2");
    gm->originalTotalRewardText = originalText = AddText(twoX, "Original");
    gm->twiceTheTotalRewardText = twiceText = AddText(twoX, "Twice");
    gm->levelFinishTimerText = finishTime = AddText(victory, "Time");
    gm->levelFailedTimerText = failTime = AddText(failed, "Time");
  }

  void Frames(int n) {
    for (int k = 0; k < n; ++k) engine->Tick(kFrameNs);
  }
  // Whole frames covering `seconds` of real time.
  void Wait(double seconds) { Frames(int(seconds * 1e9 / double(kFrameNs)) + 1); }
  // Wins this attempt and waits out the 3 s pop-up; returns the coins it paid.
  int WinOnce() {
    int before = GameData::GetTotalCoins();
    gm->OnVictory();
    Wait(3.2);
    return GameData::GetTotalCoins() - before;
  }
  // Counts lines equal to the whole text, logged since the last Restart.
  int Count(const std::string& line) const {
    int n = 0;
    for (auto& l : log) n += l == line;
    return n;
  }

  std::unique_ptr<sky::Engine> engine;
  std::vector<std::string> log;

  // Borrowed from the scene the engine owns, and valid at most until the next Restart.
  GameManger* gm = nullptr;
  sky::GameObject* course[2] = {};
  sky::GameObject *gui = nullptr, *pause = nullptr, *failed = nullptr, *victory = nullptr, *rate = nullptr;
  sky::GameObject *twoX = nullptr, *watchAd = nullptr, *resetPopUp = nullptr;
  sky::Text *timerText = nullptr, *finalText = nullptr, *rewardText = nullptr, *x2Text = nullptr;
  sky::Text *originalText = nullptr, *twiceText = nullptr, *finishTime = nullptr, *failTime = nullptr;
};

}  // namespace playtest
