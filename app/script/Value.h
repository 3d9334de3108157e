// Runtime values of scenario expressions and how they print.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

namespace sky::script {

struct Absent {  // a missing preference: prints <absent>
  bool operator==(const Absent&) const = default;
};

struct None {  // an empty object handle: prints <none>
  bool operator==(const None&) const = default;
};

// 2 to 4 components. Engine vectors are float; float32 keeps their short printed form (0.1, not
// 0.10000000149011612) and makes comparisons round the other side to float.
struct Vec {
  std::array<double, 4> c{};
  int size = 0;
  bool float32 = false;

  static Vec FromFloats(std::initializer_list<float> components);
  static Vec FromDoubles(std::initializer_list<double> components);
  bool operator==(const Vec&) const = default;
};

// float is kept apart from double for the same reason as Vec::float32.
using Value = std::variant<bool, int64_t, float, double, std::string, Vec, Absent, None>;

// Shortest text that reads back as the same float / double: 0.1f -> "0.1", 25000 -> "25000".
std::string FormatFloat(float value);
std::string FormatDouble(double value);

// true/false, plain decimal integers, short floats, vectors as x,y,z, <absent>, <none>.
std::string Format(const Value& value);

}  // namespace sky::script
