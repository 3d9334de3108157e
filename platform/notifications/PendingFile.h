// The file in which the stand-in keeps the channels and the pending notifications, so a later
// launch finds them: JSON, written with WriteFileSafely(), read defensively.
#pragma once
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "Notifications.h"

namespace sky::notifications {

// The desktop keeps it under the user's data directory.
inline constexpr const char* kPendingFileName = "notifications.json";

struct PendingNotification {
  int id = 0;
  std::string channelId;
  Notification notification;
};

struct PendingState {
  int nextId = 1;
  std::vector<NotificationChannel> channels;
  std::vector<PendingNotification> pending;
};

std::string FormatPending(const PendingState& state);

// A problem names the file and the key ("...: pending[1].fireTime: expected a whole number").
struct PendingError {
  std::string message;
};
// A missing file is an empty state, not an error.
std::variant<PendingState, PendingError> ReadPendingFile(const std::filesystem::path& file);
std::variant<PendingState, PendingError> ParsePending(const std::string& text, const std::string& sourceName);

}  // namespace sky::notifications
