// libFuzzer target: arbitrary bytes through the scenario lexer and parser, and every parsed check
// through the comparison, must never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/script/Compare.h"
#include "app/script/Parser.h"
#include "app/script/Report.h"

using namespace sky::script;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Script script = ParseScript(text, "fuzz.scn");
  if (script.error) (void)FormatError(*script.error);
  const Value samples[] = {true,     int64_t{-3}, 0.1f, 1e-3, std::string("Level 3"), Vec::FromFloats({1, 2, 3}),
                           Absent{}, None{}};
  for (const Command& command : script.commands) {
    const Condition* condition = nullptr;
    if (const auto* e = std::get_if<ExpectCmd>(&command.body)) condition = &e->condition;
    if (const auto* w = std::get_if<WaitUntilCmd>(&command.body)) condition = &w->condition;
    if (condition == nullptr) continue;
    // The check text is a span of its own line, or FAIL lines would quote something else.
    if (command.source.find(condition->text) == std::string::npos) __builtin_trap();
    for (const Value& actual : samples) {
      const CompareResult r = Compare(actual, condition->op, condition->value, condition->tolerance);
      (void)FormatFailure(script.file, command.line, *condition, r.actual);
      (void)Compare(actual, condition->op, ValueFromWord(condition->value), condition->tolerance);
    }
  }
  return 0;
}
