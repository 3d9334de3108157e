// The engine note: pitch and loudness climb with speed (either way round) and with the throttle,
// and stay in the source's range past top speed.
#include <gtest/gtest.h>

#include "platform/vehicle/VehicleAudio.h"

namespace sky {
namespace {

struct NoteCase {
  float speed, throttle;
  float pitch, volume;
};

TEST(VehicleAudio, TheNoteFollowsSpeedAndThrottle) {
  const VehicleAudio audio;  // 0.6 to 2.0 pitch, 0.35 to 0.85 loudness, +0.2 / +0.15 on the throttle
  for (const NoteCase& c : {NoteCase{0, 0, 0.6f, 0.35f}, NoteCase{22.5f, 0, 1.3f, 0.6f}, NoteCase{45, 0, 2.0f, 0.85f},
                            NoteCase{-22.5f, 0, 1.3f, 0.6f}, NoteCase{0, 1, 0.8f, 0.5f}, NoteCase{45, 1, 2.2f, 1.0f},
                            NoteCase{90, 1, 2.2f, 1.0f}, NoteCase{22.5f, -1, 1.3f, 0.6f}}) {
    EXPECT_NEAR(audio.TargetPitch(c.speed, c.throttle, 45), c.pitch, 1e-5f)
        << c.speed << " m/s, throttle " << c.throttle;
    EXPECT_NEAR(audio.TargetVolume(c.speed, c.throttle, 45), c.volume, 1e-5f)
        << c.speed << " m/s, throttle " << c.throttle;
  }
}

}  // namespace
}  // namespace sky
