// Desktop/headless stand-in for the phone's notifications package. Channels and pending
// notifications live in memory and, when a file is given, in that file after every change, so a
// later launch sees what is still pending and which of it fell due while the game was closed.
// A damaged file is moved aside (nothing is lost), reported through the warning hook, and the
// package starts with none pending. Main thread only.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Notifications.h"
#include "PendingFile.h"

namespace sky::notifications {

class SimNotifications final : public NotificationsBridge {
 public:
  using Warn = std::function<void(const std::string& line)>;

  // Reads `file` (empty: memory only); `nowLocal` decides what fell due while the app was closed.
  SimNotifications(std::filesystem::path file, int64_t nowLocal, Warn warn = {});

  void RegisterNotificationChannel(const NotificationChannel& channel) override;
  int SendNotification(const Notification& notification, const std::string& channelId) override;
  void CancelAllNotifications() override;

  const std::vector<NotificationChannel>& Channels() const { return state_.channels; }
  const std::vector<PendingNotification>& Pending() const { return state_.pending; }
  // Pending at start-up and due by then, in firing order: what the phone would have shown.
  const std::vector<PendingNotification>& FellDue() const { return fellDue_; }
  const std::filesystem::path& File() const { return file_; }

 private:
  void Save();
  void WarnLine(const std::string& line) const;

  std::filesystem::path file_;
  Warn warn_;
  PendingState state_;
  std::vector<PendingNotification> fellDue_;
};

}  // namespace sky::notifications
