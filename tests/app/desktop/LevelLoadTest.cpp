// A level's load in the window, spread over loading frames by the real renderer in a GL context
// (SDL's offscreen driver, or a display): however the work is shared out, the level's first
// drawn frame has all its scenery, every mesh already on the GPU, and its pixels are those of a
// load done at once. Skipped where no GL 3.3 context can be made.
#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

#include "app/boot/GameApp.h"
#include "app/desktop/FontLookup.h"
#include "app/desktop/Renderer.h"
#include "game/state/GameData.h"

namespace sky::desktop {
namespace {

constexpr int kW = 320, kH = 180;

class WindowLevelLoad : public ::testing::Test {
 public:
  void SetUp() override {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window = SDL_CreateWindow("load", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!gl) GTEST_SKIP() << "no OpenGL 3.3 context: " << SDL_GetError();
    RegisterAllTypes();
    GameData::CurrentLevel = 0;
    GameData::CurrentVehicle = 0;
    app = std::make_unique<GameApp>(services, *prefs, SKY_CONTENT_DIR);
    app->Launch(2);
    app->Tick(kFrame);
  }
  void TearDown() override {
    if (app) app->Quit();
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }

  std::unique_ptr<Renderer> MakeRenderer() {
    auto r = std::make_unique<Renderer>();
    r->SetPictureFolder(std::filesystem::path(SKY_CONTENT_DIR) / "images");
    std::string error;
    EXPECT_TRUE(r->Init(FindFont().string(), error)) << error;
    return r;
  }
  SceneFrame Collect() { return CollectScene(app->engine(), float(kW) / float(kH)); }
  std::vector<std::uint8_t> Draw(Renderer& r, const SceneFrame& f) {
    r.BeginFrame(kW, kH);
    r.DrawScene(f);
    std::vector<std::uint8_t> rgba(size_t(kW) * kH * 4);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    r.EndFrame();
    return rgba;
  }

