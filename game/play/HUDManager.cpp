/*
 * Waking publishes this component through the static Agent; SetControlType then only toggles the
 * object behind ButtonsGUI, so while that reference is empty a call changes nothing.
 */
#include "HUDManager.h"

#include "engine/core/Reflection.h"

sky::Ref<HUDManager> HUDManager::Agent;

void HUDManager::Awake() { Agent = this; }

void HUDManager::SetControlType(int index) {
  sky::GameObject* buttons = ButtonsGUI.Get();
  if (!buttons) return;
  if (index == 1)
    buttons->SetActive(true);
  else if (index == 0)
    buttons->SetActive(false);
}

void HUDManager::reflect(sky::Registry& r) {
  r.type<HUDManager>("HUDManager")
      .field("ButtonsGUI", &HUDManager::ButtonsGUI)
      .op("SetControlType", &HUDManager::SetControlType);
  sky::RegisterStatic(r, "HUDManager.Agent", &Agent);
}
