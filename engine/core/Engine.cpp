/*
 * Drives the object lifecycle and the frame loop over two scenes: one that survives scene loads
 * and the active one, walked in that order. Waking a component enters it in its scene's order
 * lists and queues its Start; RunFrame then runs starts, fixed steps, updates, routines, delayed
 * calls and late updates. Killing an object runs its callbacks and marks it dead at once, but its
 * memory stays until FlushDestroys, so raw pointers held during a frame remain usable. Scene loads
 * are likewise recorded first and carried out at the end of the frame, after the destroys.
 */
#include "Engine.h"

#include <algorithm>
#include <cassert>

#include "Reflection.h"

namespace sky {

namespace {
// Live engines, newest last: the facades talk to the newest, whatever order they die in.
std::vector<Engine*>& LiveEngines() {
  static std::vector<Engine*> engines;
  return engines;
}
}  // namespace

// A coroutine with its current wait. `owner` tells whether the component still lives, while
// `ownerRaw` just serves to compare identities in StopRoutines. `running` is true while the
// coroutine's body is on the call stack, and `finished` marks an entry for SweepRoutines, which
// destroys the handle.
struct Engine::RoutineEntry {
  Routine::Handle handle;
  Ref<Component> owner;
  Component* ownerRaw = nullptr;
  WaitRule wait;
  int64_t waitStart = 0;
  uint64_t waitFrame = 0;
  bool running = false;
  bool finished = false;
};

// `due` is in scaled time; `seq` grows with each request and settles the order of calls due at the
// same moment.
struct Engine::DelayedCall {
  int64_t due;
  uint64_t seq;
  Ref<Component> target;
  std::string op;
};

Engine::Engine() {
  LiveEngines().push_back(this);
  surviving_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  // Counts as woken from the start, so objects added to it are activated right away.
  surviving_->woken_ = true;
  // Default loading progress: 0.3, 0.6, then 0.9 on the third frame, the value at which
  // ActivatePendingScene may switch.
  asyncSchedule_ = [](int frame) { return std::min(0.9f, 0.3f * float(frame)); };
}

Engine::~Engine() {
  // Runs while this engine is still listed, so teardown callbacks that go through Get() find an
  // engine.
  Shutdown();
  auto& live = LiveEngines();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Engine& Engine::Get() {
  assert(Current() && "no engine running");
  return *Current();
}

Engine* Engine::Current() { return LiveEngines().empty() ? nullptr : LiveEngines().back(); }

void Engine::Log(const std::string& line) const {
  if (logSink) logSink(line);
}

void Engine::RemoveModule(EngineModule* m) {
  modules_.erase(std::remove(modules_.begin(), modules_.end(), m), modules_.end());
}

// ------------------------------------------------------------------ scenes

int Engine::BuildIndexOf(const std::string& name) const {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == name) return int(i);
  return -1;
}

void Engine::BuildScene(int buildIndex) {
  const SceneEntry& entry = buildList_[size_t(buildIndex)];
  // The scene becomes active before the builder runs, so CreateObject puts objects into it. They
  // stay dormant until Wake, which lets the first Awake see the finished scene.
  active_ = std::make_unique<Scene>(entry.name, buildIndex);
  if (builder_) builder_(*this, *active_, entry);
  Wake(*active_);
}

void Engine::StartScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= int(buildList_.size())) {
    Log("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
    return;
  }
  // Switches at once, unlike LoadScene, which waits for the end of the frame.
  if (active_) UnloadScene(active_);
  FlushDestroys();
  BuildScene(buildIndex);
}

void Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= int(buildList_.size())) {
    Log("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: not in the build list");
    return;
  }
  if (pendingScene_ >= 0 || pendingAsync_) {
    Log("A scene load is already pending; request for scene " + std::to_string(buildIndex) + " ignored");
    return;
  }
  // Just noted here; the caller's scene lives on until ActivatePendingScene runs at the end of the
  // frame.
  pendingScene_ = buildIndex;
}

void Engine::LoadScene(const std::string& name) {
  int idx = BuildIndexOf(name);
  if (idx < 0) {
    Log("Scene '" + name + "' couldn't be loaded: not in the build list");
    return;
  }
  LoadScene(idx);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneIndex = buildIndex;
  if (buildIndex < 0 || buildIndex >= int(buildList_.size())) {
    Log("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: not in the build list");
    op->refused = true;
    return op;
  }
  if (pendingScene_ >= 0 || pendingAsync_) {
    Log("A scene load is already pending; request for scene " + std::to_string(buildIndex) + " ignored");
    // The caller waits on the load that will happen, not on one that never will.
    if (pendingAsync_) return pendingAsync_;
    // The pending load is a plain one with no operation to share, so the caller gets one marked
    // refused, which the engine won't advance.
    op->refused = true;
    return op;
  }
  pendingAsync_ = op;
  return op;
}

