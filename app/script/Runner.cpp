/*
 * Plays one scenario file against the game on simulated services. RunScenarioFile builds a
 * FileRun, whose Run() loads the script and passes each command to the Do() overload for its type.
 * Expressions go out to Probe(), which calls back through the ProbeHost methods of the same
 * FileRun. The app lives from a launch line to quit, the next launch or the end of the run;
 * services, preferences, variables and the events of ended runs outlast it. A line that cannot run
 * throws and ends the file, while a failed check is counted and the file goes on.
 */
#include "app/script/Runner.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <map>
#include <ostream>
#include <sstream>

#include "app/boot/GameApp.h"
#include "app/script/Compare.h"
#include "app/script/ParseArgs.h"
#include "app/script/Parser.h"
#include "app/script/Probes.h"
#include "engine/core/Reflection.h"
#include "engine/media/Camera.h"
#include "platform/notifications/PendingFile.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/RacingLine.h"
#include "platform/vehicle/VehicleController.h"

namespace sky {

namespace {

namespace sc = script;

// The way back from ToScript in the probes, for values that `set` and `call` hand to the game. The
// float branch passes true to mark single precision, so a 32-bit value read into a variable
// returns with its width. None and Absent both end in the last branch as an empty Value.
Value FromScript(const sc::Value& v) {
  return std::visit(
      [](const auto& x) -> Value {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, bool>)
          return Value::Bool(x);
        else if constexpr (std::is_same_v<T, int64_t>)
          return Value::Int(x);
        else if constexpr (std::is_same_v<T, float>)
          return Value::Float(x, true);
        else if constexpr (std::is_same_v<T, double>)
          return Value::Float(x);
        else if constexpr (std::is_same_v<T, std::string>)
          return Value::Str(x);
        else if constexpr (std::is_same_v<T, sc::Vec>) {
          // Components beyond x.size stay 0.
          Vec4 out(0);
          for (int k = 0; k < x.size; ++k) out[k] = float(x.c[size_t(k)]);
          return Value::Vector(out, x.size);
        } else {
          return Value{};
        }
      },
      v);
}

// The store the app holds for its whole run; `prefs` swaps what lies behind it, before launch or
// after, as a device's storage could be swapped under a running game.
class SwitchablePrefStore final : public PrefStore {
 public:
  // The backend must not be null: the methods below call it without a test.
  explicit SwitchablePrefStore(std::unique_ptr<PrefStore> backend) : backend_(std::move(backend)) {}
  // Assigning destroys the previous backend, so no reference into it may be kept. References to
  // this wrapper stay valid, which is why the app is given the wrapper.
  void Switch(std::unique_ptr<PrefStore> backend) { backend_ = std::move(backend); }

  int32_t GetInt(const std::string& key, int32_t def = 0) override { return backend_->GetInt(key, def); }
  float GetFloat(const std::string& key, float def = 0.f) override { return backend_->GetFloat(key, def); }
  std::string GetString(const std::string& key, const std::string& def = "") override {
    return backend_->GetString(key, def);
  }
  void SetInt(const std::string& key, int32_t v) override { backend_->SetInt(key, v); }
  void SetFloat(const std::string& key, float v) override { backend_->SetFloat(key, v); }
  void SetString(const std::string& key, const std::string& v) override { backend_->SetString(key, v); }
  bool HasKey(const std::string& key) override { return backend_->HasKey(key); }
  PrefKind KindOf(const std::string& key) override { return backend_->KindOf(key); }
  void DeleteKey(const std::string& key) override { backend_->DeleteKey(key); }
  void DeleteAll() override { backend_->DeleteAll(); }
  std::vector<std::string> Keys() override { return backend_->Keys(); }
  std::string TakePlayerNotice() override { return backend_->TakePlayerNotice(); }
  bool Save(bool force) override { return backend_->Save(force); }
  std::string UnsavedNotice() override { return backend_->UnsavedNotice(); }

