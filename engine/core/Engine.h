// Engine: owns the scenes and runs the frame: input, time, Start, fixed steps, Update,
// routines, delayed calls, LateUpdate, end-of-frame routines, deferred destroys, scene switch.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameObject.h"
#include "Input.h"
#include "Routine.h"
#include "Scene.h"

namespace sky {

class Asset;

// Parts of the runtime that plug into the frame (physics, the ads SDK, audio, ...).
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void OnInputPhase() {}          // end of the input phase (main-thread executors)
  virtual void OnFixedStep(double dt) {}  // the physics step and its trigger callbacks
  virtual void OnFrameEnd() {}            // after LateUpdate, before destroys
  virtual void OnObjectActivated(GameObject&) {}
  virtual void OnObjectDeactivated(GameObject&) {}
  virtual void OnSceneUnloading(Scene&) {}
  virtual void OnApplicationPause(bool paused) {}  // after the components heard it
  virtual void OnApplicationQuit() {}              // after the components heard it
};

struct AsyncOperation {
  int sceneIndex = -1;
  float progress = 0;
  bool allowSceneActivation = true;
  bool isDone = false;
  int framesElapsed = 0;
  // The request was not taken (unknown scene, or a plain load already pending): it never
  // progresses. A request made while another async load is pending gets that load's operation.
  bool refused = false;
};

struct SceneEntry {
  std::string name;
  std::string file;  // content path, e.g. "scenes/splash.json"
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine the static facades (Time, SceneManager, Debug, ...) talk to.
  static Engine& Get();
  static Engine* Current();

  // ---- Scenes
  using SceneBuilder = std::function<void(Engine&, Scene&, const SceneEntry&)>;
  void SetBuildList(std::vector<SceneEntry> list) { buildList_ = std::move(list); }
  const std::vector<SceneEntry>& BuildList() const { return buildList_; }
  int BuildIndexOf(const std::string& name) const;
  void SetSceneBuilder(SceneBuilder b) { builder_ = std::move(b); }
  // Replaces the active scene at once (app start). Outside a frame only.
  void StartScene(int buildIndex);
  void LoadScene(int buildIndex);  // at the end of the frame
  void LoadScene(const std::string& name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  // Headless async progress per frame since the request; default 0.3 per frame up to 0.9.
  void SetAsyncProgressSchedule(std::function<float(int frame)> f) { asyncSchedule_ = std::move(f); }
  // Work for the frames an asynchronous load waits (the content loader reading ahead): called
  // at the end of each such frame with the scene's build index and the frame's number from 1.
  // It must leave every scene as it found it; the progress values do not change.
  std::function<void(int sceneIndex, int frame)> onLoadingFrame;
  Scene* ActiveScene() const { return active_.get(); }
  Scene& SurvivingScene() const { return *surviving_; }
  // Whether `s` is one of the scenes ForEachObject walks (the surviving one, the active one).
  bool Walks(const Scene* s) const { return s && (s == surviving_.get() || s == active_.get()); }
  void DontDestroyOnLoad(GameObject* obj);
  // Path from a root, surviving scene first, then the active scene.
  GameObject* Find(const std::string& path) const;
  // The first live component of a type: surviving scene first, then the active one, each in
  // wake-up order; with includeInactive, components that never woke follow in tree order.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    return static_cast<T*>(
        FindFirst([](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, includeInactive));
  }
  Component* FindComponentByType(const std::string& typeName, bool includeInactive) const;
  Component* FindFirst(const std::function<bool(const Component&)>& matches, bool includeInactive) const;
  void ForEachObject(const std::function<void(GameObject&)>& f) const;

  // ---- Objects
  // A new root object in the active scene, awake at once.
  GameObject* CreateObject(const std::string& name);
  // Copies `prototype` with its subtree and reflected fields; handles inside the copy are
  // remapped to the copy. The copy's active components wake before this returns.
  GameObject* Instantiate(GameObject* prototype, const Vec3& position, const Quat& rotation, Scene* into = nullptr);
  // The same, made the last child of `parent` at `pose` (local to it); it wakes if the parent is
  // active in the hierarchy. A null parent makes a root in the active scene.
  GameObject* Instantiate(GameObject* prototype, GameObject* parent, const LocalPose& pose);
  void Destroy(Object* obj);
  // Templates and assets live outside any scene, for the whole run.
  GameObject* AddTemplate(std::unique_ptr<GameObject> proto);
  // A template made from a content file's one object ("courses/course01"), built on first use
  // and kept for the run, so a scene can hold light placeholders for parts it rarely plays.
  // Null with `error` filled when the file can't be built.
  using TemplateLoader = std::function<GameObject*(Engine&, const std::string& file, std::string* error)>;
  void SetTemplateLoader(TemplateLoader l) { templateLoader_ = std::move(l); }
  GameObject* LoadTemplate(const std::string& file, std::string* error);
  Asset* AddAsset(std::unique_ptr<Asset> asset);
  Asset* FindAsset(const std::string& kind, const std::string& name) const;

