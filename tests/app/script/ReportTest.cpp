/*
 * Checks the lines a script run prints and the exit code it ends with. Conditions come from the
 * real parser, so the failure tests cover the path from source text through comparison to the
 * printed line.
 */
#include <gtest/gtest.h>

#include "app/script/Compare.h"
#include "app/script/Parser.h"
#include "app/script/Report.h"

namespace sky::script {
namespace {

// The doubled spaces and quotes inside the check survive, while the comment is dropped.
TEST(FormatFailure, QuotesTheCheckAsWritten) {
  const LineResult r = ParseLine("expect  text \"Canvas/Coins Label\"  ==  \"25,000\"   # after the bonus", 12);
  ASSERT_TRUE(r.Ok()) << r.error;
  const Condition& cond = std::get<ExpectCmd>(r.command->body).condition;
  const CompareResult result = Compare(std::string("24,000"), cond.op, cond.value, cond.tolerance);
  ASSERT_FALSE(result.passed);
  EXPECT_EQ(FormatFailure("shop.scn", r.command->line, cond, result.actual),
            "FAIL shop.scn:12: text \"Canvas/Coins Label\"  ==  \"25,000\" (got 24,000)");
}

// A line break in the actual value or in an error message is written as backslash and letter, so
// one result is always one line of output.
TEST(FormatFailure, StaysOnOneLine) {
  const LineResult r = ParseLine("expect log contains \"Video Ads Done\"", 3);
  ASSERT_TRUE(r.Ok()) << r.error;
  const Condition& cond = std::get<ExpectCmd>(r.command->body).condition;
  EXPECT_EQ(FormatFailure("ads.scn", 3, cond, "Requesting Rewarded Ad.\nNot Rewarded\r\n"),
            "FAIL ads.scn:3: log contains \"Video Ads Done\" (got Requesting Rewarded Ad.\\nNot Rewarded\\r\\n)");
  EXPECT_EQ(FormatError({"menu.scn", 2, "no scene 'Main\nMenu'"}), "ERROR menu.scn:2: no scene 'Main\\nMenu'");
}

TEST(FormatError, NamesFileAndLine) {
  EXPECT_EQ(FormatError({"menu.scn", 4, "unknown command 'jump'"}), "ERROR menu.scn:4: unknown command 'jump'");
  EXPECT_EQ(FormatError({"gone.scn", 0, "cannot read the file"}), "ERROR gone.scn: cannot read the file");
}

TEST(Tally, SummaryAndExitCode) {
  struct Case {
    std::vector<bool> checks;
    bool error;
    std::string summary;
    int exitCode;
  };
  // An error outranks failed checks: the last row has one failure, yet exits with 2 and not 1. A
  // run without checks passes with 0.
  const Case cases[] = {
      {{}, false, "0 passed, 0 failed", 0},
      {{true, true}, false, "2 passed, 0 failed", 0},
      {{true, false, true}, false, "2 passed, 1 failed", 1},
      {{true}, true, "1 passed, 0 failed", 2},
      {{false}, true, "0 passed, 1 failed", 2},
  };
  for (const Case& c : cases) {
    Tally tally;
    for (const bool passed : c.checks) tally.Count(passed);
    tally.error = c.error;
    EXPECT_EQ(tally.Summary(), c.summary);
    EXPECT_EQ(tally.ExitCode(), c.exitCode) << c.summary;
  }
}

}  // namespace
}  // namespace sky::script
