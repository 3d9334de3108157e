/*
 * Passes the game's notification calls to the newest live bridge. Bridges add and remove
 * themselves in their constructor and destructor, in any order, and the latest one left is
 * current.
 */
#include "Notifications.h"

#include <algorithm>
#include <vector>

namespace sky::notifications {

namespace {
std::vector<NotificationsBridge*>& Live() {
  // Built on first use, so a bridge made during static initialization of another source file finds
  // the list ready.
  static std::vector<NotificationsBridge*> live;
  return live;
}
}  // namespace

NotificationsBridge::NotificationsBridge() { Live().push_back(this); }

NotificationsBridge::~NotificationsBridge() {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

NotificationsBridge* NotificationsBridge::Current() { return Live().empty() ? nullptr : Live().back(); }

void RegisterNotificationChannel(const NotificationChannel& channel) {
  if (NotificationsBridge* b = NotificationsBridge::Current()) b->RegisterNotificationChannel(channel);
}

int SendNotification(const Notification& notification, const std::string& channelId) {
  NotificationsBridge* b = NotificationsBridge::Current();
  return b ? b->SendNotification(notification, channelId) : -1;
}

void CancelAllNotifications() {
  if (NotificationsBridge* b = NotificationsBridge::Current()) b->CancelAllNotifications();
}

}  // namespace sky::notifications