// Carries out a requested load at the end of a frame. An asynchronous one advances by one frame
// per call and is held at 0.9 until allowSceneActivation is set; a plain one switches on the first
// call.
void Engine::ActivatePendingScene() {
  int target = -1;
  if (pendingAsync_) {
    AsyncOperation& op = *pendingAsync_;
    op.framesElapsed++;
    float p = asyncSchedule_(op.framesElapsed);
    op.progress = std::min(p, 0.9f);
    if (op.progress >= 0.9f && op.allowSceneActivation) target = op.sceneIndex;
    if (target < 0 && onLoadingFrame) onLoadingFrame(op.sceneIndex, op.framesElapsed);
  } else if (pendingScene_ >= 0) {
    target = pendingScene_;
  }
  if (target < 0) return;
  // The request is cleared before the old scene goes, so a load asked for by an OnDestroy here or
  // an Awake in the new scene is accepted and happens at the end of a later frame.
  std::shared_ptr<AsyncOperation> op = std::move(pendingAsync_);
  pendingAsync_.reset();
  pendingScene_ = -1;
  UnloadScene(active_);
  FlushDestroys();
  BuildScene(target);
  if (op) {
    // Reported done after the new scene has woken, so whoever polls isDone finds it in place.
    op->progress = 1;
    op->isDone = true;
  }
}

void Engine::UnloadScene(std::unique_ptr<Scene>& scene) {
  if (!scene) return;
  // Modules hear of it while the scene's objects are still alive.
  for (auto* m : modules_) m->OnSceneUnloading(*scene);
  // Callbacks may change the root list, so it is copied. Raw pointers suffice, since killed
  // objects stay allocated until the flush.
  std::vector<GameObject*> roots;
  for (auto& r : scene->roots_) roots.push_back(r.get());
  for (GameObject* r : roots) KillObject(*r);
  // Has to come before the reset: queued objects still refer to the scene, and its lists are
  // tidied here.
  FlushDestroys();
  scene.reset();
}

void Engine::Wake(Scene& scene) {
  // A wake-up may move a root into the surviving scene: walk a snapshot.
  std::vector<Ref<GameObject>> roots;
  for (auto& r : scene.roots_) roots.emplace_back(r.get());
  // Set before the loop so that an object created by an Awake is activated by CreateObject itself;
  // the snapshot doesn't hold it.
  scene.woken_ = true;
  for (auto& r : roots)
    if (GameObject* go = r.Get(); go && go->activeSelf_ && !go->activeInHierarchy_) Activate(*go);
}

// Moves the whole tree: given a child, it is the root that changes scene. Does nothing for a dead
// object, one outside a scene or one already in the surviving scene.
void Engine::DontDestroyOnLoad(GameObject* obj) {
  if (!obj || !obj->IsAlive()) return;
  GameObject* root = obj->Root();
  Scene* from = root->scene_;
  if (!from || from == surviving_.get()) return;
  std::unique_ptr<GameObject> owned = from->DetachRoot(root);
  if (!owned) return;
  surviving_->AddRoot(std::move(owned));
  MoveOrderEntries(*root, *from, *surviving_);
}

// Transfers a subtree's phase entries from one scene to the other. Old slots are set to null, not
// erased, so a walk in progress keeps its indices; FlushDestroys later removes the nulls from the
// order lists.
void Engine::MoveOrderEntries(GameObject& obj, Scene& from, Scene& to) {
  for (auto& c : obj.components_)
    for (int ph = 0; ph < Scene::kPhases; ++ph) {
      auto& list = from.order_[ph];
      auto it = std::find(list.begin(), list.end(), c.get());
      if (it != list.end()) {
        *it = nullptr;
        to.order_[ph].push_back(c.get());
      }
      // Mid-frame the loop may be walking these: the same move, so it runs in its new scene only.
      auto& run = from.running_[ph];
      if (auto r = std::find(run.begin(), run.end(), c.get()); r != run.end()) {
        *r = nullptr;
        to.running_[ph].push_back(c.get());
      }
    }
  from.runningStale_ = to.runningStale_ = true;
  // Tells ForEachRunning to fetch its list pointer again, since the push_back calls above may have
  // reallocated the array.
  ++orderMoves_;
  for (auto& ch : obj.children_) MoveOrderEntries(*ch, from, to);
}

GameObject* Engine::Find(const std::string& path) const {
  if (GameObject* g = surviving_->Find(path)) return g;
  return active_ ? active_->Find(path) : nullptr;
}

// Visits live objects, parents before children, inactive ones included. `f` must not add, free or
// reparent objects, because the loops iterate over the live lists; callers that run callbacks use
// ComponentSnapshot.
void Engine::ForEachObject(const std::function<void(GameObject&)>& f) const {
  std::function<void(GameObject&)> walk = [&](GameObject& g) {
    if (!g.IsAlive()) return;
    f(g);
    for (auto& c : g.children_) walk(*c);
  };
  for (Scene* s : {surviving_.get(), active_.get()})
    if (s)
      for (auto& r : s->roots_) walk(*r);
}