 private:
  std::unique_ptr<PrefStore> backend_;
};

// State and commands of one file. It is also the ProbeHost, so the commands and the probes share
// the same lookups and the same error texts. Methods report trouble by Fail and leave the
// reporting to Run().
class FileRun final : public ProbeHost {
 public:
  FileRun(const std::string& file, const RunnerOptions& opt, sc::Tally& tally, std::ostream& out)
      : file_(file),
        opt_(opt),
        tally_(tally),
        out_(out),
        services_(MakeSimServices()),
        prefs_(std::make_unique<SwitchablePrefStore>(MakeMemoryPrefStore())) {
    RegisterAllTypes();  // statics can be set before launch
    // Statics belong to the process, so values left by a file played earlier would otherwise show
    // up here.
    Registry::Get().ResetStatics();
    LoadSettingsInto(services_, opt.contentRoot,
                     [this](const std::string& error) { out_ << "warning: " << error << "\n"; });
    if (opt.verbose) services_.log->SetObserver([this](const std::string& line) { out_ << "log: " << line << "\n"; });
    // An empty path from MakeFreshFolder is accepted at this point; DataDir() raises the error
    // once the folder is needed.
    services_.userDataDir = freshDataDir_ = MakeFreshFolder();
  }
  ~FileRun() {
    // The app goes first so that nothing it still has open or writes on its way out meets a
    // deleted folder. Members are destroyed after this body, which would be too late. The
    // error_code overload keeps a failed removal from throwing out of the destructor.
    app_.reset();
    std::error_code ec;
    if (!freshDataDir_.empty()) std::filesystem::remove_all(freshDataDir_, ec);
  }

  // Runs the commands in order and stops at the first that throws. Since the parser stops at its
  // first bad line, script.error is reported after the good commands, and just when none of them
  // failed. The atEnd hook is likewise skipped after a line that failed, but still runs after a
  // parse error if an app is up.
  void Run() {
    sc::Script script = sc::LoadScript(file_);
    for (const sc::Command& cmd : script.commands) {
      // Set before the command runs, because notes and FAIL lines printed from inside it take
      // their number from line_.
      line_ = cmd.line;
      try {
        Execute(cmd);
        // A broken scene file leaves an empty scene: nothing after this line could mean much.
        if (!sceneFailure_.empty()) Fail(sceneFailure_);
      } catch (const LineError& e) {
        // LineError derives from std::runtime_error, so this handler has to stand before the
        // general one; otherwise a mistake in the script would be reported as a failure of the
        // game.
        ReportError(cmd.line, e.what());
        return;
      } catch (const std::exception& e) {
        ReportError(cmd.line, std::string("the game failed: ") + e.what());
        return;
      }
    }
    if (script.error) {
      out_ << sc::FormatError(*script.error) << "\n";
      tally_.error = true;
    }
    if (opt_.atEnd && app_) opt_.atEnd(*app_);
  }

 private:
  void ReportError(int line, const std::string& why) {
    out_ << sc::FormatError(sc::ScriptError{file_, line, why}) << "\n";
    tally_.error = true;
  }

