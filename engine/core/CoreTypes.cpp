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
  // The global time scale, for tools and scripts.
  r.staticProperty("Time.timeScale", StaticField{[] { return Value::Float(Engine::Get().timeScale, true); },
                                                 [](const Value& v) {
                                                   if (!v.IsNumber() || v.AsDouble() < 0) return false;
                                                   Engine::Get().timeScale = float(v.AsDouble());
                                                   return true;
                                                 }});
}

}  // namespace sky
