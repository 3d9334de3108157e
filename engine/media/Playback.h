// Play-head arithmetic shared by the media components: integer nanoseconds, so a clip of one
// second ends on the same frame on every machine.
#pragma once
#include <cmath>
#include <cstdint>

namespace sky::detail {

inline int64_t SecondsToNs(double s) {
  if (!(s > 0)) return 0;
  if (s > 9e9) return INT64_MAX / 2;
  return std::llround(s * 1e9);
}

// Advances `headNs` by `stepNs`; returns false when a non-looping play-head has reached `lengthNs`.
inline bool AdvanceHead(int64_t& headNs, int64_t stepNs, int64_t lengthNs, bool loop) {
  headNs += stepNs;
  if (headNs < lengthNs) return true;
  if (loop && lengthNs > 0) {
    headNs %= lengthNs;
    return true;
  }
  if (loop) {
    headNs = 0;
    return true;
  }
  headNs = lengthNs;
  return false;
}

}  // namespace sky::detail
