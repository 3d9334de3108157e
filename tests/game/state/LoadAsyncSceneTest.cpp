// The shared asynchronous load: shows the loading screen, holds activation while the reported
// progress is at most 0.89, and releases the scene on the first value above it.
#include <gtest/gtest.h>

#include "engine/core/CoreTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/state/LoadAsyncScene.h"

namespace {

class Loader : public sky::Component {
 public:
  sky::Ref<sky::GameObject> LoadingBG;
  void Go(int index) { StartCoroutine(LoadAsyncSceneRoutine(LoadingBG, index)); }
};

struct Fixture {
  sky::Engine engine;
  Loader* loader = nullptr;
  sky::GameObject* bg = nullptr;
  explicit Fixture(std::vector<float> schedule) {
    engine.SetBuildList({{"From", ""}, {"To", ""}});
    engine.SetSceneBuilder([this](sky::Engine&, sky::Scene& s, const sky::SceneEntry& e) {
      if (e.name != "From") return;
      auto root = std::make_unique<sky::GameObject>("Controller");
      loader = root->AddComponent<Loader>();
      auto screen = std::make_unique<sky::GameObject>("LoadingBG");
      screen->SetActive(false);
      bg = root->AddChild(std::move(screen));
      loader->LoadingBG = sky::Ref<sky::GameObject>(bg);
      s.AddRoot(std::move(root));
    });
    engine.SetAsyncProgressSchedule(
        [schedule](int frame) { return schedule[std::min(size_t(frame), schedule.size()) - 1]; });
    engine.StartScene(0);
    engine.Tick(16'666'667);
  }
  // Frames until the active scene is "To" (0 if never within `limit`).
  int FramesUntilSwitch(int limit) {
    for (int f = 1; f <= limit; ++f) {
      engine.Tick(16'666'667);
      if (engine.ActiveScene()->name() == "To") return f;
    }
    return 0;
  }
};

TEST(LoadAsyncScene, ShowsTheLoadingScreenAtOnce) {
  Fixture fx({0.1f, 0.9f});
  fx.loader->Go(1);
  EXPECT_TRUE(fx.bg->activeSelf());
  EXPECT_EQ(fx.engine.ActiveScene()->name(), "From");
}

// The progress value seen after frame k's end is polled in frame k+1's routine phase; the scene
// switches at the end of the frame whose poll released it.
TEST(LoadAsyncScene, ProgressAtMost089HoldsTheSceneBack) {
  struct Case {
    std::vector<float> schedule;
    int switchFrame;
  };
  const Case cases[] = {
      {{0.3f, 0.6f, 0.9f}, 4},
      {{0.89f, 0.89f, 0.89f, 0.9f}, 5},
      {{0.5f, 0.89f, 0.8901f, 0.9f}, 4},
  };
  for (const Case& c : cases) {
    Fixture fx(c.schedule);
    fx.loader->Go(1);
    EXPECT_EQ(fx.FramesUntilSwitch(20), c.switchFrame);
  }
}

TEST(LoadAsyncScene, StuckProgressNeverSwitches) {
  Fixture fx({0.89f});
  fx.loader->Go(1);
  EXPECT_EQ(fx.FramesUntilSwitch(120), 0);
  EXPECT_TRUE(fx.bg->activeSelf());
}

}  // namespace
