// NewcomerEyes: what the newcomer sees of the road. Rays leave the main camera across its view
// and stop at the first solid surface or roadside board they meet; what they meet is sorted into
// a picture of the road ahead of the car: by distance along the car's heading, where the drivable
// surface lies sideways and how high, and how far the nearest bend-warning board is.
#pragma once
#include <array>
#include <limits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace sky {

class Engine;
class GameObject;

struct RoadBin {
  int hits = 0;
  float left = 0, right = 0;  // metres to the car's right (negative: left) of the outermost hits
  float height = 0;           // mean, relative to the car
};

// The road as it continues from under the car: each bin keeps only the surface that joins on to
// the road before it (a deck far below or a wall of a ramp beside it is not the road).
struct RoadPicture {
  static constexpr float kBinLength = 4.0f;
  static constexpr int kBins = 50;  // 200 m ahead
  std::array<RoadBin, kBins> road;  // bin k: from k * kBinLength to (k + 1) * kBinLength ahead
  float chevronAhead = std::numeric_limits<float>::infinity();  // metres to the nearest bend board seen
  bool seen = false;                                            // false without a camera
};

class NewcomerEyes {
 public:
  // Forgets the boards of the last scene; the next look gathers the new scene's.
  void NewScene() {
    boards_.clear();
    gathered_ = false;
  }
  // Looks through the main camera; `car` is the player's car (its own body hides nothing).
  RoadPicture Look(Engine& engine, const GameObject& car);

  // The screen the camera fills, and how finely the rays sample it.
  static constexpr float kAspect = 16.0f / 9.0f;
  static constexpr int kColumns = 41, kRows = 48;
  static constexpr float kRange = 250.0f;

 private:
  struct Board {
    Ref<GameObject> object;
    float radius = 1;
    bool chevron = false;
  };
  void Gather(Engine& engine);
  // Sorts what the rays met (ahead, sideways, height) into the bins of the road.
  static void TraceRoad(std::vector<Vec3>& hits, RoadPicture& pic);
  std::vector<Board> boards_;
  bool gathered_ = false;
};

}  // namespace sky
