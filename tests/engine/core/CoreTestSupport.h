// Shared pieces of the engine core tests: a recording component, a data-carrying one, and a
// fixture that builds small scenes in code.
#pragma once
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"

namespace skytest {

using Log = std::vector<std::string>;
// An inline variable, so all test sources that include this header share one pointer. It is null
// outside a running CoreTest, and Note then drops its text.
inline Log* gLog = nullptr;
inline void Note(const std::string& s) {
  if (gLog) gLog->push_back(s);
}

// In nanoseconds, rounded up from 16,666,666.67, so 60 frames add up to 1,000,000,020, just over a
// second and never short of it.
constexpr int64_t kFrame = 16'666'667;  // 1/60 s

// Writes "<id>.<Callback>" for every lifecycle callback; frame callbacks only when asked, so
// wake-up logs stay short. Hooks let a test act from inside a callback.
class Probe : public sky::Component {
 public:
  std::string id;
  bool logFrames = false;
  int updates = 0, fixedUpdates = 0, lateUpdates = 0, starts = 0, awakes = 0, enables = 0, disables = 0;
  // Each hook runs last in its callback, after the counter and the note, so whatever it triggers
  // is logged behind the callback's own entry. An empty hook is skipped.
  std::function<void(Probe&)> onAwake, onEnable, onStart, onUpdate, onFixed, onLate, onDisable, onDestroy;

