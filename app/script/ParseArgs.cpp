/*
 * Hands out a line's words one at a time and turns any mismatch into a LineFailure whose message
 * uses the label and usage last given to SetCommand.
 */
#include "app/script/ParseArgs.h"

#include "app/script/Number.h"

namespace sky::script {

void Fail(std::string reason) { throw LineFailure(reason); }

std::string Quote(std::string_view word) {
  constexpr size_t MaxShown = 60;
  if (word.size() <= MaxShown) return "'" + std::string(word) + "'";
  // The cut backs up to the start of a character: if a three-byte one fills bytes 59 to 61, byte
  // 60 is a continuation, so 59 bytes are kept.
  size_t cut = MaxShown;
  while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;  // keep UTF-8 whole
  return "'" + std::string(word.substr(0, cut)) + "...'";
}

// ASCII only, and no leading digit; an empty text is refused before its first character is read.
bool IsIdentifier(std::string_view text) {
  const auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (text.empty() || !alpha(text[0])) return false;
  for (const char c : text) {
    if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

// The reference points into the caller's word vector, so it stays usable after further calls.
const Word& Args::Take(std::string_view what) {
  if (!More()) Fail("missing " + std::string(what) + " (usage: " + usage_ + ")");
  return words_[next_++];
}

void Args::End() const {
  if (More()) Fail("unexpected " + Quote(words_[next_].text) + " (usage: " + usage_ + ")");
}

int64_t Args::TakeWhole(std::string_view what, int64_t min) {
  const Word& word = Take(what);
  const auto value = ParseWhole(word.text);
  if (!value) Fail(Quote(label_) + " needs a whole number, got " + Quote(word.text));
  if (*value < min) {
    Fail(Quote(label_) + " needs a whole number from " + std::to_string(min) + ", got " + Quote(word.text));
  }
  return *value;
}

double Args::TakeNumber(std::string_view what) {
  const Word& word = Take(what);
  const auto value = ParseNumber(word.text);
  if (!value) Fail(Quote(label_) + " needs a number, got " + Quote(word.text));
  return *value;
}

bool Args::TakeOnOff(std::string_view what) {
  const Word& word = Take(what);
  if (word.text == "on") return true;
  if (word.text == "off") return false;
  Fail(Quote(label_) + " needs on or off, got " + Quote(word.text));
}

std::string Args::SpanFrom(size_t first) const {
  // With nothing taken since `first` there is no last word to end at, so the span is empty.
  if (first >= next_) return {};
  const size_t begin = words_[first].begin;
  return std::string(line_.substr(begin, words_[next_ - 1].end - begin));
}

}  // namespace sky::script