Component* Engine::FindComponentByType(const std::string& typeName, bool includeInactive) const {
  return FindFirst(
      [&](const Component& c) {
        const TypeInfo* t = Registry::Get().TypeOf(c);
        return t && t->name == typeName;
      },
      includeInactive);
}

// Looks through the surviving scene first and goes on to the active one if nothing matches there.
// Within a scene the lowest wake-up number wins: of two matches with wakeOrder_ 7 and 3, the
// second is returned even if it comes later in the tree.
Component* Engine::FindFirst(const std::function<bool(const Component&)>& matches, bool includeInactive) const {
  for (Scene* s : {surviving_.get(), active_.get()}) {
    if (!s) continue;
    // Woken components by wake-up order; those that never woke (inactive) after, in tree order.
    Component* woken = nullptr;
    Component* asleep = nullptr;
    for (auto& r : s->roots_) FindIn(*r, matches, includeInactive, woken, asleep);
    if (woken) return woken;
    if (asleep) return asleep;
  }
  return nullptr;
}

void Engine::FindIn(GameObject& g, const std::function<bool(const Component&)>& matches, bool includeInactive,
                    Component*& woken, Component*& asleep) {
  if (!g.IsAlive()) return;
  if (includeInactive || g.activeInHierarchy()) {
    for (auto& c : g.components_) {
      if (!c->IsAlive() || !matches(*c)) continue;
      if (c->awoken_) {
        if (!woken || c->wakeOrder_ < woken->wakeOrder_) woken = c.get();
      } else if (!asleep) {
        asleep = c.get();
      }
    }
  }
  for (auto& ch : g.children_) FindIn(*ch, matches, includeInactive, woken, asleep);
}

// ------------------------------------------------------------------ objects

GameObject* Engine::CreateObject(const std::string& name) {
  // Without an active scene the object goes into the surviving one.
  Scene* s = active_ ? active_.get() : surviving_.get();
  GameObject* go = s->AddRoot(std::make_unique<GameObject>(name));
  // In a scene still being built the object stays dormant, and Wake activates it along with the
  // rest.
  if (s->woken_) Activate(*go);
  return go;
}

// Templates belong to no scene, so they aren't woken here and serve as prototypes for Instantiate.
// FlushDestroys recognises one by its having neither parent nor scene.
GameObject* Engine::AddTemplate(std::unique_ptr<GameObject> proto) {
  templates_.push_back(std::move(proto));
  return templates_.back().get();
}

GameObject* Engine::LoadTemplate(const std::string& file, std::string* error) {
  if (!templateLoader_) {
    if (error) *error = "no content loader to build '" + file + "'";
    return nullptr;
  }
  return templateLoader_(*this, file, error);
}

Asset* Engine::AddAsset(std::unique_ptr<Asset> asset) {
  assets_.push_back(std::move(asset));
  return assets_.back().get();
}

// Kind and name must both match; among duplicates the one added first is found.
Asset* Engine::FindAsset(const std::string& kind, const std::string& name) const {
  for (auto& a : assets_)
    if (a->IsAlive() && a->GetName() == name && kind == a->AssetKind()) return a.get();
  return nullptr;
}

namespace {
// First pass of a copy: builds the objects and components without field values and records each
// original with its counterpart. The map has to cover the whole subtree before fields are copied,
// because a field may point at a component further down. Dead children and components are left
// out.
std::unique_ptr<GameObject> CloneTree(const GameObject& src, CloneMap& map,
                                      std::vector<std::pair<const Component*, Component*>>& pairs) {
  auto copy = std::make_unique<GameObject>(src.GetName());
  copy->tag = src.tag;
  copy->SetSourceFile(src.SourceFileShared());
  if (!src.activeSelf()) copy->SetActive(false);
  map.map[&src] = copy.get();
  // The new object already has its own transform, so it is paired with the original's and the loop
  // below skips it.
  map.map[src.transform()] = copy->transform();
  pairs.emplace_back(src.transform(), copy->transform());
  for (auto& c : src.components()) {
    if (!c->IsAlive() || c.get() == src.transform()) continue;
    const TypeInfo* t = Registry::Get().TypeOf(*c);
    if (!t || !t->create) continue;  // not copyable: code-made helpers
    std::unique_ptr<Component> nc = t->create();
    Component* raw = nc.get();
    // There is no owner yet, so this sets the flag and SetComponentEnabled returns early. A new
    // component starts out enabled.
    if (!c->enabled()) raw->SetEnabled(false);
    copy->Attach(std::move(nc));  // the copy is not in a scene yet: nothing wakes
    map.map[c.get()] = raw;
    pairs.emplace_back(c.get(), raw);
  }
  for (auto& ch : src.children())
    if (ch->IsAlive()) copy->AddChild(CloneTree(*ch, map, pairs));
  return copy;
}
}  // namespace

