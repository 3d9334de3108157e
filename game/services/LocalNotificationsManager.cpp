/*
 * Tests the shared handle before claiming it, so the first copy to wake stays and a later one
 * returns without touching mInstance.
 */
#include "LocalNotificationsManager.h"

#include "engine/core/Facades.h"

sky::Ref<LocalNotificationsManager> LocalNotificationsManager::mInstance;

void LocalNotificationsManager::Awake() {
  if (mInstance) {
    sky::Destroy(gameObject());
    return;
  }
  mInstance = this;
  sky::DontDestroyOnLoad(gameObject());
}

void LocalNotificationsManager::reflect(sky::Registry& r) {
  r.type<LocalNotificationsManager>("LocalNotificationsManager");
  sky::RegisterStatic(r, "LocalNotificationsManager.mInstance", &mInstance);
}
