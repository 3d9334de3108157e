// One parse function per command; each reads its words through Args and checks them all.
#include "app/script/Parser.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/script/Lexer.h"
#include "app/script/Number.h"
#include "app/script/ParseArgs.h"
#include "engine/app/CivilTime.h"

namespace sky::script {
namespace {

// Picks the word's meaning from a list, or fails naming the choices.
template <typename T, size_t N>
T TakeChoice(Args& args, std::string_view what, const std::array<std::pair<std::string_view, T>, N>& choices) {
  // A quoted word matches no choice, so `network`-style keywords must be bare wherever this
  // function reads them.
  const Word& word = args.Take(what);
  for (const auto& [text, value] : choices) {
    if (!word.quoted && text == word.text) return value;
  }
  std::string names;
  for (size_t i = 0; i < N; ++i) {
    // Joins the choices for the message: three of them read "down, up or tap", two read "earn or
    // close".
    names += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(choices[i].first);
  }
  Fail(Quote(args.Label()) + " needs " + names + ", got " + Quote(word.text));
}

double TakeSeconds(Args& a, std::string_view what, bool allowZero) {
  // Copied before TakeNumber moves the cursor, so the message can show the number as written. With
  // no word left it stays empty, and TakeNumber then reports the missing word itself.
  const std::string written = a.More() ? a.Peek().text : "";
  const double s = a.TakeNumber(what);
  if (s < 0.0 || (!allowZero && s == 0.0)) {
    Fail(Quote(a.Label()) + " needs " + (allowZero ? "0 or more" : "more than 0") + " seconds, got " + Quote(written));
  }
  return s;
}

// ---- Set-up --------------------------------------------------------------------------------

CommandBody ParsePrefs(Args& a) {
  a.SetCommand("prefs", "prefs memory | prefs file PATH");
  PrefsCmd cmd;
  cmd.file =
      TakeChoice(a, "memory or file",
                 std::array{std::pair{std::string_view("memory"), false}, std::pair{std::string_view("file"), true}});
  if (cmd.file) cmd.path = a.Take("PATH").text;
  a.End();
  return cmd;
}

// The label and usage are narrowed each time a word settles the form, so a later message speaks of
// 'pref set int' and its own usage rather than the whole command.
CommandBody ParsePref(Args& a) {
  a.SetCommand("pref", "pref set int|float|string KEY V | pref delete KEY | pref clear");
  enum class Sub { Set, Delete, Clear };
  const Sub sub = TakeChoice(
      a, "set, delete or clear",
      std::array{std::pair{std::string_view("set"), Sub::Set}, std::pair{std::string_view("delete"), Sub::Delete},
                 std::pair{std::string_view("clear"), Sub::Clear}});
  if (sub == Sub::Clear) {
    a.SetCommand("pref clear", "pref clear");
    a.End();
    return PrefClearCmd{};
  }
  // Each form calls End itself before returning, so `pref clear x` is refused instead of dropping
  // the extra word.
  if (sub == Sub::Delete) {
    a.SetCommand("pref delete", "pref delete KEY");
    PrefDeleteCmd cmd{a.Take("KEY").text};
    a.End();
    return cmd;
  }
  a.SetCommand("pref set", "pref set int|float|string KEY V");
  PrefSetCmd cmd;
  cmd.type = TakeChoice(a, "int, float or string",
                        std::array{std::pair{std::string_view("int"), PrefType::Int},
                                   std::pair{std::string_view("float"), PrefType::Float},
                                   std::pair{std::string_view("string"), PrefType::String}});
  const char* type = cmd.type == PrefType::Int ? "int" : cmd.type == PrefType::Float ? "float" : "string";
  a.SetCommand(std::string("pref set ") + type, std::string("pref set ") + type + " KEY V");
  cmd.key = a.Take("KEY").text;
  // The store holds int32 and float32: a value beyond them would be stored as something else.
  if (cmd.type == PrefType::Int) {
    const std::string written = a.More() ? a.Peek().text : "";
    // TakeWhole works in 64 bits and checks only the lower bound; the next line adds the upper
    // one. 2147483648 parses but is refused there.
    cmd.intValue = a.TakeWhole("V", INT32_MIN);
    if (cmd.intValue > INT32_MAX) Fail("'pref set int' needs a 32-bit whole number, got " + Quote(written));
  } else if (cmd.type == PrefType::Float) {
    const std::string written = a.More() ? a.Peek().text : "";
    cmd.floatValue = a.TakeNumber("V");
    // 1e39 is a fine double but becomes infinity as a float, so it is refused. A tiny value such
    // as 1e-50 rounds to zero and passes.
    if (std::isinf(static_cast<float>(cmd.floatValue))) {
      Fail("'pref set float' needs a number within 32-bit float range, got " + Quote(written));
    }
  } else {
    cmd.stringValue = a.Take("V").text;
  }
  a.End();
  return cmd;
}

// The engine's one calendar reads both parts; whole seconds only, as the usage says.
CommandBody ParseClock(Args& a) {
  a.SetCommand("clock", "clock YYYY-MM-DDTHH:MM:SS [+HH:MM]");
  ClockCmd cmd;
  const std::string_view s = a.Take("LOCAL_ISO").text;
  // YYYY-MM-DDTHH:MM:SS is exactly 19 characters, so a time with a fraction is turned away before
  // the calendar reads it. The reason given here is not shown; the message below covers both kinds
  // of failure.
  const TicksParse local = s.size() == 19 ? ParseIsoLocal(s) : TicksParse{0, "no fraction"};
  if (!local.Ok()) Fail("'clock' needs a local time like 2026-12-23T10:00:00, got " + Quote(s));
  cmd.localTicks = local.ticks;
  // The offset is optional; without it `offsetTicks` keeps the value ClockCmd starts with.
  if (a.More()) {
    const std::string_view o = a.Take("OFFSET").text;
    const TicksParse offset = ParseUtcOffset(o);
    if (!offset.Ok()) Fail("'clock' needs a UTC offset like +01:00, got " + Quote(o));
    cmd.offsetTicks = offset.ticks;
  }
  a.End();
  return cmd;
}

CommandBody ParseSeed(Args& a) {
  a.SetCommand("seed", "seed N");
  // The minimum of 0 makes the cast to unsigned lossless. Seeds end at the int64 maximum, since
  // ParseWhole refuses anything larger.
  SeedCmd cmd{static_cast<uint64_t>(a.TakeWhole("N", 0))};
  a.End();
  return cmd;
}

CommandBody ParseNetwork(Args& a) {
  a.SetCommand("network", "network on|off");
  NetworkCmd cmd{a.TakeOnOff("on or off")};
  a.End();
  return cmd;
}

CommandBody ParseAds(Args& a) {
  a.SetCommand("ads", "ads fill on|off | ads load-delay S");
  // The bool only says which form was chosen; the on or off value is read after it.
  const bool fill = TakeChoice(
      a, "fill or load-delay",
      std::array{std::pair{std::string_view("fill"), true}, std::pair{std::string_view("load-delay"), false}});
  if (fill) {
    a.SetCommand("ads fill", "ads fill on|off");
    AdsFillCmd cmd{a.TakeOnOff("on or off")};
    a.End();
    return cmd;
  }
  a.SetCommand("ads load-delay", "ads load-delay S");
  // Zero is allowed and means no delay.
  AdsLoadDelayCmd cmd{TakeSeconds(a, "S", true)};
  a.End();
  return cmd;
}

CommandBody ParsePlatform(Args& a) {
  a.SetCommand("platform", "platform android|ios|editor");
  PlatformCmd cmd{TakeChoice(a, "android, ios or editor",
                             std::array{std::pair{std::string_view("android"), Platform::Android},
                                        std::pair{std::string_view("ios"), Platform::Ios},
                                        std::pair{std::string_view("editor"), Platform::Editor}})};
  a.End();
  return cmd;
}

CommandBody ParseBuild(Args& a) {
  a.SetCommand("build", "build release|development");
  BuildCmd cmd{TakeChoice(
      a, "release or development",
      std::array{std::pair{std::string_view("release"), false}, std::pair{std::string_view("development"), true}})};
  a.End();
  return cmd;
}

CommandBody ParseSet(Args& a) {
  a.SetCommand("set", "set STATIC V | set TYPE.FIELD V");
  SetCmd cmd;
  // Both forms of the target go through ParseMemberPath, so each needs a type, a dot and at least
  // one field.
  cmd.target = ParseMemberPath(a.Take("STATIC or TYPE.FIELD"), "set");
  // The value stays a word, either literal or $NAME, and is not given a type while parsing.
  cmd.value = ToValueWord(a.Take("V"));
  a.End();
  return cmd;
}

// ---- Running -------------------------------------------------------------------------------

CommandBody ParseLaunch(Args& a) {
  a.SetCommand("launch", "launch [SCENE]");
  LaunchCmd cmd;
  if (a.More()) {
    const Word& scene = a.Take("SCENE");
    // A bare 3 is a scene index and a quoted "3" is a scene name. Anything ParseWhole refuses,
    // such as level-2, is a name as well.
    const auto index = scene.quoted ? std::nullopt : ParseWhole(scene.text);
    if (index) {
      // The index is stored as an int, so it is bounded before the cast; -1 is refused and not
      // tried as a name.
      if (*index < 0 || *index > INT32_MAX)
        Fail("'launch' needs a scene index from 0 or a name, got " + Quote(scene.text));
      cmd.sceneIndex = static_cast<int>(*index);
    } else if (scene.text.empty()) {
      Fail("'launch' needs a scene index or name, got ''");
    } else {
      cmd.sceneName = scene.text;
    }
  }
  a.End();
  return cmd;
}

CommandBody ParseRelaunch(Args& a) {
  a.SetCommand("relaunch", "relaunch");
  a.End();
  return RelaunchCmd{};
}

CommandBody ParseFrames(Args& a) {
  a.SetCommand("frames", "frames N");
  FramesCmd cmd{a.TakeWhole("N", 0)};
  a.End();
  return cmd;
}

CommandBody ParseFrameTime(Args& a) {
  a.SetCommand("frame-time", "frame-time S");
  // A frame has to last some time, so zero is refused here, unlike in `wait` and `hold`.
  FrameTimeCmd cmd{TakeSeconds(a, "S", false)};
  a.End();
  return cmd;
}

CommandBody ParseWait(Args& a) {
  a.SetCommand("wait", "wait S");
  WaitCmd cmd{TakeSeconds(a, "S", true)};
  a.End();
  return cmd;
}

// Shared by `expect` and `wait-until`, so the message names the operator and not the command.
double TakeTolerance(Args& a) {
  const std::string written = a.More() ? a.Peek().text : "";
  const double tolerance = a.TakeNumber("TOLERANCE");
  if (tolerance < 0.0) Fail("the tolerance of '~=' cannot be negative, got " + Quote(written));
  return tolerance;
}

CommandBody ParseWaitUntil(Args& a) {
  a.SetCommand("wait-until", "wait-until EXPR OP VALUE [TIMEOUT_S] | wait-until EXPR ~= VALUE TOLERANCE TIMEOUT_S");
  WaitUntilCmd cmd;
  cmd.condition = ParseCondition(a);
  // The number of words left decides their meaning. In `~= 1 5` the 5 is a timeout; in `~= 1 0.1
  // 5` the tolerance is 0.1 and the timeout 5. The count must be taken before either word is read.
  if (cmd.condition.op == CompareOp::Near && a.Remaining() == 2) cmd.condition.tolerance = TakeTolerance(a);
  // With another operator, or with three words left, the first word is read as the timeout and End
  // refuses the rest.
  if (a.More()) cmd.timeoutSeconds = TakeSeconds(a, "TIMEOUT_S", false);
  a.End();
  return cmd;
}

CommandBody ParseExpect(Args& a) {
  a.SetCommand("expect", "expect EXPR OP VALUE | expect EXPR ~= VALUE [TOLERANCE]");
  ExpectCmd cmd;
  cmd.condition = ParseCondition(a);
  // Here a single word after VALUE is the tolerance, whereas `wait-until` reads a single one as
  // its timeout.
  if (cmd.condition.op == CompareOp::Near && a.More()) cmd.condition.tolerance = TakeTolerance(a);
  a.End();
  return cmd;
}

// One body serves both commands; `show` picks the wording and is stored in the command.
CommandBody ParseShowHide(Args& a, bool show) {
  a.SetCommand(show ? "show" : "hide", show ? "show PATH" : "hide PATH");
  ShowCmd cmd{a.Take("PATH").text, show};
  a.End();
  return cmd;
}

// The command table holds plain functions taking only Args, so these two wrappers supply the flag.
CommandBody ParseShow(Args& a) { return ParseShowHide(a, true); }
CommandBody ParseHide(Args& a) { return ParseShowHide(a, false); }

CommandBody ParsePress(Args& a) {
  a.SetCommand("press", "press PATH");
  PressCmd cmd{a.Take("PATH").text};
  a.End();
  return cmd;
}

CommandBody ParseHold(Args& a) {
  a.SetCommand("hold", "hold PATH S");
  HoldCmd cmd;
  cmd.path = a.Take("PATH").text;
  cmd.seconds = TakeSeconds(a, "S", true);
  a.End();
  return cmd;
}

CommandBody ParseSlide(Args& a) {
  a.SetCommand("slide", "slide PATH V");
  SlideCmd cmd;
  cmd.path = a.Take("PATH").text;
  // Any finite number is accepted; no range is checked at this point.
  cmd.value = a.TakeNumber("V");
  a.End();
  return cmd;
}

// Return, Escape, arrows, Space, or a letter in either case (kept upper-case).
std::string KeyName(const Word& word) {
  static constexpr std::array<std::string_view, 7> Named{"Return", "Escape", "Up", "Down", "Left", "Right", "Space"};
  // Names must match in case as well: "Return" is known, "return" is not.
  for (const std::string_view name : Named) {
    if (word.text == name) return word.text;
  }
  const std::string& t = word.text;
  if (t.size() == 1 && ((t[0] >= 'A' && t[0] <= 'Z') || (t[0] >= 'a' && t[0] <= 'z'))) {
    // ASCII letters differ between cases only in bit 0x20, so clearing it turns 'a' (0x61) into
    // 'A' (0x41) and leaves 'A' alone. This holds only for letters, which the test above ensures.
    return std::string(1, static_cast<char>(t[0] & ~0x20));
  }
  Fail("unknown key " + Quote(t) + " (Return, Escape, Up, Down, Left, Right, Space or a letter A-Z)");
}

CommandBody ParseKey(Args& a) {
  a.SetCommand("key", "key down|up|tap NAME");
  KeyCmd cmd;
  cmd.action = TakeChoice(
      a, "down, up or tap",
      std::array{std::pair{std::string_view("down"), KeyAction::Down}, std::pair{std::string_view("up"), KeyAction::Up},
                 std::pair{std::string_view("tap"), KeyAction::Tap}});
  cmd.key = KeyName(a.Take("NAME"));
  a.End();
  return cmd;
}

double TakeAxis(Args& a, std::string_view what) {
  const std::string written = a.More() ? a.Peek().text : "";
  const double v = a.TakeNumber(what);
  // Both ends are allowed. A value outside is refused and not clamped, so 1.5 is an error and does
  // not become 1.
  if (v < -1.0 || v > 1.0) Fail("'drive' needs " + std::string(what) + " from -1 to 1, got " + Quote(written));
  return v;
}

CommandBody ParseDrive(Args& a) {
  a.SetCommand("drive", "drive THROTTLE STEER");
  DriveCmd cmd;
  cmd.throttle = TakeAxis(a, "THROTTLE");
  cmd.steer = TakeAxis(a, "STEER");
  a.End();
  return cmd;
}

// Splits the target in two steps: UI/Panel:Car.Reset gives path UI/Panel, type Car and operation
// Reset. Without a colon the path is left as it was.
CommandBody ParseCall(Args& a) {
  a.SetCommand("call", "call [PATH:]TYPE.OP [ARG]");
  CallCmd cmd;
  const std::string_view target = a.Take("TYPE.OP").text;
  // A path may hold ':' itself; TYPE.OP never does, so split at the last one.
  const size_t colon = target.rfind(':');
  const std::string_view typeOp = colon == std::string_view::npos ? target : target.substr(colon + 1);
  const size_t dot = typeOp.find('.');
  // The operation must be an identifier, so a second dot as in Car.Body.Reset is refused. A colon
  // in first place would mean an empty path and is refused too.
  const bool ok = dot != std::string_view::npos && IsIdentifier(typeOp.substr(0, dot)) &&
                  IsIdentifier(typeOp.substr(dot + 1)) && colon != 0;
  if (!ok) Fail("'call' needs TYPE.OP or PATH:TYPE.OP, got " + Quote(target));
  if (colon != std::string_view::npos) cmd.path = std::string(target.substr(0, colon));
  cmd.type = std::string(typeOp.substr(0, dot));
  cmd.op = std::string(typeOp.substr(dot + 1));
  // The argument may be a $NAME, since ToValueWord accepts both variables and literals.
  if (a.More()) cmd.arg = ToValueWord(a.Take("ARG"));
  a.End();
  return cmd;
}

CommandBody ParseTrigger(Args& a) {
  a.SetCommand("trigger", "trigger finish | trigger checkpoint|obstacle|slowmo N | trigger PATH");
  static constexpr std::array<std::pair<std::string_view, TriggerKind>, 4> Kinds{{
      {"finish", TriggerKind::Finish},
      {"checkpoint", TriggerKind::Checkpoint},
      {"obstacle", TriggerKind::Obstacle},
      {"slowmo", TriggerKind::SlowMo},
  }};
  const Word& word = a.Take("finish, checkpoint N, obstacle N, slowmo N or PATH");
  TriggerCmd cmd;
  // Path is the starting assumption, so a word that matches no keyword is taken as a path and not
  // reported as a mistake.
  cmd.kind = TriggerKind::Path;
  for (const auto& [text, kind] : Kinds) {
    if (!word.quoted && word.text == text) cmd.kind = kind;  // a quoted word is always a path
  }
  if (cmd.kind == TriggerKind::Path) {
    cmd.path = word.text;
  } else if (cmd.kind != TriggerKind::Finish) {
    // From here messages name the kind, such as 'trigger checkpoint'. `finish` takes no number, so
    // it skips this branch.
    a.SetCommand("trigger " + word.text, "trigger " + word.text + " N");
    // Numbers start at 1 in the script and are stored unchanged. The upper bound below protects
    // the cast to int.
    const int64_t n = a.TakeWhole("N", 1);
    if (n > INT32_MAX) Fail(Quote(a.Label()) + " needs a smaller number, got " + std::to_string(n));
    cmd.index = static_cast<int>(n);
  }
  a.End();
  return cmd;
}

CommandBody ParseAd(Args& a) {
  a.SetCommand("ad", "ad earn|close");
  AdCmd cmd{TakeChoice(a, "earn or close",
                       std::array{std::pair{std::string_view("earn"), AdOutcome::Earn},
                                  std::pair{std::string_view("close"), AdOutcome::Close}})};
  a.End();
  return cmd;
}

CommandBody ParseApp(Args& a) {
  a.SetCommand("app", "app pause|resume|quit | app focus on|off");
  enum class Sub { Pause, Resume, Focus, Quit };
  const Sub sub = TakeChoice(
      a, "pause, resume, focus or quit",
      std::array{std::pair{std::string_view("pause"), Sub::Pause}, std::pair{std::string_view("resume"), Sub::Resume},
                 std::pair{std::string_view("focus"), Sub::Focus}, std::pair{std::string_view("quit"), Sub::Quit}});
  AppCmd cmd;
  switch (sub) {
    case Sub::Pause: cmd.event = AppEvent::Pause; break;
    case Sub::Resume: cmd.event = AppEvent::Resume; break;
    case Sub::Quit: cmd.event = AppEvent::Quit; break;
    // Focus is the one form with a further word, so it alone narrows the label and reads on or off
    // before the event is known.
    case Sub::Focus:
      a.SetCommand("app focus", "app focus on|off");
      cmd.event = a.TakeOnOff("on or off") ? AppEvent::FocusOn : AppEvent::FocusOff;
      break;
  }
  a.End();
  return cmd;
}

CommandBody ParseLet(Args& a) {
  a.SetCommand("let", "let NAME EXPR");
  LetCmd cmd;
  const Word& name = a.Take("NAME");
  // IsIdentifier would refuse the '$' anyway; testing it first gives a message that says what to
  // change.
  if (!name.text.empty() && name.text[0] == '$') Fail("'let' takes the name without '$', got " + Quote(name.text));
  if (!IsIdentifier(name.text)) Fail("'let' needs a name of letters, digits and '_', got " + Quote(name.text));
  cmd.name = name.text;
  // ParseExpr takes the keyword and its argument only, so End still catches words left over, as in
  // `let a timescale 2`.
  cmd.expr = ParseExpr(a);
  a.End();
  return cmd;
}

CommandBody ParsePrint(Args& a) {
  a.SetCommand("print", "print EXPR");
  PrintCmd cmd{ParseExpr(a)};
  a.End();
  return cmd;
}

CommandBody ParseDump(Args& a) {
  a.SetCommand("dump", "dump");
  a.End();
  return DumpCmd{};
}

using CommandParser = CommandBody (*)(Args&);

// ParseLine looks names up by text, so the order of rows is free. The size must be raised with
// each new row, or the build stops on too many initializers.
constexpr std::array<std::pair<std::string_view, CommandParser>, 30> Commands{{
    {"prefs", ParsePrefs},
    {"pref", ParsePref},
    {"clock", ParseClock},
    {"seed", ParseSeed},
    {"network", ParseNetwork},
    {"ads", ParseAds},
    {"platform", ParsePlatform},
    {"build", ParseBuild},
    {"set", ParseSet},
    {"launch", ParseLaunch},
    {"relaunch", ParseRelaunch},
    {"frames", ParseFrames},
    {"frame-time", ParseFrameTime},
    {"wait", ParseWait},
    {"wait-until", ParseWaitUntil},
    {"show", ParseShow},
    {"hide", ParseHide},
    {"press", ParsePress},
    {"hold", ParseHold},
    {"slide", ParseSlide},
    {"key", ParseKey},
    {"drive", ParseDrive},
    {"call", ParseCall},
    {"trigger", ParseTrigger},
    {"ad", ParseAd},
    {"app", ParseApp},
    {"let", ParseLet},
    {"print", ParsePrint},
    {"dump", ParseDump},
    {"expect", ParseExpect},
}};

}  // namespace

// Has three outcomes: a command, an error, or neither for a blank or comment-only line. The lexer
// reports through `error` and the command parsers by throwing; both end up in the same field.
LineResult ParseLine(std::string_view line, int number) {
  LineResult result;
  std::vector<Word> words;
  if (!LexLine(line, words, result.error)) return result;
  if (words.empty()) return result;
  const Word& head = words.front();
  CommandParser parse = nullptr;
  for (const auto& [name, parser] : Commands) {
    // The command name must be bare; a quoted "wait" is an unknown command.
    if (!head.quoted && name == head.text) parse = parser;
  }
  if (parse == nullptr) {
    result.error = "unknown command " + Quote(head.text);
    return result;
  }
  // Args holds a reference to `words` and a view of `line`, so both have to stay alive and
  // unchanged until the parser returns.
  Args args(line, words);
  args.SetCommand(head.text, head.text);
  try {
    // If `parse` throws, the assignment never happens and `command` stays unset. The line is
    // copied, so the command does not depend on the file's text.
    result.command = Command{number, std::string(line), parse(args)};
  } catch (const LineFailure& failure) {
    result.error = failure.what();
  }
  return result;
}

// Stops at the first bad line and records its number. Commands before it remain in the result, so
// a caller must look at `error` before running them.
Script ParseScript(std::string_view text, std::string file) {
  Script script;
  script.file = std::move(file);
  for (const SourceLine& line : SplitLines(text)) {
    LineResult result = ParseLine(line.text, line.number);
    if (!result.Ok()) {
      script.error = ScriptError{script.file, line.number, std::move(result.error)};
      break;
    }
    // Blank and comment lines give no command but still count, so the reported numbers match the
    // file.
    if (result.command) script.commands.push_back(std::move(*result.command));
  }
  return script;
}

Script LoadScript(const std::string& path) {
  std::error_code ec;
  std::ifstream in;
  // A directory is ruled out first because some platforms let a stream open one. The error_code
  // overload keeps a missing path from throwing; it then simply fails to open. Binary mode leaves
  // line endings to SplitLines.
  if (!std::filesystem::is_directory(path, ec)) in.open(path, std::ios::binary);
  std::string text;
  if (in.is_open()) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    Script script;
    script.file = path;
    script.error = ScriptError{path, 0, "cannot read the file"};
    return script;
  }
  return ParseScript(text, path);
}

}  // namespace sky::script
