// Cost of the frame loop around component updates, against a bare virtual-call loop; world pose
// reads of a transform at the end of a parent chain.
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace {

class Spinner : public sky::Component {
 public:
  int64_t turns = 0;
  void Update() override {
    ++turns;
    benchmark::DoNotOptimize(turns);
  }
};

constexpr int kObjects = 2000;

void BM_FrameOverhead(benchmark::State& state) {
  // Registered like every game component, so the frame knows it has only an Update.
  static const bool registered = [] {
    sky::Registry::Get().type<Spinner>("Spinner");
    return true;
  }();
  (void)registered;
  sky::Engine engine;
  std::vector<sky::Component*> comps;
  engine.SetBuildList({{"Bench", "bench"}});
  engine.SetSceneBuilder([&](sky::Engine&, sky::Scene& s, const sky::SceneEntry&) {
    for (int k = 0; k < kObjects; ++k) {
      sky::GameObject* go = s.AddRoot(std::make_unique<sky::GameObject>("Obj" + std::to_string(k)));
      comps.push_back(go->AddComponent<Spinner>());
    }
  });
  engine.StartScene(0);
  engine.Tick(16'666'667);  // Start runs once, outside the measurement

  using Clock = std::chrono::steady_clock;
  double frameNs = 0, bareNs = 0;
  int64_t frames = 0, bareRounds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    engine.Tick(16'666'667);
    auto t1 = Clock::now();
    // The same virtual call on the same objects, with nothing around it.
    for (sky::Component* c : comps) c->Update();
    auto t2 = Clock::now();
    frameNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    bareNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    ++frames;
    ++bareRounds;
  }
  double perUpdate = frameNs / double(frames * kObjects);
  double perBare = bareNs / double(bareRounds * kObjects);
  state.counters["ns_per_update_in_frame"] = perUpdate;
  state.counters["ns_per_bare_call"] = perBare;
  state.counters["ratio_to_bare"] = perBare > 0 ? perUpdate / perBare : 0;
  state.SetItemsProcessed(frames * kObjects);
}
BENCHMARK(BM_FrameOverhead);

// Arg: depth of the chain above the read transform. "Moving": the chain's root moves before
// every read, so each read recomputes the whole chain (a car's wheel after its body moved).
void TransformRead(benchmark::State& state, bool moving) {
  auto root = std::make_unique<sky::GameObject>("Root");
  sky::GameObject* leaf = root.get();
  for (int k = 0; k < state.range(0); ++k) {
    leaf = leaf->AddChild(std::make_unique<sky::GameObject>("Level" + std::to_string(k)));
    leaf->transform()->localPosition = sky::Vec3(0.1f, 0.2f, 0.3f);
    leaf->transform()->SetLocalEulerAngles(sky::Vec3(3, 5, 7));
  }
  sky::Transform* t = leaf->transform();
  float x = 0;
  for (auto _ : state) {
    if (moving) root->transform()->localPosition = sky::Vec3(x += 0.001f, 0, 0);
    benchmark::DoNotOptimize(t->position());
    benchmark::DoNotOptimize(t->rotation());
  }
}
void BM_TransformRead(benchmark::State& state) { TransformRead(state, false); }
void BM_TransformReadMoving(benchmark::State& state) { TransformRead(state, true); }
BENCHMARK(BM_TransformRead)->Arg(1)->Arg(12);
BENCHMARK(BM_TransformReadMoving)->Arg(1)->Arg(12);

}  // namespace
