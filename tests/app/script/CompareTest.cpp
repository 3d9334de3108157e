/*
 * Checks the verdicts of script conditions, where an actual value meets an expected word or a
 * second value. The large table calls Compare with a ValueWord, and the word's quoted flag and the
 * actual value's type together decide whether it counts as a number, a vector, a boolean or plain
 * text. The next test passes a Value on the right, as when the expected side comes from a
 * variable. The last runs ValueFromWord, which has no actual value to go by and types a word from
 * its shape. No test leaves state behind for another, so their order is free.
 */
#include <gtest/gtest.h>
#include <limits>

#include "app/script/Compare.h"

namespace sky::script {
namespace {

// One row of the table. The tolerance comes last and has a default, so a row leaves it out unless
// its verdict depends on it.
struct CompareCase {
  const char* name;
  // The C++ type of the initializer matters here: 0.1f and static_cast<double>(0.1f) hold the same
  // number but get opposite verdicts against the word 0.1.
  Value actual;
  CompareOp op;
  // The word's text, then whether it stood in quotes. An integer 3 equals the bare word 3.0 by
  // number, but not the quoted one, because its own text is "3".
  ValueWord expected;
  bool passed;
  double tolerance = DefaultTolerance;
};

// Holds no state; it ties the row type to the parameterized test.
class CompareWordTest : public testing::TestWithParam<CompareCase> {};

// The printed actual value is checked for passing and failing rows alike, so Compare has to fill
// it in whatever the verdict.
TEST_P(CompareWordTest, DecidesAndPrintsActual) {
  const CompareCase& c = GetParam();
  const CompareResult r = Compare(c.actual, c.op, c.expected, c.tolerance);
  EXPECT_EQ(r.passed, c.passed) << Format(c.actual) << " " << OpText(c.op) << " " << c.expected.text;
  EXPECT_EQ(r.actual, Format(c.actual));
}

// NaN is unequal to everything, itself included, and has no order. Hence != is the one operator in
// the table that passes for it; ~= fails even with a tolerance of 1e9, since the difference is NaN
// too.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// 9007199254740993 is 2^53 + 1, which a double rounds to 9007199254740992, so BigIntsExact fails
// if two integers are compared as doubles. NearDefault and NearDefaultEdgeOut differ from 1 by
// about 0.0004 and 0.002, so DefaultTolerance must lie between those. Ordering fails for vectors
// and absent values, even with <absent> on both sides. A text value stays text: "5" is not equal
// to the word 5.0. The lambda turns the row name into the test's suffix, so names must be unique
// and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareWordTest,
    testing::Values(
        // numbers, int and float mixed
        CompareCase{"IntEqual", int64_t{3}, CompareOp::Equal, {"3", false}, true},
        CompareCase{"IntEqualsFloatWord", int64_t{3}, CompareOp::Equal, {"3.0", false}, true},
        CompareCase{"DoubleEqualsIntWord", 3.0, CompareOp::Equal, {"3", false}, true},
        CompareCase{"IntLess", int64_t{2}, CompareOp::Less, {"10", false}, true},  // "10" < "2" as text
        CompareCase{"IntNotGreater", int64_t{2}, CompareOp::Greater, {"10", false}, false},
        CompareCase{"IntLessEqual", int64_t{10}, CompareOp::LessEqual, {"10", false}, true},
        CompareCase{"FloatGreaterEqual", 0.5f, CompareOp::GreaterEqual, {"0.5", false}, true},
        CompareCase{"IntVsFraction", int64_t{3}, CompareOp::Less, {"3.5", false}, true},
        CompareCase{"BigIntsExact", int64_t{9007199254740993}, CompareOp::NotEqual, {"9007199254740992", false}, true},
        CompareCase{"FloatTenthEqualsWord", 0.1f, CompareOp::Equal, {"0.1", false}, true},
        CompareCase{"DoubleTenthFromFloatDiffers", static_cast<double>(0.1f), CompareOp::Equal, {"0.1", false}, false},
        CompareCase{"NegativeZeroEqualsZero", -0.0, CompareOp::Equal, {"0", false}, true},
        CompareCase{"NaNNeverEqual", NaN, CompareOp::Equal, {"0", false}, false},
        CompareCase{"NaNNotEqual", NaN, CompareOp::NotEqual, {"0", false}, true},
        CompareCase{"NaNNotLess", NaN, CompareOp::Less, {"0", false}, false},
        CompareCase{"QuotedNumberIsText", int64_t{3}, CompareOp::Equal, {"3.0", true}, false},
        // ~= with tolerance
        CompareCase{"NearDefault", 1.0004, CompareOp::Near, {"1", false}, true},
        CompareCase{"NearDefaultEdgeOut", 1.002, CompareOp::Near, {"1", false}, false},
        CompareCase{"NearWide", 1.4, CompareOp::Near, {"1", false}, true, 0.5},
        CompareCase{"NearZeroTolerance", 1.0, CompareOp::Near, {"1", false}, true, 0.0},
        CompareCase{"NearInt", int64_t{5}, CompareOp::Near, {"5.0005", false}, true},
        CompareCase{"NearVec", Vec::FromFloats({1.0f, 2.0f, 3.0f}), CompareOp::Near, {"1.0004,2,2.9996", false}, true},
        CompareCase{"NearVecOneOff", Vec::FromFloats({1.0f, 2.0f, 3.0f}), CompareOp::Near, {"1,2,3.1", false}, false},
        CompareCase{"NearVecSizeDiffers", Vec::FromFloats({1.0f, 2.0f, 3.0f}), CompareOp::Near, {"1,2", false}, false},
        CompareCase{"NearText", std::string("abc"), CompareOp::Near, {"1", false}, false},
        CompareCase{"NearNaN", NaN, CompareOp::Near, {"0", false}, false, 1e9},
        CompareCase{"NearAbsent", Absent{}, CompareOp::Near, {"0", false}, false},
        // vectors
        CompareCase{"VecEqual", Vec::FromFloats({0.1f, 2.0f, 3.0f}), CompareOp::Equal, {"0.1,2,3", false}, true},
        CompareCase{"VecNotEqual", Vec::FromFloats({0.1f, 2.0f, 3.0f}), CompareOp::NotEqual, {"0.1,2,4", false}, true},
        CompareCase{"VecNoOrder", Vec::FromFloats({1.0f, 2.0f}), CompareOp::Less, {"3,4", false}, false},
        CompareCase{"VecAsQuotedText", Vec::FromFloats({1.0f, 2.0f, 3.0f}), CompareOp::Equal, {"1,2,3", true}, true},
        CompareCase{"VecContains", Vec::FromFloats({1.5f, 2.0f, 3.0f}), CompareOp::Contains, {"1.5,", false}, true},
        // booleans
        CompareCase{"TrueEqualsTrue", true, CompareOp::Equal, {"true", false}, true},
        CompareCase{"FalseNotTrue", false, CompareOp::Equal, {"true", false}, false},
        CompareCase{"BoolNotOne", true, CompareOp::Equal, {"1", false}, false},
        CompareCase{"BoolNotEqual", false, CompareOp::NotEqual, {"true", false}, true},
        // text
        CompareCase{"TextEqual", std::string("25,000"), CompareOp::Equal, {"25,000", false}, true},
        CompareCase{"TextKeepsWrittenDigits", std::string("1.50"), CompareOp::Equal, {"1.50", false}, true},
        CompareCase{"TextNumberIsText", std::string("5"), CompareOp::Equal, {"5.0", false}, false},
        CompareCase{"TextOrder", std::string("apple"), CompareOp::Less, {"banana", false}, true},
        CompareCase{"TextCaseSensitive", std::string("Play"), CompareOp::Equal, {"play", false}, false},
        CompareCase{"EmptyText", std::string(), CompareOp::Equal, {"", true}, true},
        CompareCase{"Contains", std::string("Level 3 started"), CompareOp::Contains, {"Level 3", true}, true},
        CompareCase{"ContainsCaseSensitive", std::string("Level 3"), CompareOp::Contains, {"level", false}, false},
        CompareCase{"NotContains", std::string("a,b,c"), CompareOp::NotContains, {"d", false}, true},
        CompareCase{"NotContainsFails", std::string("a,b,c"), CompareOp::NotContains, {"b,c", false}, false},
        CompareCase{"ContainsOnNumber", int64_t{25000}, CompareOp::Contains, {"500", false}, true},
        CompareCase{"ContainsWrittenForm", 1.5, CompareOp::Contains, {"1.50", false}, false},
        CompareCase{"ContainsEmpty", std::string("x"), CompareOp::Contains, {"", true}, true},
        // absent and none
        CompareCase{"AbsentEqualsAbsent", Absent{}, CompareOp::Equal, {"<absent>", false}, true},
        CompareCase{"AbsentNotZero", Absent{}, CompareOp::Equal, {"0", false}, false},
        CompareCase{"AbsentNotEqualZero", Absent{}, CompareOp::NotEqual, {"0", false}, true},
        CompareCase{"AbsentNoOrder", Absent{}, CompareOp::Less, {"5", false}, false},
        CompareCase{"AbsentNoOrderEither", Absent{}, CompareOp::GreaterEqual, {"<absent>", false}, false},
        CompareCase{"IntNotAbsent", int64_t{0}, CompareOp::Equal, {"<absent>", false}, false},
        CompareCase{"NoneEqualsNone", None{}, CompareOp::Equal, {"<none>", false}, true},
        CompareCase{"PathNotNone", std::string("Canvas/Popup"), CompareOp::NotEqual, {"<none>", false}, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CompareValue, VariableHoldingValue) {
  EXPECT_TRUE(Compare(int64_t{250}, CompareOp::Greater, Value{int64_t{100}}).passed);
  EXPECT_TRUE(Compare(int64_t{3}, CompareOp::Equal, Value{3.0}).passed);
  // Widened to double, 0.1f is about 0.10000000149, which is not 0.1, so a plain comparison as
  // doubles would fail here.
  EXPECT_TRUE(Compare(0.1f, CompareOp::Equal, Value{0.1}).passed);
  EXPECT_TRUE(Compare(std::string("Garage"), CompareOp::Equal, Value{std::string("Garage")}).passed);
  EXPECT_TRUE(Compare(Vec::FromFloats({1, 2, 3}), CompareOp::Equal, Value{Vec::FromFloats({1, 2, 3})}).passed);
  // The last components differ by about 0.2, inside the 0.5 passed in but far outside the default
  // tolerance.
  EXPECT_TRUE(Compare(Vec::FromFloats({1, 2, 3}), CompareOp::Near, Value{Vec::FromFloats({1, 2, 3.2f})}, 0.5).passed);
  // An absent value is not zero: it equals another absent value and nothing that was really read.
  EXPECT_FALSE(Compare(Absent{}, CompareOp::Equal, Value{int64_t{0}}).passed);
  EXPECT_TRUE(Compare(Absent{}, CompareOp::Equal, Value{Absent{}}).passed);
  // text and a number that prints the same are still equal as text
  EXPECT_TRUE(Compare(std::string("5"), CompareOp::Equal, Value{int64_t{5}}).passed);
}

// The word carries its quoted flag because the same text gives two results: a bare true is a
// boolean, a quoted one is text.
struct WordValueCase {
  ValueWord word;
  Value value;
};

TEST(ValueFromWord, ReadsUnquotedWordsByShape) {
  // Two or three numbers joined by commas make a vector, so a bare 25,000 becomes (25, 0). Five
  // numbers, a trailing comma or a hexadecimal form leave the word as text.
  const WordValueCase cases[] = {
      {{"true", false}, true},
      {{"false", false}, false},
      {{"true", true}, std::string("true")},
      {{"-3", false}, int64_t{-3}},
      {{"1e-3", false}, 1e-3},
      {{"0.5", false}, 0.5},
      {{"1,2,3", false}, Vec::FromDoubles({1, 2, 3})},
      {{"1,2,3,4,5", false}, std::string("1,2,3,4,5")},
      {{"1,", false}, std::string("1,")},
      {{"25,000", false}, Vec::FromDoubles({25, 0})},
      {{"0x10", false}, std::string("0x10")},
      {{"<absent>", false}, Absent{}},
      {{"<none>", false}, None{}},
      {{"Garage", false}, std::string("Garage")},
  };
  // Uses the == of Value instead of Compare, so no tolerance can hide a wrongly read number.
  for (const auto& c : cases) {
    EXPECT_TRUE(ValueFromWord(c.word) == c.value) << c.word.text << (c.word.quoted ? " (quoted)" : "");
  }
}

}  // namespace
}  // namespace sky::script
