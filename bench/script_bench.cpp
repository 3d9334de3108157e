// Scenario parsing and checking speed: a long script, and one comparison per check.
#include <benchmark/benchmark.h>
#include <string>

#include "app/script/Compare.h"
#include "app/script/Parser.h"

namespace {

// The block is eight lines long, so the arguments 16 and 1024 give scripts of 128 and 8192 lines.
std::string LongScript(int repeats) {
  const std::string block =
      "launch 2\n"
      "pref set int Coins 25000\n"
      "call \"Canvas/Garage:GarageController.NextCar\" 1\n"
      "press \"Canvas/MainMenuGUI/PlayButton\"  # start\n"
      "frames 2\n"
      "expect field GarageController.CarSpecifications[2].price >= 1500\n"
      "expect vehicle.position ~= 1.5,0,-3 0.01\n"
      "wait-until text \"Canvas/HUD/Timer Label\" contains \"0:0\" 10\n";
  std::string text;
  for (int i = 0; i < repeats; ++i) text += block;
  return text;
}

void BM_ParseScript(benchmark::State& state) {
  // Built once outside the loop, so only parsing is timed.
  const std::string text = LongScript(static_cast<int>(state.range(0)));
  size_t commands = 0;
  for (auto _ : state) {
    const auto script = sky::script::ParseScript(text, "bench.scn");
    // The count is kept outside the loop because the script dies with each iteration and the
    // totals below need it.
    commands = script.commands.size();
    benchmark::DoNotOptimize(commands);
  }
  // Items are commands, so the reported rate is commands per second, next to bytes of text per
  // second.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * commands));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["lines"] = static_cast<double>(commands);
}
BENCHMARK(BM_ParseScript)->Arg(16)->Arg(1024);

void BM_CompareVecNear(benchmark::State& state) {
  using namespace sky::script;
  // The components equal the expected text exactly, so the check is well inside the 0.01
  // tolerance.
  const Value actual = Vec::FromFloats({1.5f, 0.0f, -3.0f});
  const ValueWord expected{"1.5,0,-3", false};
  for (auto _ : state) benchmark::DoNotOptimize(Compare(actual, CompareOp::Near, expected, 0.01).passed);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompareVecNear);

}  // namespace
