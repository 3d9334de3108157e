// Seedable uniform random numbers that come out the same on every platform and compiler.
#pragma once

#include <cstdint>

namespace sky {

// xoshiro256** seeded through splitmix64. The standard distributions are implementation-defined,
// so the ranges are mapped here.
class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }

  void Seed(uint64_t seed);
  uint64_t NextU64();
  // Unbiased integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive], both ends reachable.
  float Range(float minInclusive, float maxInclusive);

 private:
  uint64_t state_[4] = {};
};

}  // namespace sky
