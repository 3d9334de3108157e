/*
 * Turns each configured delay in days into a local fire time in ticks and hands it to the
 * platform's notification service. Reminders and the test notification share Send, which posts on
 * the channel that Start registers. Scheduling and cancelling follow the app's pause, resume and
 * quit callbacks, so a return to the foreground clears the reminders and the next pause builds
 * them again from the current clock.
 */
#include "NotificationManager.h"

#include <cstdint>
#include <string>

#include "engine/app/CivilTime.h"
#include "engine/core/Facades.h"
#include "engine/runtime/App.h"
#include "platform/notifications/Notifications.h"

sky::Ref<NotificationManager> NotificationManager::Agent;

namespace {

// Registration and sending both use this id; on Android 8 and later a notification whose channel
// is not registered is not shown.
constexpr const char* kChannelId = "channel_id";
constexpr const char* kSmallIcon = "icon_0";

void Send(const std::string& title, const std::string& text, int64_t fireTimeLocal) {
  sky::notifications::Notification n;
  n.title = title;
  n.text = text;
  n.smallIcon = kSmallIcon;
  n.fireTimeLocal = fireTimeLocal;
  sky::notifications::SendNotification(n, kChannelId);
}

}  // namespace

void NotificationManager::Awake() {
  if (Agent) {
    sky::Destroy(this);
    return;
  }
  // The scene's list stands: clearing it here would leave nothing to schedule.
  Agent = this;
  sky::DontDestroyOnLoad(gameObject());
}

void NotificationManager::Start() {
  RequestAuthorization();
  CancelNotifications();
}

void NotificationManager::OnApplicationPause(bool paused) {
  if (paused)
    ScheduleNotifications();
  else
    CancelNotifications();
}

void NotificationManager::OnApplicationQuit() { ScheduleNotifications(); }

void NotificationManager::RequestAuthorization() {
  sky::notifications::NotificationChannel channel;
  channel.id = kChannelId;
  channel.name = "Default Channel";
  channel.description = "Generic notifications";
  channel.importance = sky::notifications::Importance::Default;
  sky::notifications::RegisterNotificationChannel(channel);
}

void NotificationManager::CancelNotifications() { sky::notifications::CancelAllNotifications(); }

void NotificationManager::ScheduleNotifications() {
  // The list may not change under the loop, but a copy costs nothing at this size.
  const std::vector<NotificationData> entries = CustomNotifications;
  for (const NotificationData& e : entries) {
    int64_t now = sky::DeviceClock::NowLocalTicks();
    // A date past the calendar's range cannot be sent; the ones before it stay scheduled.
    bool inRange = e.daysDelay >= -sky::MaxTicks / sky::TicksPerDay && e.daysDelay <= sky::MaxTicks / sky::TicksPerDay;
    // The range test comes first, so the multiplication cannot overflow; -1 marks a delay that
    // failed it. A delay of 1 fires one TicksPerDay after now.
    int64_t fire = inRange ? now + int64_t(e.daysDelay) * sky::TicksPerDay : -1;
    // The upper test also catches a delay that passed on its own but ends past MaxTicks once now
    // is added.
    if (fire < 0 || fire > sky::MaxTicks) {
      sky::Debug::Log("Notification \"" + e.heading + "\" not scheduled: " + std::to_string(e.daysDelay) +
                      " days is past the calendar");
      // Ends the whole pass, so entries after this one are not scheduled either.
      return;
    }
    Send(e.heading, e.body, fire);
  }
}

void NotificationManager::TestNotifications() {
  sky::Debug::Log("Test Notifs");
  Send("Title text", "Body Text", sky::DeviceClock::NowLocalTicks() + 10 * sky::TicksPerSecond);
}

void NotificationManager::reflect(sky::Registry& r) {
  r.type<NotificationManager>("NotificationManager")
      .field("CustomNotifications", &NotificationManager::CustomNotifications)
      .op("TestNotifications", &NotificationManager::TestNotifications);
  sky::RegisterStatic(r, "NotificationManager.Agent", &Agent);
}
