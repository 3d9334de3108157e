// A quicker reader of our content files into the same nlohmann::json document nlohmann's own
// parser builds (comments allowed): a course's file is read while its loading screen shows.
//
// It takes the plain common case only: ASCII text with the escapes our files use. Anything else,
// and every fault, returns false so the caller parses with nlohmann, which gives the message.
#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

namespace sky {

bool ParseJsonQuickly(std::string_view text, nlohmann::json& out);

}  // namespace sky
