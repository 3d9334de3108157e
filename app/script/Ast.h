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

  bool operator==(const ValueWord&) const = default;
};

// One step of a field reference: a field and its element indices, `CarSpecifications[2]`.
struct MemberStep {
  std::string field;
  std::vector<size_t> indices;

  bool operator==(const MemberStep&) const = default;
};

// TYPE.FIELD or STATIC, with element access: `GarageController.CarSpecifications[2]`,
// `A.B[1][0].C`. Whether the head names a component type or a static class is the runner's call.
struct MemberPath {
  std::string text;  // as written
  std::string type;
  std::vector<MemberStep> steps;  // never empty

  bool operator==(const MemberPath&) const = default;
};

// ---- Expressions and checks ----------------------------------------------------------------

enum class ExprKind {
  PrefInt,
  PrefFloat,
  PrefString,
  PrefHas,  // arg = KEY
  Static,
  Field,  // member
  Active,
  Text,
  Interactable,
  Value,
  Color,
  Playing,  // arg = PATH (or TYPE, TYPE.FIELD)
  TimeScale,
  AudioPaused,
  ListenerVolume,
  Mixer,  // arg = PARAM
  CameraMode,
  VehicleControl,
  SceneIndex,
  SceneName,
  VehiclePosition,
  VehicleRotation,
  CameraPosition,
  Log,
  LogCount,  // arg = LINE
  Analytics,
  AnalyticsCount,  // arg = NAME
  Urls,
  Notifications,
  Share,
  ShareCount,
  AdState,
  GhostActive,
  GhostPosition,
  Quit,
};

// The word that introduces an expression: "pref.int", "vehicle.position", ...
std::string_view ExprKeyword(ExprKind kind);

struct Expr {
  ExprKind kind = ExprKind::TimeScale;
  std::string arg;    // KEY, PATH, PARAM, LINE or NAME for the forms that take one
  MemberPath member;  // Static and Field only
  std::string text;   // as written

  bool operator==(const Expr&) const = default;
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
  std::string text;                     // "EXPR OP VALUE" exactly as written, for FAIL lines

  bool operator==(const Condition&) const = default;
};

// ---- Set-up commands -----------------------------------------------------------------------

struct PrefsCmd {  // prefs memory | prefs file PATH
  bool file = false;
  std::string path;

  bool operator==(const PrefsCmd&) const = default;
};

enum class PrefType { Int, Float, String };

struct PrefSetCmd {  // pref set int|float|string KEY V
  PrefType type = PrefType::Int;
  std::string key;
  int64_t intValue = 0;
  double floatValue = 0.0;
  std::string stringValue;

  bool operator==(const PrefSetCmd&) const = default;
};

struct PrefDeleteCmd {
  std::string key;

  bool operator==(const PrefDeleteCmd&) const = default;
};

struct PrefClearCmd {
  bool operator==(const PrefClearCmd&) const = default;
};

struct ClockCmd {           // clock 2026-12-23T10:00:00 [+01:00]
  int64_t localTicks = 0;   // 100 ns since 0001-01-01 00:00, local time
  int64_t offsetTicks = 0;  // UTC offset; +00:00 when omitted

  bool operator==(const ClockCmd&) const = default;
};

struct SeedCmd {
  uint64_t seed = 1;

  bool operator==(const SeedCmd&) const = default;
};

struct NetworkCmd {
  bool on = true;

  bool operator==(const NetworkCmd&) const = default;
};

struct AdsFillCmd {
  bool on = true;

  bool operator==(const AdsFillCmd&) const = default;
};

struct AdsLoadDelayCmd {
  double seconds = 0.5;

  bool operator==(const AdsLoadDelayCmd&) const = default;
};

enum class Platform { Android, Ios, Editor };

struct PlatformCmd {
  Platform platform = Platform::Android;

  bool operator==(const PlatformCmd&) const = default;
};

struct BuildCmd {  // build release | build development
  bool development = false;

  bool operator==(const BuildCmd&) const = default;
};

struct SetCmd {  // set STATIC V | set TYPE.FIELD V
  MemberPath target;
  ValueWord value;

  bool operator==(const SetCmd&) const = default;
};

// ---- Running commands ----------------------------------------------------------------------

// `launch` alone goes through scene 0 (splash); with a scene, that scene only, by index or name.
struct LaunchCmd {
  std::optional<int> sceneIndex;
  std::string sceneName;