GameObject* Engine::Instantiate(GameObject* prototype, const Vec3& position, const Quat& rotation, Scene* into) {
  if (!prototype || !prototype->IsAlive()) return nullptr;
  std::unique_ptr<GameObject> copy = CopyOf(*prototype);
  // The given pose replaces the prototype's, while its scale is kept. It is set before activation
  // so that Awake sees the final position.
  copy->transform()->localPosition = position;
  copy->transform()->localRotation = rotation;
  Scene* s = into ? into : (active_ ? active_.get() : surviving_.get());
  GameObject* raw = s->AddRoot(std::move(copy));
  if (s->woken_ && raw->activeSelf_) Activate(*raw);
  return raw;
}

GameObject* Engine::Instantiate(GameObject* prototype, GameObject* parent, const LocalPose& pose) {
  // Without a parent the copy becomes a root; a dead parent gives null below.
  if (!parent) return Instantiate(prototype, pose.position, pose.rotation);
  if (!prototype || !prototype->IsAlive() || !parent->IsAlive()) return nullptr;
  std::unique_ptr<GameObject> copy = CopyOf(*prototype);
  copy->transform()->localPosition = pose.position;
  copy->transform()->localRotation = pose.rotation;
  GameObject* raw = parent->AddChild(std::move(copy));
  // Under an inactive parent the copy stays dormant until Activate reaches it through that parent.
  if (parent->activeInHierarchy_ && raw->activeSelf_) Activate(*raw);
  return raw;
}

// The prototype's subtree with its reflected fields, handles inside remapped to the copy.
std::unique_ptr<GameObject> Engine::CopyOf(GameObject& prototype) {
  CloneMap map;
  std::vector<std::pair<const Component*, Component*>> pairs;
  std::unique_ptr<GameObject> copy = CloneTree(prototype, map, pairs);
  // Second pass, with the map complete. Transforms are copied by hand; for the others TypeOf gave
  // a type in CloneTree, which left out components without one.
  for (auto& [src, dst] : pairs) {
    if (const auto* st = dynamic_cast<const Transform*>(src)) {
      auto* dt = static_cast<Transform*>(dst);
      dt->localPosition = st->localPosition;
      dt->localRotation = st->localRotation;
      dt->localScale = st->localScale;
      continue;
    }
    const TypeInfo* t = Registry::Get().TypeOf(*src);
    for (auto& f : t->fields) f.copy(dst, src, map);
    // Runs as soon as this component has its own fields. Components later in `pairs` don't have
    // theirs yet, so OnCloned must not rely on them.
    dst->OnCloned();
  }
  return copy;
}

// Callbacks run inside this call, while memory is freed at the next flush. An object that is
// neither a GameObject nor a Component, such as an asset, is just marked dead and stays in
// storage.
void Engine::Destroy(Object* obj) {
  if (!obj || !obj->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    KillObject(*go);
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    if (c == c->transform()) return;  // a transform goes with its object
    KillComponent(*c);
    // Queued here and not in KillComponent, because components killed along with their object are
    // freed with it.
    destroyQueue_.push_back(c);
  } else {
    obj->MarkDead();
  }
}

// Ends a component: OnDisable if it was enabled, then OnDestroy if it ever woke. It counts as
// alive during both, so handles to it still resolve.
void Engine::KillComponent(Component& c) {
  if (!c.IsAlive()) return;
  if (c.enabledNow_) {
    // Cleared before the callback, so disabling the component again from within OnDisable doesn't
    // deliver it twice.
    c.enabledNow_ = false;
    c.OnDisable();
  }
  if (c.awoken_) c.OnDestroy();
  // After the callbacks, to catch routines they started as well.
  StopRoutines(c);
  c.MarkDead();
  c.enabledNow_ = false;  // even if OnDestroy enabled it again: the dead never run
}

void Engine::KillObject(GameObject& obj) {
  if (!obj.IsAlive()) return;
  // The whole subtree gets its OnDisable calls before the first OnDestroy. After that children are
  // killed ahead of this object's own components.
  if (obj.activeInHierarchy_) Deactivate(obj);
  // Callbacks below may add components or reparent children: walk handles, re-read by index.
  std::vector<Ref<GameObject>> kids;
  for (auto& ch : obj.children_) kids.emplace_back(ch.get());
  for (auto& k : kids)
    if (GameObject* ch = k.Get(); ch && ch->parent_ == &obj) KillObject(*ch);
  for (size_t i = 0; i < obj.components_.size(); ++i) KillComponent(*obj.components_[i]);
  obj.MarkDead();
  // Children come through here while their parent is still alive, so they are queued ahead of it
  // and freed first. An object whose parent is already dead isn't queued and goes when that parent
  // is freed.
  if (!obj.parent_ || obj.parent_->IsAlive()) destroyQueue_.push_back(&obj);
}

