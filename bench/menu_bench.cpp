// The menu scene: a launch to its first frame, and one step through the garage's showcase.
#include <benchmark/benchmark.h>

#include "app/boot/GameApp.h"
#include "engine/core/GameObject.h"
#include "game/menus/GarageController.h"

namespace {

void BM_MenuStart(benchmark::State& state) {
  sky::RegisterAllTypes();
  sky::Services services = sky::MakeSimServices();
  std::unique_ptr<sky::PrefStore> prefs = sky::MakeMemoryPrefStore();
  for (auto _ : state) {
    sky::GameApp app(services, *prefs, SKY_CONTENT_DIR);
    app.Launch(1);
    app.Tick(sky::Engine::kFixedStepNs);  // the first frame: every controller's Start
    state.PauseTiming();
    app.Quit();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MenuStart)->Unit(benchmark::kMillisecond);

// NextBike with the twenty showcase models, thumbnails, borders and bars refreshed.
void BM_GarageStep(benchmark::State& state) {
  sky::RegisterAllTypes();
  sky::Services services = sky::MakeSimServices();
  std::unique_ptr<sky::PrefStore> prefs = sky::MakeMemoryPrefStore();
  sky::GameApp app(services, *prefs, SKY_CONTENT_DIR);
  app.Launch(1);
  app.Tick(sky::Engine::kFixedStepNs);
  sky::GameObject* panel = app.engine().Find("Canvas/GarageGUI");
  if (panel) panel->SetActive(true);
  app.Tick(sky::Engine::kFixedStepNs);
  GarageController* garage = GarageController::Agent.Get();
  if (!garage) {
    state.SkipWithError("no garage in the menu scene");
    return;
  }
  for (auto _ : state) garage->NextBike();
}
BENCHMARK(BM_GarageStep)->Unit(benchmark::kMicrosecond);

}  // namespace
