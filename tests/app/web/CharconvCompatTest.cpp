// The browser build's floating-point to_chars/from_chars, compiled here beside the native ones:
// the same text out and the same values in, for the numbers the game writes and reads.
#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <system_error>

#include "cmake/web-include/charconv_impl.h"

namespace {

// Checks a hand-supplied float formatter and parser against the standard library, whose results on
// the build machine are the expected values. Two helpers turn a number into text, one by each
// route, and the first test compares the strings. The second test gives both parsers the same
// range and compares error code, characters consumed and, on success, the value.
template <class F>
std::string Native(F v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

template <class F>
std::string Compat(F v) {
  char buf[64];
  // 9 and 17 significant digits are enough to bring any float or double back unchanged. The string
  // ends at r.ptr because no terminator is relied on.
  auto r = std::sky_charconv::Shortest(buf, buf + sizeof buf, v, sizeof(F) == 4 ? 9 : 17);
  return std::string(buf, r.ptr);
}

TEST(CharconvCompat, ShortestTextAsTheStandardLibraryWritesIt) {
  // Plain to_chars picks the shorter of fixed and scientific: 100 stays "100", but 0.0001 becomes
  // "1e-04". The last double is 2^53 + 1, which rounds to 9007199254740992 before either side sees
  // it.
  const double doubles[] = {0.1,
                            1.0 / 3,
                            100,
                            1e21,
                            1e22,
                            123456789012345680.0,
                            0.0001,
                            0.00001,
                            1e-7,
                            2.5e-300,
                            -0.0,
                            0.0,
                            57.2,
                            311.9,
                            -6.02059991327962,
                            1.7976931348623157e308,
                            5e-324,
                            16.666667,
                            123.456,
                            1e15,
                            1e16,
                            1e17,
                            4.35,
                            9007199254740993.0};
  for (double d : doubles) EXPECT_EQ(Compat(d), Native(d)) << d;
  const float floats[] = {0.1f,       1.0f / 3,      100.f,      1e21f, 0.0001f, 1e-5f,
                          -6.0206f,   3.4028235e38f, 1e-45f,     57.2f, 0.5f,    16777216.f,
                          16777218.f, 1234567.f,     12345678.f, 1e10f, 0.3f};
  for (float f : floats) EXPECT_EQ(Compat(f), Native(f)) << f;
}

TEST(CharconvCompat, ReadsWhatTheStandardLibraryReads) {
  // from_chars takes no leading plus or space, stops after 3 characters of "1.5x", and reads only
  // the "0" of "0x1p3".
  const char* texts[] = {"0.5", "-12.25", "1e3", "3.4028235e38", "nan",  "inf",   "0x1p3",
                         "+1",  " 1",     "",    "abc",          "1.5x", "1e999", "-0"};
  for (const char* t : texts) {
    std::string s(t);
    // No text here reads as -7, so a success that stores nothing shows up below.
    float want = -7, got = -7;
    auto a = std::from_chars(s.data(), s.data() + s.size(), want);
    auto b = std::sky_charconv::Parse(s.data(), s.data() + s.size(), got);
    EXPECT_EQ(b.ec, a.ec) << "'" << t << "'";
    EXPECT_EQ(b.ptr - s.data(), a.ptr - s.data()) << "'" << t << "'";
    // A failed from_chars leaves its output untouched, and NaN never equals itself, so neither
    // case compares values.
    if (a.ec == std::errc() && !std::isnan(want)) {
      EXPECT_EQ(got, want) << "'" << t << "'";
    }
  }
}

}  // namespace