  bool Direct() const { return sceneIndex.has_value() || !sceneName.empty(); }

  bool operator==(const LaunchCmd&) const = default;
};

struct RelaunchCmd {
  bool operator==(const RelaunchCmd&) const = default;
};

struct FramesCmd {
  int64_t count = 0;

  bool operator==(const FramesCmd&) const = default;
};

struct FrameTimeCmd {
  double seconds = 1.0 / 60.0;

  bool operator==(const FrameTimeCmd&) const = default;
};

struct WaitCmd {
  double seconds = 0.0;

  bool operator==(const WaitCmd&) const = default;
};

// wait-until EXPR OP VALUE [TIMEOUT_S]; with ~= a tolerance may come first:
// wait-until EXPR ~= VALUE TOLERANCE TIMEOUT_S (a single trailing number is the timeout).
struct WaitUntilCmd {
  Condition condition;
  double timeoutSeconds = DefaultWaitTimeout;

  bool operator==(const WaitUntilCmd&) const = default;
};

// PATH fields below hold the word as written: an object path, a TYPE or a TYPE.FIELD.
struct ShowCmd {  // show PATH | hide PATH
  std::string path;
  bool show = true;

  bool operator==(const ShowCmd&) const = default;
};

struct PressCmd {
  std::string path;

  bool operator==(const PressCmd&) const = default;
};

struct HoldCmd {
  std::string path;
  double seconds = 0.0;

  bool operator==(const HoldCmd&) const = default;
};

struct SlideCmd {
  std::string path;
  double value = 0.0;

  bool operator==(const SlideCmd&) const = default;
};

enum class KeyAction { Down, Up, Tap };

struct KeyCmd {
  KeyAction action = KeyAction::Tap;
  std::string key;  // Return, Escape, Up, Down, Left, Right, Space, or an upper-case letter A-Z

  bool operator==(const KeyCmd&) const = default;
};

struct DriveCmd {
  double throttle = 0.0;  // -1..1
  double steer = 0.0;     // -1..1

  bool operator==(const DriveCmd&) const = default;
};

struct CallCmd {     // call [PATH:]TYPE.OP [ARG]
  std::string path;  // empty: the first instance of TYPE
  std::string type;
  std::string op;
  std::optional<ValueWord> arg;

  bool operator==(const CallCmd&) const = default;
};

enum class TriggerKind { Finish, Checkpoint, Obstacle, SlowMo, Path };

struct TriggerCmd {
  TriggerKind kind = TriggerKind::Finish;
  int index = 0;     // Checkpoint, Obstacle, SlowMo: from 1 in course order
  std::string path;  // Path only

  bool operator==(const TriggerCmd&) const = default;
};

enum class AdOutcome { Earn, Close };

struct AdCmd {
  AdOutcome outcome = AdOutcome::Earn;

  bool operator==(const AdCmd&) const = default;
};

enum class AppEvent { Pause, Resume, FocusOn, FocusOff, Quit };

struct AppCmd {
  AppEvent event = AppEvent::Pause;

  bool operator==(const AppCmd&) const = default;
};

struct LetCmd {
  std::string name;  // without '$'
  Expr expr;

  bool operator==(const LetCmd&) const = default;
};

struct PrintCmd {
  Expr expr;

  bool operator==(const PrintCmd&) const = default;
};

struct DumpCmd {
  bool operator==(const DumpCmd&) const = default;
};

struct ExpectCmd {
  Condition condition;

  bool operator==(const ExpectCmd&) const = default;
};

using CommandBody =
    std::variant<PrefsCmd, PrefSetCmd, PrefDeleteCmd, PrefClearCmd, ClockCmd, SeedCmd, NetworkCmd, AdsFillCmd,
                 AdsLoadDelayCmd, PlatformCmd, BuildCmd, SetCmd, LaunchCmd, RelaunchCmd, FramesCmd, FrameTimeCmd,
                 WaitCmd, WaitUntilCmd, ShowCmd, PressCmd, HoldCmd, SlideCmd, KeyCmd, DriveCmd, CallCmd, TriggerCmd,
                 AdCmd, AppCmd, LetCmd, PrintCmd, DumpCmd, ExpectCmd>;

struct Command {
  int line = 0;        // 1-based
  std::string source;  // the line as written
  CommandBody body;

  bool operator==(const Command&) const = default;
};

}  // namespace sky::script
