/*
 * Checks scene-bound listeners when scene data is read and runs them when an event fires. Load
 * turns each JSON entry into an EventListener and throws FieldError, with the entry's index, on
 * the first bad one. Invoke and InvokeWith both go through RunListeners, which hands each listener
 * to CallOperation. That function calls SetActive itself or looks the operation up in the
 * Registry, and it reports failure as text that gets logged, so one failing listener doesn't stop
 * the rest.
 */
#include "Event.h"

#include "Engine.h"

namespace sky {

namespace {
// The integer test comes before the general number test, which integers would also pass: 3 becomes
// an Int, 3.0 a Float. Null, arrays and objects throw.
Value JsonToValue(const Json& j) {
  if (j.is_boolean()) return Value::Bool(j.get<bool>());
  if (j.is_number_integer()) return Value::Int(j.get<int64_t>());
  if (j.is_number()) return Value::Float(j.get<double>());
  if (j.is_string()) return Value::Str(j.get<std::string>());
  throw FieldError("an event argument must be a boolean, number or string, got " + j.dump());
}
}  // namespace

bool CallOperation(GameObject& target, const std::string& component, const std::string& op, const Value* arg,
                   std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (component == "GameObject") {
    if (op == "SetActive") {
      if (!arg) return fail("GameObject.SetActive needs an argument");
      target.SetActive(arg->Truthy());
      return true;
    }
    return fail("GameObject has no operation '" + op + "'");
  }
  Component* c = target.GetComponentByType(component);
  if (!c) return fail("'" + target.Path() + "' has no " + component);
  const TypeInfo* t = Registry::Get().TypeOf(*c);
  const OpInfo* o = t ? t->Op(op) : nullptr;
  if (!o) return fail(component + " has no operation '" + op + "'");
  // A null argument is refused for one-argument operations; for the others it's passed on as a
  // default Value.
  if (o->arity == 1 && !arg) return fail(component + "." + op + " needs an argument");
  // Only FieldError becomes a false return here; another exception type would leave this function
  // and end the listener pass.
  try {
    o->call(c, arg ? *arg : Value{});
  } catch (const FieldError& e) {
    return fail(component + "." + op + ": " + e.what());
  }
  return true;
}

namespace {
void RunListeners(const std::vector<EventListener>& listeners, const Value* given) {
  // Listeners may load scenes or destroy objects: work on a copy of the list.
  std::vector<EventListener> copy = listeners;
  for (const auto& l : copy) {
    // The handle is resolved just before each call, so a target destroyed by an earlier listener
    // is skipped.
    GameObject* go = l.target.Get();
    if (!go) continue;
    std::string error;
    // A listener's own argument wins over the given one: with arg 1 set, InvokeWith(5) still
    // passes 1.
    if (!CallOperation(*go, l.component, l.operation, l.hasArg ? &l.arg : given, &error))
      if (Engine* e = Engine::Current()) e->Log("Event listener skipped: " + error);
  }
}
}  // namespace

void SceneEvent::Invoke() const { RunListeners(listeners, nullptr); }

void SceneEvent::InvokeWith(const Value& value) const { RunListeners(listeners, &value); }

void FieldTraits<SceneEvent>::Load(SceneEvent& x, const Json& j, LoadContext& ctx) {
  if (!j.is_array()) detail::BadType("a list of listeners", j);
  // Loading replaces the old listeners but leaves passesValue alone. If a later entry throws,
  // those before it stay in the list.
  x.listeners.clear();
  for (size_t k = 0; k < j.size(); ++k) {
    const Json& e = j[k];
    std::string at = "[" + std::to_string(k) + "]";
    if (!e.is_object()) throw FieldError(at + ": expected {target, component, operation, arg}");
    // Rejecting unknown keys makes a misspelt "args" an error, not a silently missing argument.
    for (auto it = e.begin(); it != e.end(); ++it)
      if (it.key() != "target" && it.key() != "component" && it.key() != "operation" && it.key() != "arg")
        throw FieldError(at + ": unknown key '" + it.key() + "'");
    for (const char* key : {"target", "component", "operation"})
      if (!e.contains(key) || !e[key].is_string()) throw FieldError(at + ": '" + key + "' must be a string");
    EventListener l;
    l.target = Ref<GameObject>(ctx.ResolvePath(e["target"].get<std::string>()));
    l.component = e["component"].get<std::string>();
    l.operation = e["operation"].get<std::string>();
    if (l.component != "GameObject") {
      const TypeInfo* t = Registry::Get().Find(l.component);
      if (!t) throw FieldError(at + ": unknown component type '" + l.component + "'");
      const OpInfo* op = t->Op(l.operation);
      if (!op) throw FieldError(at + ": " + l.component + " has no operation '" + l.operation + "'");
      // This check is relaxed only if passesValue was set before loading.
      if (op->arity == 1 && !e.contains("arg") && !x.passesValue)
        throw FieldError(at + ": " + l.component + "." + l.operation + " needs an 'arg'");
    } else if (l.operation != "SetActive") {
      throw FieldError(at + ": GameObject has no operation '" + l.operation + "'");
    }
    if (e.contains("arg")) {
      l.hasArg = true;
      try {
        l.arg = JsonToValue(e["arg"]);
      } catch (const FieldError& err) {
        throw FieldError(at + ": " + err.what());
      }
    }
    x.listeners.push_back(std::move(l));
  }
}

}  // namespace sky
