// Application services: the per-frame costs the game pays (random draws, log number formatting).
#include <benchmark/benchmark.h>

#include "engine/app/DebugLog.h"
#include "engine/app/Random.h"
#include "engine/app/UrlOpener.h"

namespace {

// A fixed seed of 1 starts the generator in the same state on each run, so runs time the same
// work; DoNotOptimize keeps the compiler from dropping the unused draws.
void BM_RandomRangeInt(benchmark::State& state) {
  sky::Random random(1);
  for (auto _ : state) benchmark::DoNotOptimize(random.Range(0, 1000));
  state.counters["draws/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RandomRangeInt);

void BM_RandomRangeFloat(benchmark::State& state) {
  sky::Random random(1);
  for (auto _ : state) benchmark::DoNotOptimize(random.Range(-1.0f, 1.0f));
  // kIsRate divides the count by the measured seconds: 1,000,000 draws in 0.01 s print as 100M/s.
  state.counters["draws/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RandomRangeFloat);

void BM_FormatFloat(benchmark::State& state) {
  float value = 9.98333f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sky::FormatFloat(value));
    // Moves the input on after each call, 9.98333 then about 9.98433, so the figure doesn't rest
    // on one number's digits.
    value += 0.001f;
  }
  state.counters["formats/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FormatFloat);

void BM_WhyUrlRefused(benchmark::State& state) {
  // Built before the loop, so making this string from the literal isn't timed.
  const std::string url = "https://play.google.com/store/apps/details?id=com.quillfen.skylinestunts";
  for (auto _ : state) benchmark::DoNotOptimize(sky::WhyUrlRefused(url));
}
BENCHMARK(BM_WhyUrlRefused);

}  // namespace
