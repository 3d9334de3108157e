// The mobile notifications package as the game sees it: register a channel, send a notification
// for a local date and time, cancel all of the app's notifications. A phone build implements
// NotificationsBridge over the OS; the desktop and the runner use SimNotifications.
#pragma once
#include <cstdint>
#include <string>

namespace sky::notifications {

// The package's importance levels; Default is 3, between Low and High.
enum class Importance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  Importance importance = Importance::Default;
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
};

struct Notification {
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;       // empty: none
  int64_t fireTimeLocal = 0;   // device local time, 100 ns ticks since 0001-01-01
  int64_t repeatInterval = 0;  // ticks; 0: fires once
};

class NotificationsBridge {
 public:
  virtual ~NotificationsBridge();
  virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
  // The notification's id, or -1 when the package refused it.
  virtual int SendNotification(const Notification& notification, const std::string& channelId) = 0;
  virtual void CancelAllNotifications() = 0;

  // The package of the running app, or null while none exists; the latest made wins.
  static NotificationsBridge* Current();

 protected:
  NotificationsBridge();
  NotificationsBridge(const NotificationsBridge&) = delete;
  NotificationsBridge& operator=(const NotificationsBridge&) = delete;
};

// What the game calls: each is skipped while no package exists.
void RegisterNotificationChannel(const NotificationChannel& channel);
int SendNotification(const Notification& notification, const std::string& channelId);
void CancelAllNotifications();

}  // namespace sky::notifications