  static constexpr int64_t kFrame = 16'666'667;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  Services services = MakeSimServices();
  std::unique_ptr<PrefStore> prefs = MakeMemoryPrefStore();
  std::unique_ptr<GameApp> app;
};

bool SameVertices(const MeshData& a, const MeshData& b) {
  return a.closed == b.closed && a.vertices.size() == b.vertices.size() &&
         std::equal(a.vertices.begin(), a.vertices.end(), b.vertices.begin(),
                    [](const MeshVertex& x, const MeshVertex& y) {
                      return x.position == y.position && x.normal == y.normal && x.tint == y.tint;
                    });
}

TEST_F(WindowLevelLoad, FirstDrawnFrameHasAllTheSceneryHoweverTheWorkIsShared) {
  using std::chrono::microseconds;
  struct Case {
    const char* what;
    microseconds work;
    int most;
    int fewest, frames;  // frames not drawn: at least / at most
  } cases[] = {
      // Every part, mesh part and program on a frame of its own: each step's seam shows if any.
      {"one step a frame", microseconds(0), 100000, 60, 100000},
      // A slow machine: the eighth frame does all that is left.
      {"the last frame allowed does the rest", microseconds(0), 8, 8, 8},
      // A fast one: the frame the level came in on, then one that readies it all.
      {"all of it on one frame", microseconds(10'000'000), 8, 2, 2},
  };
  // The reference: the same level readied at once, as a scripted screenshot does.
  std::unique_ptr<Renderer> once = MakeRenderer();
  Scenery atOnce;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app->engine().LoadScene(2);  // the level comes in anew
    app->Tick(kFrame);
    std::unique_ptr<Renderer> r = MakeRenderer();
    r->SetLoadPace(c.work, c.most);
    Scenery scenery;
    SceneFrame f = Collect();
    int notDrawn = 0, stillLoading = 0;
    // The game goes on meanwhile, as it does behind a loading screen. Each frame but the last
    // not drawn says the next is not drawn either (the window does not wait for its pace then).
    for (; !r->ReadyScene(app->engine(), f, scenery, false) && notDrawn < 200000; ++notDrawn) {
      stillLoading += r->Loading();
      app->Tick(kFrame);
      f = Collect();
    }
    EXPECT_FALSE(r->Loading());
    EXPECT_EQ(stillLoading, notDrawn - 1);
    EXPECT_GE(notDrawn, c.fewest);
    EXPECT_LE(notDrawn, c.frames);
    EXPECT_EQ(r->LoadFrames(), notDrawn);
    std::vector<std::uint8_t> spread = Draw(*r, f);
    EXPECT_EQ(r->LateUploads(), 0) << "a mesh reached the GPU only at the level's first draw";
    // Every mesh the frame drew is on the GPU whole, each of its parts sent where it belongs.
    std::set<const MeshData*> checked;
    for (const DrawItem& item : f.items)
      if (checked.insert(item.mesh).second) {
        MeshData held;
        held.closed = item.mesh->closed;
        held.vertices = r->OnGpu(*item.mesh);
        EXPECT_TRUE(SameVertices(held, *item.mesh)) << "mesh of " << item.mesh->vertices.size() << " vertices";
      }

    // Course 1's scenery, all of it.
    const SceneryCounts& n = scenery.counts();
    EXPECT_EQ(n.pieces, 53);
    EXPECT_EQ(n.pylons, 26);
    EXPECT_EQ(n.buildings, 667);
    EXPECT_EQ(n.posts, 264);
    EXPECT_EQ(n.bendPieces, 12);
    EXPECT_EQ(n.reflectors, 336);
    SceneFrame g = Collect();
    ASSERT_TRUE(once->ReadyScene(app->engine(), g, atOnce, true));
    ASSERT_EQ(scenery.Meshes().size(), atOnce.Meshes().size());
    for (size_t i = 0; i < scenery.Meshes().size(); ++i)
      EXPECT_TRUE(SameVertices(*scenery.Meshes()[i], *atOnce.Meshes()[i])) << "scenery mesh " << i;

    // Pixel for pixel what a load at once draws, and the scenery is on screen in it: without it
    // the same view differs over much of the window.
    std::vector<std::uint8_t> reference = Draw(*once, g);
    size_t differ = 0, bare = 0;
    std::vector<std::uint8_t> course = Draw(*once, Collect());
    for (size_t p = 0; p < spread.size(); p += 4) {
      differ += !std::equal(&spread[p], &spread[p] + 3, &reference[p]);
      bare += !std::equal(&spread[p], &spread[p] + 3, &course[p]);
    }
    EXPECT_EQ(differ, 0u) << "pixels unlike a load at once";
    EXPECT_GT(bare, size_t(kW * kH / 10)) << "the scenery hardly shows";
  }
}

// A restart brings the same course back: its scenery stays, made and on the GPU, and the level
// is drawn on its first frame, as a load at once draws it. Another course is made anew.
TEST_F(WindowLevelLoad, ARestartKeepsTheSceneryAndAnotherCourseGetsItsOwn) {
  std::unique_ptr<Renderer> r = MakeRenderer();
  Scenery scenery;
  auto ready = [&] {
    int notDrawn = 0;
    SceneFrame f = Collect();
    for (; !r->ReadyScene(app->engine(), f, scenery, false) && notDrawn < 1000; ++notDrawn) {
      app->Tick(kFrame);
      f = Collect();
    }
    return std::make_pair(notDrawn, f);
  };
  ASSERT_GT(ready().first, 0);
  const std::vector<const MeshData*> made = scenery.Meshes();
  const int buildings = scenery.counts().buildings;

  app->engine().LoadScene(2);  // Restart
  app->Tick(kFrame);
  EXPECT_TRUE(scenery.Stale(app->engine())) << "the restarted level reads as the old one";
  auto [notDrawn, f] = ready();
  EXPECT_EQ(notDrawn, 0) << "the same course was readied again";
  EXPECT_EQ(r->LoadFrames(), 0);
  EXPECT_EQ(scenery.Meshes(), made) << "the scenery was made again";
  EXPECT_EQ(scenery.counts().buildings, buildings);
  EXPECT_EQ(r->LateUploads(), 0);
  std::vector<std::uint8_t> kept = Draw(*r, f);
  std::unique_ptr<Renderer> once = MakeRenderer();
  Scenery atOnce;
  SceneFrame g = Collect();
  ASSERT_TRUE(once->ReadyScene(app->engine(), g, atOnce, true));
  std::vector<std::uint8_t> reference = Draw(*once, g);
  EXPECT_TRUE(kept == reference) << "pixels unlike a load at once";

  GameData::CurrentLevel = 1;  // another course
  app->engine().LoadScene(2);
  app->Tick(kFrame);
  EXPECT_GT(ready().first, 0) << "course 2 took course 1's scenery";
  EXPECT_NE(scenery.counts().buildings, buildings);
  EXPECT_EQ(r->LateUploads(), 0);
}

}  // namespace
}  // namespace sky::desktop
