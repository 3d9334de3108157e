/*
 * Registers the transform's local fields and a static Time.timeScale property with the reflection
 * registry. The property looks up the engine when it is used, not when it is registered, so
 * registration can come first; reading it with no engine running throws FieldError.
 */
#include "CoreTypes.h"

#include "Engine.h"
#include "Reflection.h"
#include "Transform.h"

namespace sky {

void RegisterCoreTypes(Registry& r) {
  r.type<Transform>("Transform")
      .field("localPosition", &Transform::localPosition)
      .field("localRotation", &Transform::localRotation)
      .field("localScale", &Transform::localScale);
  // The global time scale, for tools and scripts; it belongs to a running engine.
  auto running = []() -> Engine& {
    Engine* e = Engine::Current();
    if (!e) throw FieldError("the engine is not running");
    return *e;
  };
  r.staticProperty("Time.timeScale", StaticField{[running] { return Value::Float(running().timeScale, true); },
                                                 [running](const Value& v) {
                                                   // A negative or non-numeric value returns false and
                                                   // leaves the scale as it was.
                                                   if (!v.IsNumber() || v.AsDouble() < 0) return false;
                                                   running().timeScale = float(v.AsDouble());
                                                   return true;
                                                 }});
}

}  // namespace sky
