// Cross-promotion lists at their edges, on a fixture scene: a list of only this game never shows
// anything and never stops drawing; empty lists change nothing; a withdrawn game is drawn and
// passed over, never shown.
#include <gtest/gtest.h>

#include "AppRun.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/CrossPromotionManager.h"

namespace {

CrossPromotionManager& Manager(skytest::AppRun& run, const char* object) {
  sky::GameObject* go = run.app->engine().Find(object);
  EXPECT_NE(go, nullptr) << object;
  return *go->GetComponent<CrossPromotionManager>();
}

const std::string& TextAt(skytest::AppRun& run, const char* path) {
  return run.app->engine().Find(path)->GetComponent<sky::Text>()->text;
}

TEST(CrossPromotionApp, OnlyThisGameShowsNothingAndKeepsDrawing) {
  skytest::AppRun run(SKY_FIXTURE_DIR);
  run.Launch(2);
  run.Frames(1);
  CrossPromotionManager& m = Manager(run, "OnlyThisGame");
  m.whatsNewButton();  // an empty entrance-ad list
  for (int second = 0; second < 5; ++second) {
    run.Frames(60);
    EXPECT_EQ(m.GameName, "SCENE NAME");
    EXPECT_EQ(m.GameLink, "market://details?id=scene.link");
    EXPECT_EQ(m.EntranceAdGameUrl, "");
    EXPECT_EQ(TextAt(run, "Canvas/Name1"), "SCENE TEXT");
    EXPECT_EQ(run.app->engine().Find("Canvas/Image1")->GetComponent<sky::Image>()->sprite, "scene_sprite");
    // The other lists are done; this one has one pick waiting at any time, never a pile.
    EXPECT_EQ(run.app->engine().RoutineCount(), 1u);
  }
  m.openLink();
  EXPECT_EQ(run.services.recordingUrlOpener->Opened(), std::vector<std::string>{"market://details?id=scene.link"});
}

TEST(CrossPromotionApp, AWithdrawnGameIsPassedOverAndTheOtherShown) {
  skytest::AppRun run(SKY_FIXTURE_DIR);
  run.Launch(2);
  CrossPromotionManager& m = Manager(run, "Withdrawn");
  bool sawOld = false;
  for (int f = 0; f < 300; ++f) {
    run.Frames(1);
    sawOld = sawOld || m.GameName == "Old" || m.GameLink == "market://details?id=old";
  }
  EXPECT_FALSE(sawOld);
  EXPECT_EQ(m.GameName, "New");
  EXPECT_EQ(m.GameLink, "market://details?id=new");
  EXPECT_EQ(TextAt(run, "Canvas/Name2"), "New");
  EXPECT_EQ(run.app->engine().Find("Canvas/Image2")->GetComponent<sky::Image>()->sprite, "new");
  for (int press = 0; press < 10; ++press) {
    m.whatsNewButton();
    run.Frames(60);
    EXPECT_EQ(m.EntranceAdGameUrl, "market://details?id=new");
    EXPECT_EQ(run.app->engine().Find("Canvas/Banner2")->GetComponent<sky::RawImage>()->texture, "new_banner");
  }
}

}  // namespace
