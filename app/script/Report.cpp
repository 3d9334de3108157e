#include "app/script/Report.h"

namespace sky::script {
namespace {

// Readers take the output line by line: a line break inside a value (the log, a text with \n)
// is shown as the script would write it.
std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

}  // namespace

std::string FormatFailure(std::string_view file, int line, const Condition& condition, std::string_view actual) {
  std::string out = "FAIL ";
  out += file;
  out += ":" + std::to_string(line) + ": " + condition.text + " (got ";
  out += OneLine(actual);
  out += ")";
  return out;
}

std::string FormatError(const ScriptError& error) { return "ERROR " + OneLine(Describe(error)); }

std::string Tally::Summary() const { return std::to_string(passed) + " passed, " + std::to_string(failed) + " failed"; }

int Tally::ExitCode() const {
  if (error) return 2;
  return failed > 0 ? 1 : 0;
}

}  // namespace sky::script
