// Feeds arbitrary bytes to the settings parser: it must report every problem, never crash, and
// whatever it accepts must answer every lookup.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "engine/app/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  sky::SettingsResult result = sky::ParseSettings(text, "fuzz.json");
  if (const auto* error = std::get_if<sky::SettingsError>(&result)) {
    if (error->problems.empty()) __builtin_trap();  // a refusal must say why
    (void)error->Message();
    return 0;
  }
  const sky::Settings& s = std::get<sky::Settings>(result);
  for (const auto& [key, value] : s.strings)
    if (s.Get(key) != value) __builtin_trap();
  for (const char* key :
       {"store.android", "store.ios", "moreGames.3.ios", "social.linkedin", "crossPromotion.0.storeLink", ""})
    (void)s.Get(key);
  return 0;
}
