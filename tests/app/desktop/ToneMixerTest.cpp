// The tone mixer: pitch, level, fades and a steady phase across callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/desktop/ToneMixer.h"

namespace sky::desktop {
namespace {

constexpr int kRate = 48000;

std::vector<float> Mixed(ToneMixer& m, int frames) {
  std::vector<float> out(size_t(frames), 9.f);
  m.Mix(out.data(), frames);
  return out;
}

float Peak(const std::vector<float>& s, size_t from = 0) {
  float p = 0;
  for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::abs(s[i]));
  return p;
}

TEST(ToneMixer, SilentWithoutVoices) {
  ToneMixer m(kRate);
  EXPECT_EQ(Peak(Mixed(m, 512)), 0.f);
}

TEST(ToneMixer, PlaysAtThePitchAndLevelGiven) {
  ToneMixer m(kRate);
  m.SetVoices({{1, 440, 0.5f}});
  std::vector<float> s = Mixed(m, kRate);  // one second
  int rising = 0;
  for (size_t i = 1; i < s.size(); ++i) rising += (s[i - 1] < 0 && s[i] >= 0);
  EXPECT_NEAR(rising, 440, 1);
  EXPECT_NEAR(Peak(s, kRate / 10), 0.5f * ToneMixer::kMasterGain, 1e-3f);
}

TEST(ToneMixer, FadesOutWhenTheSourceStopsAndKeepsItsPhase) {
  ToneMixer m(kRate);
  m.SetVoices({{7, 300, 1}});
  std::vector<float> a = Mixed(m, 1000), b = Mixed(m, 1000);
  // No jump between two callbacks of the same voice.
  EXPECT_LT(std::abs(b.front() - a.back()), 0.02f);
  m.SetVoices({});
  std::vector<float> fade = Mixed(m, 2000);
  EXPECT_GT(Peak(fade), 0.f);                          // ramps down instead of cutting
  EXPECT_EQ(Peak(std::vector<float>(fade.begin() + 1000, fade.end())), 0.f);
  EXPECT_EQ(Peak(Mixed(m, 100)), 0.f);
}

TEST(ToneMixer, ManyLoudVoicesStayInRange) {
  ToneMixer m(kRate);
  std::vector<ToneVoice> v;
  for (std::uint64_t i = 0; i < 40; ++i) v.push_back({i, 200.f + float(i), 1});
  m.SetVoices(v);
  EXPECT_LE(Peak(Mixed(m, 4800)), 1.f);
}

}  // namespace
}  // namespace sky::desktop
