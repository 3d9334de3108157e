// Raycast-vehicle car: builds the chassis and wheels, turns input into wheel forces each sub-step
// and adds the aids Bullet's vehicle lacks (brake hold, anti-roll, downforce, air handling).
#include "platform/vehicle/VehicleDynamics.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>
#include <cmath>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/MeshRays.h"

namespace sky {

namespace {

// Used only for the spring sag in RestHeightFor.
constexpr float kGravity = 9.81f;
// Input of this size or less counts as none: it neither drives the car nor wakes a parked one.
constexpr float kInputDeadZone = 0.05f;
// Bullet applies gravity before the wheels push back each sub-step, so a held car still creeps
// a few mm/s on a slope; once it has been still this long it is put to sleep instead.
constexpr float kParkAfter = 0.3f;
// In m/s, with the spin limit below in rad/s. The car must be under both to count as still.
constexpr float kParkSpeed = 0.2f;
constexpr float kParkSpin = 0.1f;

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const glm::vec3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }

}  // namespace

// Returns the first problem found, or an empty string. Values used as divisors later, such as
// topSpeed and suspensionStiffness, must be above 0, while forces and damping may be 0 to switch
// an effect off.
std::string ValidateVehicleParams(const VehicleParams& p) {
  auto positive = [](float v) { return Finite(v) && v > 0.0f; };
  auto nonNegative = [](float v) { return Finite(v) && v >= 0.0f; };
  const glm::vec3& h = p.chassisHalfExtents;
  if (!Finite(h) || h.x <= 0 || h.y <= 0 || h.z <= 0) return "VehicleParams.chassisHalfExtents must be positive";
  if (!positive(p.mass)) return "VehicleParams.mass must be positive";
  if (!Finite(p.centerOfMassOffset)) return "VehicleParams.centerOfMassOffset must be finite";
  if (!positive(p.wheelRadius)) return "VehicleParams.wheelRadius must be positive";
  if (!positive(p.wheelWidth)) return "VehicleParams.wheelWidth must be positive";
  // Equal axle positions are refused as well: the difference is the wheelbase that SteeringRamp
  // works with.
  if (!Finite(p.frontAxleZ) || !Finite(p.rearAxleZ) || p.frontAxleZ <= p.rearAxleZ)
    return "VehicleParams.frontAxleZ must lie ahead of rearAxleZ";
  if (!positive(p.trackHalfWidth)) return "VehicleParams.trackHalfWidth must be positive";
  if (!Finite(p.connectionHeight)) return "VehicleParams.connectionHeight must be finite";
  if (!positive(p.suspensionRestLength)) return "VehicleParams.suspensionRestLength must be positive";
  if (!positive(p.suspensionStiffness)) return "VehicleParams.suspensionStiffness must be positive";
  if (!nonNegative(p.dampingCompression)) return "VehicleParams.dampingCompression must be 0 or more";
  if (!nonNegative(p.dampingRelaxation)) return "VehicleParams.dampingRelaxation must be 0 or more";
  if (!positive(p.maxSuspensionTravel)) return "VehicleParams.maxSuspensionTravel must be positive";
  if (!positive(p.maxSuspensionForce)) return "VehicleParams.maxSuspensionForce must be positive";
  if (!nonNegative(p.antiRollStiffness)) return "VehicleParams.antiRollStiffness must be 0 or more";
  if (!positive(p.frictionSlip)) return "VehicleParams.frictionSlip must be positive";
  if (!Finite(p.rollInfluence) || p.rollInfluence < 0 || p.rollInfluence > 1)
    return "VehicleParams.rollInfluence must be within 0..1";
  if (!nonNegative(p.maxEngineForce)) return "VehicleParams.maxEngineForce must be 0 or more";
  if (!Finite(p.frontDriveShare) || p.frontDriveShare < 0 || p.frontDriveShare > 1)
    return "VehicleParams.frontDriveShare must be within 0..1";
  if (!nonNegative(p.maxBrakeForce)) return "VehicleParams.maxBrakeForce must be 0 or more";
  if (!nonNegative(p.rollingResistance)) return "VehicleParams.rollingResistance must be 0 or more";
  if (!nonNegative(p.dragCoefficient)) return "VehicleParams.dragCoefficient must be 0 or more";
  if (!Finite(p.maxSteeringAngle) || p.maxSteeringAngle < 0 || p.maxSteeringAngle > 1.2f)
    return "VehicleParams.maxSteeringAngle must be within 0..1.2 radians";
  if (!Finite(p.steeringAtTopSpeed) || p.steeringAtTopSpeed < 0 || p.steeringAtTopSpeed > 1)
    return "VehicleParams.steeringAtTopSpeed must be within 0..1";
  if (!positive(p.steeringSpeed)) return "VehicleParams.steeringSpeed must be positive";
  if (!nonNegative(p.downforceCoefficient)) return "VehicleParams.downforceCoefficient must be 0 or more";
  if (!nonNegative(p.airControlAccel)) return "VehicleParams.airControlAccel must be 0 or more";
  if (!nonNegative(p.airLevelingAccel)) return "VehicleParams.airLevelingAccel must be 0 or more";
  if (!nonNegative(p.airAngularDamping)) return "VehicleParams.airAngularDamping must be 0 or more";
  if (!positive(p.topSpeed)) return "VehicleParams.topSpeed must be positive";
  if (!positive(p.reverseTopSpeed)) return "VehicleParams.reverseTopSpeed must be positive";
  if (!nonNegative(p.holdSpeed)) return "VehicleParams.holdSpeed must be 0 or more";
  if (!Finite(p.brakeWhenOff) || p.brakeWhenOff < 0 || p.brakeWhenOff > 1)
    return "VehicleParams.brakeWhenOff must be within 0..1";
  return {};
}

