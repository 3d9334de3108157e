// A Bullet world with nothing of ours in it: Bullet's own classes, no tick callback, no contact
// hook. It is the baseline the engine's physics is measured against, so it may copy our shapes and
// numbers but must never call our code while it steps. Its wheel rays skip their own chassis and
// see solids only, as the game's do: Bullet's default raycaster tests the chassis with every ray,
// a cost the game does not pay, and a baseline that pays it flatters us.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <memory>
#include <vector>

#include "platform/vehicle/VehicleParams.h"

namespace skybench {

// Bullet's closest-hit ray with the vehicle's needs: not the chassis, solids only.
class NotSelfRaycaster : public btVehicleRaycaster {
 public:
  NotSelfRaycaster(btCollisionWorld& world, const btCollisionObject* self) : world_(world), self_(self) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct NotSelf : btCollisionWorld::ClosestRayResultCallback {
      NotSelf(const btVector3& a, const btVector3& b, const btCollisionObject* s)
          : ClosestRayResultCallback(a, b), self(s) {}
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self && ClosestRayResultCallback::needsCollision(proxy);
      }
      const btCollisionObject* self;
    };
    NotSelf callback(from, to, self_);
    callback.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
    callback.m_collisionFilterMask =
        btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter;
    callback.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    world_.rayTest(from, to, callback);
    const btRigidBody* body = callback.hasHit() ? btRigidBody::upcast(callback.m_collisionObject) : nullptr;
    if (!body || !body->hasContactResponse()) return nullptr;
    result.m_hitPointInWorld = callback.m_hitPointWorld;
    result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
    result.m_distFraction = callback.m_closestHitFraction;
    return const_cast<btRigidBody*>(body);
  }

 private:
  btCollisionWorld& world_;
  const btCollisionObject* self_;
};

class BareBullet {
 public:
  explicit BareBullet(const btVector3& gravity = btVector3(0, -9.81f, 0)) { world_.setGravity(gravity); }
  ~BareBullet() {
    if (vehicle_) world_.removeAction(vehicle_.get());
    if (chassis_) world_.removeRigidBody(chassis_.get());
    for (auto& s : statics_) world_.removeRigidBody(s.get());
  }
  BareBullet(const BareBullet&) = delete;
  BareBullet& operator=(const BareBullet&) = delete;

  // A fixed solid sharing `shape` (Bullet shapes are read-only while stepping). A rigid body of
  // no mass, not a bare collision object: Bullet's vehicle raycaster only stands on rigid bodies.
  void AddStatic(btCollisionShape* shape, const btTransform& at, float friction, float restitution) {
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
    info.m_startWorldTransform = at;
    info.m_friction = friction;
    info.m_restitution = restitution;
    auto o = std::make_unique<btRigidBody>(info);
    world_.addRigidBody(o.get());
    statics_.push_back(std::move(o));
  }

