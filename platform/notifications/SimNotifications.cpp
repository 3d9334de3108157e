/*
 * Keeps notification channels and pending notifications in memory and mirrors them to a file, so a
 * later launch finds them. The constructor loads that file and collects what fell due by the given
 * time. Each later change goes through Save, which rewrites the whole state. Problems are reported
 * through the warning hook, and an empty path means memory only.
 */
#include "SimNotifications.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/app/SafeFile.h"

namespace sky::notifications {

SimNotifications::SimNotifications(std::filesystem::path file, int64_t nowLocal, Warn warn)
    : file_(std::move(file)), warn_(std::move(warn)) {
  if (file_.empty()) return;
  auto read = ReadPendingFile(file_);
  if (auto* bad = std::get_if<PendingError>(&read)) {
    std::string why;
    // Moving the unreadable file away keeps its content from being overwritten by the next Save,
    // while file_ stays set so a new file can be started.
    const std::optional<std::filesystem::path> aside = MoveAside(file_, {}, why);
    if (!aside) {
      // It stays where it is, and nothing is written over it during this run.
      WarnLine("notifications: " + bad->message + "; kept as it is (" + why + "), none pending this run");
      file_.clear();
    } else {
      WarnLine("notifications: " + bad->message + "; moved aside to " + aside->string() + ", none pending");
    }
    return;
  }
  state_ = std::move(std::get<PendingState>(read));
  for (const auto& p : state_.pending)
    if (p.notification.fireTimeLocal <= nowLocal) fellDue_.push_back(p);
  // Oldest first; the stable sort leaves notifications with the same time in file order. These are
  // copies, and the originals stay in state_.pending.
  std::stable_sort(fellDue_.begin(), fellDue_.end(), [](const auto& a, const auto& b) {
    return a.notification.fireTimeLocal < b.notification.fireTimeLocal;
  });
}

void SimNotifications::RegisterNotificationChannel(const NotificationChannel& channel) {
  auto same = std::find_if(state_.channels.begin(), state_.channels.end(),
                           [&](const NotificationChannel& c) { return c.id == channel.id; });
  if (same != state_.channels.end())
    *same = channel;
  else
    state_.channels.push_back(channel);
  Save();
}

int SimNotifications::SendNotification(const Notification& notification, const std::string& channelId) {
  bool known = std::any_of(state_.channels.begin(), state_.channels.end(),
                           [&](const NotificationChannel& c) { return c.id == channelId; });
  // As on the phone: a notification on a channel that was never registered is dropped.
  if (!known) {
    WarnLine("notifications: no channel '" + channelId + "'; '" + notification.title + "' dropped");
    return -1;
  }
  int id = state_.nextId;
  // The counter stops at this value, so from then on every send searches for a free id.
  if (id == INT32_MAX) {
    // Past the last id the count starts again at the lowest one no pending reminder holds.
    std::vector<int> taken;
    for (const PendingNotification& p : state_.pending) taken.push_back(p.id);
    std::sort(taken.begin(), taken.end());
    id = 1;
    // Relies on the sorted order: with 1, 2 and 4 taken, id climbs to 3, then 4 is larger and ends
    // the search.
    for (int t : taken) {
      if (t > id) break;
      if (t == id) ++id;
    }
    if (id == INT32_MAX) {
      WarnLine("notifications: out of ids; '" + notification.title + "' dropped");
      return -1;
    }
  } else {
    ++state_.nextId;
  }
  state_.pending.push_back(PendingNotification{id, channelId, notification});
  // A failed save only warns; the notification stays pending in memory and its id is still
  // returned.
  Save();
  return id;
}

// Channels and nextId are kept, so cancelling does not restart the numbering.
void SimNotifications::CancelAllNotifications() {
  state_.pending.clear();
  Save();
}

void SimNotifications::Save() {
  if (file_.empty()) return;
  std::string why = WriteFileSafely(file_, FormatPending(state_));
  if (!why.empty()) WarnLine("notifications: not saved: " + why);
}

void SimNotifications::WarnLine(const std::string& line) const {
  if (warn_) warn_(line);
}

}  // namespace sky::notifications