// Runs the car once per physics sub-step, inside Bullet's step.
class VehicleDynamics::Action : public btActionInterface {
 public:
  explicit Action(VehicleDynamics& vehicle) : vehicle_(vehicle) {}
  // Bullet calls its actions at the end of a sub-step, after the bodies have moved, so impulses
  // given here show as motion in the next one.
  void updateAction(btCollisionWorld*, btScalar dt) override { vehicle_.Update(dt); }
  void debugDraw(btIDebugDraw*) override {}

 private:
  // Stays valid because the vehicle's destructor takes the action out of the world first.
  VehicleDynamics& vehicle_;
};

// Wheel rays see solid bodies only: never the car itself, never triggers.
class VehicleDynamics::Raycaster : public btVehicleRaycaster {
 public:
  Raycaster(btDiscreteDynamicsWorld& world, const btCollisionObject* self) : world_(world), self_(self) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    SolidRayCallback callback(from, to, self_);
    world_.rayTest(from, to, callback);
    // Null tells Bullet that the wheel hangs free; any other pointer means ground was found.
    if (!callback.hasHit()) return nullptr;
    const btRigidBody* body = btRigidBody::upcast(callback.m_collisionObject);
    if (!body || !body->hasContactResponse()) return nullptr;
    result.m_hitPointInWorld = callback.m_hitPointWorld;
    result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
    // Bullet turns this fraction into the spring length. With a rest length of 0.3 and a radius of
    // 0.35 the ray is 0.65 long, so a hit at 0.9 gives 0.585 - 0.35 = 0.235.
    result.m_distFraction = callback.m_closestHitFraction;
    return const_cast<btRigidBody*>(body);
  }

 private:
  btDiscreteDynamicsWorld& world_;
  const btCollisionObject* self_;
};

std::unique_ptr<VehicleDynamics> VehicleDynamics::Create(PhysicsWorld& world, const VehicleParams& params,
                                                         const glm::vec3& position, const glm::quat& rotation,
                                                         std::uint64_t userId, std::string* error) {
  std::string problem = ValidateVehicleParams(params);
  // A quaternion of almost no length has no direction to normalise, so it is refused along with
  // NaN. Parameter problems are reported ahead of this one.
  if (problem.empty() && (!Finite(position) || !std::isfinite(glm::length(rotation)) || glm::length(rotation) < 1e-6f))
    problem = "vehicle start pose is not finite";
  if (!problem.empty()) {
    if (error) *error = problem;
    return nullptr;
  }
  std::unique_ptr<VehicleDynamics> vehicle(new VehicleDynamics(world, params));
  vehicle->Build(position, rotation, userId);
  // Build stopped before adding the action or the hook, so the half-made vehicle can simply be
  // dropped here.
  if (!vehicle->chassis_) {
    if (error) *error = world.LastError();
    return nullptr;
  }
  return vehicle;
}

// Only stores its arguments; Build does the work that can fail, so Create can report it.
VehicleDynamics::VehicleDynamics(PhysicsWorld& world, const VehicleParams& params) : world_(world), params_(params) {}

