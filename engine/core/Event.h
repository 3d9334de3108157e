// Scene-bound events: listeners set in scene data, called in list order, synchronously.
#pragma once
#include <string>
#include <vector>

#include "Reflection.h"

namespace sky {

struct EventListener {
  Ref<GameObject> target;
  std::string component;  // type name, or "GameObject" for the built-ins (SetActive)
  std::string operation;
  bool hasArg = false;
  Value arg;
};

class SceneEvent {
 public:
  std::vector<EventListener> listeners;
  // Set by widgets whose event carries a value (a slider's new value): listeners without an
  // 'arg' in scene data then receive that value, so they may name one-argument operations.
  bool passesValue = false;
  // Runs every listener whose target is still alive; a missing component or operation is
  // logged and skipped.
  void Invoke() const;
  // The same, handing `value` to every listener that has no argument of its own.
  void InvokeWith(const Value& value) const;
  void AddListener(EventListener l) { listeners.push_back(std::move(l)); }
  bool empty() const { return listeners.empty(); }
};

// Calls one listener-style operation: GameObject built-ins or a reflected component operation.
bool CallOperation(GameObject& target, const std::string& component, const std::string& op, const Value* arg,
                   std::string* error = nullptr);

template <>
struct FieldTraits<SceneEvent> {
  static void Load(SceneEvent& x, const Json& j, LoadContext& ctx);
  static Value Get(const SceneEvent& x) { return Value::Int(int64_t(x.listeners.size())); }
  static bool Set(SceneEvent&, const Value&) { return false; }
  static void Copy(SceneEvent& d, const SceneEvent& s, const CloneMap& m) {
    d = s;
    for (auto& l : d.listeners) l.target = Ref<GameObject>(static_cast<GameObject*>(m.Remap(l.target.Get())));
  }
};

}  // namespace sky
