// The mixer's exposed parameters: decibels clamped to [-80, 20], silence for -inf and NaN.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "engine/media/AudioMixer.h"

namespace sky {
namespace {

TEST(MixerTest, SetFloatClampsDecibels) {
  const float inf = std::numeric_limits<float>::infinity();
  // In-range values, such as -6.0206, must come back exactly; the limits themselves are allowed.
  const struct {
    float in, out;
  } cases[] = {
      {-inf, -80}, {std::nanf(""), -80}, {-100, -80}, {-80, -80}, {-6.0206f, -6.0206f}, {0, 0}, {20, 20}, {25, 20},
      {inf, 20},
  };
  for (auto& c : cases) {
    AudioMixer m;
    m.Expose("SfxVolume", 0);
    ASSERT_TRUE(m.SetFloat("SfxVolume", c.in)) << c.in;
    // Outside the clamped range, so an output that was never written cannot pass.
    float got = 1234;
    ASSERT_TRUE(m.GetFloat("SfxVolume", got));
    EXPECT_EQ(got, c.out) << "set " << c.in;
  }
}

TEST(MixerTest, UnknownParameterIsRefusedAndChangesNothing) {
  AudioMixer m;
  m.Expose("BgmVolume", -10);
  // Names are case-sensitive, and a refused set must not add a parameter, hence the count of 1
  // below.
  EXPECT_FALSE(m.SetFloat("bgmvolume", 0));
  float got = 99;
  EXPECT_FALSE(m.GetFloat("Missing", got));
  EXPECT_EQ(got, 99) << "output untouched on failure";
  ASSERT_TRUE(m.GetFloat("BgmVolume", got));
  EXPECT_EQ(got, -10);
  EXPECT_EQ(m.parameters().size(), 1u);
}

TEST(MixerTest, GroupGainFollowsItsParameter) {
  AudioMixer m;
  m.Expose("SfxVolume", 0);
  m.groups["SFX"] = "SfxVolume";
  EXPECT_FLOAT_EQ(m.GroupGain("SFX"), 1);
  // Gain is 10^(dB/20): halving the level is about -6.02 dB.
  m.SetFloat("SfxVolume", 20 * std::log10(0.5f));
  EXPECT_NEAR(m.GroupGain("SFX"), 0.5f, 1e-6);
  // The formula alone would give 0.0001 here, so the floor needs its own case to reach exactly 0.
  m.SetFloat("SfxVolume", -80);
  EXPECT_EQ(m.GroupGain("SFX"), 0) << "-80 dB is silence";
  EXPECT_EQ(m.GroupGain("Voice"), 1) << "a group nothing controls plays at full level";
}

}  // namespace
}  // namespace sky
