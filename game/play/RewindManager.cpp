#include "RewindManager.h"

#include "engine/core/Facades.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "platform/vehicle/ChaseCamera.h"

void RewindManager::Start() {
  buffer_.Clear();
  myRigidbody = gameObject()->GetComponent<sky::Rigidbody>();
  mainCam = sky::Camera::main();
}

void RewindManager::FixedUpdate() {
  if (isRewinding)
    RewindStep();
  else
    RecordStep();
}

void RewindManager::RecordStep() {
  sky::Transform* t = transform();
  buffer_.Record(t->position(), t->rotation());
  if (sky::Rigidbody* rb = myRigidbody.Get()) rb->SetIsKinematic(false);
  // Outside a rewind the game runs at normal speed: this ends any slow motion at the next step.
  sky::Time::SetTimeScale(1);
}

void RewindManager::RewindStep() {
  // An exhausted buffer holds the car still (kinematic, scale 2) until rewinding stops.
  if (buffer_.Empty()) return;
  transform()->SetPositionAndRotation(buffer_.Position(0), buffer_.Rotation(0));
  buffer_.DropNewest();
  if (sky::Rigidbody* rb = myRigidbody.Get()) rb->SetIsKinematic(true);
  sky::Time::SetTimeScale(2);
}

void RewindManager::Update() {
  const sky::Input& in = sky::Engine::Get().input();
  if (in.GetKeyDown("Return")) isRewinding = true;
  if (in.GetKeyUp("Return")) isRewinding = false;
  if (in.GetKeyDown("M")) StartCoroutine(CameraTraversal());
}

sky::Routine RewindManager::CameraTraversal() {
  // Copied: the list may change while the camera is on its way.
  std::vector<sky::Ref<sky::GameObject>> points = cameraPoints;
  // The chase camera would pull the camera straight back to the car: it rests meanwhile.
  sky::Ref<sky::ChaseCamera> chase;
  if (sky::Camera* cam = mainCam.Get()) chase = cam->gameObject()->GetComponent<sky::ChaseCamera>();
  ++flights_;
  if (sky::ChaseCamera* c = chase.Get(); c && !points.empty()) c->SetEnabled(false);
  for (auto& p : points) {
    sky::GameObject* point = p.Get();
    sky::Camera* cam = mainCam.Get();
    if (point && cam) cam->transform()->SetPosition(point->transform()->position());
    co_await sky::WaitForSeconds(2);
  }
  if (--flights_ == 0)
    if (sky::ChaseCamera* c = chase.Get()) c->SetEnabled(true);
}

void RewindManager::reflect(sky::Registry& r) {
  r.type<RewindManager>("RewindManager")
      .field("mainCam", &RewindManager::mainCam)
      .field("isRewinding", &RewindManager::isRewinding)
      .property("carPositions", &RewindManager::carPositions, &RewindManager::SetCarPositions)
      .property("carRotations", &RewindManager::carRotations, &RewindManager::SetCarRotations)
      .field("myRigidbody", &RewindManager::myRigidbody)
      .field("cameraPoints", &RewindManager::cameraPoints)
      .op("StartRewind", &RewindManager::StartRewind)
      .op("StopRewind", &RewindManager::StopRewind);
}
