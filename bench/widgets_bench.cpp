// Widget layout and media play-heads: what the desktop front end pays per frame for hit tests
// and what a scene full of sounds and tweens costs the engine's Update.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/RectTransform.h"
#include "platform/tween/Tween.h"

namespace {

using namespace sky;

// WorldRect walks up to the canvas, so deep menus cost more per query.
void BM_RectWorldRectDepth(benchmark::State& state) {
  Engine engine;
  GameObject* parent = engine.CreateObject("Canvas");
  parent->AddComponent<Canvas>();
  RectTransform* leaf = nullptr;
  for (int64_t d = 0; d < state.range(0); ++d) {
    GameObject* go = engine.CreateObject("Panel");
    go->SetParent(parent);
    leaf = go->AddComponent<RectTransform>();
    leaf->anchorMin = {0.1f, 0.1f};
    leaf->anchorMax = {0.9f, 0.9f};
    leaf->sizeDelta = {0, 0};
    parent = go;
  }
  for (auto _ : state) benchmark::DoNotOptimize(leaf->WorldRect());
  state.counters["depth"] = double(state.range(0));
  state.counters["rects/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RectWorldRectDepth)->Arg(1)->Arg(4)->Arg(12);

// One frame with N looping sounds and N looping tweens.
void BM_MediaFrame(benchmark::State& state) {
  Engine engine;
  AudioClip clip;
  clip.length = 2;
  for (int64_t k = 0; k < state.range(0); ++k) {
    GameObject* go = engine.CreateObject("Thing");
    auto* s = go->AddComponent<AudioSource>();
    s->clip = Ref<AudioClip>(&clip);
    s->loop = true;
    s->Play();
    auto* t = go->AddComponent<Tween>();
    t->SetKind("pulse");
    t->loop = true;
    t->Play();
  }
  for (auto _ : state) engine.Tick(16'666'667);
  state.counters["objects"] = double(state.range(0));
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MediaFrame)->Arg(10)->Arg(200);

}  // namespace
