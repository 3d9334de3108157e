/*
 * Checks the two steps that turn script text into words: SplitLines cuts the text into numbered
 * lines, and LexLine cuts one line into words that remember whether they were quoted and where
 * they stood. LexLine reports a bad line by returning false and filling in an error text. The
 * parser tests in this directory build on these rules for quotes, comments and columns.
 */
#include <gtest/gtest.h>

#include "app/script/Lexer.h"

namespace sky::script {
namespace {

struct LexCase {
  const char* name;
  std::string line;
  std::vector<std::pair<std::string, bool>> words;  // text, quoted
  // A non-empty error also selects the failure branch of the test, so the words of such a row are
  // not looked at.
  std::string error;                                // empty when the line lexes
};

class LexLineTest : public testing::TestWithParam<LexCase> {};

TEST_P(LexLineTest, SplitsWords) {
  const LexCase& c = GetParam();
  std::vector<Word> words;
  std::string error;
  const bool ok = LexLine(c.line, words, error);
  // What LexLine leaves in words after a failure is not checked, so nothing should rely on it.
  if (!c.error.empty()) {
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, c.error);
    return;
  }
  ASSERT_TRUE(ok) << error;
  std::vector<std::pair<std::string, bool>> got;
  for (const Word& w : words) got.emplace_back(w.text, w.quoted);
  EXPECT_EQ(got, c.words);
}

// Columns count from 1: in BadUtf8 the x and the space take 1 and 2, so the faulty byte is at 3. A
// # starts a comment even in the middle of a bare word, but not inside quotes.
INSTANTIATE_TEST_SUITE_P(
    Lines, LexLineTest,
    testing::Values(
        LexCase{"Plain", "press Canvas/Play", {{"press", false}, {"Canvas/Play", false}}, ""},
        LexCase{"TabsAndRuns", "\tframes \t  10\t", {{"frames", false}, {"10", false}}, ""},
        LexCase{"Blank", "   \t ", {}, ""}, LexCase{"CommentOnly", "  # just a note", {}, ""},
        LexCase{"CommentAfter", "frames 2 # let physics settle", {{"frames", false}, {"2", false}}, ""},
        LexCase{"CommentGluedToWord", "frames 2#x", {{"frames", false}, {"2", false}}, ""},
        LexCase{"HashInsideQuotes", "press \"Canvas/#1 Button\"", {{"press", false}, {"Canvas/#1 Button", true}}, ""},
        LexCase{"CommentAfterQuote", "text \"a\"# b", {{"text", false}, {"a", true}}, ""},
        LexCase{"Escapes", R"(x "say \"hi\"\\ \n")", {{"x", false}, {"say \"hi\"\\ \n", true}}, ""},
        LexCase{"EmptyQuoted", "x \"\"", {{"x", false}, {"", true}}, ""},
        LexCase{"Utf8", "text \"Médaille ★\"", {{"text", false}, {"Médaille ★", true}}, ""},
        LexCase{"Unterminated", "press \"Canvas/Play", {}, "unterminated quote"},
        LexCase{"BackslashAtEnd", "press \"abc\\", {}, "unterminated quote"},
        LexCase{"UnknownEscape", R"(x "a\tb")", {}, "unknown escape '\\t' in a quoted word (use \\\", \\\\ or \\n)"},
        LexCase{"QuoteInsideWord", "x ab\"c\"", {}, "a quote inside the word 'ab' (quote the whole word)"},
        LexCase{"GluedAfterQuote", "x \"ab\"c", {}, "a quoted word must be followed by a space"},
        LexCase{"BadUtf8", "x \xC3(", {}, "not valid UTF-8 at column 3"},
        LexCase{"OverlongUtf8", "\xC0\xAF", {}, "not valid UTF-8 at column 1"},
        LexCase{"Surrogate", "x \xED\xA0\x80", {}, "not valid UTF-8 at column 3"}),
    [](const auto& p) { return std::string(p.param.name); });

// A span is half-open and includes the quotes. Here "A B" begins at 13 and ends at 18, five
// characters, though the word's text has three.
TEST(LexLine, KeepsSourceSpansOfWords) {
  std::vector<Word> words;
  std::string error;
  const std::string line = "expect  text \"A B\"   == 3";
  ASSERT_TRUE(LexLine(line, words, error));
  ASSERT_EQ(words.size(), 5u);
  EXPECT_EQ(line.substr(words[2].begin, words[2].end - words[2].begin), "\"A B\"");
  EXPECT_EQ(line.substr(words[1].begin, words[4].end - words[1].begin), "text \"A B\"   == 3");
}

TEST(SplitLines, NumbersLinesAndStripsCrAndBom) {
  const auto lines = SplitLines("\xEF\xBB\xBFlaunch\r\n\r\nframes 1\nwait 1");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, "launch");
  EXPECT_EQ(lines[1].text, "");
  EXPECT_EQ(lines[2].number, 3);
  EXPECT_EQ(lines[3].text, "wait 1");
  EXPECT_EQ(lines[3].number, 4);
}

// A newline ends a line instead of starting another, and empty input has no lines at all.
TEST(SplitLines, TrailingNewlineAddsNoLine) {
  EXPECT_EQ(SplitLines("a\nb\n").size(), 2u);
  EXPECT_TRUE(SplitLines("").empty());
}

}  // namespace
}  // namespace sky::script
