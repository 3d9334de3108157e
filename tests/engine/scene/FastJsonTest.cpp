// The quick reader must build exactly nlohmann's document (types included) or decline.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/json/FastJson.h"

namespace {

using Json = nlohmann::json;

// Equal values of equal types all the way down; doubles bit for bit.
bool Same(const Json& a, const Json& b, std::string& where) {
  // Types come first because nlohmann's == treats 1 and 1.0 as equal. The comma expression adds
  // the reason to the path, then returns false.
  if (a.type() != b.type()) return where += ": type", false;
  switch (a.type()) {
    case Json::value_t::object: {
      if (a.size() != b.size()) return where += ": size", false;
      // nlohmann's default object keeps its keys sorted, so both sides can be walked in step
      // whatever order the text had.
      for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia.key() != ib.key()) return where += ": key " + ia.key(), false;
        // Each child extends its own copy of the path, which is copied back only on a mismatch;
        // siblings that match leave no trace. A wrong type in the second element of "a" reads
        // "$.a[1]: type".
        std::string inner = where + "." + ia.key();
        if (!Same(*ia, *ib, inner)) return where = inner, false;
      }
      return true;
    }
    case Json::value_t::array: {
      if (a.size() != b.size()) return where += ": size", false;
      for (std::size_t i = 0; i < a.size(); ++i) {
        std::string inner = where + "[" + std::to_string(i) + "]";
        if (!Same(a[i], b[i], inner)) return where = inner, false;
      }
      return true;
    }
    case Json::value_t::number_float: {
      const double x = a.get<double>(), y = b.get<double>();
      // Comparing bytes tells -0.0 from 0.0, which == would call equal, and catches a double that
      // is off in its last bit.
      return std::memcmp(&x, &y, sizeof x) == 0 || (where += ": " + a.dump() + " vs " + b.dump(), false);
    }
    default: return a == b || (where += ": " + a.dump() + " vs " + b.dump(), false);
  }
}

TEST(QuickJson, EveryContentFileReadsAsNlohmannReadsIt) {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(SKY_SOURCE_DIR) + "/content")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The last two arguments let parse throw on bad text and skip comments.
    const Json expected = Json::parse(text.str(), nullptr, true, true);
    Json quick;
    SCOPED_TRACE(entry.path().string());
    // Declining is a failure here, though the reader may do so elsewhere: content files must all
    // take the quick path.
    ASSERT_TRUE(sky::ParseJsonQuickly(text.str(), quick));
    std::string where = "$";
    EXPECT_TRUE(Same(expected, quick, where)) << where;
    ++files;
  }
  EXPECT_GE(files, 20);  // the courses at least
}

// text is a string_view so that a case can hold a NUL byte, with its length given by hand.
struct Case {
  const char* name;
  std::string_view text;
  bool quick;  // false: left to nlohmann (a fault, or what only nlohmann reads)
};

class QuickJsonCase : public ::testing::TestWithParam<Case> {};

TEST_P(QuickJsonCase, ReadsOrDeclines) {
  const Case& c = GetParam();
  Json quick;
  // For a declined text only the return value is checked; what quick holds then is not looked at.
  ASSERT_EQ(sky::ParseJsonQuickly(c.text, quick), c.quick);
  if (!c.quick) return;
  std::string where = "$";
  EXPECT_TRUE(Same(Json::parse(c.text, nullptr, true, true), quick, where)) << where;
}

// The accepted cases are compared with nlohmann's result, so number types count: 7 is unsigned, -7
// signed and 3.0 a float. 18446744073709551615 is the largest unsigned 64-bit value; one more must
// be declined. KeysInAnyOrder must end as a=6, b=4, m=8, z=[5], zz=7, the later value winning for
// each repeated key. The lengths 12 and 9 count the NUL, where a plain literal would end; keep
// them in step with the text.
INSTANTIATE_TEST_SUITE_P(
    Texts, QuickJsonCase,
    ::testing::Values(
        Case{"Numbers", R"([0, -0, 7, -7, 18446744073709551615, -9223372036854775808, 0.5, -1.25e-3, 1E+2, 3.0])",
             true},
        Case{"NearestDouble", "[0.1, 132.72, 2.2250738585072014e-308, 1.7976931348623157e308]", true},
        Case{"Strings", R"({"a": "plain", "b": "q\"b\\s\/n\nt\tr\rb\bf\f", "c": "\u00e9\u2192\u0041", "d": ""})", true},
        Case{"Comments", "// head\n{ /* in */ \"a\" : [1, /* x */ 2] // tail\n}\n/* end */", true},
        Case{"RepeatedKeyKeepsTheLast", R"({"k": 1, "k": [2]})", true},
        Case{"KeysInAnyOrder", R"({"m": 1, "b": 2, "z": 3, "b": 4, "z": [5], "a": 6, "zz": 7, "m": 8})", true},
        Case{"Nesting", R"({"a": {"b": [[], {}, [true, false, null]]}})", true},
        Case{"SurrogatePair", R"(["\ud83d\ude00"])", false}, Case{"RawUtf8", "[\"caf\xc3\xa9\"]", false},
        Case{"IntegerTooBig", "[18446744073709551616]", false}, Case{"Overflow", "[1e400]", false},
        Case{"LeadingZero", "[01]", false}, Case{"BareDot", "[1.]", false}, Case{"TrailingComma", "[1, 2,]", false},
        Case{"TrailingText", "{} x", false}, Case{"Empty", "", false}, Case{"OpenComment", "[1] /* no end", false},
        Case{"NulInABlockComment", std::string_view("/* a\0 */ [1]", 12), false},
        Case{"NulInALineComment", std::string_view("// a\0\n[1]", 9), false},
        Case{"ControlCharacter", "[\"a\tb\"]", false}, Case{"BadEscape", R"(["\x"])", false},
        Case{"Unclosed", R"({"a": [1, 2)", false}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
