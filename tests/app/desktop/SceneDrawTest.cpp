// What the window draws of the real gameplay scene: each course piece dressed as what it is,
// the car's wheels, pictured boards, the shadow focus on the car, dust behind it at speed, and
// the scenery the window makes from the deck pieces.
#include <gtest/gtest.h>
#include <map>
#include <set>

#include "app/boot/GameApp.h"
#include "app/desktop/FrameSignature.h"
#include "app/desktop/KeyNames.h"
#include "app/desktop/SceneDraw.h"
#include "app/desktop/SceneDrawScenery.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/vehicle/VehicleController.h"

namespace sky::desktop {
namespace {

class GameplayScene : public ::testing::Test {
 public:
  void SetUp() override {
    RegisterAllTypes();
    app = std::make_unique<GameApp>(services, *prefs, SKY_CONTENT_DIR);
    app->Launch(2);
    for (int i = 0; i < 3; ++i) app->Tick(16'666'667);
  }
  void TearDown() override { app->Quit(); }

  Services services = MakeSimServices();
  std::unique_ptr<PrefStore> prefs = MakeMemoryPrefStore();
  std::unique_ptr<GameApp> app;
};

TEST_F(GameplayScene, CoursePiecesAreDressedByWhatTheyAre) {
  SceneFrame f = CollectScene(app->engine(), 16.f / 9.f);
  ASSERT_TRUE(f.hasCamera);
  std::map<Surface, int> counts;
  std::set<std::string> pictures;
  for (const DrawItem& item : f.items) {
    ++counts[item.surface];
    if (item.surface == Surface::Billboard) pictures.insert(item.picture);
    if (item.surface == Surface::Ground) {
      EXPECT_FALSE(item.castsShadow);
    }
  }
  // Course 1: 49 decks, rails and banked boxes with colliders (the run-out's level stretch, rise,
  // top and end each with a pair of rails), 13 ramps (the run-out's rise one of them), 6 gates,
  // one banner, one ground, three signs and ten bend boards; one car with four wheels.
  EXPECT_EQ(counts[Surface::Deck], 49);
  EXPECT_EQ(counts[Surface::Ramp], 13);
  EXPECT_EQ(counts[Surface::Gate], 6);
  EXPECT_EQ(counts[Surface::Finish], 1);
  EXPECT_EQ(counts[Surface::Ground], 1);
  EXPECT_EQ(counts[Surface::Billboard], 13);
  EXPECT_EQ(counts[Surface::Wheel], 4);
  EXPECT_GT(counts[Surface::Body], 0);
  for (const std::string& p : pictures) EXPECT_EQ(p.rfind("board_", 0), 0u) << p;
  // The shadows centre on the car.
  VehicleController* car = VehicleController::activePlayer.Get();
  ASSERT_NE(car, nullptr);
  ASSERT_TRUE(f.hasFocus);
  EXPECT_NEAR(glm::length(f.focus - car->transform()->position()), 0.f, 1e-3f);
}

TEST_F(GameplayScene, DustRisesOnlyBehindACarOnItsWheelsAtSpeed) {
  DustTrail dust;
  dust.Update(app->engine(), 0.1);
  EXPECT_EQ(dust.size(), 0u);  // standing on the start
  // Past the countdown, flat out down the first straight.
  for (int i = 0; i < 6 * 60 + 10; ++i) app->Tick(16'666'667);
  VehicleController* car = VehicleController::activePlayer.Get();
  ASSERT_NE(car, nullptr);
  VehicleInput in;
  in.throttle = 1;
  car->SetScriptedInput(in);
  for (int i = 0; i < 120; ++i) app->Tick(16'666'667);
  ASSERT_GT(car->Speed(), 5.f);
  dust.Update(app->engine(), 0.2);
  ASSERT_GT(dust.size(), 0u);
  SceneFrame f;
  dust.Append(f);
  for (const Puff& p : f.puffs) EXPECT_LT(p.position.z, car->transform()->position().z + 0.5f);
  // It settles: every grain is gone a while after the car has stopped throwing them.
  car->Teleport(car->transform()->position() + Vec3(0, 200, 0), car->transform()->rotation());
  app->Tick(16'666'667);
  for (int i = 0; i < 20; ++i) dust.Update(app->engine(), 0.1);
  EXPECT_EQ(dust.size(), 0u);
}

TEST_F(GameplayScene, AStillFrameKeepsItsSignatureAndAnyChangeShows) {
  auto sign = [&] {
    return FrameSignature(CollectScene(app->engine(), 16.f / 9.f), CollectWidgets(app->engine(), 1280, 720));
  };
  for (int i = 0; i < 7 * 60; ++i) app->Tick(16'666'667);  // past the countdown, the car at rest
  std::uint64_t still = sign();
  EXPECT_EQ(sign(), still);
  GameObject* pause = app->engine().Find("Canvas/GameplayGUI/PauseButton/Label");
  ASSERT_NE(pause, nullptr);
  auto* label = pause->GetComponent<Text>();
  std::string was = label->text;
  label->text = was + "!";
  EXPECT_NE(sign(), still);
  label->text = was;
  EXPECT_EQ(sign(), still);
  // A held button looks different.
  auto* button = app->engine().Find("Canvas/GameplayGUI/PauseButton")->GetComponent<Button>();
  button->isPressed = true;
  EXPECT_NE(sign(), still);
  button->isPressed = false;
  EXPECT_EQ(sign(), still);
  // The car drives off: the picture changes.
  VehicleInput in;
  in.throttle = 1;
  VehicleController::activePlayer.Get()->SetScriptedInput(in);
  for (int i = 0; i < 10; ++i) app->Tick(16'666'667);
  EXPECT_NE(sign(), still);
}

TEST_F(GameplayScene, TheGateJustPassedLightsWhileItsSignalShows) {
  for (int i = 0; i < 7 * 60; ++i) app->Tick(16'666'667);
  GameObject* checkpoint = nullptr;
  app->engine().ForEachObject([&](GameObject& go) {
    if (go.activeInHierarchy() && go.GetName() == "Checkpoint2") checkpoint = &go;
  });
  ASSERT_NE(checkpoint, nullptr);
  auto glowing = [&] {
    SceneFrame f = CollectScene(app->engine(), 16.f / 9.f);
    int gates = 0, lit = 0;
    for (const DrawItem& item : f.items)
      if (item.surface == Surface::Gate) {
        ++gates;
        lit += item.glow > 0;
      }
    EXPECT_EQ(gates, 6);
    return lit;
  };
  EXPECT_EQ(glowing(), 0);
  VehicleController* car = VehicleController::activePlayer.Get();
  car->Teleport(checkpoint->transform()->position(), car->transform()->rotation());
  for (int i = 0; i < 3; ++i) app->Tick(16'666'667);
  EXPECT_EQ(glowing(), 1);
  // Lit under Checkpoint2, not the others.
  SceneFrame f = CollectScene(app->engine(), 16.f / 9.f);
  for (const DrawItem& item : f.items)
    if (item.surface == Surface::Gate && item.glow > 0) {
      Vec3 at = Vec3(item.model[3]);
      EXPECT_LT(glm::length(Vec3(at.x, 0, at.z) -
                            Vec3(checkpoint->transform()->position().x, 0, checkpoint->transform()->position().z)),
                0.5f);
    }
  for (int i = 0; i < 2 * 60; ++i) app->Tick(16'666'667);  // the signal's 1.5 s are over
  EXPECT_EQ(glowing(), 0);
}

TEST_F(GameplayScene, EscapePausesARunningLevelAndResumesIt) {
  TogglePause(app->engine());  // during the countdown the pause button is hidden: nothing
  app->Tick(16'666'667);
  EXPECT_FALSE(app->engine().Find("Canvas/PauseHUD")->activeInHierarchy());
  for (int i = 0; i < 7 * 60; ++i) app->Tick(16'666'667);
  TogglePause(app->engine());
  app->Tick(16'666'667);
  EXPECT_TRUE(app->engine().Find("Canvas/PauseHUD")->activeInHierarchy());
  EXPECT_EQ(app->engine().timeScale, 0.f);
  TogglePause(app->engine());
  app->Tick(16'666'667);
  EXPECT_FALSE(app->engine().Find("Canvas/PauseHUD")->activeInHierarchy());
  EXPECT_EQ(app->engine().timeScale, 1.f);
}

// At 16:9 and wider the camera's own field; narrower, as much to each side as at 16:9.
TEST(WindowFieldOfView, NarrowWindowsKeepTheWideSidewaysView) {
  struct Case {
    const char* what;
    float fov, aspect, want;
  } cases[] = {
      {"16:9", 60, 16.f / 9.f, 60},
      {"21:9 sees more sideways, the same up and down", 60, 21.f / 9.f, 60},
      {"4:3", 60, 4.f / 3.f, 75.178f},
      {"square", 60, 1, 91.493f},
      {"upright 9:16", 60, 9.f / 16.f, 122.552f},
      {"upright at the widest option", 90, 9.f / 16.f, 144.885f},
      {"a window with no height yet", 60, 0, 60},
  };
  for (const Case& c : cases) EXPECT_NEAR(WindowFieldOfView(c.fov, c.aspect), c.want, 0.01f) << c.what;
  // However narrow, never past a straight angle.
  EXPECT_LE(WindowFieldOfView(90, 0.01f), 179.f);
}

TEST(Billboards, TheSameSignAlwaysShowsTheSameBoard) {
  EXPECT_EQ(BillboardPicture("Sign01"), BillboardPicture("Sign01"));
  std::set<std::string> seen;
  for (int i = 1; i <= 40; ++i) seen.insert(BillboardPicture("Sign" + std::to_string(i)));
  EXPECT_GE(seen.size(), 4u);  // a course's signs are not all one board
  // The arrows mean a bend: every bend board shows them, and no other sign does.
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(BillboardPicture("Chevron" + std::to_string(i), "Chevron"), "board_arrow");
  EXPECT_EQ(seen.count("board_arrow"), 0u);
}

// The course's deck pieces as the scenery sees them: world boxes of the solid road.
struct Deck {
  Vec3 centre, half, along, across;
  float bottom;
};
std::vector<Deck> DecksOf(const SceneFrame& f) {
  std::vector<Deck> out;
  for (const DrawItem& item : f.items) {
    bool box = item.surface == Surface::Deck, wedge = item.surface == Surface::Ramp || item.surface == Surface::Bank;
    if ((box || wedge) && item.size.x >= 4 && item.size.z >= 4) {
      Vec3 c(item.model[3]);
      out.push_back({c, item.size * 0.5f, glm::normalize(Vec3(item.model[2])), glm::normalize(Vec3(item.model[0])),
                     box ? c.y - item.size.y * 0.5f : c.y});
    }
  }
  return out;
}
bool Over(const Deck& d, Vec3 p, float margin) {
  Vec3 r = p - d.centre;
  return std::abs(glm::dot(r, d.along)) < d.half.z + margin && std::abs(glm::dot(r, d.across)) < d.half.x + margin;
}

TEST_F(GameplayScene, SceneryMadeFromTheDecksAndKeptClearOfThem) {
  SceneFrame f = CollectScene(app->engine(), 16.f / 9.f);
  Scenery s;
  ASSERT_TRUE(s.Stale(app->engine()));
  s.Build(app->engine(), f);
  EXPECT_FALSE(s.Stale(app->engine()));
  const SceneryCounts& c = s.counts();
  // Course 1: 53 solid deck, ramp and bank pieces (four on the run-out); the two banked bends (six
  // pieces each) get kerbs and barriers, the rest posts; the course's own pillars leave room for a
  // few pylons.
  EXPECT_EQ(c.pieces, 53);
  EXPECT_EQ(c.bendPieces, 12);
  EXPECT_GT(c.pylons, 5);
  EXPECT_GT(c.posts, 100);
  EXPECT_GT(c.buildings, 200);

  SceneFrame drawn;
  s.Append(drawn);
  std::vector<Deck> decks = DecksOf(f);
  int pylonTops = 0, blocks = 0;
  for (const DrawItem& item : drawn.items) {
    EXPECT_EQ(item.model, glm::mat4(1)) << "merged in world space";
    const auto& v = item.mesh->vertices;
    for (size_t i = 0; i < v.size(); ++i) {
      const Vec3& p = v[i].position;
      if (item.surface == Surface::City && i % 36 == 0) {
        // Each block is one box of 36 corners: no roof comes within 16 m under a deck.
        Vec3 lo(1e9f), hi(-1e9f);
        for (size_t k = i; k < i + 36 && k < v.size(); ++k)
          lo = glm::min(lo, v[k].position), hi = glm::max(hi, v[k].position);
        for (const Deck& d : decks)
          for (float t = -d.half.z; t <= d.half.z; t += 2)
            for (float w : {-d.half.x, 0.f, d.half.x}) {
              Vec3 q = d.centre + d.along * t + d.across * w;
              if (q.x > lo.x && q.x < hi.x && q.z > lo.z && q.z < hi.z) {
                EXPECT_LT(hi.y, d.bottom - 15.9f) << "building under deck at " << q.x << "," << q.z;
              }
            }
        ++blocks;
      }
      if (item.surface == Surface::Plain && item.castsShadow && v[i].normal.y > 0.9f) {
        // A pylon's top is the underside of the deck it carries.
        bool carries = false;
        for (const Deck& d : decks) carries = carries || (Over(d, p, 1.5f) && std::abs(p.y - d.bottom) < 0.05f);
        if (p.y > 1) {
          EXPECT_TRUE(carries) << "a pylon top at " << p.x << "," << p.y << "," << p.z << " carries no deck";
        }
        pylonTops += carries;
      }
    }
  }
  EXPECT_GT(pylonTops, 0);
  EXPECT_GT(blocks, 0);
  // A few big meshes, not one per piece: the draw calls stay few.
  EXPECT_LT(s.Meshes().size(), 40u);
}

TEST_F(GameplayScene, SceneryTheSameCourseGetsTheSameCityAndANewSceneANewOne) {
  SceneFrame f = CollectScene(app->engine(), 16.f / 9.f);
  Scenery a, b;
  a.Build(app->engine(), f);
  b.Build(app->engine(), f);
  ASSERT_EQ(a.Meshes().size(), b.Meshes().size());
  for (size_t i = 0; i < a.Meshes().size(); ++i)
    ASSERT_TRUE(a.Meshes()[i]->vertices.size() == b.Meshes()[i]->vertices.size() &&
                std::equal(a.Meshes()[i]->vertices.begin(), a.Meshes()[i]->vertices.end(),
                           b.Meshes()[i]->vertices.begin(), [](const MeshVertex& x, const MeshVertex& y) {
                             return x.position == y.position && x.tint == y.tint;
                           }));
  // The level restarts: a fresh scene, so the scenery is made again.
  app->engine().LoadScene(2);
  app->Tick(16'666'667);
  EXPECT_TRUE(a.Stale(app->engine()));
}

TEST_F(GameplayScene, SceneryAMenuGetsNone) {
  app->engine().LoadScene(1);
  app->Tick(16'666'667);
  Scenery s;
  s.Build(app->engine(), CollectScene(app->engine(), 16.f / 9.f));
  EXPECT_TRUE(s.Meshes().empty());
  EXPECT_FALSE(s.Stale(app->engine()));
}

}  // namespace
}  // namespace sky::desktop
