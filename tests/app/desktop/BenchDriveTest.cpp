// The bench figures' percentiles: one of the values, rounded down between two, whatever order
// the frames came in.
#include <gtest/gtest.h>

#include "app/desktop/BenchDrive.h"

namespace sky::desktop {
namespace {

TEST(BenchDrive, PercentilePicksAValueOfTheSortedFrames) {
  struct Case {
    const char* what;
    std::vector<double> values;
    double q, want;
  } cases[] = {
      {"no frames", {}, 0.5, 0},
      {"one frame", {7}, 0.99, 7},
      {"the median of an odd count, unsorted", {5, 1, 4, 2, 3}, 0.5, 3},
      {"the median of an even count rounds down", {4, 1, 3, 2}, 0.5, 2},
      {"the slowest of a hundred is not its p99", {}, 0.99, 99},
      {"the fastest", {9, 8, 7}, 0, 7},
      {"the slowest", {9, 8, 7}, 1, 9},
      {"a fraction past the ends is held to them", {2, 1}, 1.5, 2},
      {"below the start too", {2, 1}, -1, 1},
  };
  for (int i = 100; i >= 1; --i) cases[4].values.push_back(i);
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Percentile(c.values, c.q), c.want) << c.what;
}

}  // namespace
}  // namespace sky::desktop
