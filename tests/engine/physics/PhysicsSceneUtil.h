// Small engine scenes with the physics module installed, for the component tests.
#pragma once
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsModule.h"

namespace sky::test {

// Notes every trigger entry it hears as "<id><<other object's name>".
class EntryProbe : public Component {
 public:
  std::string id;
  // Stays null unless the probe is made through PhysicsScene::Probe, and a probe without a log
  // ignores its entries.
  std::vector<std::string>* log = nullptr;
  void OnTriggerEnter(Collider& other) override {
    if (log) log->push_back(id + "<" + other.gameObject()->GetName());
  }
};

// SetUp calls this for every test, while the registry outlives a single test, so the flag turns
// repeat calls into no-ops.
inline void RegisterPhysicsTestTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterPhysicsTypes(Registry::Get());
  Registry::Get().type<EntryProbe>("EntryProbe").field("id", &EntryProbe::id);
}

class PhysicsScene : public ::testing::Test {
 protected:
  static constexpr int64_t kStepNs = Engine::kFixedStepNs;

  void SetUp() override {
    RegisterPhysicsTestTypes();
    engine = std::make_unique<Engine>();
    engine->logSink = [this](const std::string& l) { engineLog.push_back(l); };
    engine->AddModule(&physics);
    engine->SetBuildList({{"Test", "test"}});
    engine->SetSceneBuilder([this](Engine&, Scene& s, const SceneEntry&) {
      if (build) build(s);
    });
  }
  // The engine goes while entries and engineLog are still alive: its log sink writes to engineLog
  // and the probes hold a pointer to entries.
  void TearDown() override { engine.reset(); }

  // The builder must be stored before StartScene, whose scene callback calls it. Tests use the
  // objects it made as soon as Start returns.
  void Start(std::function<void(Scene&)> b) {
    build = std::move(b);
    engine->StartScene(0);
  }
  // One frame of exactly one fixed step.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine->Tick(kStepNs);
  }

  static GameObject* Add(Scene& s, const std::string& name, Vec3 at, GameObject* parent = nullptr) {
    auto go = std::make_unique<GameObject>(name);
    // The position is local, so under a parent that is moved, turned or scaled it is not the place
    // in the world.
    go->transform()->localPosition = at;
    return parent ? parent->AddChild(std::move(go)) : s.AddRoot(std::move(go));
  }
  static BoxCollider* Box(GameObject* go, Vec3 size, bool trigger = false) {
    auto* b = go->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    return b;
  }
  static Rigidbody* Body(GameObject* go, float mass = 1) {
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    return rb;
  }
  EntryProbe* Probe(GameObject* go, const std::string& id) {
    auto* p = go->AddComponent<EntryProbe>();
    p->id = id;
    // All probes of a test write to one list, so the order of entries across different objects can
    // be checked too.
    p->log = &entries;
    return p;
  }
  // The ray is the segment between the two points; whatever lies beyond `to` is not hit.
  bool RayHits(Vec3 from, Vec3 to) { return physics.Raycast(from, to).has_value(); }

  PhysicsModule physics;  // before the engine: it must outlive the engine's objects
  std::unique_ptr<Engine> engine;
  std::function<void(Scene&)> build;
  std::vector<std::string> entries;
  std::vector<std::string> engineLog;
};

}  // namespace sky::test
