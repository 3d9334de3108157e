/*
 * Checks how values are turned into text: the shortest digits that still read back as the same
 * number. A table fixes the exact text for each kind of value, and a second test parses printed
 * numbers again.
 */
#include <charconv>
#include <gtest/gtest.h>
#include <limits>

#include "app/script/Value.h"

namespace sky::script {
namespace {

struct FormatCase {
  const char* name;
  Value value;
  std::string text;
};

class FormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, PrintsShortestForm) { EXPECT_EQ(Format(GetParam().value), GetParam().text); }

// Width matters: 0.1f prints as 0.1, but widened to double it becomes 0.10000000149011612.
// Negative zero keeps its sign. The names become test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatTest,
    testing::Values(FormatCase{"True", true, "true"}, FormatCase{"False", false, "false"},
                    FormatCase{"Int", int64_t{25000}, "25000"}, FormatCase{"NegativeInt", int64_t{-3}, "-3"},
                    FormatCase{"IntMin", std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
                    FormatCase{"FloatTenth", 0.1f, "0.1"}, FormatCase{"DoubleTenth", 0.1, "0.1"},
                    FormatCase{"FloatTenthAsDouble", static_cast<double>(0.1f), "0.10000000149011612"},
                    FormatCase{"Milli", 1e-3, "0.001"}, FormatCase{"WholeFloat", 25000.0f, "25000"},
                    FormatCase{"WholeDouble", 25000.0, "25000"}, FormatCase{"NegativeZero", -0.0, "-0"},
                    FormatCase{"NegativeZeroFloat", -0.0f, "-0"}, FormatCase{"Third", 1.0f / 3.0f, "0.33333334"},
                    FormatCase{"Big", 1e22, "1e+22"}, FormatCase{"Text", std::string("Level 3"), "Level 3"},
                    FormatCase{"EmptyText", std::string(), ""},
                    FormatCase{"Vec3Float", Vec::FromFloats({0.1f, -2.0f, 25000.0f}), "0.1,-2,25000"},
                    FormatCase{"Quaternion", Vec::FromFloats({0, 0, 0, 1}), "0,0,0,1"},
                    FormatCase{"Vec2Double", Vec::FromDoubles({0.5, 1e-3}), "0.5,0.001"},
                    FormatCase{"Absent", Absent{}, "<absent>"}, FormatCase{"None", None{}, "<none>"}),
    [](const auto& p) { return std::string(p.param.name); });

template <typename T>
T ReadBack(const std::string& text) {
  // Stays zero if parsing fails, which no listed number equals, so unreadable text fails the
  // comparison.
  T value{};
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

TEST(Format, FloatsReadBackExactly) {
  // The extremes are where too few digits would show first: the largest float and the smallest
  // denormal.
  for (const float f : {0.1f, 1.0f / 3.0f, 123456.79f, 1e-30f, std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::denorm_min()}) {
    EXPECT_EQ(ReadBack<float>(FormatFloat(f)), f) << FormatFloat(f);
  }
  // 5e-324 is the smallest positive double.
  for (const double d : {0.1, 1.0 / 3.0, 1e300, 5e-324}) {
    EXPECT_EQ(ReadBack<double>(FormatDouble(d)), d) << FormatDouble(d);
  }
}

// Surplus components are dropped, not refused: of five given, the fifth is gone.
TEST(Vec, KeepsAtMostFourComponents) {
  const Vec v = Vec::FromDoubles({1, 2, 3, 4, 5});
  EXPECT_EQ(v.size, 4);
  EXPECT_EQ(Format(v), "1,2,3,4");
}

}  // namespace
}  // namespace sky::script
