// Shared by Slider and Scrollbar: whether a value change should be announced.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace sky::detail {

// Values written while a scene is being built (or a template copied) are data, not changes:
// listeners' targets may not exist or be awake yet. Once the object sits in a woken scene every
// change is announced, active or not.
inline bool AnnouncesChanges(const Component& c) {
  GameObject* go = c.gameObject();
  return go && go->scene() && go->scene()->IsWoken();
}

}  // namespace sky::detail
