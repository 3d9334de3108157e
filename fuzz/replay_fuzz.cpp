// Feeds arbitrary bytes to the replay reader: it must refuse with a reason or read a run that
// writes back to the same counts, never crash or allocate past what the bytes can hold. Each
// input is read as it is and once more with its checksum made right, so the body's reader is
// explored too, not only the checksum's refusal.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/app/Crc32.h"
#include "game/play/ReplayCodec.h"

namespace {

void Check(std::span<const uint8_t> bytes) {
  const ReplayDecoded d = replay::Decode(bytes);
  if (!d.ok) {
    if (d.problem.empty()) __builtin_trap();  // a refusal must say why
    return;
  }
  const ReplayDecoded back = replay::Decode(replay::Encode(d.run));
  if (!back.ok || back.run.FrameCount() != d.run.FrameCount() || back.run.StepCount() != d.run.StepCount() ||
      back.run.events.size() != d.run.events.size())
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check({data, size});
  if (size < 16) return 0;
  std::vector<uint8_t> fixed(data, data + size);
  const uint32_t crc = sky::Crc32(std::span<const uint8_t>(fixed).subspan(16));
  for (int i = 0; i < 4; ++i) fixed[12 + size_t(i)] = uint8_t(crc >> (8 * i));
  Check(fixed);
  return 0;
}
