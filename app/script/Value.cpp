/*
 * Builds vector values and turns every kind of scenario value into text. Format visits the
 * variant, and both single numbers and vector components go through ShortestText, so a number
 * prints the same alone or inside a vector.
 */
#include "app/script/Value.h"

#include <charconv>

namespace sky::script {
namespace {

template <typename T>
std::string ShortestText(T value) {
  // The shortest form of a double takes at most 24 characters, so 64 is ample. to_chars writes no
  // terminator, hence the end taken from result.ptr.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

template <typename T>
Vec MakeVec(std::initializer_list<T> components, bool float32) {
  Vec v;
  v.float32 = float32;
  for (const T x : components) {
    // Components past the fourth are dropped, since c holds four; unused ones stay 0, which keeps
    // the defaulted comparison exact.
    if (v.size == 4) break;
    v.c[static_cast<size_t>(v.size++)] = static_cast<double>(x);
  }
  return v;
}

}  // namespace

Vec Vec::FromFloats(std::initializer_list<float> components) { return MakeVec(components, true); }

Vec Vec::FromDoubles(std::initializer_list<double> components) { return MakeVec(components, false); }

std::string FormatFloat(float value) { return ShortestText(value); }

std::string FormatDouble(double value) { return ShortestText(value); }

std::string Format(const Value& value) {
  struct Printer {
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int64_t i) const { return std::to_string(i); }
    std::string operator()(float f) const { return FormatFloat(f); }
    std::string operator()(double d) const { return FormatDouble(d); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const Vec& v) const {
      std::string out;
      for (int i = 0; i < v.size; ++i) {
        const double x = v.c[static_cast<size_t>(i)];
        if (i > 0) out += ',';
        // Narrowing loses nothing here, because FromFloats widened these from float.
        out += v.float32 ? FormatFloat(static_cast<float>(x)) : FormatDouble(x);
      }
      return out;
    }
    std::string operator()(Absent) const { return "<absent>"; }
    std::string operator()(None) const { return "<none>"; }
  };
  return std::visit(Printer{}, value);
}

}  // namespace sky::script
