// Scene loading: from the asynchronous request to progress 0.9 for the gameplay scene.
#include <benchmark/benchmark.h>

#include "app/boot/GameApp.h"

namespace {

void BM_SceneLoadAsync(benchmark::State& state) {
  sky::RegisterAllTypes();
  for (auto _ : state) {
    // Building the scene is the data load; the headless schedule reaches 0.9 once it is done.
    sky::Engine engine;
    sky::SceneLoader loader(SKY_CONTENT_DIR);
    sky::Scene scene("Gameplay", 2);
    std::string error;
    bool ok = loader.Build(engine, scene, "scenes/gameplay.json", &error);
    benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_SceneLoadAsync)->Unit(benchmark::kMillisecond);

}  // namespace
