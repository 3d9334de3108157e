// FirebaseAnalyticsManager: the game's analytics logger. One stands in each scene; the latest to
// wake is `Agent`, and every logger sends the login event at its first frame.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class FirebaseAnalyticsManager : public sky::Component {
 public:
  // Set at wake-up and never cleared: once its scene goes, the handle reads empty.
  static sky::Ref<FirebaseAnalyticsManager> Agent;

  void Awake() override;
  void Start() override;
  // The argument is the whole event name ("level_start_01"), built by the caller.
  void LogLevelStartEvent(std::string LevelIndex);
  void LogLevelEndEvent(std::string LevelIndex);
  static void reflect(sky::Registry& r);
};

// "level_start_" + 7 -> "level_start_08": the level counted from 1, at least two digits, in 64
// bits so the last 32-bit level does not wrap round.
std::string LevelEventName(const std::string& prefix, int32_t level);
