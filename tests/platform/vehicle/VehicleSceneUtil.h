// A small engine scene for the vehicle components: a long deck, a car on it, a camera.
#pragma once
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsModule.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleTypes.h"

namespace sky::test {

// Builds a small engine scene that tests advance by hand. SetUp() registers the types and gives
// the engine its scene builder; Start() then runs Build(), which fills `course`, `car` and `cam`,
// all null before that. Steps() and Seconds() tick the engine from there. CaseName names
// parameterized tests after the `name` field of their case, which has to be unique within a suite.
struct CaseName {
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& p) const {
    return p.param.name;
  }
};

class VehicleScene : public ::testing::Test {
 public:
  static constexpr int64_t kStepNs = Engine::kFixedStepNs;

  void SetUp() override {
    RegisterVehicleTypes(Registry::Get());
    Registry::Get().ResetStatics();
    engine = std::make_unique<Engine>();
    engine->logSink = [this](const std::string& l) { engineLog.push_back(l); };
    engine->AddModule(&physics);
    engine->SetBuildList({{"Test", "test"}});
    engine->SetSceneBuilder([this](Engine&, Scene& s, const SceneEntry&) { Build(s); });
  }
  void TearDown() override {
    TouchDriveInput::Clear();
    // The engine goes before the statics are reset, so whatever its objects write while being
    // destroyed is reset too.
    engine.reset();
    Registry::Get().ResetStatics();
  }

  // Scene contents; tests add to it with `extra` before Start().
  void Build(Scene& s) {
    course = Add(s, "Course", {0, 0, 0});
    // Centred at y = -0.5 and 1 m thick, so its top is at y = 0. It reaches from z = -50 to z =
    // 450.
    auto* deck = Add(s, "Deck", {0, -0.5f, 200}, course)->AddComponent<BoxCollider>();
    deck->size = {60, 1, 500};
    deck->friction = 0.9f;
    // Runs before the car is made: `car` and `cam` are still null inside it.
    if (extra) extra(s);
    GameObject* carObj = Add(s, "Car", {0, VehicleDynamics::RestHeightFor(VehicleParams{}), 0});
    carObj->AddComponent<Rigidbody>()->SetMass(1200);
    carObj->AddComponent<BoxCollider>()->size = VehicleParams{}.chassisHalfExtents * 2.0f;
    car = carObj->AddComponent<VehicleController>();
    GameObject* camObj = Add(s, "Main Camera", {0, 5, -10});
    camObj->tag = "MainCamera";
    cam = camObj->AddComponent<ChaseCamera>();
  }
  void Start() { engine->StartScene(0); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine->Tick(kStepNs);
  }
  // Rounds to the nearest step; plain truncation would lose one when the quotient lands just below
  // a whole number.
  void Seconds(double s) { Steps(int(s / 0.02 + 0.5)); }

  // Ownership goes to the parent or the scene; the returned pointer only refers to the object.
  static GameObject* Add(Scene& s, const std::string& name, Vec3 at, GameObject* parent = nullptr) {
    auto go = std::make_unique<GameObject>(name);
    go->transform()->localPosition = at;
    return parent ? parent->AddChild(std::move(go)) : s.AddRoot(std::move(go));
  }
  Vec3 CarPos() const { return car->transform()->position(); }
  float UpY() const { return (car->transform()->rotation() * Vec3(0, 1, 0)).y; }

  PhysicsModule physics;  // outlives the engine's objects
  std::unique_ptr<Engine> engine;
  std::function<void(Scene&)> extra;
  GameObject* course = nullptr;
  VehicleController* car = nullptr;
  ChaseCamera* cam = nullptr;
  std::vector<std::string> engineLog;
};

}  // namespace sky::test
