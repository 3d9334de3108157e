// Cost of the ads SDK's per-frame advance: idle (no command, nothing due: no round trip to its
// thread) and with work due every frame (two round trips).
#include <benchmark/benchmark.h>
#include <cstdint>

#include "ads/MobileAds.h"

namespace {

constexpr std::int64_t kFrame = 1'000'000'000 / 60;

void BM_AdsIdleFrame(benchmark::State& state) {
  sky::ads::MobileAds sdk;
  std::int64_t t = 0;
  for (auto _ : state) {
    sdk.AdvanceTo(t += kFrame);
    sdk.Executor().Drain();
  }
  state.counters["handshakes_per_frame"] = double(sdk.Handshakes()) / double(state.iterations());
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AdsIdleFrame);

// Each frame: a fresh ad loads with no delay, is shown and watched, callbacks forwarded and drained.
void BM_AdsFullCycleFrame(benchmark::State& state) {
  sky::ads::MobileAds sdk;
  sdk.SetLoadDelay(0.0);
  std::int64_t t = 0;
  std::int64_t rewards = 0;
  for (auto _ : state) {
    auto ad = sdk.CreateRewardedAd("bench");
    ad->OnUserEarnedReward([&](const sky::ads::RewardedAd&, const sky::ads::Reward&) {
      sdk.Executor().RunOnMainThread([&] { ++rewards; });
    });
    ad->LoadAd({});
    sdk.AdvanceTo(t += kFrame);
    ad->Show();
    sdk.FinishShowing(true);
    sdk.AdvanceTo(t += kFrame);
    sdk.Executor().Drain();
  }
  state.counters["rewards"] = static_cast<double>(rewards);
  state.counters["handshakes_per_cycle"] = double(sdk.Handshakes()) / double(state.iterations());
  state.counters["cycles/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AdsFullCycleFrame);

}  // namespace