  // Every fixed solid of `from` (triggers and moving bodies left out), with its shape and place.
  void CopyStatics(const btCollisionWorld& from) {
    const btCollisionObjectArray& objects = from.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
      const btCollisionObject* o = objects[i];
      if (!o->isStaticObject() || o->isKinematicObject() || !o->hasContactResponse()) continue;
      AddStatic(const_cast<btCollisionShape*>(o->getCollisionShape()), o->getWorldTransform(), float(o->getFriction()),
                float(o->getRestitution()));
    }
  }

  // Bullet's raycast vehicle with the chassis, suspension and wheels `p` gives the game's car.
  void AddCar(const sky::VehicleParams& p, const btTransform& start) {
    params_ = p;
    start_ = start;
    box_ =
        std::make_unique<btBoxShape>(btVector3(p.chassisHalfExtents.x, p.chassisHalfExtents.y, p.chassisHalfExtents.z));
    const btVector3 com(p.centerOfMassOffset.x, p.centerOfMassOffset.y, p.centerOfMassOffset.z);
    compound_ = std::make_unique<btCompoundShape>(false, 1);
    compound_->addChildShape(btTransform(btQuaternion::getIdentity(), -com), box_.get());
    btVector3 inertia(0, 0, 0);
    box_->calculateLocalInertia(p.mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(p.mass, nullptr, compound_.get(), inertia);
    comOffset_ = btTransform(btQuaternion::getIdentity(), com);
    info.m_startWorldTransform = start * comOffset_;
    info.m_friction = 0.4f;
    info.m_angularDamping = 0.05f;
    chassis_ = std::make_unique<btRigidBody>(info);
    chassis_->setActivationState(DISABLE_DEACTIVATION);
    const float thinnest = std::min({p.chassisHalfExtents.x, p.chassisHalfExtents.y, p.chassisHalfExtents.z});
    chassis_->setCcdMotionThreshold(0.5f * thinnest);
    chassis_->setCcdSweptSphereRadius(0.8f * thinnest);
    world_.addRigidBody(chassis_.get());

    raycaster_ = std::make_unique<NotSelfRaycaster>(world_, chassis_.get());
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = p.suspensionStiffness;
    tuning.m_suspensionCompression = p.dampingCompression;
    tuning.m_suspensionDamping = p.dampingRelaxation;
    tuning.m_maxSuspensionTravelCm = p.maxSuspensionTravel * 100.0f;
    tuning.m_frictionSlip = p.frictionSlip;
    tuning.m_maxSuspensionForce = p.maxSuspensionForce;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis_.get(), raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);
    for (int i = 0; i < 4; ++i) {
      const bool front = i < 2;
      const float x = (i % 2 == 0) ? -p.trackHalfWidth : p.trackHalfWidth;
      const btVector3 connection(x, p.connectionHeight, front ? p.frontAxleZ : p.rearAxleZ);
      btWheelInfo& wheel = vehicle_->addWheel(connection - com, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                              p.suspensionRestLength, p.wheelRadius, tuning, front);
      wheel.m_rollInfluence = p.rollInfluence;
    }
    world_.addAction(vehicle_.get());
  }

  // throttle 0..1 on all wheels, steer -1..1 on the front ones. Past the car's top speed the
  // engine lets go, as the game's car does; an ever faster car would cost Bullet swept tests.
  void Drive(float throttle, float steer) {
    if (vehicle_->getCurrentSpeedKmHour() / 3.6f > params_.topSpeed) throttle = 0;
    for (int i = 0; i < 4; ++i) {
      vehicle_->applyEngineForce(0.25f * throttle * params_.maxEngineForce, i);
      if (i < 2) vehicle_->setSteeringValue(-steer * params_.maxSteeringAngle, i);
    }
  }

  // Puts the chassis in the state of `other` (a chassis of the same shape and mass centre in
  // another world): pose, velocities, sleep. Both worlds then step from the same state.
  void Follow(const btRigidBody& other) {
    chassis_->setWorldTransform(other.getWorldTransform());
    chassis_->setInterpolationWorldTransform(other.getInterpolationWorldTransform());
    chassis_->setLinearVelocity(other.getLinearVelocity());
    chassis_->setAngularVelocity(other.getAngularVelocity());
    chassis_->setInterpolationLinearVelocity(other.getInterpolationLinearVelocity());
    chassis_->setInterpolationAngularVelocity(other.getInterpolationAngularVelocity());
    chassis_->forceActivationState(other.getActivationState());
    chassis_->setDeactivationTime(other.getDeactivationTime());
    world_.updateSingleAabb(chassis_.get());
  }

  // Engine force on all wheels (0..1 of the car's), the front wheels' angle in radians.
  void Controls(float throttle, float steeringAngle) {
    for (int i = 0; i < 4; ++i) {
      vehicle_->applyEngineForce(0.25f * throttle * params_.maxEngineForce, i);
      if (i < 2) vehicle_->setSteeringValue(steeringAngle, i);
    }
  }

  // Back to the start, at rest.
  void Restart() {
    chassis_->setWorldTransform(start_ * comOffset_);
    chassis_->setLinearVelocity(btVector3(0, 0, 0));
    chassis_->setAngularVelocity(btVector3(0, 0, 0));
    chassis_->clearForces();
    vehicle_->resetSuspension();
    world_.updateSingleAabb(chassis_.get());
  }

  // One 0.02 s step in the engine's sub-steps. Not inlined, so a profiler can count it alone.
  __attribute__((noinline)) void Step(double dt, int subSteps) {
    const btScalar sub = btScalar(dt / subSteps);
    for (int k = 0; k < subSteps; ++k) world_.stepSimulation(sub, 1, sub);
  }

  btVector3 CarPosition() const { return chassis_->getWorldTransform().getOrigin(); }
  btDiscreteDynamicsWorld& world() { return world_; }

 private:
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  std::vector<std::unique_ptr<btRigidBody>> statics_;
  sky::VehicleParams params_;
  btTransform start_ = btTransform::getIdentity();
  btTransform comOffset_ = btTransform::getIdentity();
  std::unique_ptr<btBoxShape> box_;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btRigidBody> chassis_;
  std::unique_ptr<NotSelfRaycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
};

}  // namespace skybench
