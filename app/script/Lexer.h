// Splits scenario text into lines and words; knows quotes, escapes and comments, nothing more.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sky::script {

struct Word {
  std::string text;     // unescaped
  bool quoted = false;  // written in double quotes
  size_t begin = 0;     // byte span in the line, quotes included
  size_t end = 0;
};

struct SourceLine {
  int number = 0;         // 1-based
  std::string_view text;  // without the line break (and its CR)
};

// Lines of a file, numbered from 1; a UTF-8 byte-order mark and CRLF endings are tolerated.
std::vector<SourceLine> SplitLines(std::string_view text);

// Words of one line, comment dropped. Returns false with a reason on a broken quote or escape,
// or on bytes that are not UTF-8.
bool LexLine(std::string_view line, std::vector<Word>& words, std::string& error);

}  // namespace sky::script
