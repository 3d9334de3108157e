/*
 * Checks the spelling of a number by hand before std::from_chars converts it, so the accepted
 * forms are set here and not by the library.
 */
#include "app/script/Number.h"

#include <charconv>
#include <cmath>

namespace sky::script {
namespace {

size_t Digits(std::string_view s, size_t i) {
  size_t n = 0;
  while (i + n < s.size() && s[i + n] >= '0' && s[i + n] <= '9') ++n;
  return n;
}

// -?D+(.D+)?([eE][-+]?D+)? ; sets isWhole when there is neither fraction nor exponent.
bool DecimalShape(std::string_view s, bool& isWhole) {
  size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
  size_t n = Digits(s, i);
  if (n == 0) return false;
  i += n;
  isWhole = true;
  if (i < s.size() && s[i] == '.') {
    // A dot needs digits on both sides: "1." and ".5" are both refused.
    n = Digits(s, i + 1);
    if (n == 0) return false;
    i += 1 + n;
    isWhole = false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    n = Digits(s, i);
    if (n == 0) return false;
    i += n;
    isWhole = false;
  }
  return i == s.size();
}

}  // namespace

std::optional<int64_t> ParseWhole(std::string_view text) {
  bool isWhole = false;
  if (!DecimalShape(text, isWhole) || !isWhole) return std::nullopt;
  int64_t value = 0;
  // Spelling alone does not bound the size: 9223372036854775808 passes the shape test and fails
  // here as out of range.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> ParseNumber(std::string_view text) {
  bool isWhole = false;
  // The shape test comes first because from_chars would also accept "inf" and "nan". Whole numbers
  // are welcome too, so `isWhole` is ignored.
  if (!DecimalShape(text, isWhole)) return std::nullopt;
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace sky::script
