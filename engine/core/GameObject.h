// GameObject: a named node of the scene tree carrying a Transform and components.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Component.h"
#include "Transform.h"

namespace sky {

class Scene;

class GameObject : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  std::string tag = "Untagged";

  Transform* transform() const { return transform_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activating wakes components that never woke (Awake, then OnEnable); deactivating sends
  // OnDisable and ends the routines of every component below.
  void SetActive(bool active);
  bool CompareTag(const std::string& t) const { return tag == t; }

  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject* Child(const std::string& name) const;
  // "A/B/C" below this object.
  GameObject* FindChild(const std::string& path) const;
  std::string Path() const;  // from the scene root, "Canvas/Menu/Play"
  GameObject* Root();
  Scene* scene() const { return scene_; }
  // The content file this object was read from ("" for objects made in code); copies keep it,
  // so a message about a vehicle can name its vehicle file.
  const std::string& SourceFile() const;
  void SetSourceFile(std::shared_ptr<const std::string> file) { sourceFile_ = std::move(file); }
  const std::shared_ptr<const std::string>& SourceFileShared() const { return sourceFile_; }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  Component* GetComponentByType(const std::string& typeName) const;
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Adds an already made component; wakes it when the object is active (and waking is allowed).
  Component* Attach(std::unique_ptr<Component> c);

  // Tree edits used by scene building and the engine.
  GameObject* AddChild(std::unique_ptr<GameObject> child);
  std::unique_ptr<GameObject> DetachChild(GameObject* child);
  void SetParent(GameObject* newParent, bool worldPositionStays = true);

 private:
  friend class Engine;
  friend class Scene;
  void SetSceneRecursive(Scene* s);

  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true once placed in a live scene and woken
  bool leavingScene_ = false;       // a destroyed root about to be freed with its scene's others
  std::shared_ptr<const std::string> sourceFile_;
};

}  // namespace sky