  // The file's own folder for what the game keeps beside its preferences (ghosts, reminders).
  static std::filesystem::path MakeFreshFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "skyline-sim-XXXXXX").string();
    if (ec || !::mkdtemp(pattern.data())) return {};
    RemoveOnSignal(pattern);
    return pattern;
  }

  // Ctrl-C, a hang-up or a plain kill removes the run's folder too; only SIGKILL leaves it (the
  // README says where).
  static void RemoveOnSignal(const std::string& folder) {
    static std::string current;
    current = folder;
    static bool installed = false;
    if (installed) return;
    installed = true;
    // A signal handler is a plain function pointer, so the lambda may not capture; it reaches the
    // folder through this static.
    static auto* path = &current;
    auto handler = [](int sig) {
      std::error_code ec;
      if (!path->empty()) std::filesystem::remove_all(*path, ec);
      // Restoring the default action and raising again lets the process end by the signal itself,
      // so the calling shell sees the usual status.
      std::signal(sig, SIG_DFL);
      std::raise(sig);
    };
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, handler);
  }

  // ------------------------------------------------------------ app and frames
  Engine& E() override {
    if (!app_) Fail("the app is not running (use launch)");
    return app_->engine();
  }

  PrefStore& Prefs() override { return *prefs_; }
  Services& RunServices() override { return services_; }

  // The app goes; its analytics events and shares stay readable for the rest of the file.
  void EndRun() {
    if (app_) {
      for (const auto& e : app_->analytics().Events()) pastEvents_.push_back(e.name);
      for (const auto& h : app_->shares().Handed()) pastShares_.push_back(h.text);
    }
    app_.reset();
  }
  std::vector<std::string> SharedTexts() const override {
    std::vector<std::string> all = pastShares_;
    if (app_)
      for (const auto& h : app_->shares().Handed()) all.push_back(h.text);
    return all;
  }

  // Beside the store file under `prefs file`, else a folder of this file's run.
  std::filesystem::path DataDir() {
    if (!prefsFile_.empty()) return std::filesystem::absolute(prefsFile_).parent_path();
    // Launch() asks for this folder too, so a temp directory that cannot be used shows up as an
    // error on the launch line, unless `prefs file` has named a place.
    if (freshDataDir_.empty()) Fail("cannot make a folder for the run's files in the temp directory");
    return freshDataDir_;
  }
  std::filesystem::path NotificationsFile() override { return DataDir() / notifications::kPendingFileName; }
  std::vector<std::string> AnalyticsNames() const override {
    std::vector<std::string> all = pastEvents_;
    if (app_)
      for (const auto& e : app_->analytics().Events()) all.push_back(e.name);
    return all;
  }

  // A new launch is a new process: every static starts fresh, then the static run state the
  // script set comes back (`set GameData.CurrentLevel 3`, `launch 2`); a relaunch drops it.
  void Launch(int sceneIndex, bool keepRunState) {
    EndRun();
    Registry::Get().ResetStatics();
    if (!keepRunState) runState_.clear();
    for (const auto& [name, value] : runState_)
      if (const StaticField* s = Registry::Get().FindStatic(name)) s->set(value);
    // services_ outlives the app, so a quit request from the previous run has to be cleared by
    // hand.
    services_.appInfo.quitRequested = false;
    app_ = std::make_unique<GameApp>(services_, *prefs_, opt_.contentRoot);
    app_->SetNotificationsFile(NotificationsFile());
    app_->loader().onLoadFailure = [this](const std::string& why) {
      // Keeps the first reason; Run() looks at it after the current command and ends the file
      // there.
      if (sceneFailure_.empty()) sceneFailure_ = why;
    };
    app_->Launch(sceneIndex);
    ApplyAdsSetup();
  }

  // The fill and delay settings are kept in this class, so they can be given before launch and
  // carry over to every later app. Without an app the call just leaves them stored.
  void ApplyAdsSetup() {
    if (!app_) return;
    app_->ads().SetFill(adsFill_);
    app_->ads().SetLoadDelay(adsLoadDelay_);
  }

  // The single place where game time moves on. Key releases are queued after the tick, so a tapped
  // key is down for the frame just played and its release is there for the next. The afterFrame
  // hook sees the state after both.
  void Frame() {
    E();
    app_->Tick(frameNs_);
    for (auto& k : pendingKeyUps_) app_->engine().input().QueueKey(k, false);
    pendingKeyUps_.clear();
    if (opt_.afterFrame) opt_.afterFrame(*app_);
  }

  // One line may not run for ever: `frames 99999999999` or `wait 1e300` is a slip, not a test.
  static constexpr int64_t kMaxFramesPerLine = 10'000'000;

  void Frames(int64_t n) {
    // Refused as a whole before the first frame. A count of zero or less plays nothing.
    if (n > kMaxFramesPerLine)
      Fail("too many frames in one line: " + std::to_string(n) + " (at most " + std::to_string(kMaxFramesPerLine) +
           ")");
    for (int64_t i = 0; i < n; ++i) Frame();
  }

  // Rounds up to whole frames, so a wait is never cut short by part of a frame. With the default
  // 16,666,667 ns, 1 s is 59.9999988 frames and gives 60. Subtracting 1e-9 keeps rounding noise
  // from adding a frame: a quotient of 3.0000000000000004 stays 3.
  int64_t FramesFor(double seconds) const {
    double f = std::ceil(seconds * 1e9 / double(frameNs_) - 1e-9);
    // Written as a negated comparison so that NaN fails as well, and tested before the cast, as a
    // double too large for int64_t may not be converted.
    if (!(f <= double(kMaxFramesPerLine)))
      Fail(FormatDouble(seconds) + " s is too long: more than " + std::to_string(kMaxFramesPerLine) + " frames of " +
           FormatDouble(double(frameNs_) / 1e9) + " s");
    return std::max<int64_t>(0, int64_t(f));
  }

  // ------------------------------------------------------------ references
  Component* Instance(const std::string& type) {
    if (!Registry::Get().Find(type)) Fail("unknown type '" + type + "'");
    Component* c = E().FindComponentByType(type, true);
    if (!c) Fail("no live instance of " + type);
    return c;
  }

  Value StaticValue(const std::string& name) override {
    const StaticField* s = Registry::Get().FindStatic(name);
    if (!s) Fail("unknown static '" + name + "'");
    // A FieldError becomes a LineError here, so the message names the static.
    try {
      return s->get();
    } catch (const FieldError& e) {
      Fail(name + ": " + e.what());
    }
  }

  // A static is tried first, then a field on the live instance of the type. Indices are followed
  // one list at a time, so `TYPE.FIELD[2][0]` takes element 2 and then its element 0. The path
  // must hold at least one step, because steps[0] is read without a test.
  Value FieldValue(const sc::MemberPath& m) override {
    if (Registry::Get().FindStatic(m.type + "." + m.steps[0].field)) {
      if (m.steps.size() != 1 || !m.steps[0].indices.empty()) Fail("'" + m.text + "' has no elements");
      return StaticValue(m.type + "." + m.steps[0].field);
    }
    Component* c = Instance(m.type);
    const FieldInfo* f = Registry::Get().TypeOf(*c)->Field(m.steps[0].field);
    if (!f) Fail(m.type + " has no field '" + m.steps[0].field + "'");
    Value v = f->get(c);
    for (size_t s = 0; s < m.steps.size(); ++s) {
      // The first step is the field already read above; a second one would mean a field of an
      // element.
      if (s > 0) Fail("'" + m.text + "': only elements of a field can be read, not fields of fields");
      for (size_t idx : m.steps[s].indices) {
        if (v.kind != Value::Kind::List) Fail("'" + m.text + "' is not a list");
        if (idx >= v.list.size())
          Fail("'" + m.text + "': index " + std::to_string(idx) + " is past the end (" + std::to_string(v.list.size()) +
               " elements)");
        // The element lives inside v.list, so it is copied out before v is overwritten. Assigning
        // it directly would read from storage that the assignment is replacing.
        Value e = v.list[idx];
        v = std::move(e);
      }
    }
    return v;
  }

  // TYPE.FIELD or TYPE.FIELD[N] as written in place of a PATH; nullopt if it is not that shape.
  static std::optional<sc::MemberPath> MemberOf(const std::string& word) {
    try {
      // A word of another shape is no error here: the exception becomes nullopt and Object() goes
      // on to its own message.
      return sc::ParseMemberPath(sc::Word{word}, "PATH");
    } catch (const sc::LineFailure&) {
      return std::nullopt;
    }
  }

  // PATH, TYPE (its object) or TYPE.FIELD (TYPE.FIELD[N]) holding an object.
  GameObject* Object(const std::string& word) override {
    // A scene path wins, so an object whose name contains a dot or equals a type name is still
    // found by that name. Only a word without a slash is then tried as a type or a member; one
    // with an unknown type falls through to the path error at the end.
    if (GameObject* g = E().Find(word)) return g;
    size_t dot = word.find('.');
    if (word.find('/') == std::string::npos) {
      if (dot == std::string::npos) {
        if (Registry::Get().Find(word)) return Instance(word)->gameObject();
      } else if (std::optional<sc::MemberPath> member = MemberOf(word)) {
        const sc::MemberPath& m = *member;
        if (Registry::Get().Find(m.type)) {
          Value v = FieldValue(m);
          if (v.kind != Value::Kind::Object) Fail("'" + word + "' does not hold an object");
          ::sky::Object* o = v.obj.Get();
          if (!o) Fail("'" + word + "' is empty");
          // A reference may hold the object itself or one of its components; both lead to the
          // scene object. Anything else, such as an asset, is refused.
          if (auto* g = dynamic_cast<GameObject*>(o)) return g;
          if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
          Fail("'" + word + "' does not hold a scene object");
        }
      }
    }
    Fail("no object at path '" + word + "'");
  }

  // Gives a value in the game's form. Check() does not use it, since it compares in script form,
  // where None and Absent are still distinct.
  Value Resolve(const sc::ValueWord& w) {
    if (w.IsVariable()) {
      auto it = vars_.find(std::string(w.VariableName()));
      if (it == vars_.end()) Fail("unknown variable '" + w.text + "'");
      return FromScript(it->second);
    }
    return FromScript(sc::ValueFromWord(w));
  }

  sc::Value Eval(const sc::Expr& x) { return Probe(x, *this); }

  // ------------------------------------------------------------ vehicle and camera
  VehicleController& Player() override {
    // Run for its check, so that a missing app is reported as such and not as a missing vehicle.
    E();
    VehicleController* car = VehicleController::activePlayer.Get();
    if (!car) Fail("no player vehicle in the loaded scenes");
    return *car;
  }
  ChaseCamera& Chase() override {
    // The chase camera on the main camera's object is preferred; another one in the scenes is the
    // fallback.
    if (Camera* cam = Camera::main())
      if (auto* chase = cam->gameObject()->GetComponent<ChaseCamera>()) return *chase;
    auto* chase = E().FindObjectOfType<ChaseCamera>(true);
    if (!chase) Fail("no chase camera in the loaded scenes");
    return *chase;
  }
  // The course being played: the one whose racing line is active.
  RacingLine& ActiveCourse() {
    RacingLine* line = E().FindObjectOfType<RacingLine>();
    if (!line) Fail("no active course in the loaded scenes");
    return *line;
  }
  // The script counts from 1: with three checkpoints, 1 is list[0], 3 is list[2], and 0 or 4
  // fails. Testing n < 1 first keeps a negative number from turning into a huge size_t. The list
  // holds names, which the course resolves to objects.
  GameObject* CourseTrigger(const std::vector<std::string>& list, int n, const char* what) {
    if (n < 1 || size_t(n) > list.size())
      Fail(std::string("the course has no ") + what + " " + std::to_string(n) + " (it has " +
           std::to_string(list.size()) + ")");
    GameObject* go = ActiveCourse().Resolve(list[size_t(n - 1)]);
    if (!go)
      Fail(std::string(what) + " " + std::to_string(n) + ": no object '" + list[size_t(n - 1)] + "' in the course");
    return go;
  }

  // Evaluates a condition once. Tally and output are touched just when report is set, which lets
  // `wait until` poll without counting every attempt. A failed check returns false and does not
  // throw; an unknown variable or an expression that cannot be read does.
  bool Check(const sc::Condition& c, bool report, std::string* actualOut = nullptr) {
    sc::Value actual = Eval(c.expr);
    sc::CompareResult r;
    if (c.value.IsVariable()) {
      auto it = vars_.find(std::string(c.value.VariableName()));
      if (it == vars_.end()) Fail("unknown variable '" + c.value.text + "'");
      r = sc::Compare(actual, c.op, it->second, c.tolerance);
    } else {
      // A literal goes to Compare as written, not converted first, since its type may depend on
      // what it is compared with.
      r = sc::Compare(actual, c.op, c.value, c.tolerance);
    }
    if (actualOut) *actualOut = r.actual;
    if (report) {
      tally_.Count(r.passed);
      if (!r.passed) out_ << sc::FormatFailure(file_, line_, c, r.actual) << "\n";
    }
    return r.passed;
  }

  // ------------------------------------------------------------ commands
  void Execute(const sc::Command& cmd) {
    // The overload is picked by the command's type at compile time, so a new command type without
    // a Do() does not build.
    std::visit([&](const auto& c) { Do(c); }, cmd.body);
  }

  void Do(const sc::PrefsCmd& c) {
    // Remembered for DataDir(); an empty path stands for the memory store.
    prefsFile_ = c.file ? std::filesystem::path(c.path) : std::filesystem::path();
    if (!c.file) {
      // A fresh empty store: values set under the earlier one do not carry over.
      prefs_->Switch(MakeMemoryPrefStore());
      services_.userDataDir = freshDataDir_;
    } else {
      // Ghosts and the like live beside the store file, as they do beside the player's.
      std::error_code ec;
      services_.userDataDir = std::filesystem::absolute(std::filesystem::path(c.path), ec).parent_path();
      // What the store reports (a damaged file moved aside, a fall-back to memory) shows in the run.
      prefs_->Switch(OpenSqlitePrefStore(c.path, [this](const std::string& l) {
        // Reads line_ at the time of the report, so a message that comes later carries the number
        // of the line running then.
        services_.log->Log(l);
        out_ << "note: " << file_ << ":" << line_ << ": " << l << "\n";
      }));
    }
  }
  void Do(const sc::PrefSetCmd& c) {
    switch (c.type) {
      case sc::PrefType::Int: prefs_->SetInt(c.key, int32_t(c.intValue)); break;
      case sc::PrefType::Float: prefs_->SetFloat(c.key, float(c.floatValue)); break;
      case sc::PrefType::String: prefs_->SetString(c.key, c.stringValue); break;
    }
  }
  void Do(const sc::PrefDeleteCmd& c) { prefs_->DeleteKey(c.key); }
  void Do(const sc::PrefClearCmd&) { prefs_->DeleteAll(); }
  void Do(const sc::ClockCmd& c) { services_.simClock->SetTicks(c.localTicks, c.offsetTicks); }
  void Do(const sc::SeedCmd& c) { services_.random.Seed(c.seed); }
  void Do(const sc::NetworkCmd& c) {
    // Network on is presented as a local-area connection.
    services_.simNetwork->SetReachability(c.on ? Reachability::ReachableViaLocalAreaNetwork
                                               : Reachability::NotReachable);
  }
  void Do(const sc::AdsFillCmd& c) {
    adsFill_ = c.on;
    ApplyAdsSetup();
  }
  void Do(const sc::AdsLoadDelayCmd& c) {
    // The SDK counts in nanoseconds: beyond a few centuries the count would overflow.
    if (!(c.seconds >= 0) || c.seconds > 1e9) Fail("the load delay must be from 0 to 1e9 seconds");
    adsLoadDelay_ = c.seconds;
    ApplyAdsSetup();
  }
  void Do(const sc::PlatformCmd& c) {
    // Whatever is neither iOS nor the editor is treated as Android.
    services_.appInfo.platform = c.platform == sc::Platform::Ios      ? Platform::IPhonePlayer
                                 : c.platform == sc::Platform::Editor ? Platform::Editor
                                                                      : Platform::Android;
  }
  void Do(const sc::BuildCmd& c) { services_.appInfo.isDevelopmentBuild = c.development; }
  void Do(const sc::SetCmd& c) {
    // Resolved before the target is looked up, so an unknown variable is the first error to show.
    Value v = Resolve(c.value);
    if (const StaticField* s = Registry::Get().FindStatic(c.target.text)) {
      bool fits = false;
      try {
        fits = s->set(v);
      } catch (const FieldError& e) {
        Fail(c.target.text + ": " + e.what());
      }
      if (!fits) Fail("'" + c.value.text + "' does not fit " + c.target.text);
      // Kept for the next launch, which resets all statics. The value is read back with get(), so
      // what is stored is what the static actually took. Statics outside `GameData.` are set now
      // but not restored.
      if (c.target.text.starts_with("GameData.")) runState_[c.target.text] = s->get();
      return;
    }
    if (c.target.steps.size() != 1 || !c.target.steps[0].indices.empty()) Fail("only whole fields can be set");
    Component* comp = Instance(c.target.type);
    const FieldInfo* f = Registry::Get().TypeOf(*comp)->Field(c.target.steps[0].field);
    if (!f) Fail(c.target.type + " has no field '" + c.target.steps[0].field + "'");
    if (f->set(comp, v)) return;
    // Second attempt for fields that hold an object: a string that the field refused is taken as a
    // scene path. Coming second, it leaves text fields with their plain string.
    if (v.kind == Value::Kind::String)
      if (GameObject* g = E().Find(v.s); g && f->set(comp, Value::Obj(ObjectRef(g)))) return;
    Fail("'" + c.value.text + "' does not fit " + c.target.text);
  }
  // Without a number or a name, scene 0 starts. A name that is not in the build list leaves index
  // at -1, and the range check then reports it by name; a number out of range is reported as the
  // number. Both fail before Launch(), so the running app is left as it was.
  void Do(const sc::LaunchCmd& c) {
    int index = 0;
    if (c.sceneIndex) {
      index = *c.sceneIndex;
    } else if (!c.sceneName.empty()) {
      index = -1;
      auto list = GameBuildList();
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == c.sceneName) index = int(i);
    }
    if (index < 0 || index >= int(GameBuildList().size()))
      Fail("no scene '" + (c.sceneName.empty() ? std::to_string(index) : c.sceneName) + "'");
    Launch(index, true);
  }
  void Do(const sc::RelaunchCmd&) { Launch(0, false); }
  void Do(const sc::FramesCmd& c) { Frames(c.count); }
  void Do(const sc::FrameTimeCmd& c) {
    if (!(c.seconds >= 1e-6) || c.seconds > 1) Fail("frame time must be from 0.000001 to 1 s");
    // Rounds to whole nanoseconds: 0.02 s becomes 20,000,000. The lower limit above keeps the
    // result at 1000 or more, so FramesFor() does not divide by zero.
    frameNs_ = int64_t(c.seconds * 1e9 + 0.5);
  }
  void Do(const sc::WaitCmd& c) { Frames(FramesFor(c.seconds)); }
  // Checks first and plays a frame after, so a condition that already holds costs no time. A
  // timeout of 0.05 s at the default frame time is 3 frames with 4 checks around them; a timeout
  // of 0 checks without playing any. The line counts as one check, passed or failed, however often
  // it polled.
  void Do(const sc::WaitUntilCmd& c) {
    int64_t limit = FramesFor(c.timeoutSeconds);
    for (int64_t i = 0; i <= limit; ++i) {
      if (Check(c.condition, false)) {
        tally_.Count(true);
        return;
      }
      if (i < limit) Frame();
    }
    std::string actual;
    // Evaluated again for the value to print; no frame has passed since the last attempt.
    Check(c.condition, false, &actual);
    tally_.Count(false);
    out_ << sc::FormatFailure(file_, line_, c.condition, actual) << "\n";
  }
  void Do(const sc::ShowCmd& c) { Object(c.path)->SetActive(c.show); }
  void Do(const sc::PressCmd& c) {
    GameObject* go = Object(c.path);
    Component* b = go->GetComponentByType("Button");
    if (!b) Fail("'" + go->Path() + "' has no Button");
    Value pressed;
    // Runs the button's own Press operation, whose result says whether it took effect. A refusal
    // is a note and not an error, so a script that depends on the press should check for its
    // effect.
    Registry::Get().Call(*b, "Press", Value{}, &pressed);
    if (!pressed.Truthy()) out_ << "note: " << file_ << ":" << line_ << ": " << c.path << " not pressable\n";
  }
  void Do(const sc::HoldCmd& c) {
    GameObject* go = Object(c.path);
    Engine& e = E();
    // The note does not stop the hold: the events below are sent regardless.
    if (e.pointerGate && !e.pointerGate(*go))
      out_ << "note: " << file_ << ":" << line_ << ": " << c.path << " takes no pointer events\n";
    // Worked out before the pointer goes down, so a duration that is too long fails without
    // leaving a press behind.
    const int64_t frames = FramesFor(c.seconds);
    // The game may destroy the object while frames run, so it is looked up again through the Ref
    // before each event. If it is gone, frames still play but drag and release are left out.
    Ref<GameObject> target(go);
    e.PointerDown(*go, {});
    for (int64_t i = frames; i > 0; --i) {
      if (GameObject* g = target.Get()) e.PointerDrag(*g, {});
      Frame();
    }
    if (GameObject* g = target.Get()) e.PointerUp(*g, {});
  }
  void Do(const sc::SlideCmd& c) {
    GameObject* go = Object(c.path);
    Component* s = go->GetComponentByType("Slider");
    if (!s) s = go->GetComponentByType("Scrollbar");
    if (!s) Fail("'" + go->Path() + "' has no Slider");
    // Goes through the reflected field, the same one the value probe reads.
    Registry::Get().TypeOf(*s)->Field("value")->set(s, Value::Float(c.value));
  }
  void Do(const sc::KeyCmd& c) {
    Input& in = E().input();
    if (c.action == sc::KeyAction::Down || c.action == sc::KeyAction::Tap) in.QueueKey(c.key, true);
    if (c.action == sc::KeyAction::Up) in.QueueKey(c.key, false);
    // The release waits for Frame(). Queued here beside the press, both would reach the same tick.
    if (c.action == sc::KeyAction::Tap) pendingKeyUps_.push_back(c.key);
  }
  void Do(const sc::DriveCmd& c) {
    VehicleInput in;
    in.throttle = float(c.throttle);
    in.steer = float(c.steer);
    // Only hands the input over; the car moves when a later line plays frames.
    Player().SetScriptedInput(in);
  }
  void Do(const sc::CallCmd& c) {
    // Without a path the live instance of the type is used; with one, the component has to sit on
    // that object.
    Component* comp = nullptr;
    if (c.path.empty()) {
      comp = Instance(c.type);
    } else {
      GameObject* go = Object(c.path);
      comp = go->GetComponentByType(c.type);
      if (!comp) Fail("'" + go->Path() + "' has no " + c.type);
    }
    // The argument count is checked before the call, so a missing or surplus argument is an error
    // of the line and the operation does not run.
    const OpInfo* op = Registry::Get().TypeOf(*comp)->Op(c.op);
    if (!op) Fail(c.type + " has no operation '" + c.op + "'");
    if (op->arity == 1 && !c.arg) Fail(c.type + "." + c.op + " needs an argument");
    if (op->arity == 0 && c.arg) Fail(c.type + "." + c.op + " takes no argument");
    Value arg = c.arg ? Resolve(*c.arg) : Value{};
    try {
      op->call(comp, arg);
    } catch (const FieldError& e) {
      Fail(c.type + "." + c.op + ": " + e.what());
    }
  }
  // Brings the player's car to a trigger volume and keeps its rotation. No frame is played here,
  // so the effect shows after a later line that lets time pass.
  void Do(const sc::TriggerCmd& c) {
    VehicleController& car = Player();
    GameObject* target = nullptr;
    switch (c.kind) {
      case sc::TriggerKind::Finish: {
        RacingLine& line = ActiveCourse();
        target = line.Resolve(line.finish);
        if (!target) Fail("the course's finish '" + line.finish + "' is missing");
        break;
      }
      case sc::TriggerKind::Checkpoint:
        target = CourseTrigger(ActiveCourse().checkpoints, c.index, "checkpoint");
        break;
      case sc::TriggerKind::Obstacle: target = CourseTrigger(ActiveCourse().obstacles, c.index, "obstacle"); break;
      case sc::TriggerKind::SlowMo: target = CourseTrigger(ActiveCourse().slowmos, c.index, "slowmo"); break;
      case sc::TriggerKind::Path: target = Object(c.path); break;
    }
    // The physics step reports the entry: the car only has to be inside the volume.
    car.Teleport(target->transform()->position(), car.transform()->rotation());
  }
  void Do(const sc::AdCmd& c) {
    E();
    // The ad has to be showing already: finishing one is an answer to it, not a way to start it.
    if (!app_->ads().ShowingAd()) Fail("no rewarded ad is on screen");
    app_->ads().FinishShowing(c.outcome == sc::AdOutcome::Earn);
  }
  void Do(const sc::AppCmd& c) {
    Engine& e = E();
    switch (c.event) {
      case sc::AppEvent::Pause: e.SendApplicationPause(true); break;
      case sc::AppEvent::Resume: e.SendApplicationPause(false); break;
      case sc::AppEvent::FocusOn: e.SendApplicationFocus(true); break;
      case sc::AppEvent::FocusOff: e.SendApplicationFocus(false); break;
      // From here on, lines that need the app fail until the next launch; log, preferences,
      // variables and past events stay readable.
      case sc::AppEvent::Quit: EndRun(); break;
    }
  }
  // Stores the value as it is now, with its script type; later changes in the game do not reach
  // it. Using a name again replaces its value.
  void Do(const sc::LetCmd& c) { vars_[c.name] = Eval(c.expr); }
  void Do(const sc::PrintCmd& c) {
    const std::string value = sc::Format(Eval(c.expr));  // an error must not leave half a line
    out_ << c.expr.text << " = " << value << "\n";
  }
  void Do(const sc::DumpCmd&) {
    Engine& e = E();
    // A std::function, because the lambda has to call itself for the children. Each level indents
    // by two spaces, and roots start at depth 1 under their scene line.
    std::function<void(GameObject&, int)> walk = [&](GameObject& g, int depth) {
      out_ << std::string(size_t(depth) * 2, ' ') << g.GetName() << (g.activeSelf() ? "" : " (inactive)");
      for (auto& c : g.components()) {
        // Dead components are skipped, and so is the transform, which would add the same entry to
        // the objects.
        if (!c->IsAlive() || c.get() == g.transform()) continue;
        out_ << " [" << c->TypeName();
        const TypeInfo* t = Registry::Get().TypeOf(*c);
        for (const char* f : {"text", "value", "interactable"})
          if (const FieldInfo* fi = t ? t->Field(f) : nullptr) out_ << " " << f << "=" << FormatValue(fi->get(c.get()));
        out_ << "]";
      }
      out_ << "\n";
      for (auto& ch : g.children()) walk(*ch, depth + 1);
    };
    // Either pointer is tested, since there may be no active scene.
    for (Scene* s : {&e.SurvivingScene(), e.ActiveScene()}) {
      if (!s) continue;
      out_ << "scene " << s->name() << " (" << s->buildIndex() << ")\n";
      for (auto& r : s->roots()) walk(*r, 1);
    }
  }
  void Do(const sc::ExpectCmd& c) { Check(c.condition, true); }

  std::string file_;
  // A reference: the options, the tally and the stream belong to the caller and must outlive the
  // run.
  const RunnerOptions& opt_;
  sc::Tally& tally_;
  std::ostream& out_;
  Services services_;
  // Declared after services_ and before app_, so construction and destruction order keep both in
  // place for as long as an app exists.
  std::unique_ptr<SwitchablePrefStore> prefs_;
  std::filesystem::path freshDataDir_;  // removed with the run
  std::unique_ptr<GameApp> app_;
  std::vector<std::string> pastEvents_;  // analytics event names of runs already ended
  std::vector<std::string> pastShares_;  // texts shared by runs already ended
  std::filesystem::path prefsFile_;      // the store file under `prefs file`
  // One sixtieth of a second, rounded up to a whole nanosecond.
  int64_t frameNs_ = 16'666'667;
  int line_ = 0;
  std::map<std::string, sc::Value> vars_;
  std::string sceneFailure_;               // first scene file that failed to load
  std::map<std::string, Value> runState_;  // static run state the script set, for the next launch
  // Keys tapped since the last frame, to be released after the next one.
  std::vector<std::string> pendingKeyUps_;
  bool adsFill_ = true;
  double adsLoadDelay_ = 0.5;
};

}  // namespace

void RunScenarioFile(const std::string& file, const RunnerOptions& options, script::Tally& tally, std::ostream& out) {
  // A new FileRun per file: preferences, variables and clock settings do not pass from one file to
  // the next, while the tally adds up across them.
  FileRun run(file, options, tally, out);
  run.Run();
}

}  // namespace sky