VehicleDynamics::~VehicleDynamics() {
  // The action and the reset hook both point back at this object, so they go before the body and
  // the members they use.
  if (action_) world_.Bullet().removeAction(action_.get());
  world_.SetResetHook(chassis_, {});
  world_.DestroyBody(chassis_);
}

void VehicleDynamics::Build(const glm::vec3& position, const glm::quat& rotation, std::uint64_t userId) {
  const VehicleParams& p = params_;
  // The collision settings below follow the thinnest side, the one a fast body passes through a
  // surface most easily. Half extents of 0.9, 0.4 and 2 give 0.4, hence 0.2 and 0.32.
  const float thinnest = std::min({p.chassisHalfExtents.x, p.chassisHalfExtents.y, p.chassisHalfExtents.z});
  BodyDesc desc;
  desc.shape = BoxShape{p.chassisHalfExtents};
  desc.mass = p.mass;
  desc.position = position;
  desc.rotation = rotation;
  desc.centerOfMass = p.centerOfMassOffset;
  desc.friction = 0.4f;  // the body only scrapes; grip comes from the wheels
  desc.angularDamping = 0.05f;
  desc.ccd = {0.5f * thinnest, 0.8f * thinnest};
  desc.userId = userId;
  chassis_ = world_.CreateBody(desc);
  if (!chassis_) return;
  btRigidBody* body = world_.BulletBody(chassis_);
  // Bullet's own sleep limits lie below kParkSpeed and kParkSpin, so parking is normally decided
  // in Update and a slowly rolling car is not frozen early.
  body->setSleepingThresholds(0.05f, 0.05f);

  // Bullet's vehicle keeps a bare pointer to the raycaster, so this object has to own it for as
  // long as the vehicle lives.
  raycaster_ = std::make_unique<Raycaster>(world_.Bullet(), body);
  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = p.suspensionStiffness;
  tuning.m_suspensionCompression = p.dampingCompression;
  tuning.m_suspensionDamping = p.dampingRelaxation;
  // Bullet takes the travel in centimetres: 0.2 m becomes 20.
  tuning.m_maxSuspensionTravelCm = p.maxSuspensionTravel * 100.0f;
  tuning.m_frictionSlip = p.frictionSlip;
  tuning.m_maxSuspensionForce = p.maxSuspensionForce;
  vehicle_ = std::make_unique<btRaycastVehicle>(tuning, body, raycaster_.get());
  // Right is x, up is y and forward is z.
  vehicle_->setCoordinateSystem(0, 1, 2);
  // Bullet measures wheel positions from the centre of mass. A connection height of 0.1 with the
  // mass 0.3 below the origin becomes 0.4.
  const btVector3 com = ToBt(p.centerOfMassOffset);
  for (int i = 0; i < kWheelCount; ++i) {
    // Wheel order is front left, front right, rear left, rear right. ApplyControls and ApplyAids
    // rely on it.
    const bool front = i < 2;
    const float x = (i % 2 == 0) ? -p.trackHalfWidth : p.trackHalfWidth;
    const btVector3 connection(x, p.connectionHeight, front ? p.frontAxleZ : p.rearAxleZ);
    // With the axle along -x Bullet's wheel forward is +z: positive engine force drives forward.
    btWheelInfo& wheel = vehicle_->addWheel(connection - com, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                            p.suspensionRestLength, p.wheelRadius, tuning, front);
    // Sets how high the side grip acts: at 1 it pulls at the ground and tips the body in corners,
    // at 0 it acts level with the centre of mass.
    wheel.m_rollInfluence = p.rollInfluence;
  }
  action_ = std::make_unique<Action>(*this);
  // Added last, once the wheels exist, because Update needs all four.
  world_.Bullet().addAction(action_.get());
  world_.SetResetHook(chassis_, [this] { ResetWheels(); });
  ResetWheels();
}

void VehicleDynamics::SetInput(const VehicleInput& input) {
  // Clamping would let NaN through, so anything not finite becomes 0. A throttle of 1.7 becomes 1
  // and a brake of -0.3 becomes 0. The result stays in force for each sub-step until the next
  // call.
  auto clean = [](float v, float lo) { return std::isfinite(v) ? std::clamp(v, lo, 1.0f) : 0.0f; };
  input_.throttle = clean(input.throttle, -1.0f);
  input_.steer = clean(input.steer, -1.0f);
  input_.brake = clean(input.brake, 0.0f);
  input_.handbrake = input.handbrake;
}

