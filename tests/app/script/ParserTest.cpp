/*
 * Checks how script text becomes typed commands, first one line at a time, then as whole scripts
 * and files. Two tables drive the single-line tests: one pairs a line with the exact command it
 * must give, the other pairs a faulty line with the exact error text. Small builders make the
 * expected values, so a row compares whole structures and not chosen fields. The later tests cover
 * what single lines cannot show: line numbering, stopping at the first error, line endings, a byte
 * order mark and unreadable paths.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "app/script/Parser.h"

namespace sky::script {
namespace {

// The type is passed apart from the full text, so a row states how the dotted path must split:
// "GameData.CurrentLevel" gives type "GameData" and the single step "CurrentLevel".
MemberPath Member(std::string text, std::string type, std::vector<MemberStep> steps) {
  return MemberPath{std::move(text), std::move(type), std::move(steps)};
}

// Starts from a default Expr and sets members by name, so a member not set here keeps its default
// and takes part in the comparison with that value.
Expr MakeExpr(ExprKind kind, std::string arg, std::string text) {
  Expr e;
  e.kind = kind;
  e.arg = std::move(arg);
  e.text = std::move(text);
  return e;
}

// The tolerance comes last here so that rows can leave it out, but Condition itself takes it
// before the text. Keep the two orders apart when adding a parameter.
Condition Cond(Expr expr, CompareOp op, ValueWord value, std::string text, double tolerance = DefaultTolerance) {
  return Condition{std::move(expr), op, std::move(value), tolerance, std::move(text)};
}

struct CommandCase {
  std::string line;
  // Holds one alternative of the command variant, so a row fixes both the kind of command and its
  // field values.
  CommandBody expected;
};

class ParseCommandTest : public testing::TestWithParam<CommandCase> {};

// Runs once per row of the table below. The line number 7 is arbitrary; it only has to come back
// unchanged in the command.
TEST_P(ParseCommandTest, MakesTypedCommand) {
  const CommandCase& c = GetParam();
  const LineResult result = ParseLine(c.line, 7);
  // ASSERT ends the test here, because the checks below read the command and a failed parse has
  // none.
  ASSERT_TRUE(result.Ok()) << c.line << ": " << result.error;
  ASSERT_TRUE(result.command.has_value());
  EXPECT_EQ(result.command->line, 7);
  // The source must be the line exactly as given, with its doubled spaces and trailing comment,
  // while condition texts are trimmed to their own span.
  EXPECT_EQ(result.command->source, c.line);
  // Comparing the index first tells a wrong kind of command from a right kind with wrong fields,
  // which the whole comparison below cannot do by itself.
  EXPECT_EQ(result.command->body.index(), c.expected.index()) << c.line;
  EXPECT_TRUE(result.command->body == c.expected) << c.line;
}

// Shared by several rows. Cond takes its expression by value, so each row gets its own copy and
// this one stays as it is.
const Expr TextScore = MakeExpr(ExprKind::Text, "Canvas/Score", "text Canvas/Score");

// Quotes change meaning: launch 2 is an index but launch "2" a name, and trigger "finish" is a
// path, not the finish trigger. Clock values count 100 ns ticks from year 1 in local time, with
// the offset kept apart: +01:00 is 3600 s, so 36'000'000'000, and -05:30 is -19'800 s. After ~= in
// wait-until, a lone number is the timeout (1 10 waits 10 s at the default tolerance), while two
// are tolerance, then timeout. Without a timeout it is 30 s. Neither number belongs to the
// condition's text.
INSTANTIATE_TEST_SUITE_P(
    EveryCommand, ParseCommandTest,
    testing::Values(
        CommandCase{"prefs memory", PrefsCmd{}},
        CommandCase{"prefs file \"saves/prefs.db\"", PrefsCmd{true, "saves/prefs.db"}},
        CommandCase{"pref set int Coins -250",
                    PrefSetCmd{.type = PrefType::Int, .key = "Coins", .intValue = -250, .stringValue = ""}},
        CommandCase{"pref set float Volume 0.5",
                    PrefSetCmd{.type = PrefType::Float, .key = "Volume", .floatValue = 0.5, .stringValue = ""}},
        CommandCase{"pref set float Volume 1",
                    PrefSetCmd{.type = PrefType::Float, .key = "Volume", .floatValue = 1.0, .stringValue = ""}},
        CommandCase{"pref set string Name \"Ann Lee\"",
                    PrefSetCmd{.type = PrefType::String, .key = "Name", .stringValue = "Ann Lee"}},
        CommandCase{"pref delete Coins", PrefDeleteCmd{"Coins"}}, CommandCase{"pref clear", PrefClearCmd{}},
        CommandCase{"clock 2026-12-23T10:00:00 +01:00", ClockCmd{639'336'168'000'000'000, 36'000'000'000}},
        CommandCase{"clock 2024-02-29T23:59:59", ClockCmd{638'448'479'990'000'000, 0}},
        CommandCase{"clock 2026-01-01T00:00:00 -05:30", ClockCmd{639'028'224'000'000'000, -198'000'000'000}},
        CommandCase{"seed 42", SeedCmd{42}}, CommandCase{"network off", NetworkCmd{false}},
        CommandCase{"network on", NetworkCmd{true}}, CommandCase{"ads fill off", AdsFillCmd{false}},
        CommandCase{"ads load-delay 1e-3", AdsLoadDelayCmd{0.001}},
        CommandCase{"platform ios", PlatformCmd{Platform::Ios}},
        CommandCase{"platform editor", PlatformCmd{Platform::Editor}}, CommandCase{"build development", BuildCmd{true}},
        CommandCase{"build release", BuildCmd{false}},
        CommandCase{"set GameData.CurrentLevel 3",
                    SetCmd{Member("GameData.CurrentLevel", "GameData", {{"CurrentLevel", {}}}), {"3", false}}},
        CommandCase{
            "set ResetMechanic.resetTries $tries",
            SetCmd{Member("ResetMechanic.resetTries", "ResetMechanic", {{"resetTries", {}}}), {"$tries", false}}},
        CommandCase{"launch", LaunchCmd{}}, CommandCase{"launch 2", LaunchCmd{2, ""}},
        CommandCase{"launch Garage", LaunchCmd{std::nullopt, "Garage"}},
        CommandCase{"launch \"2\"", LaunchCmd{std::nullopt, "2"}}, CommandCase{"relaunch", RelaunchCmd{}},
        CommandCase{"frames 120", FramesCmd{120}}, CommandCase{"frames 0", FramesCmd{0}},
        CommandCase{"frame-time 0.02", FrameTimeCmd{0.02}}, CommandCase{"wait 1.5", WaitCmd{1.5}},
        CommandCase{"wait-until text Canvas/Score == 100",
                    WaitUntilCmd{Cond(TextScore, CompareOp::Equal, {"100", false}, "text Canvas/Score == 100"), 30.0}},
        CommandCase{"wait-until text Canvas/Score != \"\" 5",
                    WaitUntilCmd{Cond(TextScore, CompareOp::NotEqual, {"", true}, "text Canvas/Score != \"\""), 5.0}},
        CommandCase{"wait-until timescale ~= 1 10", WaitUntilCmd{Cond(MakeExpr(ExprKind::TimeScale, "", "timescale"),
                                                                      CompareOp::Near, {"1", false}, "timescale ~= 1"),
                                                                 10.0}},
        CommandCase{"wait-until timescale ~= 1 0.1 10",
                    WaitUntilCmd{Cond(MakeExpr(ExprKind::TimeScale, "", "timescale"), CompareOp::Near, {"1", false},
                                      "timescale ~= 1", 0.1),
                                 10.0}},
        CommandCase{"show GarageController", ShowCmd{"GarageController", true}},
        CommandCase{"hide \"Canvas/Main Menu\"", ShowCmd{"Canvas/Main Menu", false}},
        CommandCase{"press GarageController.BuyButton", PressCmd{"GarageController.BuyButton"}},
        CommandCase{"hold Canvas/Gas 2", HoldCmd{"Canvas/Gas", 2.0}},
        CommandCase{"slide Canvas/Volume 0.25", SlideCmd{"Canvas/Volume", 0.25}},
        CommandCase{"key down Return", KeyCmd{KeyAction::Down, "Return"}},
        CommandCase{"key up Space", KeyCmd{KeyAction::Up, "Space"}},
        CommandCase{"key tap m", KeyCmd{KeyAction::Tap, "M"}},
        CommandCase{"key tap Escape", KeyCmd{KeyAction::Tap, "Escape"}},
        CommandCase{"key down Left", KeyCmd{KeyAction::Down, "Left"}},
        CommandCase{"key down z", KeyCmd{KeyAction::Down, "Z"}}, CommandCase{"drive 1 -0.5", DriveCmd{1.0, -0.5}},
        CommandCase{"call GameManger.RestartLevel", CallCmd{"", "GameManger", "RestartLevel", std::nullopt}},
        CommandCase{"call Shop.Buy 3", CallCmd{"", "Shop", "Buy", ValueWord{"3", false}}},
        CommandCase{"call \"Canvas/Pause Menu:PauseMenu.Resume\" \"now\"",
                    CallCmd{"Canvas/Pause Menu", "PauseMenu", "Resume", ValueWord{"now", true}}},
        CommandCase{"call a:b:Type.Op", CallCmd{"a:b", "Type", "Op", std::nullopt}},
        CommandCase{"trigger finish", TriggerCmd{TriggerKind::Finish, 0, ""}},
        CommandCase{"trigger checkpoint 2", TriggerCmd{TriggerKind::Checkpoint, 2, ""}},
        CommandCase{"trigger obstacle 1", TriggerCmd{TriggerKind::Obstacle, 1, ""}},
        CommandCase{"trigger slowmo 3", TriggerCmd{TriggerKind::SlowMo, 3, ""}},
        CommandCase{"trigger Course/Ramp/Zone", TriggerCmd{TriggerKind::Path, 0, "Course/Ramp/Zone"}},
        CommandCase{"trigger \"finish\"", TriggerCmd{TriggerKind::Path, 0, "finish"}},
        CommandCase{"ad earn", AdCmd{AdOutcome::Earn}}, CommandCase{"ad close", AdCmd{AdOutcome::Close}},
        CommandCase{"app pause", AppCmd{AppEvent::Pause}}, CommandCase{"app resume", AppCmd{AppEvent::Resume}},
        CommandCase{"app focus on", AppCmd{AppEvent::FocusOn}},
        CommandCase{"app focus off", AppCmd{AppEvent::FocusOff}}, CommandCase{"app quit", AppCmd{AppEvent::Quit}},
        CommandCase{"let coins pref.int Coins",
                    LetCmd{"coins", MakeExpr(ExprKind::PrefInt, "Coins", "pref.int Coins")}},
        CommandCase{"print  scene.name", PrintCmd{MakeExpr(ExprKind::SceneName, "", "scene.name")}},
        CommandCase{"dump", DumpCmd{}},
        CommandCase{"expect text Canvas/Score == 100",
                    ExpectCmd{Cond(TextScore, CompareOp::Equal, {"100", false}, "text Canvas/Score == 100")}},
        CommandCase{"expect vehicle.position ~= 1,2,3 0.5  # close enough",
                    ExpectCmd{Cond(MakeExpr(ExprKind::VehiclePosition, "", "vehicle.position"), CompareOp::Near,
                                   {"1,2,3", false}, "vehicle.position ~= 1,2,3", 0.5)}},
        CommandCase{"expect vehicle.position ~= $start 2",
                    ExpectCmd{Cond(MakeExpr(ExprKind::VehiclePosition, "", "vehicle.position"), CompareOp::Near,
                                   {"$start", false}, "vehicle.position ~= $start", 2)}},
        CommandCase{"expect log contains \"Level 3\"",
                    ExpectCmd{Cond(MakeExpr(ExprKind::Log, "", "log"), CompareOp::Contains, {"Level 3", true},
                                   "log contains \"Level 3\"")}},
        CommandCase{"expect pref.int Coins >= $before",
                    ExpectCmd{Cond(MakeExpr(ExprKind::PrefInt, "Coins", "pref.int Coins"), CompareOp::GreaterEqual,
                                   {"$before", false}, "pref.int Coins >= $before")}}));

// Takes each operator through the parser and back through OpText, so the spelling a script uses
// and the one printed for it cannot drift apart. Pairs such as < and <=, or contains and
// !contains, also show that the longer word is not cut down to the shorter.
TEST(ParseCommand, EveryOperatorIsRead) {
  // A new operator needs a row here, since nothing ties this list to the enum.
  const std::pair<const char*, CompareOp> ops[] = {
      {"==", CompareOp::Equal},
      {"!=", CompareOp::NotEqual},
      {"<", CompareOp::Less},
      {"<=", CompareOp::LessEqual},
      {">", CompareOp::Greater},
      {">=", CompareOp::GreaterEqual},
      {"contains", CompareOp::Contains},
      {"!contains", CompareOp::NotContains},
      {"~=", CompareOp::Near},
  };
  for (const auto& [text, op] : ops) {
    // The value 1 suits each operator in the list: ~= accepts only a number or a vector, so a word
    // in its place would fail for that row alone.
    const LineResult r = ParseLine(std::string("expect notifications ") + text + " 1", 1);
    // A failure here ends the whole test, so operators further down the list are not tried.
    ASSERT_TRUE(r.Ok()) << text << ": " << r.error;
    // std::get throws if the line gave another kind of command. The reference points into r, so it
    // must not outlive this pass of the loop.
    const auto& cond = std::get<ExpectCmd>(r.command->body).condition;
    EXPECT_EQ(cond.op, op) << text;
    EXPECT_EQ(OpText(cond.op), text);
  }
}

// The text runs from the first character of the expression to the closing quote of the value.
// Inner runs of spaces and the quotes stay, while the keyword, the spaces around the span and the
// comment go. Rebuilding it from parsed words would lose the double and triple spaces and fail
// here.
TEST(ParseCommand, ConditionTextIsTheSourceSpan) {
  const LineResult r = ParseLine("expect   field  GarageController.CarSpecifications[2].price   ==  \"1,000\"  # x", 1);
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(std::get<ExpectCmd>(r.command->body).condition.text,
            "field  GarageController.CarSpecifications[2].price   ==  \"1,000\"");
}

// A line without a command is a success with an empty optional, so callers must test the command
// as well as Ok(). In the last case the comment starts before the quote, so the quote is never
// seen as open; the same quote outside a comment is an error.
TEST(ParseCommand, BlankAndCommentLinesMakeNoCommand) {
  for (const char* line : {"", "   ", "\t# set-up below", "# \"unbalanced"}) {
    const LineResult r = ParseLine(line, 1);
    EXPECT_TRUE(r.Ok()) << line;
    EXPECT_FALSE(r.command.has_value()) << line;
  }
}

struct BadLine {
  std::string line;
  // The full message without file or line number.
  std::string error;
};

// A fixture of its own, because a row here holds an error text and not a command.
class ParseErrorTest : public testing::TestWithParam<BadLine> {};

// The line number 3 appears in none of the expected texts: ParseLine reports only the fault, and
// the place is added when a whole script is parsed.
TEST_P(ParseErrorTest, NamesTheFault) {
  const LineResult r = ParseLine(GetParam().line, 3);
  // A refused line must not leave a half-filled command behind that a caller could run.
  EXPECT_FALSE(r.command.has_value());
  // Compares the whole message, so any change of wording, usage text or quoted word needs a change
  // to its row.
  EXPECT_EQ(r.error, GetParam().error) << GetParam().line;
}

// Numbers need digits on both sides of a point and no leading plus, so .5, 5. and +1 are refused
// like words. A value too big for 64 bits counts as no whole number, while 2147483648 is read and
// then refused by the 32-bit limit. 3.5e38 is a valid double but above the largest float, about
// 3.4e38. Zero passes for wait but not for frame-time or a timeout. Quoted words lose special
// meaning, so "==" is no operator and "1" no number for ~=. With surplus words, the first one is
// named.
INSTANTIATE_TEST_SUITE_P(
    BadLines, ParseErrorTest,
    testing::Values(
        BadLine{"jump", "unknown command 'jump'"}, BadLine{"\"launch\"", "unknown command 'launch'"},
        BadLine{"Launch", "unknown command 'Launch'"}, BadLine{"frames x", "'frames' needs a whole number, got 'x'"},
        BadLine{"frames 1.5", "'frames' needs a whole number, got '1.5'"},
        BadLine{"frames 0x10", "'frames' needs a whole number, got '0x10'"},
        BadLine{"frames -1", "'frames' needs a whole number from 0, got '-1'"},
        BadLine{"frames 99999999999999999999", "'frames' needs a whole number, got '99999999999999999999'"},
        BadLine{"frames", "missing N (usage: frames N)"}, BadLine{"frames 1 2", "unexpected '2' (usage: frames N)"},
        BadLine{"wait 1.2.3", "'wait' needs a number, got '1.2.3'"},
        BadLine{"wait nan", "'wait' needs a number, got 'nan'"},
        BadLine{"wait inf", "'wait' needs a number, got 'inf'"}, BadLine{"wait .5", "'wait' needs a number, got '.5'"},
        BadLine{"wait 5.", "'wait' needs a number, got '5.'"}, BadLine{"wait +1", "'wait' needs a number, got '+1'"},
        BadLine{"wait 1e999", "'wait' needs a number, got '1e999'"},
        BadLine{"wait -1", "'wait' needs 0 or more seconds, got '-1'"},
        BadLine{"frame-time 0", "'frame-time' needs more than 0 seconds, got '0'"},
        BadLine{"hold Canvas/Gas", "missing S (usage: hold PATH S)"},
        BadLine{"network maybe", "'network' needs on or off, got 'maybe'"},
        BadLine{"platform windows", "'platform' needs android, ios or editor, got 'windows'"},
        BadLine{"build debug", "'build' needs release or development, got 'debug'"},
        BadLine{"prefs disk", "'prefs' needs memory or file, got 'disk'"},
        BadLine{"prefs file", "missing PATH (usage: prefs memory | prefs file PATH)"},
        BadLine{"pref set bool K 1", "'pref set' needs int, float or string, got 'bool'"},
        BadLine{"pref set int Coins 2.5", "'pref set int' needs a whole number, got '2.5'"},
        BadLine{"pref set float Volume loud", "'pref set float' needs a number, got 'loud'"},
        BadLine{"pref set int Coins 2147483648", "'pref set int' needs a 32-bit whole number, got '2147483648'"},
        BadLine{"pref set int Coins -2147483649",
                "'pref set int' needs a whole number from -2147483648, got '-2147483649'"},
        BadLine{"pref set float Volume 3.5e38",
                "'pref set float' needs a number within 32-bit float range, got '3.5e38'"},
        BadLine{"pref set string Name", "missing V (usage: pref set string KEY V)"},
        BadLine{"pref wipe", "'pref' needs set, delete or clear, got 'wipe'"},
        BadLine{"pref clear now", "unexpected 'now' (usage: pref clear)"},
        BadLine{"ads fill maybe", "'ads fill' needs on or off, got 'maybe'"},
        BadLine{"ads delay 1", "'ads' needs fill or load-delay, got 'delay'"},
        BadLine{"clock 2026-02-30T10:00:00",
                "'clock' needs a local time like 2026-12-23T10:00:00, got '2026-02-30T10:00:00'"},
        BadLine{"clock 2026-12-23 10:00:00", "'clock' needs a local time like 2026-12-23T10:00:00, got '2026-12-23'"},
        BadLine{"clock 2026-12-23T24:00:00",
                "'clock' needs a local time like 2026-12-23T10:00:00, got '2026-12-23T24:00:00'"},
        BadLine{"clock 2026-12-23T10:00:00 +1", "'clock' needs a UTC offset like +01:00, got '+1'"},
        BadLine{"clock 2026-12-23T10:00:00 +15:00", "'clock' needs a UTC offset like +01:00, got '+15:00'"},
        BadLine{"seed -1", "'seed' needs a whole number from 0, got '-1'"},
        BadLine{"set Score 3", "'set' needs TYPE.FIELD (with [N] for an element), got 'Score'"},
        BadLine{"set GameData.CurrentLevel", "missing V (usage: set STATIC V | set TYPE.FIELD V)"},
        BadLine{"launch -1", "'launch' needs a scene index from 0 or a name, got '-1'"},
        BadLine{"launch 1 2", "unexpected '2' (usage: launch [SCENE])"},
        BadLine{"key press Return", "'key' needs down, up or tap, got 'press'"},
        BadLine{"key tap F1", "unknown key 'F1' (Return, Escape, Up, Down, Left, Right, Space or a letter A-Z)"},
        BadLine{"key tap return",
                "unknown key 'return' (Return, Escape, Up, Down, Left, Right, Space or a letter A-Z)"},
        BadLine{"key tap 1", "unknown key '1' (Return, Escape, Up, Down, Left, Right, Space or a letter A-Z)"},
        BadLine{"drive 1", "missing STEER (usage: drive THROTTLE STEER)"},
        BadLine{"drive 1.5 0", "'drive' needs THROTTLE from -1 to 1, got '1.5'"},
        BadLine{"call Restart", "'call' needs TYPE.OP or PATH:TYPE.OP, got 'Restart'"},
        BadLine{"call :Type.Op", "'call' needs TYPE.OP or PATH:TYPE.OP, got ':Type.Op'"},
        BadLine{"call A.B.C", "'call' needs TYPE.OP or PATH:TYPE.OP, got 'A.B.C'"},
        BadLine{"call A.B 1 2", "unexpected '2' (usage: call [PATH:]TYPE.OP [ARG])"},
        BadLine{"trigger checkpoint", "missing N (usage: trigger checkpoint N)"},
        BadLine{"trigger checkpoint 0", "'trigger checkpoint' needs a whole number from 1, got '0'"},
        BadLine{"trigger finish 1",
                "unexpected '1' (usage: trigger finish | trigger checkpoint|obstacle|slowmo N | trigger PATH)"},
        BadLine{"ad skip", "'ad' needs earn or close, got 'skip'"},
        BadLine{"app focus", "missing on or off (usage: app focus on|off)"},
        BadLine{"app sleep", "'app' needs pause, resume, focus or quit, got 'sleep'"},
        BadLine{"let $x timescale", "'let' takes the name without '$', got '$x'"},
        BadLine{"let 1x timescale", "'let' needs a name of letters, digits and '_', got '1x'"},
        BadLine{"let x", "missing EXPR (usage: let NAME EXPR)"},
        BadLine{"print timescale 1", "unexpected '1' (usage: print EXPR)"},
        BadLine{"dump all", "unexpected 'all' (usage: dump)"},
        BadLine{"expect", "missing EXPR (usage: expect EXPR OP VALUE | expect EXPR ~= VALUE [TOLERANCE])"},
        BadLine{"expect timescale", "missing OP (usage: expect EXPR OP VALUE | expect EXPR ~= VALUE [TOLERANCE])"},
        BadLine{"expect timescale ==",
                "missing VALUE (usage: expect EXPR OP VALUE | expect EXPR ~= VALUE [TOLERANCE])"},
        BadLine{"expect timescale is 1", "unknown operator 'is' (==, !=, <, <=, >, >=, contains, !contains or ~=)"},
        BadLine{"expect timescale \"==\" 1", "unknown operator '==' (==, !=, <, <=, >, >=, contains, !contains or ~=)"},
        BadLine{"expect timescale == 1 0.1",
                "unexpected '0.1' (usage: expect EXPR OP VALUE | expect EXPR ~= VALUE [TOLERANCE])"},
        BadLine{"expect timescale ~= 1 x", "'expect' needs a number, got 'x'"},
        BadLine{"expect timescale ~= fast", "'~=' needs a number or a vector like 1,2,3, got 'fast'"},
        BadLine{"wait-until scene.name ~= \"1\" 5", "'~=' needs a number or a vector like 1,2,3, got '1'"},
        BadLine{"expect vehicle.position ~= 1,2,x", "'~=' needs a number or a vector like 1,2,3, got '1,2,x'"},
        BadLine{"expect timescale ~= 1 -0.1", "the tolerance of '~=' cannot be negative, got '-0.1'"},
        BadLine{"expect timescale == $", "bad variable '$' (write $ and the name given to 'let')"},
        BadLine{"expect timescale == $1", "bad variable '$1' (write $ and the name given to 'let')"},
        BadLine{"wait-until timescale == 1 0", "'wait-until' needs more than 0 seconds, got '0'"},
        BadLine{"wait-until timescale == 1 5 6",
                "unexpected '6' (usage: wait-until EXPR OP VALUE [TIMEOUT_S] | wait-until EXPR ~= VALUE TOLERANCE "
                "TIMEOUT_S)"},
        BadLine{"press \"Canvas/Play", "unterminated quote"}));

// The lines count as comment 1, launch 2, blank 3, frames 4, jump 5. Comment and blank lines give
// no command but still advance the count, so errors match what an editor shows.
TEST(ParseScript, KeepsGoodPrefixAndStopsAtFirstError) {
  const Script script = ParseScript("# menu\r\nlaunch\r\n\r\nframes 2\r\njump 3\r\nframes x\r\n", "menu.scn");
  // Must hold before the indexing below, which would otherwise read past the end of the vector.
  ASSERT_EQ(script.commands.size(), 2u);
  EXPECT_EQ(script.commands[0].line, 2);
  EXPECT_EQ(script.commands[1].line, 4);
  // The carriage return of a Windows line ending is not part of the source. Left in, it would also
  // cling to the last word and make "2\r" no number.
  EXPECT_EQ(script.commands[1].source, "frames 2");
  ASSERT_TRUE(script.error.has_value());
  // Describe puts file and line in front of the fault that ParseLine gave.
  EXPECT_EQ(Describe(*script.error), "menu.scn:5: unknown command 'jump'");
}

// An open quote is found while the line is split into words, before any command is looked up, yet
// it takes the same route and gets its line number like other errors.
TEST(ParseScript, LexErrorsCarryTheLine) {
  const Script script = ParseScript("launch\npress \"Canvas/Play\n", "a.scn");
  ASSERT_TRUE(script.error.has_value());
  EXPECT_EQ(Describe(*script.error), "a.scn:2: unterminated quote");
  EXPECT_EQ(script.commands.size(), 1u);
}

// Two things editors do to files: a UTF-8 byte order mark at the start and no newline after the
// last line. If the mark were kept, the first word would not be launch; if the last line needed a
// newline, frames 1 would be lost.
TEST(ParseScript, CleanFileHasNoError) {
  // The hex escape ends at the l because that is no hex digit. A first word starting with a to f
  // would be swallowed into it and need a split string literal.
  const Script script = ParseScript("\xEF\xBB\xBFlaunch\nframes 1", "ok.scn");
  EXPECT_FALSE(script.error.has_value());
  EXPECT_EQ(script.commands.size(), 2u);
}

TEST(LoadScript, ReadsFileAndReportsMissingOne) {
  // The folder name is fixed, so two runs at the same time with the same temp directory would
  // share it.
  const auto dir = std::filesystem::path(testing::TempDir()) / "sky_script_load_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "one.scn").string();
  // The stream is a temporary, destroyed at the end of this statement. That flushes and closes the
  // file before LoadScript reads it; a named stream would still be open, with its text perhaps
  // only buffered.
  std::ofstream(path) << "launch\nexpect scene.index == 0\n";
  const Script ok = LoadScript(path);
  EXPECT_FALSE(ok.error.has_value());
  EXPECT_EQ(ok.commands.size(), 2u);
  // The path is kept as passed in, since it is what messages print in front of the line number.
  EXPECT_EQ(ok.file, path);

  const Script missing = LoadScript((dir / "nope.scn").string());
  // A missing file is reported through the same error field as a parse error and not by an
  // exception, so callers have one thing to check.
  ASSERT_TRUE(missing.error.has_value());
  // No line number stands between path and message, because the fault belongs to the file as a
  // whole.
  EXPECT_EQ(Describe(*missing.error), (dir / "nope.scn").string() + ": cannot read the file");
  // On some platforms a directory opens like a file and fails only when read, so checking the open
  // alone is not enough. Only the presence of an error is tested, not its text.
  const Script directory = LoadScript(dir.string());
  EXPECT_TRUE(directory.error.has_value());
  // Runs only if the assertion above held; otherwise the folder stays, which the next run
  // tolerates because create_directories accepts an existing one.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sky::script
