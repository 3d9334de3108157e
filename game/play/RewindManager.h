// RewindManager: on the player vehicle. Records its pose at every physics step and, while
// rewinding, plays the poses back newest first, one per step, at time scale 2.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/media/Camera.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/play/RewindBuffer.h"

namespace sky {
class Registry;
}

class RewindManager : public sky::Component {
 public:
  sky::Ref<sky::Camera> mainCam;
  bool isRewinding = false;
  sky::Ref<sky::Rigidbody> myRigidbody;
  std::vector<sky::Ref<sky::GameObject>> cameraPoints;

  // carPositions / carRotations: newest first, index 0 the newest pose.
  std::vector<sky::Vec3> carPositions() const { return buffer_.PositionsNewestFirst(); }
  void SetCarPositions(std::vector<sky::Vec3> p) { buffer_.SetPositionsNewestFirst(p); }
  std::vector<sky::Quat> carRotations() const { return buffer_.RotationsNewestFirst(); }
  void SetCarRotations(std::vector<sky::Quat> q) { buffer_.SetRotationsNewestFirst(q); }
  const RewindBuffer& buffer() const { return buffer_; }
  RewindBuffer& buffer() { return buffer_; }

  void StartRewind() { isRewinding = true; }
  void StopRewind() { isRewinding = false; }
  // One physics step's work, either way round.
  void RecordStep();
  void RewindStep();

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  static void reflect(sky::Registry& r);

 private:
  sky::Routine CameraTraversal();
  RewindBuffer buffer_;
  int flights_ = 0;  // camera traversals under way
};
