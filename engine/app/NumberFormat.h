// Whole numbers with the digit grouping of a locale, as the "n0" format writes them.
#pragma once
#include <cstdint>
#include <string>

namespace sky {

// 25000 -> "25,000" (en-US), "25.000" (de-DE), "25 000" (fr-FR, narrow no-break space).
// A locale we don't know groups as en-US does.
std::string FormatN0(int64_t value, const std::string& locale);

}  // namespace sky
