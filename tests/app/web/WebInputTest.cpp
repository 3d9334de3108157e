#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "app/web/WebInput.h"

namespace sky::web {
namespace {

struct TiltCase {
  double beta, gamma;
  int angle;
  float steer;
};

// Held sideways with its top to the left (90), lifting the left end (beta up) dips the right
// side: steer right. Turned the other way (270 or -90) the same tip steers left; upright, gamma.
TEST(TiltSteer, TheSideThatDipsIsTheWayItSteers) {
  const TiltCase cases[] = {
      {0, 0, 90, 0.f},    {25, 0, 90, 1.f},   {-25, 0, 90, -1.f},     {13.5, 0, 90, 0.5f}, {60, 0, 90, 1.f},
      {25, 0, 270, -1.f}, {25, 0, -90, -1.f}, {-13.5, 40, -90, 0.5f}, {0, 25, 0, 1.f},     {70, -13.5, 0, -0.5f},
      {0, 25, 180, -1.f}, {0, 25, 450, 0.f},  {1.5, 0, 90, 0.f},      {-2, 0, 90, 0.f},    {0, 1.9, 0, 0.f},
  };
  for (const TiltCase& c : cases)
    EXPECT_NEAR(TiltSteer(c.beta, c.gamma, c.angle), c.steer, 1e-5)
        << "beta " << c.beta << " gamma " << c.gamma << " angle " << c.angle;
}

TEST(TiltSteer, NoReadingIsStraight) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(TiltSteer(nan, 0, 90), 0.f);
  EXPECT_EQ(TiltSteer(0, std::numeric_limits<double>::infinity(), 0), 0.f);
}

TEST(WebKeyName, TheKeysTheGameReads) {
  const std::pair<const char*, const char*> cases[] = {
      {"ArrowUp", "Up"},     {"ArrowDown", "Down"},
      {"ArrowLeft", "Left"}, {"ArrowRight", "Right"},
      {"Enter", "Return"},   {"NumpadEnter", "Return"},
      {"Space", "Space"},    {"Escape", "Escape"},
      {"KeyW", "W"},         {"KeyA", "A"},
      {"KeyZ", "Z"},         {"Keyw", ""},
      {"KeyAB", ""},         {"Digit1", ""},
      {"ShiftLeft", ""},     {"", ""},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(WebKeyName(code), name) << code;
}

}  // namespace
}  // namespace sky::web
