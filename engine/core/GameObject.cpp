/*
 * Keeps the object tree and decides when a change in it must wake or silence objects. A parent's
 * children_ owns its children, while parent_ and scene_ are plain back pointers that must be
 * updated with every move. SetActive and SetParent compare the wanted state with
 * activeInHierarchy_ and call the engine's Activate or Deactivate only when it flips. AddChild and
 * DetachChild change the tree alone, so their callers must handle activation.
 */
#include "GameObject.h"

#include <algorithm>

#include "Engine.h"
#include "Reflection.h"
#include "Scene.h"

namespace sky {

GameObject::GameObject(std::string name) {
  name_ = std::move(name);
  auto t = std::make_unique<Transform>();
  t->owner_ = this;
  // This raw pointer stays valid only while components_ holds the Transform, which is placed
  // first.
  transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (!IsAlive() || activeSelf_ == active) return;
  activeSelf_ = active;
  // A root counts as having an active parent only once its scene has woken. Before that,
  // SetActive(true) just records the flag.
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->IsWoken());
  if (active && parentActive && !activeInHierarchy_)
    Engine::Get().Activate(*this);
  else if (!active && activeInHierarchy_)
    Engine::Get().Deactivate(*this);
}

GameObject* GameObject::Child(const std::string& name) const {
  // Dead children are passed over; among live ones with the same name, the first in list order
  // wins.
  for (auto& c : children_)
    if (c->IsAlive() && c->name_ == name) return c.get();
  return nullptr;
}

GameObject* GameObject::FindChild(const std::string& path) const {
  const GameObject* at = this;
  size_t start = 0;
  // For "A/B", the first pass takes "A" and moves start to 2; the second finds no slash, takes "B"
  // and stops. A missing part makes `at` null and ends the walk.
  while (at && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    at = at->Child(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<GameObject*>(at);
}

std::string GameObject::Path() const {
  std::string p = name_;
  for (const GameObject* a = parent_; a; a = a->parent_) p = a->name_ + "/" + p;
  return p;
}

const std::string& GameObject::SourceFile() const {
  // Static, so the returned reference outlives the call.
  static const std::string none;
  return sourceFile_ ? *sourceFile_ : none;
}

GameObject* GameObject::Root() {
  GameObject* r = this;
  while (r->parent_) r = r->parent_;
  return r;
}

Component* GameObject::GetComponentByType(const std::string& typeName) const {
  for (auto& c : components_) {
    if (!c->IsAlive()) continue;
    const TypeInfo* t = Registry::Get().TypeOf(*c);
    if (t && t->name == typeName) return c.get();
  }
  return nullptr;
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  if (!raw->type_) raw->type_ = Registry::Get().TypeOf(*raw);
  components_.push_back(std::move(c));
  // Waking comes after the push, so code it runs can already find the component on this object.
  if (activeInHierarchy_) Engine::Get().WakeComponent(*raw);
  return raw;
}

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
  GameObject* raw = child.get();
  raw->parent_ = this;
  raw->transform_->Invalidate();
  // The whole subtree takes this object's scene, which may differ from the one it came from.
  raw->SetSceneRecursive(scene_);
  children_.push_back(std::move(child));
  return raw;
}

// Ownership passes to the caller, and null means `child` wasn't a direct child. scene_ is left as
// it was, which SetParent relies on to tell the old scene.
std::unique_ptr<GameObject> GameObject::DetachChild(GameObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& p) { return p.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<GameObject> out = std::move(*it);
  children_.erase(it);
  out->parent_ = nullptr;
  out->transform_->Invalidate();
  return out;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_ || newParent == this) return;
  // The world pose and the active state are read before detaching, because both depend on the old
  // parent.
  Vec3 pos = transform_->position();
  Quat rot = transform_->rotation();
  bool wasActive = activeInHierarchy_;
  std::unique_ptr<GameObject> self =
      parent_ ? parent_->DetachChild(this) : (scene_ ? scene_->DetachRoot(this) : nullptr);
  if (!self) return;
  Scene* sc = scene_;
  if (newParent)
    newParent->AddChild(std::move(self));
  else if (sc)
    sc->AddRoot(std::move(self));
  // Put under an object of another scene (a survivor, say): it updates with that scene now.
  if (sc && scene_ && sc != scene_) Engine::Get().MoveOrderEntries(*this, *sc, *scene_);
  if (worldPositionStays) transform_->SetPositionAndRotation(pos, rot);
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->IsWoken());
  // Moving between two active parents calls neither Activate nor Deactivate; moving under an
  // inactive one deactivates, though activeSelf_ stays true.
  bool nowActive = parentActive && activeSelf_;
  if (nowActive && !wasActive)
    Engine::Get().Activate(*this);
  else if (!nowActive && wasActive)
    Engine::Get().Deactivate(*this);
}

void GameObject::SetSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& c : children_) c->SetSceneRecursive(s);
}

}  // namespace sky