void VehicleDynamics::Teleport(const glm::vec3& position, const glm::quat& rotation) {
  world_.Teleport(chassis_, position, rotation);  // the reset hook puts the wheels back
}

// Clears what the wheels carried over from before a placement. It is also the world's reset hook
// for the chassis, so a teleport made through the Rigidbody is covered if it ends in the same
// hook.
void VehicleDynamics::ResetWheels() {
  vehicle_->resetSuspension();
  steering_ = 0.0f;
  restTime_ = 0.0f;
  for (int i = 0; i < kWheelCount; ++i) {
    btWheelInfo& wheel = vehicle_->getWheelInfo(i);
    wheel.m_rotation = 0;
    wheel.m_deltaRotation = 0;
    wheel.m_steering = 0;
    wheel.m_engineForce = 0;
    wheel.m_brake = 0;
    // 1 means full grip, with no skid.
    wheel.m_skidInfo = 1;
    wheel.m_wheelsSuspensionForce = 0;
    // Find the ground now, so the first step starts from the true spring length.
    vehicle_->updateWheelTransform(i, false);
    // The ray starts from the wheel position just computed, and the second transform update then
    // moves the wheel to the spring length it found.
    vehicle_->rayCast(wheel);
    // The cast also estimates how fast the spring moves; a car just placed starts with none.
    wheel.m_suspensionRelativeVelocity = 0;
    vehicle_->updateWheelTransform(i, false);
  }
}

// ---------------------------------------------------------------------------------------------
// Per sub-step

void VehicleDynamics::Update(float dt) {
  if (!world_.IsInWorld(chassis_) || world_.IsKinematic(chassis_)) return;  // placed from outside
  btRigidBody* body = world_.BulletBody(chassis_);
  const VehicleInput& in = input_;
  // With control off, input left over from earlier cannot keep the car awake.
  const bool driving = controlEnabled_ && (std::abs(in.throttle) > kInputDeadZone || in.brake > kInputDeadZone ||
                                           std::abs(in.steer) > kInputDeadZone || in.handbrake);
  if (!body->isActive()) {
    if (!driving) return;  // asleep at rest: nothing may creep
    body->activate(true);
  }
  const float speed = Speed();
  // The order matters: updateVehicle uses up the engine, brake and steering values set here, and
  // ApplyAids needs the wheel contacts it finds. ApplyControls itself still sees the contacts of
  // the sub-step before.
  ApplyControls(dt, speed);
  vehicle_->updateVehicle(dt);
  ApplyAids(dt);

  // Three wheels are enough, so a car with one wheel over an edge can still park.
  const bool still = !driving && WheelContactCount() >= 3 && body->getLinearVelocity().length() < kParkSpeed &&
                     body->getAngularVelocity().length() < kParkSpin;
  // One sub-step of movement or input starts the wait again. With sub-steps of 0.01 s, parking
  // takes about 30 still ones in a row.
  restTime_ = still ? restTime_ + dt : 0.0f;
  if (restTime_ >= kParkAfter) {
    // Cleared before sleeping, or the leftover creep would carry on when the car wakes.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
    restTime_ = 0.0f;
  }
}

