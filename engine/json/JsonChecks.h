// Guards shared by the loaders of our JSON files (scenes, settings).
#pragma once
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace sky {

// The nesting depth of `value`, walked without recursion (a damaged file must not exhaust the
// stack here either); stops counting past `limit`.
inline int JsonDepth(const nlohmann::json& value, int limit) {
  std::vector<std::pair<const nlohmann::json*, int>> todo{{&value, 1}};
  int deepest = 0;
  while (!todo.empty()) {
    auto [j, d] = todo.back();
    todo.pop_back();
    if (!j->is_structured()) continue;
    deepest = std::max(deepest, d);
    if (deepest > limit) return deepest;
    for (const nlohmann::json& child : *j) todo.emplace_back(&child, d + 1);
  }
  return deepest;
}

// nlohmann's message starts "[json.exception.parse_error.101] "; the rest names line and column.
inline std::string JsonErrorText(const nlohmann::json::exception& e) {
  std::string what = e.what();
  size_t end = what.find("] ");
  return end == std::string::npos ? what : what.substr(end + 2);
}

}  // namespace sky