  // ---- Lifecycle plumbing used by GameObject
  void Activate(GameObject& obj);
  void Deactivate(GameObject& obj);
  void WakeComponent(Component& c);
  void SetComponentEnabled(Component& c, bool on);
  // Wake-up entries follow an object moved into another scene.
  void MoveOrderEntries(GameObject& obj, Scene& from, Scene& to);

  // ---- Frame
  void Tick(int64_t unscaledDeltaNs);
  // A replay plays the frames it recorded: while set, Tick asks it for frame after frame (index
  // from 0, with the measured time) and runs each it names, whole and in order, until it names
  // none; when it names none at first, the measured frame runs.
  std::function<std::optional<int64_t>(int64_t measuredNs, int index)> frameSource;
  // The number of the frame running now or, between frames, of the coming one (from 1).
  uint64_t FrameCount() const { return frameCount_; }

  // ---- Time
  float timeScale = 1.f;
  static constexpr int64_t kFixedStepNs = 20'000'000;
  static constexpr int64_t kMaxDeltaNs = 333'333'333;
  int64_t TimeNs() const { return inFixed_ ? fixedTimeNs_ : timeNs_; }
  int64_t UnscaledTimeNs() const { return unscaledTimeNs_; }
  int64_t DeltaNs() const { return inFixed_ ? kFixedStepNs : deltaNs_; }
  int64_t UnscaledDeltaNs() const { return unscaledDeltaNs_; }
  // The fixed steps' leftover: a replay starts where its run started.
  int64_t AccumulatorNs() const { return accumulatorNs_; }
  void SetAccumulatorNs(int64_t ns) { accumulatorNs_ = ns; }
  bool InFixedStep() const { return inFixed_; }

  // ---- Routines and delayed calls
  void StartRoutine(Component& owner, Routine routine);
  void StopRoutines(Component& owner);
  void InvokeLater(Component& target, const std::string& operation, double seconds);
  void CancelInvokes(Component& target);
  size_t RoutineCount() const;

  // ---- Input and app callbacks
  Input& input() { return input_; }
  void PointerDown(GameObject& target, const PointerEvent& e);
  void PointerDrag(GameObject& target, const PointerEvent& e);
  void PointerUp(GameObject& target, const PointerEvent& e);
  // App callbacks go to every live component, woken or not (as the contract has it): a component
  // on an object that starts hidden still hears that the app pauses or quits.
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  void SendApplicationQuit();
  // Widgets ask this before taking pointer events (a 2D body that is not simulated gates them).
  std::function<bool(GameObject&)> pointerGate;

  // ---- Services
  void AddModule(EngineModule* m) { modules_.push_back(m); }
  void RemoveModule(EngineModule* m);
  const std::vector<EngineModule*>& Modules() const { return modules_; }
  std::function<void(const std::string&)> logSink;
  void Log(const std::string& line) const;

  // Destroys every object and scene (app quit / relaunch).
  void Shutdown();

 private:
  std::unique_ptr<GameObject> CopyOf(GameObject& prototype);
  void SendPointer(GameObject& target, void (Component::*handler)(const PointerEvent&), const PointerEvent& e);
  // Handles to every component of every object, for walks that call out.
  std::vector<Ref<Component>> ComponentSnapshot() const;
  struct RoutineEntry;
  struct DelayedCall;
  static void FindIn(GameObject& g, const std::function<bool(const Component&)>& matches, bool includeInactive,
                     Component*& woken, Component*& asleep);
  template <class F>
  void ForEachRunning(int phase, F&& f);
  void RunFrame(int64_t unscaledDeltaNs);
  void RunStarts();
  void ResumeRoutines(bool endOfFrame);
  void SweepRoutines();
  void RunDelayedCalls();
  void FlushDestroys();
  void ActivatePendingScene();
  void UnloadScene(std::unique_ptr<Scene>& scene);
  void DestroyNow(GameObject& obj);
  void KillComponent(Component& c);
  void KillObject(GameObject& obj);
  void Wake(Scene& scene);
  void BuildScene(int buildIndex);
  bool Routable(const Component& c) const;

  std::vector<SceneEntry> buildList_;
  SceneBuilder builder_;
  TemplateLoader templateLoader_;
  std::unique_ptr<Scene> surviving_;
  std::unique_ptr<Scene> active_;
  int pendingScene_ = -1;
  std::shared_ptr<AsyncOperation> pendingAsync_;
  std::function<float(int)> asyncSchedule_;
  std::vector<std::unique_ptr<GameObject>> templates_;
  std::vector<std::unique_ptr<Asset>> assets_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::vector<DelayedCall> delayed_;
  uint64_t delayedSeq_ = 0;
  std::vector<Component*> startQueue_;
  std::vector<Object*> destroyQueue_;
  std::vector<EngineModule*> modules_;
  Input input_;
  uint64_t frameCount_ = 1;
  uint64_t orderMoves_ = 0;  // moves of components between scenes, so a running pass can tell
  uint64_t wakeCount_ = 0;
  int64_t timeNs_ = 0, unscaledTimeNs_ = 0, fixedTimeNs_ = 0;
  int64_t deltaNs_ = 0, unscaledDeltaNs_ = 0, accumulatorNs_ = 0;
  bool inFixed_ = false;
  bool inResume_ = false;
};

}  // namespace sky
