// Component: the unit of behaviour on a scene object, with the engine's lifecycle callbacks.
#pragma once
#include <string>

#include "Object.h"
#include "Routine.h"

namespace sky {

class GameObject;
class Transform;
class Collider;
struct TypeInfo;

struct PointerEvent {
  float x = 0, y = 0;  // reference-resolution coordinates
};

class Component : public Object {
 public:
  GameObject* gameObject() const { return owner_; }
  Transform* transform() const;
  const TypeInfo* Type() const { return type_; }
  const std::string& TypeName() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool IsActiveAndEnabled() const;
  bool HasStarted() const { return started_; }

  // Lifecycle, called by the engine only.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnApplicationQuit() {}
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  // Called after a copy made by Instantiate received its fields, before it wakes.
  virtual void OnCloned() {}

  // Timed routines owned by this component; they end when it is destroyed or its object is
  // deactivated. A routine started while the object is inactive does not run.
  void StartCoroutine(Routine routine);
  void StopAllCoroutines();
  // Calls the named operation after `seconds` of scaled time; an unknown name does nothing.
  void Invoke(const std::string& operation, double seconds);
  void CancelInvoke();

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  // OnEnable delivered and not yet matched by OnDisable. Never set on a dead component (the
  // engine clears it when it kills one), so the frame loop tests only this.
  bool enabledNow_ = false;
  bool queuedForStart_ = false;
  uint64_t wakeOrder_ = 0;  // when Awake ran, counted per engine; 0 until then
};

}  // namespace sky
