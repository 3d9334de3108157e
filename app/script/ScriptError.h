// Where a scenario line went wrong, printed as FILE:LINE: reason.
#pragma once

#include <string>

namespace sky::script {

struct ScriptError {
  std::string file;
  int line = 0;  // 1-based; 0 when the whole file is at fault (cannot open it)
  std::string reason;
};

// "FILE:LINE: reason", or "FILE: reason" without a line.
std::string Describe(const ScriptError& error);

}  // namespace sky::script
