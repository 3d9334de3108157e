// Cursor over one line's words with the checks every command shares; failures throw LineFailure,
// which ParseLine turns into the line's error. Internal to the parser.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/script/Ast.h"
#include "app/script/Lexer.h"

namespace sky::script {

struct LineFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(std::string reason);

// 'word' quoted for messages, cut short if it is long.
std::string Quote(std::string_view word);

bool IsIdentifier(std::string_view text);

class Args {
 public:
  Args(std::string_view line, const std::vector<Word>& words) : line_(line), words_(words) {}

  // How messages name the command ("pref set int") and its usage ("pref set int KEY V").
  void SetCommand(std::string label, std::string usage) {
    label_ = std::move(label);
    usage_ = std::move(usage);
  }
  const std::string& Label() const { return label_; }

  bool More() const { return next_ < words_.size(); }
  size_t Remaining() const { return words_.size() - next_; }
  const Word& Peek() const { return words_[next_]; }
  const Word& Take(std::string_view what);
  void End() const;

  int64_t TakeWhole(std::string_view what, int64_t min);
  double TakeNumber(std::string_view what);
  bool TakeOnOff(std::string_view command);

  // Line text from the start of word `first` to the end of the last word taken.
  std::string SpanFrom(size_t first) const;
  size_t Position() const { return next_; }

 private:
  std::string_view line_;
  const std::vector<Word>& words_;
  size_t next_ = 1;  // word 0 is the command
  std::string label_;
  std::string usage_;
};

Expr ParseExpr(Args& args);
Condition ParseCondition(Args& args);
MemberPath ParseMemberPath(const Word& word, std::string_view command);
ValueWord ToValueWord(const Word& word);

}  // namespace sky::script
