/*
 * Words the report lines for failed checks and script errors, and turns the tally into a summary
 * and exit status.
 */
#include "app/sim/script/Report.h"

namespace sky::script {

std::string FormatFailure(std::string_view file, int line, const Condition& condition, std::string_view actual) {
  std::string out = "FAIL ";
  out += file;
  out += ":" + std::to_string(line) + ": " + condition.text + " (got ";
  out += actual;
  out += ")";
  return out;
}

std::string FormatError(const ScriptError& error) { return "ERROR " + Describe(error); }

std::string Tally::Summary() const {
  return std::to_string(passed) + " passed, " + std::to_string(failed) + " failed";
}

// An error outweighs failed checks: with both, the status is 2.
int Tally::ExitCode() const {
  if (error) return 2;
  return failed > 0 ? 1 : 0;
}

}  // namespace sky::script
