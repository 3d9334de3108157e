// The window's scenery round a course, made from the deck pieces as drawn: where the pylons,
// the city, the posts and the bend dressing go, and that a scene change makes it anew.
#include <gtest/gtest.h>

#include "app/boot/GameApp.h"
#include "app/desktop/SceneDraw.h"
#include "app/desktop/SceneDrawScenery.h"

namespace sky::desktop {
namespace {

class CourseScenery : public ::testing::Test {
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

TEST_F(CourseScenery, MadeFromTheDecksAndKeptClearOfThem) {
  SceneFrame f = CollectScene(app->engine(), 16.f / 9.f);
  Scenery s;
  ASSERT_TRUE(s.Stale(app->engine()));
  s.Build(app->engine(), f);
  EXPECT_FALSE(s.Stale(app->engine()));
  const SceneryCounts& c = s.counts();
  // Course 1: 48 solid deck, ramp and bank pieces; the two banked bends (six pieces each) get
  // kerbs and barriers, the rest posts; the course's own 36 pillars leave room for a few pylons.
  EXPECT_EQ(c.pieces, 48);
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
        for (size_t k = i; k < i + 36 && k < v.size(); ++k) lo = glm::min(lo, v[k].position), hi = glm::max(hi, v[k].position);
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

TEST_F(CourseScenery, TheSameCourseGetsTheSameCityAndANewSceneANewOne) {
  SceneFrame f = CollectScene(app->engine(), 16.f / 9.f);
  Scenery a, b;
  a.Build(app->engine(), f);
  b.Build(app->engine(), f);
  ASSERT_EQ(a.Meshes().size(), b.Meshes().size());
  for (size_t i = 0; i < a.Meshes().size(); ++i)
    ASSERT_TRUE(a.Meshes()[i]->vertices.size() == b.Meshes()[i]->vertices.size() &&
                std::equal(a.Meshes()[i]->vertices.begin(), a.Meshes()[i]->vertices.end(), b.Meshes()[i]->vertices.begin(),
                           [](const MeshVertex& x, const MeshVertex& y) { return x.position == y.position && x.tint == y.tint; }));
  // The level restarts: a fresh scene, so the scenery is made again.
  app->engine().LoadScene(2);
  app->Tick(16'666'667);
  EXPECT_TRUE(a.Stale(app->engine()));
}

TEST_F(CourseScenery, AMenuGetsNone) {
  app->engine().LoadScene(1);
  app->Tick(16'666'667);
  Scenery s;
  s.Build(app->engine(), CollectScene(app->engine(), 16.f / 9.f));
  EXPECT_TRUE(s.Meshes().empty());
  EXPECT_FALSE(s.Stale(app->engine()));
}

}  // namespace
}  // namespace sky::desktop
