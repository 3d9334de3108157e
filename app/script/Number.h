// Numbers as scenarios write them: decimal only (-3, 0.5, 1e-3); no hex, no nan, no leading '+'.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace sky::script {

// A decimal integer that fits in 64 bits.
std::optional<int64_t> ParseWhole(std::string_view text);

// A decimal integer or float within the range of a double (1e999 and 1e-999 are refused).
std::optional<double> ParseNumber(std::string_view text);

}  // namespace sky::script
