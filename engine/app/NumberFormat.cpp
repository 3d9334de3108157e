#include "engine/app/NumberFormat.h"

#include <string_view>

namespace sky {

namespace {

// Only the languages our store pages are listed in; the rest fall back to the comma.
std::string_view GroupSeparator(const std::string& locale) {
  if (locale == "de-CH") return "\u2019";
  std::string_view lang = std::string_view(locale).substr(0, locale.find_first_of("-_"));
  if (lang == "de" || lang == "es" || lang == "it" || lang == "nl" || lang == "pt" || lang == "id" || lang == "tr")
    return ".";
  if (lang == "fr") return "\u202F";
  if (lang == "ru" || lang == "pl" || lang == "cs" || lang == "sv" || lang == "uk") return "\u00A0";
  return ",";
}

}  // namespace

std::string FormatN0(int64_t value, const std::string& locale) {
  // Digits of |value| without overflow at INT64_MIN.
  uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  std::string digits = std::to_string(magnitude);
  std::string_view sep = GroupSeparator(locale);
  std::string out = value < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
    out += digits[i];
  }
  return out;
}

}  // namespace sky
