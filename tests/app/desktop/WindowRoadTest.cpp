// The road through the menus as a player clicks it in a 1280x720 window: splash, main menu,
// level map, garage, level 1. Each click goes where the engine's own layout puts the button
// (its rectangle in the reference resolution, scaled to the window), through the desktop's
// pointer handling, never by calling the button.
#include <gtest/gtest.h>

#include "app/boot/GameApp.h"
#include "app/desktop/PointerRouter.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scrollbar.h"
#include "game/state/GameData.h"

namespace sky::desktop {
namespace {

constexpr int kW = 1280, kH = 720;
constexpr int64_t kFrame = 16'666'667;

class WindowRoad : public ::testing::Test {
 public:
  void SetUp() override {
    RegisterAllTypes();
    Registry::Get().ResetStatics();
    app = std::make_unique<GameApp>(services, *prefs, SKY_CONTENT_DIR);
    app->Launch(0);
    router.emplace(app->engine());
  }
  void TearDown() override {
    router.reset();
    app->Quit();
  }
  Engine& E() { return app->engine(); }
  void Wait(double seconds) {
    for (int i = 0; i < int(seconds * 60 + 0.5); ++i) Frame();
  }
  void Frame() {
    app->Tick(kFrame);
    router->Drag(kW, kH);
  }
  int SceneIndex() { return E().ActiveScene() ? E().ActiveScene()->buildIndex() : -1; }
  bool Active(const std::string& path) {
    GameObject* g = E().Find(path);
    return g && g->activeInHierarchy();
  }
  // The centre of the button's rectangle in the reference resolution (1920x1080), in window
  // pixels with the top-left origin SDL uses.
  Vec2 WindowPoint(const std::string& path, Vec2 at = {0.5f, 0.5f}) {
    GameObject* g = E().Find(path);
    EXPECT_NE(g, nullptr) << path;
    if (!g) return {-1, -1};
    Rect r = g->GetComponent<RectTransform>()->WorldRect();
    const float k = float(kW) / 1920.f;
    return {(r.x + r.width * at.x) * k, float(kH) - (r.y + r.height * at.y) * k};
  }
  // A tap: down, a frame held, up at the same place.
  void Click(const std::string& path) {
    Vec2 p = WindowPoint(path);
    router->Down(p.x, p.y, kW, kH);
    Frame();
    auto* b = E().Find(path)->GetComponent<Button>();
    EXPECT_TRUE(b->isPressed) << path << " does not look held";
    router->Up(p.x, p.y, kW, kH);
  }

  Services services = MakeSimServices();
  std::unique_ptr<PrefStore> prefs = MakeMemoryPrefStore();
  std::unique_ptr<GameApp> app;
  std::optional<PointerRouter> router;
};

TEST_F(WindowRoad, SplashMainMenuLevelMapGarageLevelOne) {
  for (int i = 0; i < 600 && SceneIndex() != 1; ++i) Frame();
  ASSERT_EQ(SceneIndex(), 1);
  Wait(1);
  ASSERT_TRUE(Active("Canvas/WelcomeBonusPopup"));
  Click("Canvas/WelcomeBonusPopup/Box/Collect");
  EXPECT_FALSE(Active("Canvas/WelcomeBonusPopup"));
  EXPECT_EQ(prefs->GetInt("TotalCoins"), 500);

  Click("Canvas/MainMenuGUI/PlayButton");
  Wait(0.3);
  ASSERT_TRUE(Active("Canvas/LevelsGUI"));
  EXPECT_FALSE(Active("Canvas/MainMenuGUI"));
  // Taps on the strip's missions choose them.
  Click("Canvas/LevelsGUI/Map/Content/Level02");
  EXPECT_EQ(GameData::CurrentLevel, 1);
  Click("Canvas/LevelsGUI/Map/Content/Level01");
  EXPECT_EQ(GameData::CurrentLevel, 0);
  Click("Canvas/LevelsGUI/NextButton");
  Wait(0.3);
  ASSERT_TRUE(Active("Canvas/GarageGUI"));
  EXPECT_TRUE(Active("Garage/Cars/Car01"));

  Click("Canvas/GarageGUI/NextButton");
  EXPECT_TRUE(Active("Canvas/LoadingBG"));
  for (int i = 0; i < 600 && SceneIndex() != 2; ++i) Frame();
  ASSERT_EQ(SceneIndex(), 2);
  EXPECT_EQ(GameData::CurrentLevel, 0);
  EXPECT_EQ(GameData::CurrentVehicle, 0);
}

TEST_F(WindowRoad, DraggingTheMapStripScrollsItAndIsNoTap) {
  for (int i = 0; i < 600 && SceneIndex() != 1; ++i) Frame();
  Wait(1);
  Click("Canvas/WelcomeBonusPopup/Box/Collect");
  Click("Canvas/MainMenuGUI/PlayButton");
  Wait(0.3);
  auto* bar = E().Find("Canvas/LevelsGUI/MapScrollBar")->GetComponent<Scrollbar>();
  ASSERT_FLOAT_EQ(bar->value(), 0.f);
  // Grab mission 1 and pull the strip left by 600 window pixels over 20 frames.
  Vec2 p = WindowPoint("Canvas/LevelsGUI/Map/Content/Level01");
  router->Down(p.x + 100, p.y, kW, kH);
  for (int i = 1; i <= 20; ++i) {
    router->Move(p.x + 100 - 30.f * float(i), p.y);
    Frame();
  }
  router->Up(p.x - 500, p.y, kW, kH);
  EXPECT_GT(bar->value(), 0.05f);
  EXPECT_TRUE(Active("Canvas/LevelsGUI"));  // the tap on mission 1 did not go on to the garage
  EXPECT_FALSE(Active("Canvas/GarageGUI"));
  // Dragging the scroll bar's handle to the far end shows the last mission in the viewport.
  Vec2 handle =
      WindowPoint("Canvas/LevelsGUI/MapScrollBar", {bar->value() * (1 - bar->size()) + bar->size() / 2, 0.5f});
  router->Down(handle.x, handle.y, kW, kH);
  router->Move(float(kW) + 200, handle.y);
  Frame();
  router->Up(float(kW) + 200, handle.y, kW, kH);
  EXPECT_FLOAT_EQ(bar->value(), 1.f);
  Frame();
  std::vector<Widget> all = CollectWidgets(E(), kW, kH);
  Hit last = HitTest(all, WindowPoint("Canvas/LevelsGUI/Map/Content/Level20").x,
                     WindowPoint("Canvas/LevelsGUI/Map/Content/Level20").y);
  EXPECT_EQ(last.target, E().Find("Canvas/LevelsGUI/Map/Content/Level20"));
}

}  // namespace
}  // namespace sky::desktop
