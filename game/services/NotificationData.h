// NotificationData: one reminder the scene configures for NotificationManager.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Reflection.h"

struct NotificationData {
  std::string heading;
  std::string body;
  int32_t daysDelay = 0;  // whole days from scheduling to firing

  static constexpr bool reflectRecord = true;
  static void Reflect(sky::RecordFields<NotificationData>& f) {
    f.field("heading", &NotificationData::heading)
        .field("body", &NotificationData::body)
        .field("daysDelay", &NotificationData::daysDelay);
  }
};
