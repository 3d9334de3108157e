#include "CoreTypes.h"

#include "Reflection.h"
#include "Transform.h"

namespace sky {

void RegisterCoreTypes(Registry& r) {
  r.type<Transform>("Transform")
      .field("localPosition", &Transform::localPosition)
      .field("localRotation", &Transform::localRotation)
      .field("localScale", &Transform::localScale);
}

}  // namespace sky
