// Scenario commands as typed data: what the parser makes and the runner executes, one struct per
// command of the scenario language (see /work/shared/SCENARIO.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sky::script {

// ---- Words the runner resolves -------------------------------------------------------------

// A VALUE as written. Unquoted `$NAME` refers to a `let` variable; the runner resolves it.
struct ValueWord {
  std::string text;
  bool quoted = false;

  bool IsVariable() const { return !quoted && text.size() > 1 && text[0] == '$'; }
  std::string_view VariableName() const { return std::string_view(text).substr(1); }
};

// One step of a field reference: a field and its element indices, `CarSpecifications[2]`.
struct MemberStep {
  std::string field;
  std::vector<size_t> indices;
};

// TYPE.FIELD or STATIC, with element access: `GarageController.CarSpecifications[2]`,
// `A.B[1][0].C`. Whether the head names a component type or a static class is the runner's call.
struct MemberPath {
  std::string text;  // as written
  std::string type;
  std::vector<MemberStep> steps;  // never empty
};

// ---- Expressions and checks ----------------------------------------------------------------

enum class ExprKind {
  PrefInt, PrefFloat, PrefString, PrefHas,  // arg = KEY
  Static, Field,                            // member
  Active, Text, Interactable, Value, Color, Playing,  // arg = PATH (or TYPE, TYPE.FIELD)
  TimeScale, AudioPaused, ListenerVolume,
  Mixer,  // arg = PARAM
  CameraMode, VehicleControl,
  SceneIndex, SceneName,
  VehiclePosition, VehicleRotation, CameraPosition,
  Log,
  LogCount,  // arg = LINE
  Analytics,
  AnalyticsCount,  // arg = NAME
  Urls, Notifications, Share, ShareCount, AdState, Quit,
};

// The word that introduces an expression: "pref.int", "vehicle.position", ...
std::string_view ExprKeyword(ExprKind kind);

struct Expr {
  ExprKind kind = ExprKind::TimeScale;
  std::string arg;    // KEY, PATH, PARAM, LINE or NAME for the forms that take one
  MemberPath member;  // Static and Field only
  std::string text;   // as written
};

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Contains, NotContains, Near };

// "==", "!=", ..., "contains", "!contains", "~=".
std::string_view OpText(CompareOp op);

inline constexpr double DefaultTolerance = 1e-3;
inline constexpr double DefaultWaitTimeout = 30.0;

struct Condition {
  Expr expr;
  CompareOp op = CompareOp::Equal;
  ValueWord value;
  double tolerance = DefaultTolerance;  // ~= only
  std::string text;  // "EXPR OP VALUE" exactly as written, for FAIL lines
};

// ---- Set-up commands -----------------------------------------------------------------------

struct PrefsCmd {  // prefs memory | prefs file PATH
  bool file = false;
  std::string path;
};

enum class PrefType { Int, Float, String };

struct PrefSetCmd {  // pref set int|float|string KEY V
  PrefType type = PrefType::Int;
  std::string key;
  int64_t intValue = 0;
  double floatValue = 0.0;
  std::string stringValue;
};

struct PrefDeleteCmd {
  std::string key;
};

struct PrefClearCmd {};

struct ClockCmd {  // clock 2026-12-23T10:00:00 [+01:00]
  int year = 2026, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  int offsetMinutes = 0;  // UTC offset; +00:00 when omitted
};

struct SeedCmd {
  uint64_t seed = 1;
};

struct NetworkCmd {
  bool on = true;
};

struct AdsFillCmd {
  bool on = true;
};

struct AdsLoadDelayCmd {
  double seconds = 0.5;
};

enum class Platform { Android, Ios, Editor };

struct PlatformCmd {
  Platform platform = Platform::Android;
};

struct BuildCmd {  // build release | build development
  bool development = false;
};

struct SetCmd {  // set STATIC V | set TYPE.FIELD V
  MemberPath target;
  ValueWord value;
};

// ---- Running commands ----------------------------------------------------------------------

// `launch` alone goes through scene 0 (splash); with a scene, that scene only, by index or name.
struct LaunchCmd {
  std::optional<int> sceneIndex;
  std::string sceneName;

  bool Direct() const { return sceneIndex.has_value() || !sceneName.empty(); }
};

struct RelaunchCmd {};

struct FramesCmd {
  int64_t count = 0;
};

struct FrameTimeCmd {
  double seconds = 1.0 / 60.0;
};

struct WaitCmd {
  double seconds = 0.0;
};

// wait-until EXPR OP VALUE [TIMEOUT_S]; with ~= a tolerance may come first:
// wait-until EXPR ~= VALUE TOLERANCE TIMEOUT_S (a single trailing number is the timeout).
struct WaitUntilCmd {
  Condition condition;
  double timeoutSeconds = DefaultWaitTimeout;
};

// PATH fields below hold the word as written: an object path, a TYPE or a TYPE.FIELD.
struct ShowCmd {  // show PATH | hide PATH
  std::string path;
  bool show = true;
};

struct PressCmd {
  std::string path;
};

struct HoldCmd {
  std::string path;
  double seconds = 0.0;
};

struct SlideCmd {
  std::string path;
  double value = 0.0;
};

enum class KeyAction { Down, Up, Tap };

struct KeyCmd {
  KeyAction action = KeyAction::Tap;
  std::string key;  // Return, Escape, Up, Down, Left, Right, Space, or an upper-case letter A-Z
};

struct DriveCmd {
  double throttle = 0.0;  // -1..1
  double steer = 0.0;     // -1..1
};

struct CallCmd {  // call [PATH:]TYPE.OP [ARG]
  std::string path;  // empty: the first instance of TYPE
  std::string type;
  std::string op;
  std::optional<ValueWord> arg;
};

enum class TriggerKind { Finish, Checkpoint, Obstacle, SlowMo, Path };

struct TriggerCmd {
  TriggerKind kind = TriggerKind::Finish;
  int index = 0;     // Checkpoint, Obstacle, SlowMo: from 1 in course order
  std::string path;  // Path only
};

enum class AdOutcome { Earn, Close };

struct AdCmd {
  AdOutcome outcome = AdOutcome::Earn;
};

enum class AppEvent { Pause, Resume, FocusOn, FocusOff, Quit };

struct AppCmd {
  AppEvent event = AppEvent::Pause;
};

struct LetCmd {
  std::string name;  // without '$'
  Expr expr;
};

struct PrintCmd {
  Expr expr;
};

struct DumpCmd {};

struct ExpectCmd {
  Condition condition;
};

using CommandBody = std::variant<PrefsCmd, PrefSetCmd, PrefDeleteCmd, PrefClearCmd, ClockCmd, SeedCmd,
                                 NetworkCmd, AdsFillCmd, AdsLoadDelayCmd, PlatformCmd, BuildCmd, SetCmd,
                                 LaunchCmd, RelaunchCmd, FramesCmd, FrameTimeCmd, WaitCmd, WaitUntilCmd,
                                 ShowCmd, PressCmd, HoldCmd, SlideCmd, KeyCmd, DriveCmd, CallCmd,
                                 TriggerCmd, AdCmd, AppCmd, LetCmd, PrintCmd, DumpCmd, ExpectCmd>;

struct Command {
  int line = 0;        // 1-based
  std::string source;  // the line as written
  CommandBody body;
};

}  // namespace sky::script
