// GhostCodec: a run's pose stream (one pose per physics step) packed for the ghost file.
// Positions sit on a 1/256 m grid and rotations on a 1/16384 grid; each channel is predicted
// from the two poses before it and the small remainder is Rice-coded with an adaptive width, so a
// car driving steadily costs a few bits a pose and an hour stays far below a megabyte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct GhostPose {
  sky::Vec3 position{0, 0, 0};
  sky::Quat rotation{1, 0, 0, 0};
};

struct GhostRun {
  std::string course;   // the course object's name, "Course01"
  std::string vehicle;  // the vehicle template's name, "Vehicle01"
  float time = 0;       // the level timer at the finish
  std::vector<GhostPose> poses;
};

struct GhostDecoded {
  bool ok = false;
  std::string problem;  // why the bytes are not a ghost this game can play
  GhostRun run;
};

namespace ghost {

inline constexpr uint32_t kFormatVersion = 1;
inline constexpr float kPositionStep = 1.0f / 256.0f;    // metres
inline constexpr float kRotationStep = 1.0f / 16384.0f;  // per quaternion component
// Ten hours of steps: more is not a run of this game.
inline constexpr uint32_t kMaxPoses = 1'800'000;

std::vector<uint8_t> Encode(const GhostRun& run);
// Never throws: anything short, foreign, of another format version or damaged is refused with
// a reason.
GhostDecoded Decode(std::span<const uint8_t> bytes);

}  // namespace ghost