// Frees what was killed since the last flush. Lists that hold raw component pointers are cleaned
// first, then the queue is worked through, and roots leave their scenes last.
void Engine::FlushDestroys() {
  if (destroyQueue_.empty()) return;
  // Order entries point at components that may be freed below.
  for (Scene* s : {surviving_.get(), active_.get()}) {
    if (!s) continue;
    for (auto& ord : s->order_)
      ord.erase(std::remove_if(ord.begin(), ord.end(), [](Component* c) { return !c || !c->IsAlive(); }), ord.end());
    // The running lists may still hold dead components, so they are rebuilt before the next pass.
    s->runningStale_ = true;
  }
  startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), [](Component* c) { return !c->IsAlive(); }),
                    startQueue_.end());
  SweepRoutines();
  // Swapped out, so anything queued meanwhile waits for the next flush and can't disturb this
  // loop.
  std::vector<Object*> queue;
  queue.swap(destroyQueue_);
  // Roots leave their scene's list in one pass per scene, so a scene of thousands unloads in
  // linear time.
  std::vector<GameObject*> roots;
  for (Object* o : queue) {
    if (auto* go = dynamic_cast<GameObject*>(o)) {
      if (go->parent_) {
        go->parent_->DetachChild(go);  // frees it
      } else if (go->scene_) {
        go->leavingScene_ = true;
        roots.push_back(go);
      } else {
        auto it = std::find_if(templates_.begin(), templates_.end(), [&](auto& p) { return p.get() == go; });
        if (it != templates_.end()) templates_.erase(it);
      }
    } else if (auto* c = dynamic_cast<Component*>(o)) {
      GameObject* owner = c->owner_;
      auto& list = owner->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
    }
  }
  std::vector<Scene*> scenes;
  for (GameObject* go : roots)
    if (std::find(scenes.begin(), scenes.end(), go->scene_) == scenes.end()) scenes.push_back(go->scene_);
  // Declared outside the loop, so the roots handed over here are destroyed when the function
  // returns, after the last scene's list has been dealt with.
  std::vector<std::unique_ptr<GameObject>> freed;
  for (Scene* s : scenes) s->TakeLeavingRoots(freed);
}

// ------------------------------------------------------------------ lifecycle

void Engine::WakeComponent(Component& c) {
  if (!c.IsAlive()) return;
  GameObject* go = c.owner_;
  if (!c.awoken_) {
    // Set before Awake, so a nested call can't wake it a second time.
    c.awoken_ = true;
    c.wakeOrder_ = ++wakeCount_;
    if (Scene* s = go->scene_) {
      const TypeInfo* t = c.type_;
      // Without type information it can't be told which callbacks are overridden, so the component
      // joins all three phases.
      if (!t || t->hasFixedUpdate) s->order_[Scene::kFixed].push_back(&c);
      if (!t || t->hasUpdate) s->order_[Scene::kUpdate].push_back(&c);
      if (!t || t->hasLateUpdate) s->order_[Scene::kLate].push_back(&c);
    }
    // Awake runs for disabled components too; the enabled flag matters from OnEnable on.
    c.Awake();
  }
  // Tested anew because Awake may have destroyed or disabled the component, deactivated its
  // object, or already led to OnEnable through a nested call.
  if (c.IsAlive() && c.enabled_ && !c.enabledNow_ && go->activeInHierarchy_) {
    c.enabledNow_ = true;
    c.OnEnable();
    if (!c.started_ && !c.queuedForStart_) {
      c.queuedForStart_ = true;
      startQueue_.push_back(&c);
    }
  }
}

// Wakes an object from the top down: modules, its own components, then its active children. The
// flag is set first, so a nested call returns at once.
void Engine::Activate(GameObject& obj) {
  if (!obj.IsAlive() || obj.activeInHierarchy_) return;
  obj.activeInHierarchy_ = true;
  for (auto* m : modules_) m->OnObjectActivated(obj);
  // Size and state are read again each round: components added by an Awake are woken too, and the
  // loop stops if a callback deactivates the object.
  for (size_t i = 0; i < obj.components_.size() && obj.activeInHierarchy_; ++i) {
    Component* c = obj.components_[i].get();
    if (c != obj.transform_) WakeComponent(*c);
  }
  std::vector<Ref<GameObject>> kids;
  for (auto& ch : obj.children_) kids.emplace_back(ch.get());
  for (auto& k : kids) {
    if (!obj.activeInHierarchy_) break;
    if (GameObject* ch = k.Get(); ch && ch->activeSelf_) Activate(*ch);
  }
}

