/*
 * Decides whether an operator holds between two values, working from both the values and their
 * printed text. Each Compare overload prints the actual value and hands both sides to Passes,
 * which tries the substring operators first, then tolerance, then numbers, then vectors, and falls
 * back to text. Numeric and text orderings both end as a std::partial_ordering, which OrderPasses
 * turns into a verdict. An expected word first gets its type from ValueFromWord, while its
 * spelling is kept for the text checks.
 */
#include "app/script/Compare.h"

#include <cmath>
#include <compare>
#include <optional>
#include <vector>

#include "app/script/Number.h"

namespace sky::script {
namespace {

enum class NumKind { NotNumber, Int, F32, F64 };

NumKind KindOf(const Value& v) {
  if (std::holds_alternative<int64_t>(v)) return NumKind::Int;
  if (std::holds_alternative<float>(v)) return NumKind::F32;
  if (std::holds_alternative<double>(v)) return NumKind::F64;
  return NumKind::NotNumber;
}

long double Wide(const Value& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<long double>(*i);
  if (const auto* f = std::get_if<float>(&v)) return *f;
  return std::get<double>(v);
}

// long double holds every int64 exactly, so int-vs-float needs no special case.
std::partial_ordering OrderNumbers(long double a, long double b, bool float32) {
  // Both sides drop to float so that a stored 0.1f equals a written 0.1; widened, the first is
  // about 0.10000000149. The same rounding makes the integer 16777217 equal to 16777216.0f.
  if (float32) return static_cast<float>(a) <=> static_cast<float>(b);
  return a <=> b;
}

std::partial_ordering OrderNumbers(const Value& a, const Value& b) {
  const NumKind ka = KindOf(a), kb = KindOf(b);
  // Two integers are compared as integers, so neighbours near the int64 limits stay distinct.
  if (ka == NumKind::Int && kb == NumKind::Int) return std::get<int64_t>(a) <=> std::get<int64_t>(b);
  return OrderNumbers(Wide(a), Wide(b), ka == NumKind::F32 || kb == NumKind::F32);
}

bool Near(long double a, long double b, double tolerance) { return std::fabs(static_cast<double>(a - b)) <= tolerance; }

// A NaN operand gives an unordered result, and for that only NotEqual passes. Contains,
// NotContains and Near are settled in Passes before this is called.
bool OrderPasses(CompareOp op, std::partial_ordering order) {
  switch (op) {
    case CompareOp::Equal: return order == 0;
    case CompareOp::NotEqual: return order != 0;
    case CompareOp::Less: return order < 0;
    case CompareOp::LessEqual: return order <= 0;
    case CompareOp::Greater: return order > 0;
    case CompareOp::GreaterEqual: return order >= 0;
    default: return false;
  }
}

bool CompareVecs(const Vec& a, const Vec& b, CompareOp op, double tolerance) {
  // Different sizes skip the loop, so 1,2 against 1,2,0 is unequal and also fails Near.
  bool same = a.size == b.size;
  for (int i = 0; same && i < a.size; ++i) {
    const auto k = static_cast<size_t>(i);
    same = op == CompareOp::Near ? Near(a.c[k], b.c[k], tolerance)
                                 : OrderNumbers(a.c[k], b.c[k], a.float32 || b.float32) == 0;
  }
  if (op == CompareOp::Equal || op == CompareOp::Near) return same;
  if (op == CompareOp::NotEqual) return !same;
  return false;  // vectors have no order
}

bool Unordered(const Value& v) {
  return std::holds_alternative<Absent>(v) || std::holds_alternative<None>(v) || std::holds_alternative<Vec>(v);
}

// `expectedText` is the value as written, so "1.50" is looked for as 1.50, not 1.5.
bool Passes(const Value& actual, const std::string& actualText, CompareOp op, const Value& expected,
            const std::string& expectedText, double tolerance) {
  if (op == CompareOp::Contains) return actualText.find(expectedText) != std::string::npos;
  if (op == CompareOp::NotContains) return actualText.find(expectedText) == std::string::npos;
  const bool numbers = KindOf(actual) != NumKind::NotNumber && KindOf(expected) != NumKind::NotNumber;
  const auto* va = std::get_if<Vec>(&actual);
  const auto* vb = std::get_if<Vec>(&expected);
  if (op == CompareOp::Near) {
    if (numbers) return Near(Wide(actual), Wide(expected), tolerance);
    return va != nullptr && vb != nullptr && CompareVecs(*va, *vb, op, tolerance);
  }
  if (numbers) return OrderPasses(op, OrderNumbers(actual, expected));
  if (va != nullptr && vb != nullptr) return CompareVecs(*va, *vb, op, tolerance);
  // What gets here is text, or two values of different types. Equality may still match by printed
  // form, but an ordering against something without one has to fail rather than compare its text.
  const bool ordering = op != CompareOp::Equal && op != CompareOp::NotEqual;
  if (ordering && (Unordered(actual) || Unordered(expected))) return false;
  // Characters decide here, not magnitude: the integer 10 against a quoted "9" is text, and counts
  // as less because '1' sorts before '9'.
  return OrderPasses(op, actualText.compare(expectedText) <=> 0);
}

std::optional<Vec> VecFromText(std::string_view text) {
  Vec v;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    // A doubled or trailing comma leaves an empty piece, which ParseNumber refuses, so 1,,2 and
    // 1,2, stay text.
    const auto x = ParseNumber(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    // The size is tested before the write, so a fifth component is refused instead of landing past
    // the fourth slot.
    if (!x || v.size == 4) return std::nullopt;
    v.c[static_cast<size_t>(v.size++)] = *x;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (v.size < 2) return std::nullopt;
  return v;
}

}  // namespace

Value ValueFromWord(const ValueWord& word) {
  const std::string& t = word.text;
  if (word.quoted) return t;
  if (t == "true") return true;
  if (t == "false") return false;
  if (t == "<absent>") return Absent{};
  if (t == "<none>") return None{};
  // Whole numbers go first: 7 becomes an int64, while 7.0 and an integer too big for 64 bits
  // become doubles.
  if (const auto i = ParseWhole(t)) return *i;
  if (const auto d = ParseNumber(t)) return *d;
  if (const auto v = VecFromText(t)) return *v;
  return t;
}

CompareResult Compare(const Value& actual, CompareOp op, const ValueWord& expected, double tolerance) {
  CompareResult result;
  result.actual = Format(actual);
  result.passed = Passes(actual, result.actual, op, ValueFromWord(expected), expected.text, tolerance);
  return result;
}

CompareResult Compare(const Value& actual, CompareOp op, const Value& expected, double tolerance) {
  CompareResult result;
  result.actual = Format(actual);
  // A held value has no spelling from the script, so its printed form stands in as the expected
  // text.
  result.passed = Passes(actual, result.actual, op, expected, Format(expected), tolerance);
  return result;
}

}  // namespace sky::script