void VehicleDynamics::ApplyControls(float dt, float speed) {
  const VehicleParams& p = params_;
  // With control off the stored input is ignored, and brakeWhenOff is the one demand left.
  VehicleInput in = controlEnabled_ ? input_ : VehicleInput{};
  if (!controlEnabled_) in.brake = p.brakeWhenOff;
  const float absSpeed = std::abs(speed);
  // Engine force fades as speed nears the limit: 1 at rest, 1 - 0.25 = 0.75 at half the top speed,
  // 0 at the top. Beyond it the clamp keeps the engine from pushing backwards.
  auto curve = [](float ratio) { return std::clamp(1.0f - ratio * ratio, 0.0f, 1.0f); };

  float engine = 0.0f;
  float brake = in.brake * p.maxBrakeForce;
  if (in.throttle > kInputDeadZone) {
    // Throttle against the motion brakes first. At -5 m/s full throttle gives the full brake; at
    // -0.5 m/s the engine takes over with its whole force.
    if (speed < -1.0f)
      brake = std::max(brake, in.throttle * p.maxBrakeForce);
    else
      engine = in.throttle * p.maxEngineForce * curve(std::max(speed, 0.0f) / p.topSpeed);
  } else if (in.throttle < -kInputDeadZone) {
    // The same in reverse: the back key brakes above 1 m/s forward and drives backwards below
    // that.
    if (speed > 1.0f)
      brake = std::max(brake, -in.throttle * p.maxBrakeForce);
    else
      engine = in.throttle * p.maxEngineForce * curve(std::max(-speed, 0.0f) / p.reverseTopSpeed);
  }
  if (brake > 0.0f) engine = 0.0f;
  // Keeps a slow car from rolling off while no throttle is given. Any throttle past the dead zone
  // releases it.
  const bool hold = std::abs(in.throttle) <= kInputDeadZone && absSpeed < p.holdSpeed && WheelContactCount() > 0;

  for (int i = 0; i < kWheelCount; ++i) {
    const bool front = i < 2;
    // Each axle's share is split between its two wheels. A force of 6000 with a front share of 0.4
    // gives 1200 per front wheel and 1800 per rear wheel, 6000 in all.
    float wheelEngine = engine * 0.5f * (front ? p.frontDriveShare : 1.0f - p.frontDriveShare);
    float wheelBrake = brake * 0.25f;
    if (in.handbrake && !front) {
      // Twice what a full brake pedal gives one wheel, and on the rear pair only.
      wheelBrake = std::max(wheelBrake, p.maxBrakeForce * 0.5f);
      wheelEngine = 0.0f;
    }
    // As strong as a full pedal on this wheel.
    if (hold) wheelBrake = std::max(wheelBrake, p.maxBrakeForce * 0.25f);
    // Applies to each wheel that is neither driven nor braked, so the undriven axle drags a little
    // even under throttle.
    if (wheelBrake == 0.0f && wheelEngine == 0.0f) wheelBrake = p.rollingResistance * 0.25f;
    if (wheelBrake > 0.0f) wheelEngine = 0.0f;  // Bullet ignores the brake while the engine pushes
    vehicle_->applyEngineForce(wheelEngine, i);
    vehicle_->setBrake(wheelBrake * dt, i);  // Bullet's brake is an impulse per sub-step
  }

  // Less lock at speed; the wheels turn at a finite rate, so the car does not twitch.
  const float lock = SteeringLockAt(p, absSpeed);
  const float target = in.steer * lock;
  // The most the wheels may turn in this sub-step. At 3 rad/s and 0.01 s that is 0.03 rad, so
  // reaching 0.3 rad takes ten sub-steps.
  const float maxTurn = p.steeringSpeed * dt;
  steering_ += std::clamp(target - steering_, -maxTurn, maxTurn);
  // Only wheels 0 and 1, the front pair, steer.
  vehicle_->setSteeringValue(steering_, 0);
  vehicle_->setSteeringValue(steering_, 1);
}

