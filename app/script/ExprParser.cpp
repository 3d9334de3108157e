// Expressions, conditions and field references of expect / wait-until / let / print / set.
#include <array>

#include "app/script/Compare.h"
#include "app/script/Number.h"
#include "app/script/ParseArgs.h"

namespace sky::script {
namespace {

// One row of the grammar. ParseExpr takes a further word exactly when `argument` is not empty, and
// uses that name in its messages.
struct ExprForm {
  std::string_view keyword;
  ExprKind kind;
  std::string_view argument;  // what follows the keyword; empty for none
};

// In ExprKind order, so ExprKeyword can index it.
constexpr std::array<ExprForm, 35> ExprForms{{
    {"pref.int", ExprKind::PrefInt, "KEY"},
    {"pref.float", ExprKind::PrefFloat, "KEY"},
    {"pref.string", ExprKind::PrefString, "KEY"},
    {"pref.has", ExprKind::PrefHas, "KEY"},
    {"static", ExprKind::Static, "STATIC"},
    {"field", ExprKind::Field, "TYPE.FIELD"},
    {"active", ExprKind::Active, "PATH"},
    {"text", ExprKind::Text, "PATH"},
    {"interactable", ExprKind::Interactable, "PATH"},
    {"value", ExprKind::Value, "PATH"},
    {"color", ExprKind::Color, "PATH"},
    {"playing", ExprKind::Playing, "PATH"},
    {"timescale", ExprKind::TimeScale, ""},
    {"audio.paused", ExprKind::AudioPaused, ""},
    {"listener.volume", ExprKind::ListenerVolume, ""},
    {"mixer", ExprKind::Mixer, "PARAM"},
    {"camera.mode", ExprKind::CameraMode, ""},
    {"vehicle.control", ExprKind::VehicleControl, ""},
    {"scene.index", ExprKind::SceneIndex, ""},
    {"scene.name", ExprKind::SceneName, ""},
    {"vehicle.position", ExprKind::VehiclePosition, ""},
    {"vehicle.rotation", ExprKind::VehicleRotation, ""},
    {"camera.position", ExprKind::CameraPosition, ""},
    {"log", ExprKind::Log, ""},
    {"log.count", ExprKind::LogCount, "LINE"},
    {"analytics", ExprKind::Analytics, ""},
    {"analytics.count", ExprKind::AnalyticsCount, "NAME"},
    {"urls", ExprKind::Urls, ""},
    {"notifications", ExprKind::Notifications, ""},
    {"share", ExprKind::Share, ""},
    {"share.count", ExprKind::ShareCount, ""},
    {"ad.state", ExprKind::AdState, ""},
    {"ghost.active", ExprKind::GhostActive, ""},
    {"ghost.position", ExprKind::GhostPosition, ""},
    {"quit", ExprKind::Quit, ""},
}};
// Adding a kind at the end without a row stops the build. Only the length and the last row are
// tested, so a new row must be placed at its kind's position by hand.
static_assert(ExprForms.back().kind == ExprKind::Quit && ExprForms.size() == size_t(ExprKind::Quit) + 1);

// OpText indexes this by the operator's enum value, so the rows have to keep CompareOp's order.
constexpr std::array<std::pair<std::string_view, CompareOp>, 9> Ops{{
    {"==", CompareOp::Equal},
    {"!=", CompareOp::NotEqual},
    {"<", CompareOp::Less},
    {"<=", CompareOp::LessEqual},
    {">", CompareOp::Greater},
    {">=", CompareOp::GreaterEqual},
    {"contains", CompareOp::Contains},
    {"!contains", CompareOp::NotContains},
    {"~=", CompareOp::Near},
}};

// Returns a pointer into Ops, or null. A quoted word is never an operator, which lets `text
// "contains" == x` name a path called contains.
const CompareOp* FindOp(const Word& word) {
  if (word.quoted) return nullptr;
  for (const auto& [text, op] : Ops) {
    if (text == word.text) return &op;
  }
  return nullptr;
}

// Reads "[N]" groups at s[i...]; returns false on a malformed one.
bool ReadIndices(std::string_view s, size_t& i, std::vector<size_t>& indices) {
  while (i < s.size() && s[i] == '[') {
    const size_t close = s.find(']', i);
    if (close == std::string_view::npos) return false;
    // Empty brackets, a sign without digits, or 1.0 all fail in ParseWhole. Groups add up in
    // order: [2][0] gives 2, then 0.
    const auto index = ParseWhole(s.substr(i + 1, close - i - 1));
    if (!index || *index < 0) return false;
    indices.push_back(static_cast<size_t>(*index));
    i = close + 1;
  }
  return true;
}

}  // namespace

std::string_view ExprKeyword(ExprKind kind) { return ExprForms[static_cast<size_t>(kind)].keyword; }

std::string_view OpText(CompareOp op) { return Ops[static_cast<size_t>(op)].first; }

// Splits at the first dot and then reads one step per field: Car.wheels[2].size gives type Car,
// step wheels with index 2, and step size. The code after each check relies on `bad` throwing,
// since `dot` may be npos until then.
MemberPath ParseMemberPath(const Word& word, std::string_view command) {
  const std::string_view s = word.text;
  const auto bad = [&]() { Fail(Quote(command) + " needs TYPE.FIELD (with [N] for an element), got " + Quote(s)); };
  MemberPath path;
  path.text = word.text;
  size_t dot = s.find('.');
  if (dot == std::string_view::npos || !IsIdentifier(s.substr(0, dot))) bad();
  path.type = std::string(s.substr(0, dot));
  size_t i = dot + 1;
  while (true) {
    size_t end = i;
    while (end < s.size() && s[end] != '.' && s[end] != '[') ++end;
    MemberStep step;
    step.field = std::string(s.substr(i, end - i));
    // This also catches an empty field, so "Car." and "Car..size" are refused.
    if (!IsIdentifier(step.field)) bad();
    i = end;
    if (!ReadIndices(s, i, step.indices)) bad();
    path.steps.push_back(std::move(step));
    if (i == s.size()) break;
    // After a closing bracket only a dot or the end may follow; Car.wheels[2]x stops here.
    if (s[i] != '.') bad();
    ++i;
  }
  return path;
}

// Checks only the form of a variable name, not whether a `let` has set it. Quoting turns the check
// off, so "$5" is plain text.
ValueWord ToValueWord(const Word& word) {
  ValueWord value{word.text, word.quoted};
  if (!word.quoted && !word.text.empty() && word.text[0] == '$' && !IsIdentifier(value.VariableName())) {
    Fail("bad variable " + Quote(word.text) + " (write $ and the name given to 'let')");
  }
  return value;
}

// Takes the keyword and, if its row asks for one, a single argument; whatever follows is left to
// the caller. `let` and `print` then call End, while ParseCondition goes on to the operator.
Expr ParseExpr(Args& args) {
  // Noted before the keyword is taken, so that SpanFrom can later return the expression as it
  // stands in the line.
  const size_t first = args.Position();
  const Word& head = args.Take("EXPR");
  const ExprForm* form = nullptr;
  for (const ExprForm& f : ExprForms) {
    if (!head.quoted && f.keyword == head.text) form = &f;
  }
  if (form == nullptr) Fail("unknown expression " + Quote(head.text));
  Expr expr;
  expr.kind = form->kind;
  if (!form->argument.empty()) {
    // `expect text == x` forgot the PATH; say so rather than "unknown operator 'x'".
    if (!args.More() || FindOp(args.Peek()) != nullptr) {
      Fail(Quote(form->keyword) + " needs " + std::string(form->argument));
    }
    const Word& arg = args.Take(form->argument);
    // Member references are split and checked now, so a malformed one is an error of this line;
    // other arguments are kept as plain text.
    if (expr.kind == ExprKind::Static || expr.kind == ExprKind::Field) {
      expr.member = ParseMemberPath(arg, form->keyword);
    } else {
      expr.arg = arg.text;
    }
  }
  expr.text = args.SpanFrom(first);
  return expr;
}

// Reads EXPR OP VALUE and stops there. A tolerance or timeout after VALUE belongs to the calling
// command, because `expect` and `wait-until` give trailing words different meanings.
Condition ParseCondition(Args& args) {
  const size_t first = args.Position();
  Condition condition;
  condition.expr = ParseExpr(args);
  const Word& opWord = args.Take("OP");
  const CompareOp* op = FindOp(opWord);
  if (op == nullptr) {
    Fail("unknown operator " + Quote(opWord.text) + " (==, !=, <, <=, >, >=, contains, !contains or ~=)");
  }
  condition.op = *op;
  condition.value = ToValueWord(args.Take("VALUE"));
  // `~=` against text could never pass; a misspelt number is the script's fault, not the game's.
  if (condition.op == CompareOp::Near && !condition.value.IsVariable()) {
    const Value v = ValueFromWord(condition.value);
    // float is not in the list because ValueFromWord makes only int64 or double from a written
    // number.
    if (!std::holds_alternative<int64_t>(v) && !std::holds_alternative<double>(v) && !std::holds_alternative<Vec>(v)) {
      Fail("'~=' needs a number or a vector like 1,2,3, got " + Quote(condition.value.text));
    }
  }
  // Taken before the caller reads any tolerance, so `expect value A ~= 1.5 0.1` keeps the text
  // "value A ~= 1.5".
  condition.text = args.SpanFrom(first);
  return condition;
}

}  // namespace sky::script