void Engine::Deactivate(GameObject& obj) {
  if (!obj.activeInHierarchy_) return;
  // Cleared before the callbacks, so a routine started from OnDisable is refused and enabling a
  // component there has no immediate effect.
  obj.activeInHierarchy_ = false;
  // OnDisable may add components or reparent children: index the live vector, snapshot kids.
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    Component* c = obj.components_[i].get();
    if (c->enabledNow_) {
      c->enabledNow_ = false;
      c->OnDisable();
    }
    StopRoutines(*c);
  }
  std::vector<Ref<GameObject>> kids;
  for (auto& ch : obj.children_) kids.emplace_back(ch.get());
  for (auto& k : kids)
    if (GameObject* ch = k.Get(); ch && ch->parent_ == &obj && ch->activeInHierarchy_) Deactivate(*ch);
  // Modules are told last, after the children, the reverse of activation.
  for (auto* m : modules_) m->OnObjectDeactivated(obj);
}

void Engine::SetComponentEnabled(Component& c, bool on) {
  // On an inactive object the component's flag is all that changes; Activate acts on it later.
  if (!c.IsAlive() || !c.owner_ || !c.owner_->activeInHierarchy_) return;
  if (on) {
    WakeComponent(c);
  } else if (c.enabledNow_) {
    c.enabledNow_ = false;
    c.OnDisable();
  }
}

// ------------------------------------------------------------------ routines

bool Engine::Routable(const Component& c) const { return c.IsAlive() && c.owner_ && c.owner_->activeInHierarchy_; }

// Takes over the coroutine and runs it at once up to its first wait, inside the caller's
// StartCoroutine. Release hands the handle to the engine, so a refused one has to be destroyed
// here.
void Engine::StartRoutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  if (!Routable(owner)) {
    Log("Coroutine couldn't be started because the game object '" +
        (owner.owner_ ? owner.owner_->GetName() : std::string("?")) + "' is inactive!");
    h.destroy();
    return;
  }
  auto e = std::make_unique<RoutineEntry>();
  e->handle = h;
  e->owner = Ref<Component>(&owner);
  e->ownerRaw = &owner;
  RoutineEntry* raw = e.get();
  // Listed before it runs, so StopAllCoroutines called from its own body finds it. `raw` stays
  // valid if the vector grows, since the entry itself lives on the heap.
  routines_.push_back(std::move(e));
  raw->running = true;
  h.resume();
  raw->running = false;
  if (h.done()) {
    raw->finished = true;
  } else {
    raw->wait = std::move(h.promise().wait);
    // Realtime waits are measured on the unscaled clock and the rest on the scaled one, so a
    // paused game doesn't hold up a Realtime wait.
    raw->waitStart = raw->wait.kind == WaitRule::Kind::Realtime ? unscaledTimeNs_ : timeNs_;
    raw->waitFrame = frameCount_;
  }
}

void Engine::StopRoutines(Component& owner) {
  // Entries are marked, not destroyed: the caller may be the very coroutine being stopped.
  for (auto& e : routines_)
    if (e->ownerRaw == &owner) e->finished = true;
}

size_t Engine::RoutineCount() const {
  size_t n = 0;
  for (auto& e : routines_)
    if (!e->finished && e->owner) ++n;
  return n;
}

void Engine::ResumeRoutines(bool endOfFrame) {
  // Routines started by one resumed here lie beyond `n` and are left for a later pass.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry* e = routines_[i].get();
    if (e->finished || e->running) continue;
    if (!e->owner) {
      e->finished = true;
      continue;
    }
    bool ready = false;
    const WaitRule& w = e->wait;
    switch (w.kind) {
      case WaitRule::Kind::EndOfFrame: ready = endOfFrame; break;
      case WaitRule::Kind::None:
      // frameCount_ rises at the end of RunFrame. A wait begun during Update of frame 10 has
      // waitFrame 10, so the pass later in that frame skips it and it resumes in frame 11.
      case WaitRule::Kind::NextFrame: ready = !endOfFrame && frameCount_ > e->waitFrame; break;
      // A zero duration still waits a frame. A 0.5 s wait begun at 2.0 s resumes in the first
      // later frame whose time has reached 2.5 s.
      case WaitRule::Kind::Scaled:
        ready = !endOfFrame && frameCount_ > e->waitFrame && timeNs_ >= e->waitStart + w.durationNs;
        break;
      case WaitRule::Kind::Realtime:
        ready = !endOfFrame && frameCount_ > e->waitFrame && unscaledTimeNs_ >= e->waitStart + w.durationNs;
        break;
      // No frame test here, so a condition that already holds can resume the routine in the frame
      // it began waiting. An empty condition is never ready.
      case WaitRule::Kind::Until: ready = !endOfFrame && w.until && w.until(); break;
    }
    // `until` runs foreign code that may have stopped this routine, hence the second look at
    // `finished`.
    if (!ready || e->finished) continue;
    e->running = true;
    e->handle.resume();
    e->running = false;
    if (e->handle.done()) {
      e->finished = true;
    } else {
      e->wait = std::move(e->handle.promise().wait);
      e->waitStart = e->wait.kind == WaitRule::Kind::Realtime ? unscaledTimeNs_ : timeNs_;
      e->waitFrame = frameCount_;
    }
  }
  SweepRoutines();
}

