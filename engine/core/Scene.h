// Scene: a tree of root objects plus the order in which their components woke.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "GameObject.h"

namespace sky {

class Material;

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool IsSurviving() const { return buildIndex_ < 0; }
  bool IsWoken() const { return woken_; }

  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  GameObject* AddRoot(std::unique_ptr<GameObject> obj);
  std::unique_ptr<GameObject> DetachRoot(GameObject* obj);
  // Moves every root marked as leaving out of the list, in one pass, into `out`.
  void TakeLeavingRoots(std::vector<std::unique_ptr<GameObject>>& out);
  GameObject* FindRoot(const std::string& name) const;
  // "Root/Child/Grandchild"; inactive objects included.
  GameObject* Find(const std::string& path) const;

  // The scene's sky material (set by scene data, swapped by the level looks).
  Material* skybox = nullptr;

 private:
  friend class Engine;
  std::string name_;
  int buildIndex_;
  bool woken_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
  // Per phase, the components whose class has that callback, in wake-up order; null where a
  // component left or died. Classes without an Update cost the frame nothing.
  enum Phase { kFixed, kUpdate, kLate, kPhases };
  std::vector<Component*> order_[kPhases];
  // What the frame loop walks: per phase, the started components of order_ in the same order
  // (null where one left mid-frame). Starts happen only between phases, so it is rebuilt once
  // after a frame that started, moved or freed components, and the loop tests one flag per call.
  std::vector<Component*> running_[kPhases];
  bool runningStale_ = true;
  void RebuildRunning();
};

}  // namespace sky
