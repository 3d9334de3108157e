// The ghost's pose codec: every pose comes back within the quantization step, an hour of driving
// stays well under a megabyte, and bytes that are not an intact ghost of this format are refused.
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "game/play/GhostCodec.h"

namespace {

constexpr float kDt = 0.02f;

sky::Quat Euler(float yawDeg, float pitchDeg, float rollDeg) {
  const float d = 3.14159265f / 180.f;
  return glm::angleAxis(yawDeg * d, sky::Vec3(0, 1, 0)) * glm::angleAxis(pitchDeg * d, sky::Vec3(1, 0, 0)) *
         glm::angleAxis(rollDeg * d, sky::Vec3(0, 0, 1));
}

// A car's run: `pose(i)` at physics step i.
GhostRun Track(size_t steps, const std::function<GhostPose(size_t)>& pose) {
  GhostRun run{"Course07", "Vehicle03", 61.5f, {}};
  for (size_t i = 0; i < steps; ++i) run.poses.push_back(pose(i));
  return run;
}

GhostPose Standing(size_t) { return {{12.3456f, 56.7189f, -3.21f}, Euler(30, 0, 0)}; }

// Speeding up to 40 m/s along a winding road with bumps, the body pitching and rolling a little.
GhostPose Winding(size_t i) {
  const float t = float(i) * kDt;
  const float speed = std::min(40.f, 4.f * t);
  const float heading = 0.3f * std::sin(0.05f * t);
  const float along = speed * t;
  return {{200.f * std::sin(heading) + 0.5f * std::sin(0.01f * along), 56.72f + 0.05f * std::sin(1.7f * t), along},
          Euler(heading * 57.3f, 2.f * std::sin(2.1f * t), 1.5f * std::sin(1.3f * t))};
}

// Off a kicker at 30 m/s: a parabola, nose pitching down through the flight.
GhostPose Jump(size_t i) {
  const float t = float(i) * kDt;
  return {{0, 60.f + 8.f * t - 4.9f * t * t, 30.f * t}, Euler(0, -15.f + 10.f * t, 0)};
}

// Spinning on the spot through whole turns: the quaternion passes from q to -q.
GhostPose Spin(size_t i) { return {{5, 50, 5}, Euler(float(i) * 7.3f, 20, 0)}; }

// A reset mid-run: the car jumps back 300 m at step 250.
GhostPose Reset(size_t i) {
  GhostPose p = Winding(i);
  if (i >= 250) p.position.z -= 300.f;
  return p;
}

float RotationError(const sky::Quat& a, const sky::Quat& b) {
  // q and -q are the same rotation.
  const float sign = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0 ? -1.f : 1.f;
  return std::max({std::fabs(a.x - sign * b.x), std::fabs(a.y - sign * b.y), std::fabs(a.z - sign * b.z),
                   std::fabs(a.w - sign * b.w)});
}

struct TrackCase {
  const char* name;
  std::function<GhostPose(size_t)> pose;
};

class RoundTrip : public ::testing::TestWithParam<TrackCase> {};

TEST_P(RoundTrip, EveryPoseComesBackWithinTheQuantizationStep) {
  const GhostRun run = Track(3000, GetParam().pose);
  const GhostDecoded d = ghost::Decode(ghost::Encode(run));
  ASSERT_TRUE(d.ok) << d.problem;
  EXPECT_EQ(d.run.course, "Course07");
  EXPECT_EQ(d.run.vehicle, "Vehicle03");
  EXPECT_EQ(d.run.time, 61.5f);
  ASSERT_EQ(d.run.poses.size(), 3000u);
  for (size_t i = 0; i < run.poses.size(); ++i) {
    const GhostPose& a = run.poses[i];
    const GhostPose& b = d.run.poses[i];
    // Half a grid step, plus the float rounding of coordinates in the hundreds of metres.
    for (int c = 0; c < 3; ++c)
      ASSERT_LE(std::fabs(a.position[c] - b.position[c]), 1.f / 512 + 1e-4f) << "pose " << i << " axis " << c;
    // Half a step per component before the decoder renormalises, which may add as much again.
    ASSERT_LE(RotationError(a.rotation, b.rotation), 1.f / 16384) << "pose " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Tracks, RoundTrip,
                         ::testing::Values(TrackCase{"standing", Standing}, TrackCase{"winding", Winding},
                                           TrackCase{"jump", Jump}, TrackCase{"spin", Spin}, TrackCase{"reset", Reset}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(GhostSize, AnHourOfDrivingIsWellUnderAMegabyte) {
  const size_t hour = 3600 * 50;
  const size_t bytes = ghost::Encode(Track(hour, Winding)).size();
  std::printf("an hour of winding road: %zu bytes, %.2f bytes a pose\n", bytes, double(bytes) / double(hour));
  EXPECT_LT(bytes, 600'000u);
}

TEST(GhostSize, AStandingCarCostsABitAChannel) {
  const size_t steps = 10'000;
  const size_t bytes = ghost::Encode(Track(steps, Standing)).size();
  EXPECT_LT(bytes, steps * 7 / 8 + 200);
}

TEST(GhostSize, AnEmptyRunIsJustTheHeader) {
  const GhostDecoded d = ghost::Decode(ghost::Encode(GhostRun{"Course01", "Vehicle01", 0, {}}));
  ASSERT_TRUE(d.ok) << d.problem;
  EXPECT_TRUE(d.run.poses.empty());
}

// ---- refused bytes --------------------------------------------------------------------------

std::vector<uint8_t> Sample() { return ghost::Encode(Track(400, Winding)); }

TEST(GhostDecode, RefusesEveryCutOfAGoodFile) {
  const std::vector<uint8_t> whole = Sample();
  for (size_t n = 0; n < whole.size(); ++n) {
    const GhostDecoded d = ghost::Decode(std::span(whole).first(n));
    ASSERT_FALSE(d.ok) << "cut at " << n;
    ASSERT_FALSE(d.problem.empty());
  }
}

TEST(GhostDecode, RefusesAnyFlippedByteAfterTheVersion) {
  const std::vector<uint8_t> whole = Sample();
  for (size_t at = 12; at < whole.size(); at += 7) {
    std::vector<uint8_t> bad = whole;
    bad[at] ^= 0x10;
    const GhostDecoded d = ghost::Decode(bad);
    ASSERT_FALSE(d.ok) << "flipped byte " << at;
    EXPECT_NE(d.problem.find("damaged"), std::string::npos) << d.problem;
  }
}

struct BadBytes {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> spoil;
  const char* problem;
};

class Refused : public ::testing::TestWithParam<BadBytes> {};

TEST_P(Refused, NamesWhy) {
  std::vector<uint8_t> bytes = Sample();
  GetParam().spoil(bytes);
  const GhostDecoded d = ghost::Decode(bytes);
  EXPECT_FALSE(d.ok);
  EXPECT_EQ(d.problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    ::testing::Values(BadBytes{"empty", [](auto& b) { b.clear(); }, "not a ghost file"},
                      BadBytes{"text",
                               [](auto& b) {
                                 b.assign({'{', '"', 'a', '"', ':', '1', '}', '\n', 0, 0, 0, 0});
                               },
                               "not a ghost file"},
                      BadBytes{"older_format", [](auto& b) { b[8] = 0; }, "format version 0, this game reads 1"},
                      BadBytes{"newer_format", [](auto& b) { b[8] = 2; }, "format version 2, this game reads 1"},
                      BadBytes{"trailing_bytes", [](auto& b) { b.push_back(0); }, "damaged (trailing bytes)"},
                      BadBytes{"last_byte_lost", [](auto& b) { b.pop_back(); }, "damaged (cut short)"},
                      BadBytes{"checksum", [](auto& b) { b.back() ^= 1; }, "damaged (checksum mismatch)"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