// Destroys coroutines that have finished, were stopped or lost their owner. One whose body is on
// the call stack is kept for a later sweep, since destroying a coroutine that isn't suspended is
// undefined behaviour.
void Engine::SweepRoutines() {
  auto it = std::remove_if(routines_.begin(), routines_.end(), [](const std::unique_ptr<RoutineEntry>& e) {
    if (e->running) return false;
    if (!e->finished && e->owner) return false;
    e->handle.destroy();
    return true;
  });
  routines_.erase(it, routines_.end());
}

void Engine::InvokeLater(Component& target, const std::string& operation, double seconds) {
  if (!target.IsAlive()) return;
  delayed_.push_back(DelayedCall{timeNs_ + SecondsToNs(seconds), delayedSeq_++, Ref<Component>(&target), operation});
}

void Engine::CancelInvokes(Component& target) {
  delayed_.erase(
      std::remove_if(delayed_.begin(), delayed_.end(), [&](const DelayedCall& d) { return d.target.Get() == &target; }),
      delayed_.end());
}

void Engine::RunDelayedCalls() {
  // Due calls are taken out before any runs, so an operation may call Invoke or CancelInvoke
  // without upsetting the loop. An Invoke of 0 seconds made by one of them therefore waits for the
  // next frame.
  std::vector<DelayedCall> due;
  for (auto it = delayed_.begin(); it != delayed_.end();) {
    if (!it->target) {
      it = delayed_.erase(it);
    } else if (it->due <= timeNs_) {
      due.push_back(std::move(*it));
      it = delayed_.erase(it);
    } else {
      ++it;
    }
  }
  // Earliest due time first. Equal times fall back to the request number, because std::sort
  // doesn't keep the order of equals.
  std::sort(due.begin(), due.end(),
            [](const DelayedCall& a, const DelayedCall& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (auto& d : due) {
    Component* c = d.target.Get();
    // An earlier call in this batch may have destroyed the target.
    if (!c) continue;
    // An operation that wants an argument can't be called by name alone; keep the frame going.
    try {
      Registry::Get().Call(*c, d.op);
    } catch (const FieldError& e) {
      Log("Invoke of '" + d.op + "' skipped: " + e.what());
    }
  }
}

// ------------------------------------------------------------------ frame

template <class F>
void Engine::ForEachRunning(int phase, F&& f) {
  for (Scene* s : {surviving_.get(), active_.get()}) {
    if (!s) continue;
    if (s->runningStale_) s->RebuildRunning();
    auto& run = s->running_[phase];
    // Only a move between scenes changes these lists mid-pass; re-read them after one (re-reading
    // the size after every call made the walk a quarter slower).
    Component* const* list = run.data();
    size_t n = run.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = list[i];
      // Null marks a component that moved to the other scene. Dead and disabled ones have
      // enabledNow_ false.
      if (!c || !c->enabledNow_) continue;
      const uint64_t moves = orderMoves_;
      f(*c);
      if (orderMoves_ != moves) {
        list = run.data();
        n = run.size();
      }
    }
  }
}

void Engine::RunStarts() {
  if (startQueue_.empty()) return;
  // Swapped out, so a component that wakes during a Start gets its own Start in the next frame.
  std::vector<Component*> queue;
  queue.swap(startQueue_);
  // Like every phase: the surviving scene first, wake-up order within each scene.
  std::stable_partition(queue.begin(), queue.end(), [&](Component* c) {
    return c->IsAlive() && c->owner_ && c->owner_->scene_ == surviving_.get();
  });
  for (Component* c : queue) {
    if (!c->IsAlive()) continue;
    if (c->enabledNow_ && !c->started_) {
      c->started_ = true;
      c->queuedForStart_ = false;
      // WakeComponent adds to the order lists alone; this mark has the running lists rebuilt
      // before the next phase walks them.
      if (Scene* s = c->owner_->scene_) s->runningStale_ = true;
      c->Start();
    } else if (!c->started_) {
      // queuedForStart_ stays true, so enabling it again doesn't add a second entry.
      startQueue_.push_back(c);  // disabled again before its first frame: later
    }
  }
}

// Runs at least one frame. With a frameSource it runs one for each delta supplied: two deltas and
// then nothing make two frames, while nothing at the first request falls back to an ordinary frame
// with the given delta.
void Engine::Tick(int64_t unscaledDeltaNs) {
  if (!frameSource) return RunFrame(unscaledDeltaNs);
  int ran = 0;
  // Asked afresh each time: a frame may end the replay (its scene unloaded, the source gone).
  while (frameSource) {
    const std::optional<int64_t> ns = frameSource(unscaledDeltaNs, ran);
    if (!ns) break;
    RunFrame(*ns);
    ++ran;
  }
  if (ran == 0) RunFrame(unscaledDeltaNs);
}

void Engine::RunFrame(int64_t unscaledDeltaNs) {
  // 1. Input (the front end has queued events and run its commands just before).
  input_.BeginFrame();
  for (auto* m : modules_) m->OnInputPhase();

  // 2. Time
  unscaledDeltaNs_ = unscaledDeltaNs;
  unscaledTimeNs_ += unscaledDeltaNs;
  float scale = std::max(0.f, timeScale);
  // Rounded to the nearest nanosecond: 16666667 at half speed gives 8333334. A negative timeScale
  // counts as 0.
  deltaNs_ = int64_t(double(unscaledDeltaNs) * double(scale) + 0.5);
  timeNs_ += deltaNs_;

  // 3. Start
  RunStarts();

  // 4. Fixed steps
  accumulatorNs_ += std::min(deltaNs_, kMaxDeltaNs);
  while (accumulatorNs_ >= kFixedStepNs) {
    // A FixedUpdate may have paused the game; the steps still owed stay in the accumulator.
    if (timeScale <= 0) break;
    inFixed_ = true;
    fixedTimeNs_ += kFixedStepNs;
    ForEachRunning(Scene::kFixed, [](Component& c) { c.FixedUpdate(); });
    for (auto* m : modules_) m->OnFixedStep(double(kFixedStepNs) * 1e-9);
    inFixed_ = false;
    accumulatorNs_ -= kFixedStepNs;
  }

  // 5. Update, routines, delayed calls, LateUpdate, end of frame
  ForEachRunning(Scene::kUpdate, [](Component& c) { c.Update(); });
  ResumeRoutines(false);
  RunDelayedCalls();
  ForEachRunning(Scene::kLate, [](Component& c) { c.LateUpdate(); });
  // Resumes just the routines waiting for EndOfFrame, once LateUpdate is over.
  ResumeRoutines(true);
  for (auto* m : modules_) m->OnFrameEnd();

  // 6. Destroys, scene switch
  FlushDestroys();
  ActivatePendingScene();
  // From here on it is the next frame's input: a routine started now that waits a frame
  // resumes in the frame after the coming one, so the coming frame is drawn in between.
  ++frameCount_;
}

// ------------------------------------------------------------------ input and app callbacks

// The pointer callbacks walk a snapshot of handles, as activation does: a handler that adds,
// removes or destroys components (its own object included) cannot invalidate the walk.
void Engine::SendPointer(GameObject& target, void (Component::*handler)(const PointerEvent&), const PointerEvent& e) {
  // Without a gate every target is accepted; a gate returning false drops the event for the whole
  // object.
  if (pointerGate && !pointerGate(target)) return;
  std::vector<Ref<Component>> snapshot;
  for (auto& c : target.components_) snapshot.emplace_back(c.get());
  for (auto& r : snapshot)
    if (Component* c = r.Get(); c && c->enabledNow_) (c->*handler)(e);
}

void Engine::PointerDown(GameObject& target, const PointerEvent& e) {
  SendPointer(target, &Component::OnPointerDown, e);
}

void Engine::PointerDrag(GameObject& target, const PointerEvent& e) { SendPointer(target, &Component::OnDrag, e); }

void Engine::PointerUp(GameObject& target, const PointerEvent& e) { SendPointer(target, &Component::OnPointerUp, e); }

// Covers inactive objects and disabled components too, so pause, focus and quit reach components
// that haven't woken. Handles let the callers skip those that an earlier callback destroyed.
std::vector<Ref<Component>> Engine::ComponentSnapshot() const {
  std::vector<Ref<Component>> all;
  ForEachObject([&](GameObject& go) {
    for (auto& c : go.components_) all.emplace_back(c.get());
  });
  return all;
}

void Engine::SendApplicationPause(bool paused) {
  for (auto& r : ComponentSnapshot())
    if (Component* c = r.Get()) c->OnApplicationPause(paused);
  for (auto* m : modules_) m->OnApplicationPause(paused);
}

void Engine::SendApplicationFocus(bool focused) {
  for (auto& r : ComponentSnapshot())
    if (Component* c = r.Get()) c->OnApplicationFocus(focused);
}

void Engine::SendApplicationQuit() {
  for (auto& r : ComponentSnapshot())
    if (Component* c = r.Get()) c->OnApplicationQuit();
  for (auto* m : modules_) m->OnApplicationQuit();
}

// Can be called again: the destructor repeats it after an explicit call, and then finds nothing
// left to do.
void Engine::Shutdown() {
  UnloadScene(active_);
  if (surviving_) {
    std::vector<GameObject*> roots;
    for (auto& r : surviving_->roots_) roots.push_back(r.get());
    for (GameObject* r : roots) KillObject(*r);
  }
  FlushDestroys();
  // RoutineEntry doesn't destroy its coroutine, so clearing the list alone would leak those still
  // waiting.
  for (auto& e : routines_) e->handle.destroy();
  routines_.clear();
  delayed_.clear();
  startQueue_.clear();
  templates_.clear();
  assets_.clear();
  pendingAsync_.reset();
  pendingScene_ = -1;
}

}  // namespace sky
