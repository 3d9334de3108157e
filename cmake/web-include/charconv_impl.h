// The floating-point to_chars/from_chars behind the browser build's <charconv>: the shortest
// text that reads back the same (fixed or scientific, whichever is shorter, as the standard
// says), and strtof/strtod with the standard's refusals. Tested natively against the standard
// library (tests/app/web).
#pragma once
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace std {
namespace sky_charconv {

// Writes the shortest text that reads back as v. maxDigits must be enough for any F to survive the
// round trip (9 for float, 17 for double), since the loop keeps its last try even if none matched.
template <class F>
inline to_chars_result Shortest(char* first, char* last, F v, int maxDigits) {
  char out[64];
  size_t n = 0;
  auto put = [&](const char* s, size_t len) {
    std::memcpy(out + n, s, len);
    n += len;
  };
  if (std::isnan(v))
    put("nan", 3);
  else if (std::isinf(v))
    v < 0 ? put("-inf", 4) : put("inf", 3);
  else if (v == 0)
    std::signbit(v) ? put("-0", 2) : put("0", 1);
  else {
    char sci[48];
    // Tries one significant digit, then two, and so on: 0.1 stops at once with "1e-01", 12.5 needs
    // three digits.
    for (int d = 1; d <= maxDigits; ++d) {
      std::snprintf(sci, sizeof sci, "%.*e", d - 1, double(v));
      // A float must also match through strtof, because going by way of double rounds twice and
      // can land on a neighbour.
      if (F(std::strtod(sci, nullptr)) == v && (sizeof(F) == sizeof(double) || std::strtof(sci, nullptr) == v)) break;
    }
    const char* p = sci;
    bool negative = *p == '-';
    if (negative) ++p;
    std::string digits;
    for (; *p && *p != 'e'; ++p)
      if (*p != '.') digits += *p;
    // The exponent is that of the first digit, so 1500 becomes digits "15" with exp 3.
    int exp = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string fixed, scientific;
    if (exp >= 0) {
      // With "15" and exp 3 two zeros are appended, giving "1500"; with "125" and exp 1 the point
      // falls inside, giving "12.5".
      fixed = digits.substr(0, std::min<size_t>(digits.size(), size_t(exp) + 1));
      if (digits.size() > size_t(exp) + 1)
        fixed += "." + digits.substr(size_t(exp) + 1);
      else
        fixed.append(size_t(exp) + 1 - digits.size(), '0');
    } else {
      // For "15" and exp -4 this puts three zeros after the point: "0.00015".
      fixed = "0." + std::string(size_t(-exp - 1), '0') + digits;
    }
    scientific = digits.substr(0, 1);
    if (digits.size() > 1) scientific += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    scientific += e;
    // A tie goes to fixed: 10000 stays as it is, while 100000 becomes "1e+05". The choice is never
    // longer than the scientific form, so it fits in out.
    const std::string& best = scientific.size() < fixed.size() ? scientific : fixed;
    if (negative) put("-", 1);
    put(best.data(), best.size());
  }
  // A buffer that is too small is left unwritten; on success no terminating zero is added.
  if (size_t(last - first) < n) return {last, errc::value_too_large};
  std::memcpy(first, out, n);
  return {first + n, errc()};
}

// Works on a copy because strtof and strtod need a terminating zero, which the caller's range need
// not have. On an error, value keeps its old content.
template <class F>
inline from_chars_result Parse(const char* first, const char* last, F& value) {
  std::string text(first, last);
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+')
    return {first, errc::invalid_argument};
  if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    value = F(0);  // the standard's general format reads only the 0
    return {first + 1, errc()};
  }
  char* end = nullptr;
  // The C functions set errno on failure but do not clear it on success.
  errno = 0;
  F v = sizeof(F) == sizeof(float) ? F(std::strtof(text.c_str(), &end)) : F(std::strtod(text.c_str(), &end));
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* ptr = first + (end - text.c_str());
  if (errno == ERANGE) return {ptr, errc::result_out_of_range};
  value = v;
  return {ptr, errc()};
}

}  // namespace sky_charconv
}  // namespace std
