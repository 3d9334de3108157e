/*
 * Builds an error's one-line text, dropping the number when line is zero or below.
 */
#include "app/script/ScriptError.h"

namespace sky::script {

std::string Describe(const ScriptError& error) {
  std::string out = error.file;
  if (error.line > 0) out += ":" + std::to_string(error.line);
  out += ": ";
  out += error.reason;
  return out;
}

}  // namespace sky::script
