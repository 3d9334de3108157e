// LocalNotificationsManager: the notifications' companion object; it only keeps one copy of
// itself alive across scene loads (a later copy removes its whole object).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class LocalNotificationsManager : public sky::Component {
 public:
  static sky::Ref<LocalNotificationsManager> mInstance;

  void Awake() override;
  static void reflect(sky::Registry& r);
};
