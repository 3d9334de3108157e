/*
 * Cuts script text into numbered lines and each line into words with their byte spans. SplitLines
 * returns views into its input, so that text must outlive them, and LexLine then works on one line
 * at a time. LexLine checks the whole line as UTF-8 first, so that the word loops can go byte by
 * byte. Quoted words go through LexQuoted, which moves the shared index past the closing quote.
 */
#include "app/script/Lexer.h"

namespace sky::script {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Length of the UTF-8 sequence at i, or 0 if it is malformed (overlong, surrogate, > U+10FFFF).
size_t Utf8Length(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  size_t n = 0;
  // Bounds for the second byte only; later bytes use the full 80 to BF. The narrowed cases refuse
  // encodings that have the right form but no valid code point: ED A0 80 would be the surrogate
  // U+D800, and A0 is above the limit 9F.
  unsigned lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k) {
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  }
  return n;
}

bool ValidUtf8(std::string_view s, size_t& badAt) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = Utf8Length(s, i);
    if (n == 0) {
      badAt = i;
      return false;
    }
    i += n;
  }
  return true;
}

// Reads a quoted word starting at the opening quote; i ends past the closing quote.
bool LexQuoted(std::string_view line, size_t& i, std::string& text, std::string& error) {
  ++i;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '"') {
      ++i;
      return true;
    }
    if (c != '\\') {
      text += c;
      ++i;
      continue;
    }
    // A backslash at the end of the line has nothing to escape, so it is reported as an
    // unterminated quote.
    if (i + 1 >= line.size()) break;
    const char e = line[i + 1];
    if (e == '"' || e == '\\') {
      text += e;
    } else if (e == 'n') {
      text += '\n';
    } else {
      // Copies the whole character after the backslash, so the message does not end in half a
      // UTF-8 sequence.
      const size_t n = Utf8Length(line, i + 1);
      error = "unknown escape '\\" + std::string(line.substr(i + 1, n == 0 ? 1 : n)) +
              "' in a quoted word (use \\\", \\\\ or \\n)";
      return false;
    }
    i += 2;
  }
  error = "unterminated quote";
  return false;
}

}  // namespace

std::vector<SourceLine> SplitLines(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<SourceLine> lines;
  int number = 0;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back({++number, line});
    // A final line break does not start another line: "a\n" is one line, "a\n\n" is two.
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

bool LexLine(std::string_view line, std::vector<Word>& words, std::string& error) {
  words.clear();
  size_t badAt = 0;
  if (!ValidUtf8(line, badAt)) {
    error = "not valid UTF-8 at column " + std::to_string(badAt + 1);
    return false;
  }
  size_t i = 0;
  while (i < line.size()) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    Word word;
    word.begin = i;
    if (line[i] == '"') {
      word.quoted = true;
      if (!LexQuoted(line, i, word.text, error)) return false;
      // `"a"b` is refused, but `"a"#note` is accepted because the comment ends the word.
      if (i < line.size() && !IsBlank(line[i]) && line[i] != '#') {
        error = "a quoted word must be followed by a space";
        return false;
      }
    } else {
      // A '#' ends a bare word even without a space before it: a#b is the word a and a comment.
      // Text containing '#' has to be quoted.
      while (i < line.size() && !IsBlank(line[i]) && line[i] != '#') {
        if (line[i] == '"') {
          error = "a quote inside the word '" + std::string(line.substr(word.begin, i - word.begin)) +
                  "' (quote the whole word)";
          return false;
        }
        word.text += line[i++];
      }
    }
    word.end = i;
    words.push_back(std::move(word));
  }
  return true;
}

}  // namespace sky::script
