/*
 * Forwards ready-made event names to the analytics SDK, writing each level event to the debug log
 * first. LevelEventName builds such a name from a prefix and a zero-based level. Agent is set in
 * Awake, before Start sends the login event.
 */
#include "FirebaseAnalyticsManager.h"

#include <cstdio>

#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "platform/analytics/Analytics.h"

sky::Ref<FirebaseAnalyticsManager> FirebaseAnalyticsManager::Agent;

std::string LevelEventName(const std::string& prefix, int32_t level) {
  char number[24];
  // The width pads but never cuts: level 0 gives "01" and 99 gives "100". The largest level gives
  // 2147483648, ten digits, well inside the buffer.
  std::snprintf(number, sizeof number, "%02lld", static_cast<long long>(int64_t(level) + 1));
  return prefix + number;
}

void FirebaseAnalyticsManager::Awake() { Agent = this; }

void FirebaseAnalyticsManager::Start() { sky::analytics::LogEvent(sky::analytics::EventLogin); }

// The log line repeats the prefix that the name already holds; tools match it as it stands.
void FirebaseAnalyticsManager::LogLevelStartEvent(std::string LevelIndex) {
  sky::Debug::Log("Firebase Analytics level_start_" + LevelIndex);
  sky::analytics::LogEvent(LevelIndex);
}

void FirebaseAnalyticsManager::LogLevelEndEvent(std::string LevelIndex) {
  sky::Debug::Log("Firebase Analytics level_end_" + LevelIndex);
  sky::analytics::LogEvent(LevelIndex);
}

void FirebaseAnalyticsManager::reflect(sky::Registry& r) {
  r.type<FirebaseAnalyticsManager>("FirebaseAnalyticsManager")
      .op("LogLevelStartEvent", &FirebaseAnalyticsManager::LogLevelStartEvent)
      .op("LogLevelEndEvent", &FirebaseAnalyticsManager::LogLevelEndEvent);
  sky::RegisterStatic(r, "FirebaseAnalyticsManager.Agent", &Agent);
}
