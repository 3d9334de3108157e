// Scenario text -> typed commands. A file parses up to its first bad line; the runner runs the
// good prefix, then reports the error, which ends that file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/script/Ast.h"
#include "app/script/ScriptError.h"

namespace sky::script {

struct LineResult {
  std::optional<Command> command;  // empty for blank and comment-only lines
  std::string error;               // reason, without FILE:LINE; empty when the line is fine

  bool Ok() const { return error.empty(); }
};

// One line (no line break) with its 1-based number.
LineResult ParseLine(std::string_view line, int number);

struct Script {
  std::string file;
  std::vector<Command> commands;     // every command before the first bad line
  std::optional<ScriptError> error;  // the first bad line, if any
};

Script ParseScript(std::string_view text, std::string file);

// Reads and parses a file; a file that cannot be read is an error without a line.
Script LoadScript(const std::string& path);

}  // namespace sky::script
