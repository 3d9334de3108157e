// What the runner prints for checks and errors, the closing summary and the exit status.
#pragma once

#include <string>
#include <string_view>

#include "app/script/Ast.h"
#include "app/script/ScriptError.h"

namespace sky::script {

// "FAIL FILE:LINE: EXPR OP VALUE (got ACTUAL)", the check as written in the file; always one
// line (a line break in ACTUAL shows as \n).
std::string FormatFailure(std::string_view file, int line, const Condition& condition, std::string_view actual);

// "ERROR FILE:LINE: reason", one line like FAIL.
std::string FormatError(const ScriptError& error);

// Checks over all files of a run.
struct Tally {
  int passed = 0;
  int failed = 0;
  bool error = false;  // some line could not run

  void Count(bool checkPassed) { ++(checkPassed ? passed : failed); }
  std::string Summary() const;  // "N passed, M failed"
  int ExitCode() const;         // 2 on an error, else 1 on a failed check, else 0
};

}  // namespace sky::script
