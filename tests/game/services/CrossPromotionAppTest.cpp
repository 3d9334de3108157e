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

// Each seed draws its own order: one that draws the showable game first shows it after one 0.1 s
// wait, one that draws the withdrawn game first passes it over and shows the other a wait later.
// Both orders must come up, and neither ever shows the withdrawn game.
TEST(CrossPromotionApp, AWithdrawnGameIsPassedOverAndTheOtherShown) {
  int drawnFirst = 0, passedOverFirst = 0, bannerDrawnFirst = 0, bannerPassedOverFirst = 0;
  for (uint64_t seed = 1; seed <= 16; ++seed) {
    skytest::AppRun run(SKY_FIXTURE_DIR);
    run.services.random.Seed(seed);
    run.Launch(2);
    CrossPromotionManager& m = Manager(run, "Withdrawn");
    bool sawOld = false;
    int shownAt = -1;
    for (int f = 1; f <= 300 && shownAt < 0; ++f) {
      run.Frames(1);
      sawOld = sawOld || m.GameName == "Old" || m.GameLink == "market://details?id=old";
      if (m.GameName == "New") shownAt = f;
    }
    EXPECT_FALSE(sawOld) << "seed " << seed;
    ASSERT_GT(shownAt, 0) << "seed " << seed;
    if (shownAt <= 8)
      ++drawnFirst;
    else
      ++passedOverFirst;
    EXPECT_EQ(m.GameLink, "market://details?id=new");
    EXPECT_EQ(TextAt(run, "Canvas/Name2"), "New");
    EXPECT_EQ(run.app->engine().Find("Canvas/Image2")->GetComponent<sky::Image>()->sprite, "new");

    m.whatsNewButton();
    int bannerAt = -1;
    for (int f = 1; f <= 300 && bannerAt < 0; ++f) {
      run.Frames(1);
      EXPECT_NE(m.EntranceAdGameUrl, "market://details?id=old") << "seed " << seed;
      if (m.EntranceAdGameUrl == "market://details?id=new") bannerAt = f;
    }
    ASSERT_GT(bannerAt, 0) << "seed " << seed;
    if (bannerAt <= 8)
      ++bannerDrawnFirst;
    else
      ++bannerPassedOverFirst;
    EXPECT_EQ(run.app->engine().Find("Canvas/Banner2")->GetComponent<sky::RawImage>()->texture, "new_banner");
  }
  EXPECT_GT(drawnFirst, 0);
  EXPECT_GT(passedOverFirst, 0);
  EXPECT_GT(bannerDrawnFirst, 0);
  EXPECT_GT(bannerPassedOverFirst, 0);
}

}  // namespace
