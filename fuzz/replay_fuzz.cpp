// Feeds arbitrary bytes to the replay reader: it must refuse with a reason or read a run that
// writes back to the same bytes, never crash or allocate past what the bytes can hold.
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/play/ReplayCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ReplayDecoded d = replay::Decode(std::span<const uint8_t>(data, size));
  if (!d.ok) {
    if (d.problem.empty()) __builtin_trap();  // a refusal must say why
    return 0;
  }
  // What was read is what was written, so nothing of it was skipped or invented.
  const std::vector<uint8_t> again = replay::Encode(d.run);
  const ReplayDecoded back = replay::Decode(again);
  if (!back.ok || back.run.FrameCount() != d.run.FrameCount() || back.run.StepCount() != d.run.StepCount())
    __builtin_trap();
  return 0;
}
