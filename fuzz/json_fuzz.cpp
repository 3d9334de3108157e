// The quick JSON reader against nlohmann's: whatever it accepts, nlohmann must read to the same
// document, types included; whatever it declines is nlohmann's to read or refuse.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/json/FastJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  nlohmann::json quick;
  if (!sky::ParseJsonQuickly(text, quick)) return 0;
  nlohmann::json slow = nlohmann::json::parse(text, nullptr, false, true);
  // dump() tells an integer from a double and prints doubles exactly enough to round-trip.
  if (slow.is_discarded() || slow.dump() != quick.dump()) std::abort();
  return 0;
}
