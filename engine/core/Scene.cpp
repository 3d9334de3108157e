/*
 * Owns a scene's root objects and finds live ones by name or path. AddRoot takes ownership, while
 * DetachRoot and TakeLeavingRoots hand it back, so dropping their result destroys the object.
 */
#include "Scene.h"

#include <algorithm>

namespace sky {

Scene::~Scene() = default;

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> obj) {
  GameObject* raw = obj.get();
  raw->parent_ = nullptr;
  raw->SetSceneRecursive(this);
  roots_.push_back(std::move(obj));
  return raw;
}

std::unique_ptr<GameObject> Scene::DetachRoot(GameObject* obj) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == obj; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<GameObject> out = std::move(*it);
  roots_.erase(it);
  return out;
}

void Scene::TakeLeavingRoots(std::vector<std::unique_ptr<GameObject>>& out) {
  // Compacts in one pass and keeps the order: with B leaving, A, B, C becomes A, C. A root may be
  // moved onto itself, which unique_ptr allows.
  auto keep = roots_.begin();
  for (auto& p : roots_) {
    if (p->leavingScene_)
      out.push_back(std::move(p));
    else
      *keep++ = std::move(p);
  }
  roots_.erase(keep, roots_.end());
}

void Scene::RebuildRunning() {
  for (int ph = 0; ph < kPhases; ++ph) {
    running_[ph].clear();
    for (Component* c : order_[ph])
      if (c && c->HasStarted()) running_[ph].push_back(c);
  }
  runningStale_ = false;
}

GameObject* Scene::FindRoot(const std::string& name) const {
  for (auto& r : roots_)
    if (r->IsAlive() && r->GetName() == name) return r.get();
  return nullptr;
}

GameObject* Scene::Find(const std::string& path) const {
  size_t slash = path.find('/');
  GameObject* root = FindRoot(path.substr(0, slash));
  // With no slash the root is the answer; "A/B/C" hands "B/C" to root A.
  if (!root || slash == std::string::npos) return root;
  return root->FindChild(path.substr(slash + 1));
}

}  // namespace sky
