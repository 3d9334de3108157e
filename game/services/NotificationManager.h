// NotificationManager: the local reminders. Registers the channel and clears what is pending when
// the app starts; schedules every configured reminder when the app goes to the background or
// quits, and cancels them all again when it comes back. One instance for the whole run.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/services/NotificationData.h"

class NotificationManager : public sky::Component {
 public:
  static sky::Ref<NotificationManager> Agent;

  // As the scene configures it; empty when the scene gives none.
  std::vector<NotificationData> CustomNotifications;

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // For a tester: one notification ten seconds from now.
  void TestNotifications();

  static void reflect(sky::Registry& r);

 private:
  void RequestAuthorization();
  void CancelNotifications();
  void ScheduleNotifications();
};