  ~Probe() override { Note(id + ".~"); }
  void Awake() override {
    ++awakes;
    Note(id + ".Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override {
    ++enables;
    Note(id + ".OnEnable");
    if (onEnable) onEnable(*this);
  }
  void Start() override {
    ++starts;
    Note(id + ".Start");
    if (onStart) onStart(*this);
  }
  void FixedUpdate() override {
    // Frame callbacks are counted even when logFrames is off; the flag only silences the note.
    ++fixedUpdates;
    if (logFrames) Note(id + ".FixedUpdate");
    if (onFixed) onFixed(*this);
  }
  void Update() override {
    ++updates;
    if (logFrames) Note(id + ".Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override {
    ++lateUpdates;
    if (logFrames) Note(id + ".LateUpdate");
    if (onLate) onLate(*this);
  }
  void OnDisable() override {
    ++disables;
    Note(id + ".OnDisable");
    if (onDisable) onDisable(*this);
  }
  void OnDestroy() override {
    Note(id + ".OnDestroy");
    if (onDestroy) onDestroy(*this);
  }

  // Operations reached by name (Invoke, scene events, Registry::Call).
  void Ping() { Note(id + ".Ping"); }
  void Pong() { Note(id + ".Pong"); }
  void Say(std::string s) { Note(id + ".Say(" + s + ")"); }
  void SetSpeed(float) { Note(id + ".SetSpeed"); }
};

// Carries one field of every kind the reflection tests touch.
class Holder : public sky::Component {
 public:
  int count = 0;
  float speed = 0;
  std::string label;
  sky::Vec3 offset{0, 0, 0};
  sky::Ref<sky::GameObject> target;
  sky::Ref<Probe> probe;
  std::vector<int> values;
  std::vector<sky::Ref<sky::GameObject>> targets;
  sky::SceneEvent onFire;
  // Set only by OnCloned, and not registered as a field, so reflection cannot reach it by name.
  bool cloned = false;

  void Bump() { ++count; }
  void Add(int n) { count += n; }
  int Count() { return count; }
  void Fire() { onFire.Invoke(); }
  void OnCloned() override { cloned = true; }
};

// Called from SetUp for every test, but the static flag lets the registration happen once per
// process. Only what is listed here can be reached by name: Probe's counters and hooks, for
// example, are left out.
inline void RegisterTestTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  sky::Registry& r = sky::Registry::Get();
  r.type<Probe>("Probe")
      .field("id", &Probe::id)
      .field("logFrames", &Probe::logFrames)
      .op("Ping", &Probe::Ping)
      .op("Pong", &Probe::Pong)
      .op("Say", &Probe::Say)
      .op("SetSpeed", &Probe::SetSpeed);
  r.type<Holder>("Holder")
      .field("count", &Holder::count)
      .field("speed", &Holder::speed)
      .field("label", &Holder::label)
      .field("offset", &Holder::offset)
      .field("target", &Holder::target)
      .field("probe", &Holder::probe)
      .field("values", &Holder::values)
      .field("targets", &Holder::targets)
      .field("onFire", &Holder::onFire)
      .op("Bump", &Holder::Bump)
      .op("Add", &Holder::Add)
      .op("Count", &Holder::Count)
      .op("Fire", &Holder::Fire);
}

// Tree building inside a scene builder.
inline sky::GameObject* Root(sky::Scene& s, const std::string& name, bool active = true) {
  // The scene takes ownership through the unique_ptr, and callers get a plain pointer that they
  // must not delete.
  sky::GameObject* go = s.AddRoot(std::make_unique<sky::GameObject>(name));
  if (!active) go->SetActive(false);
  return go;
}
inline sky::GameObject* Kid(sky::GameObject* parent, const std::string& name, bool active = true) {
  sky::GameObject* go = parent->AddChild(std::make_unique<sky::GameObject>(name));
  if (!active) go->SetActive(false);
  return go;
}
inline Probe* AddProbe(sky::GameObject* go, const std::string& id, bool logFrames = false) {
  auto p = std::make_unique<Probe>();
  // Set before Attach, so any note the probe writes from then on carries its name.
  p->id = id;
  p->logFrames = logFrames;
  return static_cast<Probe*>(go->Attach(std::move(p)));
}

// Position of the first entry equal to `s`, or -1.
inline int IndexOf(const Log& log, const std::string& s) {
  // Only whole entries match, and the result can be compared to check order: in {"p.Awake",
  // "p.OnEnable"} the second is at 1. AnyContains also accepts a part, so "p.Say" finds
  // "p.Say(hi)" where Has does not.
  auto it = std::find(log.begin(), log.end(), s);
  return it == log.end() ? -1 : int(it - log.begin());
}
inline bool Has(const Log& log, const std::string& s) { return IndexOf(log, s) >= 0; }
inline bool AnyContains(const Log& log, const std::string& part) {
  return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Gives each test a fresh engine with two scenes, A and B, whose contents come from `builders`. A
// test fills in a builder, starts the scene, advances it with Frames and then reads `log` for
// component notes or `engineLog` for the engine's own messages.
class CoreTest : public ::testing::Test {
 protected:
  using Build = std::function<void(sky::Engine&, sky::Scene&)>;

  void SetUp() override {
    RegisterTestTypes();
    gLog = &log;
    engine = std::make_unique<sky::Engine>();
    engine->logSink = [this](const std::string& l) { engineLog.push_back(l); };
    engine->SetBuildList({{"A", "a"}, {"B", "b"}});
    // Looks the builder up when a scene is built and not now, so a test can add or replace entries
    // after SetUp. A scene without an entry gets no objects from here.
    engine->SetSceneBuilder([this](sky::Engine& e, sky::Scene& s, const sky::SceneEntry& entry) {
      auto it = builders.find(entry.name);
      if (it != builders.end() && it->second) it->second(e, s);
    });
  }
  void TearDown() override {
    // The engine goes first while gLog is still set, so notes from OnDestroy and the probes'
    // destructors still land in `log`.
    engine.reset();
    gLog = nullptr;
  }
  void Frames(int n, int64_t dt = kFrame) {
    for (int k = 0; k < n; ++k) engine->Tick(dt);
  }
  // Builds scene A with `b` and starts it; the wake-up callbacks land in `log`.
  void StartA(Build b) {
    builders["A"] = std::move(b);
    // Index 0 is "A" in the build list set up above.
    engine->StartScene(0);
  }

  std::map<std::string, Build> builders;
  Log log;
  Log engineLog;
  // Declared last and therefore destroyed first, before the logs and builders that its callbacks
  // use through `this`.
  std::unique_ptr<sky::Engine> engine;
};

}  // namespace skytest
