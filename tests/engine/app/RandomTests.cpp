#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <vector>

#include "engine/app/Random.h"

namespace sky {
namespace {

std::vector<int> Draws(Random& r, int count, int lo, int hi) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(r.Range(lo, hi));
  return out;
}

TEST(Random, SameSeedSameSequenceAndReseedRestarts) {
  Random a(42), b(42), c(43);
  std::vector<int> first = Draws(a, 200, 0, 1000);
  EXPECT_EQ(first, Draws(b, 200, 0, 1000));
  EXPECT_NE(first, Draws(c, 200, 0, 1000));
  a.Seed(42);
  EXPECT_EQ(first, Draws(a, 200, 0, 1000));
}

// Pins the generator so a change of algorithm or mapping, which would alter every saved
// scenario outcome, shows up here.
TEST(Random, SequenceIsFixedAcrossPlatforms) {
  // Reference xoshiro256** outputs for a splitmix64 seed of 1.
  Random r(1);
  EXPECT_EQ(r.NextU64(), 0xB3F2AF6D0FC710C5ull);
  EXPECT_EQ(r.NextU64(), 0x853B559647364CEAull);
  EXPECT_EQ(r.NextU64(), 0x92F89756082A4514ull);
  Random mapped(1);
  EXPECT_EQ(Draws(mapped, 3, 0, 100), (std::vector<int>{70, 52, 57}));
}

TEST(Random, IntegerRangeStaysInBoundsAndReachesBothEnds) {
  struct Case {
    int lo, hi;
  };
  const Case cases[] = {{0, 2}, {-3, 4}, {5, 6}, {0, 7}, {INT_MIN, INT_MAX}, {-100, -90}};
  Random r(7);
  for (const Case& c : cases) {
    bool sawLo = false, sawTop = false;
    for (int i = 0; i < 20000; ++i) {
      int v = r.Range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LT(v, c.hi);
      sawLo = sawLo || v == c.lo;
      sawTop = sawTop || v == c.hi - 1;
    }
    if (static_cast<long long>(c.hi) - c.lo <= 100) {
      EXPECT_TRUE(sawLo) << c.lo << ".." << c.hi;
      EXPECT_TRUE(sawTop) << c.lo << ".." << c.hi;
    }
  }
}

TEST(Random, EmptyIntegerRangeReturnsMin) {
  Random r(1);
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(9, 3), 9);
  EXPECT_EQ(r.Range(INT_MAX, INT_MIN), INT_MAX);
}

// A modulo mapping of 2^32 onto 3 values would skew by a hair; a biased mapping onto a span
// just above 2^31 would skew the lower half by a third, which this catches.
TEST(Random, LargeSpanIsNotBiased) {
  Random r(3);
  const int span = (1 << 30) + (1 << 29);  // 1.5 * 2^30
  int lower = 0;
  const int draws = 60000;
  for (int i = 0; i < draws; ++i)
    if (r.Range(0, span) < span / 2) ++lower;
  EXPECT_NEAR(lower / static_cast<double>(draws), 0.5, 0.02);
}

TEST(Random, SmallRangeIsEvenlySpread) {
  Random r(11);
  int counts[6] = {};
  for (int i = 0; i < 60000; ++i) ++counts[r.Range(0, 6)];
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

TEST(Random, FloatRangeIsInclusiveAndOrderFree) {
  Random r(5);
  float lo = 1.0f, hi = 1.0f;
  for (int i = 0; i < 100000; ++i) {
    float v = r.Range(-2.5f, 7.25f);
    ASSERT_GE(v, -2.5f);
    ASSERT_LE(v, 7.25f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, -2.49f);
  EXPECT_GT(hi, 7.24f);
  EXPECT_EQ(r.Range(3.0f, 3.0f), 3.0f);
  for (int i = 0; i < 1000; ++i) {
    float v = r.Range(4.0f, -4.0f);
    ASSERT_GE(v, -4.0f);
    ASSERT_LE(v, 4.0f);
  }
}

}  // namespace
}  // namespace sky