void VehicleDynamics::ApplyAids(float dt) {
  const VehicleParams& p = params_;
  btRigidBody* body = world_.BulletBody(chassis_);
  const btVector3 velocity = body->getLinearVelocity();
  const btScalar speed2 = velocity.length2();
  const btMatrix3x3& basis = body->getWorldTransform().getBasis();
  const btVector3 up = basis.getColumn(1);
  const btVector3 right = basis.getColumn(0);

  // Drag grows with the square of speed and points against the motion. A coefficient of 0.5 at 20
  // m/s gives 0.5 * 20 * 20 = 200 N.
  if (speed2 > 0.0f) body->applyCentralImpulse(velocity * (-p.dragCoefficient * std::sqrt(speed2) * dt));

  if (WheelContactCount() > 0) {
    // Pushes along the car's own down direction, so on a banked road it presses into the surface.
    body->applyCentralImpulse(up * (-p.downforceCoefficient * speed2 * dt));
    // Anti-roll bars: the more compressed side of an axle is pushed up, the other down.
    for (int axle = 0; axle < kWheelCount; axle += 2) {
      const btWheelInfo& left = vehicle_->getWheelInfo(axle);
      const btWheelInfo& rightWheel = vehicle_->getWheelInfo(axle + 1);
      auto compression = [&](const btWheelInfo& w) {
        // A wheel off the ground counts as uncompressed, so the loaded side gets the full
        // difference.
        return w.m_raycastInfo.m_isInContact ? p.suspensionRestLength - w.m_raycastInfo.m_suspensionLength : 0.0f;
      };
      // Stiffness is per kg of car. At 10 and 1200 kg, springs pressed in by 0.10 and 0.06 give 10
      // * 1200 * 0.04 = 480 N, up on the left and down on the right.
      const float force = p.antiRollStiffness * p.mass * (compression(left) - compression(rightWheel));
      const btVector3 centre = body->getCenterOfMassPosition();
      // A wheel in the air has no contact point to push at, so it is left out. Bullet wants that
      // point relative to the centre of mass.
      if (left.m_raycastInfo.m_isInContact)
        body->applyImpulse(up * (force * dt), left.m_raycastInfo.m_contactPointWS - centre);
      if (rightWheel.m_raycastInfo.m_isInContact)
        body->applyImpulse(up * (-force * dt), rightWheel.m_raycastInfo.m_contactPointWS - centre);
    }
    // One wheel on the ground is enough to skip the air handling.
    return;
  }

  // In the air: damp the spin, ease toward upright, and let the player adjust a little.
  btVector3 spin = body->getAngularVelocity() * (1.0f / (1.0f + p.airAngularDamping * dt));
  const btVector3 worldUp(0, 1, 0);
  // Turning about this axis brings the car's up toward the world's up; its length is the sine of
  // the tilt.
  const btVector3 tiltAxis = up.cross(worldUp);
  const btScalar sinTilt = tiltAxis.length();
  // The sine is near 0 both when level and when exactly upside down. Neither has a usable axis,
  // and the division below would blow up.
  if (sinTilt > 1e-4f) {
    // atan2 tells a tilt of 150 degrees from one of 30, which the sine alone cannot.
    const btScalar tilt = std::atan2(sinTilt, up.dot(worldUp));
    // Dividing by the sine makes the axis unit length, so the pull grows with the tilt: at 0.5 rad
    // and a setting of 2 it is 1 rad/s^2.
    spin += tiltAxis * (p.airLevelingAccel * tilt / sinTilt * dt);
  }
  if (controlEnabled_) {
    // Throttle tips the nose down (rotation about +x), steer right yaws toward +x.
    spin += right * (input_.throttle * p.airControlAccel * dt);
    spin += up * (input_.steer * p.airControlAccel * dt);
  }
  // Damping, levelling and player input are summed first and written once, replacing the body's
  // spin.
  body->setAngularVelocity(spin);
}

// ---------------------------------------------------------------------------------------------
// Queries

float VehicleDynamics::Speed() const { return glm::dot(Velocity(), Rotation() * glm::vec3(0, 0, 1)); }

glm::vec3 VehicleDynamics::Position() const { return world_.GetPose(chassis_).position; }

glm::quat VehicleDynamics::Rotation() const { return world_.GetPose(chassis_).rotation; }

glm::vec3 VehicleDynamics::Velocity() const { return world_.LinearVelocity(chassis_); }

// Reads the flags left by the last wheel rays, so between sub-steps it tells how things stood in
// the previous one.
int VehicleDynamics::WheelContactCount() const {
  int count = 0;
  for (int i = 0; i < kWheelCount; ++i) count += vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
  return count;
}

Pose VehicleDynamics::WheelPose(int wheel) const {
  if (wheel < 0 || wheel >= kWheelCount) return {};
  // Bullet's wheel update also clears the wheel's ground contact until the next step; a car
  // drawn between steps would read as airborne (and the autopilot would never set off).
  btWheelInfo& info = vehicle_->getWheelInfo(wheel);
  // Has to be a copy: a reference would show the cleared contact after the update.
  const btWheelInfo::RaycastInfo contact = info.m_raycastInfo;
  // false takes the body's physics pose rather than the smoothed one used for drawing.
  vehicle_->updateWheelTransform(wheel, false);
  const Pose pose = FromBt(info.m_worldTransform);
  info.m_raycastInfo = contact;
  return pose;
}

float VehicleDynamics::RestHeightFor(const VehicleParams& p) {
  // Each spring carries a quarter of the weight on average: sag = g / (4 k), k being per kg.
  const float sag = std::min(kGravity / (4.0f * p.suspensionStiffness), p.maxSuspensionTravel);
  // Height of the car's origin above flat ground at rest. With radius 0.35, rest length 0.3,
  // stiffness 30 and connection height 0.1, the sag is 9.81 / 120 = 0.082, which gives about
  // 0.468.
  return p.wheelRadius + p.suspensionRestLength - sag - p.connectionHeight;
}

}  // namespace sky
