/*
 * Checks how the parser reads the expressions that print and expect take, without evaluating any
 * of them. Whole lines go through ParseLine, and the Expr is then taken out of the resulting
 * command, so the tests also cover where an expression ends within its line. Simple forms give a
 * kind and at most one argument, while static and field forms give a type name and a chain of
 * member steps. The last table holds lines that must fail, with the exact error text.
 */
#include <gtest/gtest.h>

#include "app/script/Parser.h"

namespace sky::script {
namespace {

// The expression as written in a script, with the kind and argument expected from it. The argument
// is empty for forms that take none, such as timescale.
struct ExprCase {
  std::string expr;
  ExprKind kind;
  std::string arg;
};

// Holds no state; it exists so that the rows can be fed to the test below.
class ExprFormTest : public testing::TestWithParam<ExprCase> {};

// Each form read inside print and, with its value, inside expect.
TEST_P(ExprFormTest, ReadsKindAndArgument) {
  const ExprCase& c = GetParam();
  const LineResult printed = ParseLine("print " + c.expr, 1);
  // This has to stop the test on failure, because the next line reads the command, which a failed
  // parse does not promise.
  ASSERT_TRUE(printed.Ok()) << c.expr << ": " << printed.error;
  // A reference into printed, which must therefore stay alive until the comparison with the expect
  // line at the end.
  const Expr& e = std::get<PrintCmd>(printed.command->body).expr;
  EXPECT_EQ(e.kind, c.kind) << c.expr;
  EXPECT_EQ(e.arg, c.arg) << c.expr;
  // The text keeps the spelling of the source, quotes included, while the argument has them
  // removed: pref.string "Player Name" has the argument Player Name.
  EXPECT_EQ(e.text, c.expr);
  // The keyword is what precedes the first space. For a form without an argument find returns
  // npos, and substr then yields the whole string, so timescale is compared with itself.
  EXPECT_EQ(ExprKeyword(e.kind), c.expr.substr(0, c.expr.find(' ')));

  // The operator must end the expression. If != or 0 were drawn into it, the Expr would differ
  // from the one print gave.
  const LineResult checked = ParseLine("expect " + c.expr + " != 0", 1);
  ASSERT_TRUE(checked.Ok()) << c.expr << ": " << checked.error;
  EXPECT_EQ(std::get<ExpectCmd>(checked.command->body).condition.expr, e);
}

// A dotted name after active, as in GameManger.twoXPopUp, stays whole in the argument; splitting
// at dots is checked for static and field alone. A new ExprKind needs its own row here, as nothing
// else in the test notices a missing one.
INSTANTIATE_TEST_SUITE_P(
    EveryForm, ExprFormTest,
    testing::Values(ExprCase{"pref.int Coins", ExprKind::PrefInt, "Coins"},
                    ExprCase{"pref.float Volume", ExprKind::PrefFloat, "Volume"},
                    ExprCase{"pref.string \"Player Name\"", ExprKind::PrefString, "Player Name"},
                    ExprCase{"pref.has Unlocked3", ExprKind::PrefHas, "Unlocked3"},
                    ExprCase{"active Canvas/MainMenuGUI/PlayButton", ExprKind::Active, "Canvas/MainMenuGUI/PlayButton"},
                    ExprCase{"active GameManger.twoXPopUp", ExprKind::Active, "GameManger.twoXPopUp"},
                    ExprCase{"text Canvas/Coins", ExprKind::Text, "Canvas/Coins"},
                    ExprCase{"interactable Canvas/Buy", ExprKind::Interactable, "Canvas/Buy"},
                    ExprCase{"value Canvas/Volume", ExprKind::Value, "Canvas/Volume"},
                    ExprCase{"color Canvas/Lock", ExprKind::Color, "Canvas/Lock"},
                    ExprCase{"playing Music", ExprKind::Playing, "Music"},
                    ExprCase{"timescale", ExprKind::TimeScale, ""}, ExprCase{"audio.paused", ExprKind::AudioPaused, ""},
                    ExprCase{"listener.volume", ExprKind::ListenerVolume, ""},
                    ExprCase{"mixer MusicVolume", ExprKind::Mixer, "MusicVolume"},
                    ExprCase{"camera.mode", ExprKind::CameraMode, ""},
                    ExprCase{"vehicle.control", ExprKind::VehicleControl, ""},
                    ExprCase{"scene.index", ExprKind::SceneIndex, ""}, ExprCase{"scene.name", ExprKind::SceneName, ""},
                    ExprCase{"vehicle.position", ExprKind::VehiclePosition, ""},
                    ExprCase{"vehicle.rotation", ExprKind::VehicleRotation, ""},
                    ExprCase{"camera.position", ExprKind::CameraPosition, ""}, ExprCase{"log", ExprKind::Log, ""},
                    ExprCase{"log.count \"Level 3 started\"", ExprKind::LogCount, "Level 3 started"},
                    ExprCase{"analytics", ExprKind::Analytics, ""},
                    ExprCase{"analytics.count level_complete", ExprKind::AnalyticsCount, "level_complete"},
                    ExprCase{"urls", ExprKind::Urls, ""}, ExprCase{"notifications", ExprKind::Notifications, ""},
                    ExprCase{"share", ExprKind::Share, ""}, ExprCase{"share.count", ExprKind::ShareCount, ""},
                    ExprCase{"ad.state", ExprKind::AdState, ""}, ExprCase{"quit", ExprKind::Quit, ""}));

// A member expression with its expected parts. Each step pairs a field name with the indices
// written directly after it, and the list of indices is empty when there are none.
struct MemberCase {
  std::string expr;
  ExprKind kind;
  std::string type;
  std::vector<MemberStep> steps;
};

// Holds no state; it is separate from ExprFormTest because its rows have another type.
class MemberExprTest : public testing::TestWithParam<MemberCase> {};

TEST_P(MemberExprTest, SplitsTypeFieldsAndIndices) {
  const MemberCase& c = GetParam();
  const LineResult r = ParseLine("print " + c.expr, 1);
  ASSERT_TRUE(r.Ok()) << c.expr << ": " << r.error;
  const Expr& e = std::get<PrintCmd>(r.command->body).expr;
  EXPECT_EQ(e.kind, c.kind);
  EXPECT_EQ(e.member.type, c.type);
  EXPECT_EQ(e.member.steps, c.steps);
  // The member text is everything after the keyword, brackets included: field A.B[2][10] gives
  // A.B[2][10].
  EXPECT_EQ(e.member.text, c.expr.substr(c.expr.find(' ') + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Members, MemberExprTest,
    testing::Values(MemberCase{"static GameData.CurrentLevel", ExprKind::Static, "GameData", {{"CurrentLevel", {}}}},
                    MemberCase{
                        "field ResetMechanic.resetTries", ExprKind::Field, "ResetMechanic", {{"resetTries", {}}}},
                    MemberCase{"field GarageController.CarSpecifications[2]",
                               ExprKind::Field,
                               "GarageController",
                               {{"CarSpecifications", {2}}}},
                    MemberCase{"field A.B[2][10]", ExprKind::Field, "A", {{"B", {2, 10}}}},
                    MemberCase{"field A.B[0].price", ExprKind::Field, "A", {{"B", {0}}, {"price", {}}}},
                    MemberCase{"static A.b.c_2", ExprKind::Static, "A", {{"b", {}}, {"c_2", {}}}}));

// A full line, command word included, since some faults show up just in relation to what follows
// the expression.
struct BadExpr {
  std::string line;
  std::string error;
};

// Holds no state; each row is a line that must be refused.
class BadExprTest : public testing::TestWithParam<BadExpr> {};

TEST_P(BadExprTest, NamesTheFault) {
  const LineResult r = ParseLine(GetParam().line, 1);
  // The message is compared in full, so any change of wording in the parser has to be made here
  // too.
  EXPECT_EQ(r.error, GetParam().error) << GetParam().line;
}

// In expect text == Play the operator must not be swallowed as the path, so the complaint is about
// a missing PATH. A quoted "timescale" is no keyword. An index must be a plain non-negative
// number, with nothing but another index or a dot after it.
INSTANTIATE_TEST_SUITE_P(
    Bad, BadExprTest,
    testing::Values(BadExpr{"print speed", "unknown expression 'speed'"},
                    BadExpr{"print \"timescale\"", "unknown expression 'timescale'"},
                    BadExpr{"print text", "'text' needs PATH"}, BadExpr{"expect text == Play", "'text' needs PATH"},
                    BadExpr{"expect pref.int == 3", "'pref.int' needs KEY"},
                    BadExpr{"print field Score", "'field' needs TYPE.FIELD (with [N] for an element), got 'Score'"},
                    BadExpr{"print field A.", "'field' needs TYPE.FIELD (with [N] for an element), got 'A.'"},
                    BadExpr{"print field .B", "'field' needs TYPE.FIELD (with [N] for an element), got '.B'"},
                    BadExpr{"print field A.B[", "'field' needs TYPE.FIELD (with [N] for an element), got 'A.B['"},
                    BadExpr{"print field A.B[x]", "'field' needs TYPE.FIELD (with [N] for an element), got 'A.B[x]'"},
                    BadExpr{"print field A.B[-1]", "'field' needs TYPE.FIELD (with [N] for an element), got 'A.B[-1]'"},
                    BadExpr{"print field A.B[1]x", "'field' needs TYPE.FIELD (with [N] for an element), got 'A.B[1]x'"},
                    BadExpr{"print static A..B", "'static' needs TYPE.FIELD (with [N] for an element), got 'A..B'"},
                    BadExpr{"print timescale extra", "unexpected 'extra' (usage: print EXPR)"}));

}  // namespace
}  // namespace sky::script
