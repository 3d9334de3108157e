// skyline-web: the game in a browser tab. WebGL 2 through the desktop renderer, the browser's
// frame loop, touch (every finger its own pointer), tilt from the device orientation, Web Audio
// opened on the first touch, the saved state in IndexedDB, the share sheet, links in a new tab.
#include <SDL.h>
#include <emscripten.h>
#include <spawn.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <emscripten/html5.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/boot/GameApp.h"
#include "app/desktop/AdOverlay.h"
#include "app/desktop/AdOverlayDraw.h"
#include "app/desktop/AudioOut.h"
#include "app/desktop/BenchDrive.h"
#include "app/desktop/CanvasMap.h"
#include "app/desktop/KeyNames.h"
#include "app/desktop/PlayerSmoother.h"
#include "app/desktop/PointerRouter.h"
#include "app/desktop/Renderer.h"
#include "app/desktop/SceneDraw.h"
#include "app/desktop/ToastDraw.h"
#include "app/desktop/Toasts.h"
#include "app/desktop/ToneMixer.h"
#include "app/desktop/WidgetDraw.h"
#include "app/web/WebInput.h"
#include "app/web/WebStore.h"
#include "engine/app/UrlOpener.h"
#include "game/state/GameData.h"
#include "platform/notifications/PendingFile.h"
#include "platform/vehicle/RacingLine.h"
#include "platform/vehicle/VehicleController.h"

namespace sky::web {
namespace {

using namespace sky::desktop;
using Clock = std::chrono::steady_clock;

constexpr const char* kFontFile = "/fonts/DejaVuSans.ttf";
constexpr const char* kContent = "/content";
constexpr const char* kCopiedToast = "Invitation copied: paste it to a friend";

// ------------------------------------------------------------------ the page's side

// The bodies are JavaScript, which the formatter would break.
// clang-format off
EM_JS(void, JsMountStorage, (), {
  // The saved state lives under ~/.local/share, kept in IndexedDB; the game starts once it is in.
  var dir = '/home/web_user/.local/share';
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  FS.syncfs(true, function(err) {
    if (err) console.warn('Saved games could not be read: ' + err);
    Module._sky_web_storage_ready(err ? 0 : 1);
  });
});

EM_JS(void, JsFlushStorage, (), {
  // One write to IndexedDB at a time; a flush asked for meanwhile runs right after.
  if (Module.skyFlushing) { Module.skyFlushAgain = true; return; }
  Module.skyFlushing = true;
  FS.syncfs(false, function(err) {
    Module.skyFlushing = false;
    Module.skyFlushes = (Module.skyFlushes || 0) + 1;
    if (err) console.warn('Progress could not be saved: ' + err);
    if (Module.skyFlushAgain) { Module.skyFlushAgain = false; _sky_web_flush(); }
  });
});

EM_JS(void, JsOpenLink, (const char* url), {
  window.open(UTF8ToString(url), '_blank', 'noopener');
});

// 1 when the share sheet took it; 0 when the page copied it instead (then the game says so).
EM_JS(int, JsShare, (const char* title, const char* text), {
  var t = UTF8ToString(text);
  var copy = function() {
    if (navigator.clipboard && navigator.clipboard.writeText) return navigator.clipboard.writeText(t).catch(function() {});
    var area = document.createElement('textarea');
    area.value = t;
    document.body.appendChild(area);
    area.select();
    try { document.execCommand('copy'); } catch (e) {}
    area.remove();
  };
  if (navigator.share) {
    navigator.share({title: UTF8ToString(title), text: t}).catch(function(e) {
      if (e && e.name === 'AbortError') return;  // the player closed the sheet
      copy();
      Module.ccall('sky_web_toast', null, ['string'], ['Invitation copied: paste it to a friend']);
    });
    return 1;
  }
  copy();
  return 0;
});

EM_JS(void, JsFirstMenuFrame, (), {
  if (Module.skyFirstMenuMs === undefined) Module.skyFirstMenuMs = performance.now();
  var loading = document.getElementById('loading');
  if (loading) loading.style.display = 'none';
});

// The last deviceorientation event the page saw (beta, gamma) and the screen's angle.
EM_JS(int, JsTilt, (double* out), {
  var t = Module.skyTilt;
  if (!t) return 0;
  var angle = (screen.orientation && typeof screen.orientation.angle === 'number') ? screen.orientation.angle
                                                                                 : (window.orientation || 0);
  HEAPF64[out >> 3] = t.beta || 0;
  HEAPF64[(out >> 3) + 1] = t.gamma || 0;
  HEAPF64[(out >> 3) + 2] = angle;
  return 1;
});

EM_JS(void, JsFirstTouch, (), {
  // iOS asks before it reports the device's orientation, and only from a tap.
  if (typeof DeviceOrientationEvent !== 'undefined' && typeof DeviceOrientationEvent.requestPermission === 'function')
    DeviceOrientationEvent.requestPermission().catch(function() {});
  var ctx = Module.SDL2 && Module.SDL2.audioContext;
  if (ctx && ctx.state === 'suspended') ctx.resume();
});
// clang-format on

// SDL's audio driver needs two of the page's helpers (library.js pulls them in).
extern "C" void sky_web_js_deps();

// ------------------------------------------------------------------ services

class WebUrlOpener final : public UrlOpener {
 public:
  using UrlOpener::UrlOpener;

 protected:
  bool Hand(const std::string& url) override {
    JsOpenLink(url.c_str());
    return true;
  }
};

// ------------------------------------------------------------------ the tab

class WebGame {
 public:
  bool Init() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.depth = true;
    attrs.stencil = false;
    attrs.antialias = true;
    attrs.alpha = false;
    context_ = emscripten_webgl_create_context("#canvas", &attrs);
    if (context_ <= 0) {
      std::fprintf(stderr, "skyline-web: this browser offers no WebGL 2\n");
      return false;
    }
    emscripten_webgl_make_context_current(context_);
    Resize();
    renderer_.SetPictureFolder(std::filesystem::path(kContent) / "images");
    std::string error;
    if (!renderer_.Init(kFontFile, error)) {
      std::fprintf(stderr, "skyline-web: %s\n", error.c_str());
      return false;
    }
    JsMountStorage();
    return true;
  }

  void StorageReady() { storageReady_ = true; }

  void Frame() {
    Resize();
    Clock::time_point now = Clock::now();
    double dt = last_ ? std::chrono::duration<double>(now - *last_).count() : 1.0 / 60.0;
    last_ = now;
    double frameSeconds = dt;
    if (fixedStep_ > 0) dt = fixedStep_;
    if (!storageReady_) {
      glViewport(0, 0, w_, h_);
      glClearColor(0.05f, 0.07f, 0.1f, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      return;
    }
    if (!app_) Start();
    Clock::time_point work0 = Clock::now();
    if (std::string notice = prefs_->TakePlayerNotice(); !notice.empty()) toasts_.Push(notice);
    // Behind the page's loading cover nobody reads a toast: its time starts with the menu.
    if (menuShown_) toasts_.Update(dt * std::max(1, stepsPerFrame_));
    for (int step = 0; step < std::max(1, stepsPerFrame_); ++step) {
      if (runUntil_ >= 0 && frames_ >= runUntil_) break;
      AdOverlay::Outcome outcome = ad_.Update(app_->ads().ShowingAd().get(), dt);
      if (outcome == AdOverlay::Outcome::Earned) app_->ads().FinishShowing(true);
      if (outcome == AdOverlay::Outcome::Closed) app_->ads().FinishShowing(false);
      for (auto& [id, finger] : fingers_) finger.router->Drag(w_, h_);
      if (mouse_ && mouse_->held()) mouse_->Drag(w_, h_);
      DriveByTilt();
      if (autopilot_)
        if (VehicleController* car = VehicleController::activePlayer.Get(); car && !car->autopilot())
          if (RacingLine* line = ActiveRacingLine(app_->engine())) car->EnableAutopilot(*line);
      app_->Tick(int64_t(std::min(dt, 0.25) * 1e9));
      smoother_->EndFrame();
      ++frames_;
      if (services_.appInfo.quitRequested) {
        // A tab cannot close itself: the game starts over at its menu instead.
        services_.appInfo.quitRequested = false;
        Launch(1);
      }
    }
    // The options screen is the desktop window's (its keys, pads, window and GPU): the
    // browser has none of it, so the settings panel's button to it is not shown here.
    if (GameObject* b = app_->engine().Find("Canvas/SettingsGUI/Box/ControlsButton"); b && b->activeSelf())
      b->SetActive(false);
    audio_.Submit(SnapshotVoices(app_->engine(), &*clips_));
    Draw(dt);
    int scene = SceneIndex();
    if (scene == 1 && !menuShown_) {
      menuShown_ = true;
      JsFirstMenuFrame();
    }
    // Commits reach IndexedDB at the end of the frame that made them; a new scene may have
    // written a ghost or the pending reminders beside the store.
    if (prefs_->TakeDirty() || scene != lastScene_) JsFlushStorage();
    lastScene_ = scene;
    double work = std::chrono::duration<double>(Clock::now() - work0).count();
    if (benching_) {
      benchWork_.push_back(work);
      benchFrame_.push_back(frameSeconds);
    }
  }

  // ---- input from the page

  void Touch(int type, const EmscriptenTouchEvent& e) {
    if (!app_) return;
    // Sound and the tilt's permission may be asked for only as a tap ends (iOS).
    if (!firstTouch_ && type == EMSCRIPTEN_EVENT_TOUCHEND) {
      firstTouch_ = true;
      OpenAudio();
      JsFirstTouch();
    }
    for (int i = 0; i < e.numTouches; ++i) {
      const EmscriptenTouchPoint& t = e.touches[i];
      if (!t.isChanged) continue;
      float x = Px(float(t.targetX)), y = Py(float(t.targetY));
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        if (ad_.Visible()) {
          if (OverlayCloseHit(w_, h_, x, y)) ad_.RequestClose();
          continue;
        }
        Finger& f = fingers_[t.identifier];
        f.router.emplace(app_->engine());
        f.router->Down(x, y, w_, h_);
        f.x = x;
        f.y = y;
        f.onWidget = HitTest(CollectWidgets(app_->engine(), w_, h_), x, y).target != nullptr;
      } else if (auto it = fingers_.find(t.identifier); it != fingers_.end()) {
        it->second.router->Move(x, y);
        it->second.x = x;
        it->second.y = y;
        if (type != EMSCRIPTEN_EVENT_TOUCHMOVE) {
          it->second.router->Up(x, y, w_, h_);
          fingers_.erase(it);
        }
      }
    }
  }

  void Mouse(int type, const EmscriptenMouseEvent& e) {
    if (!app_ || e.button != 0) return;
    if (!firstTouch_ && type == EMSCRIPTEN_EVENT_MOUSEUP) {
      firstTouch_ = true;
      OpenAudio();
      JsFirstTouch();
    }
    float x = Px(float(e.targetX)), y = Py(float(e.targetY));
    if (!mouse_) mouse_.emplace(app_->engine());
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
      if (ad_.Visible()) {
        if (OverlayCloseHit(w_, h_, x, y)) ad_.RequestClose();
        return;
      }
      mouse_->Down(x, y, w_, h_);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
      mouse_->Move(x, y);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && mouse_->held()) {
      mouse_->Up(x, y, w_, h_);
    }
  }

  void Wheel(const EmscriptenWheelEvent& e) {
    if (!app_ || ad_.Visible()) return;
    if (!mouse_) mouse_.emplace(app_->engine());
    mouse_->Move(Px(float(e.mouse.targetX)), Py(float(e.mouse.targetY)));
    mouse_->Wheel(e.deltaY < 0 ? 1.f : -1.f, w_, h_);
  }

  bool Key(int type, const EmscriptenKeyboardEvent& e) {
    if (!app_ || e.repeat) return false;
    bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    std::string code = e.code;
    if (ad_.Visible()) {
      if (down && code == "Escape") ad_.RequestClose();
      return true;
    }
    if (down && code == "Escape") TogglePause(app_->engine());
    std::string name = WebKeyName(code);
    if (name.empty()) return false;
    app_->engine().input().QueueKey(name, down);
    return true;
  }

  // The tab hidden or shown is the app going to the background and coming back.
  void Visibility(bool hidden) {
    if (!app_ || hidden == hidden_) return;
    hidden_ = hidden;
    Engine& engine = app_->engine();
    if (hidden) {
      engine.SendApplicationFocus(false);
      engine.SendApplicationPause(true);
      fingers_.clear();
      TouchDriveInput::Clear();
    } else {
      engine.SendApplicationPause(false);
      engine.SendApplicationFocus(true);
      last_.reset();
    }
    JsFlushStorage();
  }

  void Toast(const std::string& text) { toasts_.Push(text); }

  // ---- what the tests read

  std::string State() const {
    nlohmann::json j;
    j["ready"] = app_ != nullptr;
    if (!app_) return j.dump();
    j["scene"] = SceneIndex();
    j["frames"] = frames_;
    j["coins"] = GameData::GetTotalCoins();
    std::vector<int> bikes;
    for (int i = 0; i < 20; ++i) bikes.push_back(GameData::GetBikeUnlockStatus(i));
    j["bikes"] = bikes;
    j["toast"] = toasts_.Current() ? *toasts_.Current() : "";
    if (toasts_.Current()) {  // where it is drawn, in page pixels from the top left as widget boxes are
      Rect b = ToastPlace(CollectWidgets(app_->engine(), w_, h_), std::nullopt, w_, h_);
      float sx = cssW_ > 0 ? float(cssW_) / float(w_) : 1, sy = cssH_ > 0 ? float(cssH_) / float(h_) : 1;
      j["toastBox"] = {
          {"x", b.x * sx}, {"y", (float(h_) - b.y - b.height) * sy}, {"w", b.width * sx}, {"h", b.height * sy}};
    }
    j["fingers"] = fingers_.size();
    j["tilt"] = tiltMode_;
    j["size"] = {w_, h_};
    j["ad"] = ad_.Visible();
    if (VehicleController* car = VehicleController::activePlayer.Get()) {
      Vec3 p = car->transform()->position();
      Vec3 fwd = car->transform()->rotation() * Vec3(0, 0, 1);
      j["car"] = {{"x", p.x},
                  {"y", p.y},
                  {"z", p.z},
                  {"heading", std::atan2(fwd.x, fwd.z) * 57.29578f},
                  {"speed", car->Speed()},
                  {"steer", car->LastInput().steer},
                  {"throttle", car->LastInput().throttle},
                  {"controlEnabled", car->controlEnabled}};
    }
    return j.dump();
  }

  // A widget's box in CSS pixels from the canvas's top-left corner, or null.
  std::string WidgetBox(const std::string& path) const {
    if (!app_) return "null";
    for (const Widget& w : CollectWidgets(app_->engine(), w_, h_)) {
      if (w.object->Path() != path) continue;
      float sx = cssW_ > 0 ? float(cssW_) / float(w_) : 1, sy = cssH_ > 0 ? float(cssH_) / float(h_) : 1;
      Rect b = w.clipped ? Intersect(w.box, w.clip) : w.box;
      nlohmann::json j = {{"x", b.x * sx},
                          {"y", (float(h_) - b.y - b.height) * sy},
                          {"w", b.width * sx},
                          {"h", b.height * sy},
                          {"active", w.object->activeInHierarchy()}};
      return j.dump();
    }
    return "null";
  }

  // For the browser tests: every frame advances this much game time (0: real time), so a run
  // reaches the same state on any machine; a launch at a scene as the runner's `launch N`.
  // `steps` game frames run for each one drawn, to get through a long wait on a slow GPU.
  void SetFixedStep(double seconds, int steps) {
    fixedStep_ = seconds;
    stepsPerFrame_ = seconds > 0 ? std::clamp(steps, 1, 16) : 1;
  }
  // The game holds still (drawing on) once it has run this many frames; -1 runs on.
  void RunUntil(long frame) { runUntil_ = frame; }
  void Relaunch(int scene, int level, int vehicle) {
    if (!app_) return;
    GameData::CurrentLevel = level;
    GameData::CurrentVehicle = vehicle;
    fingers_.clear();
    mouse_.reset();
    Launch(scene);
    app_->engine().SendApplicationFocus(true);
  }
  void Drive(float throttle, float steer, bool on) {
    VehicleController* car = VehicleController::activePlayer.Get();
    if (!car) return;
    if (!on) return car->ClearScriptedInput();
    VehicleInput in;
    in.throttle = throttle;
    in.steer = steer;
    car->SetScriptedInput(in);
  }

  void SetAutopilot(bool on) {
    autopilot_ = on;
    if (!on)
      if (VehicleController* car = VehicleController::activePlayer.Get()) car->DisableAutopilot();
  }

  void BenchBegin() {
    benching_ = true;
    benchWork_.clear();
    benchFrame_.clear();
  }

  std::string BenchReport() {
    benching_ = false;
    nlohmann::json j = {{"frames", benchFrame_.size()},
                        {"frameMedianMs", Percentile(benchFrame_, 0.5) * 1e3},
                        {"frameP99Ms", Percentile(benchFrame_, 0.99) * 1e3},
                        {"workMedianMs", Percentile(benchWork_, 0.5) * 1e3},
                        {"workP99Ms", Percentile(benchWork_, 0.99) * 1e3},
                        {"size", {w_, h_}}};
    return j.dump();
  }

 private:
  struct Finger {
    std::optional<PointerRouter> router;
    float x = 0, y = 0;
    bool onWidget = false;  // it went down on a widget (else it is a pedal in the tilt mode)
  };

  static Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  }

  void Start() {
    services_ = MakeDesktopServices();
    services_.urlOpener = std::make_unique<WebUrlOpener>(services_.log.get());
    LoadSettingsInto(services_, kContent, [&](const std::string& error) { services_.log->Log(error); });
    prefs_ = std::make_unique<FlushingPrefStore>(OpenSqlitePrefStore(
        DefaultPrefsPath(services_.appInfo.productName), [&](const std::string& line) { services_.log->Log(line); }));
    clips_.emplace(kContent);
    app_ = std::make_unique<GameApp>(services_, *prefs_, kContent);
    if (std::string dir = UserDataDir(); !dir.empty()) {
      app_->SetAnalyticsFile(std::filesystem::path(dir) / "analytics.jsonl");
      app_->SetNotificationsFile(std::filesystem::path(dir) / notifications::kPendingFileName);
    }
    app_->shares().SetOnShared([this](const share::HandedShare& h) {
      if (!JsShare(h.subject.c_str(), h.text.c_str())) toasts_.Push(kCopiedToast);
    });
    Launch(0);
    for (const notifications::PendingNotification& n : app_->notifications().FellDue())
      toasts_.Push(n.notification.title + ": " + n.notification.text);
    app_->engine().SendApplicationFocus(true);
    JsFlushStorage();
  }

  // Every launch is a new engine: the car's smoothing goes with it.
  void Launch(int scene) {
    if (smoother_) app_->engine().RemoveModule(&*smoother_);
    smoother_.reset();
    app_->Launch(scene);
    smoother_.emplace(app_->engine());
    app_->engine().AddModule(&*smoother_);
  }

  void OpenAudio() {
    if (audioTried_) return;
    audioTried_ = true;
    sky_web_js_deps();
    std::string error;
    if (!audio_.Open(error)) std::fprintf(stderr, "skyline-web: %s (running silent)\n", error.c_str());
  }

  int SceneIndex() const {
    Scene* s = app_ ? app_->engine().ActiveScene() : nullptr;
    return s ? s->buildIndex() : -1;
  }

  // The canvas's backing store follows its size on the page (at most two pixels per CSS pixel:
  // a phone's third costs more than it shows).
  void Resize() {
    double cw = 0, ch = 0;
    emscripten_get_element_css_size("#canvas", &cw, &ch);
    double ratio = std::min(emscripten_get_device_pixel_ratio(), 2.0);
    cssW_ = std::max(1, int(cw));
    cssH_ = std::max(1, int(ch));
    int w = std::max(1, int(std::lround(cw * ratio))), h = std::max(1, int(std::lround(ch * ratio)));
    if (w != w_ || h != h_) {
      emscripten_set_canvas_element_size("#canvas", w, h);
      w_ = w;
      h_ = h;
    }
  }

  float Px(float cssX) const { return cssX * float(w_) / float(cssW_); }
  float Py(float cssY) const { return cssY * float(h_) / float(cssH_); }

  // The tilt control type: the drive buttons are hidden, the device's tilt steers and a finger
  // held anywhere off the widgets is the pedal (right half gas, left half brake).
  void DriveByTilt() {
    GameObject* buttons = app_->engine().Find("Canvas/GameplayGUI/ButtonsGUI");
    GameObject* gui = app_->engine().Find("Canvas/GameplayGUI");
    bool tilt = buttons && gui && gui->activeInHierarchy() && !buttons->activeSelf();
    if (!tilt) {
      if (tiltMode_) TouchDriveInput::Clear();
      tiltMode_ = false;
      return;
    }
    tiltMode_ = true;
    bool gas = false, brake = false;
    for (const auto& [id, f] : fingers_) {
      if (f.onWidget) continue;
      (f.x >= float(w_) / 2 ? gas : brake) = true;
    }
    TouchDriveInput::accel = gas;
    TouchDriveInput::brake = brake;
    double t[3] = {0, 0, 0};
    TouchDriveInput::stickSteer = JsTilt(t) ? TiltSteer(t[0], t[1], int(t[2])) : 0.f;
  }

  void Draw(double dt) {
    Engine& engine = app_->engine();
    // At the tests' fixed pace the steps are drawn as they are, as in the desktop's scripted runs.
    PoseCorrection correction = fixedStep_ > 0 ? PoseCorrection{} : smoother_->Correction();
    SceneFrame scene = CollectScene(engine, h_ > 0 ? float(w_) / float(h_) : 1.f, correction);
    renderer_.ReadyScene(engine, scene, scenery_, true);
    dust_.Update(engine, dt);
    dust_.Append(scene);
    std::vector<Widget> widgets = CollectWidgets(engine, w_, h_, nullptr);
    ShownVideos videos(engine);
    renderer_.BeginFrame(w_, h_);
    renderer_.DrawScene(scene);
    DrawWidgets(renderer_, videos, widgets);
    if (ad_.Visible()) DrawAdOverlay(renderer_, ad_, services_.appInfo.productName, w_, h_);
    DrawToast(renderer_, toasts_, widgets, std::nullopt, w_, h_);
    renderer_.EndFrame();
  }

  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  Renderer renderer_;
  Scenery scenery_;
  AudioOut audio_;
  bool audioTried_ = false, firstTouch_ = false;
  Services services_;
  std::unique_ptr<FlushingPrefStore> prefs_;
  std::optional<ClipBank> clips_;
  std::unique_ptr<GameApp> app_;
  std::optional<PlayerSmoother> smoother_;
  AdOverlay ad_;
  DustTrail dust_;
  Toasts toasts_;
  std::map<int, Finger> fingers_;
  std::optional<PointerRouter> mouse_;
  std::optional<Clock::time_point> last_;
  bool storageReady_ = false, menuShown_ = false, hidden_ = false, tiltMode_ = false, autopilot_ = false;
  bool benching_ = false;
  std::vector<double> benchWork_, benchFrame_;
  int lastScene_ = -1;
  double fixedStep_ = 0;
  int stepsPerFrame_ = 1;
  long frames_ = 0, runUntil_ = -1;
  int w_ = 0, h_ = 0, cssW_ = 1, cssH_ = 1;
};

WebGame* game = nullptr;
std::string reply;  // the last string handed to the page

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
  game->Touch(type, *e);
  return EM_TRUE;  // no mouse events made up after it
}
EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  game->Mouse(type, *e);
  return EM_FALSE;
}
EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
  game->Wheel(*e);
  return EM_TRUE;
}
EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) { return game->Key(type, *e) ? EM_TRUE : EM_FALSE; }

}  // namespace
}  // namespace sky::web

extern "C" {
// A page starts no programs: the desktop's link opener is linked in but replaced at start.
int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*, char* const[],
                 char* const[]) {
  return ENOSYS;
}

EMSCRIPTEN_KEEPALIVE void sky_web_storage_ready(int) { sky::web::game->StorageReady(); }
EMSCRIPTEN_KEEPALIVE void sky_web_flush() { sky::web::JsFlushStorage(); }
EMSCRIPTEN_KEEPALIVE void sky_web_visibility(int hidden) { sky::web::game->Visibility(hidden != 0); }
EMSCRIPTEN_KEEPALIVE void sky_web_toast(const char* text) { sky::web::game->Toast(text); }
EMSCRIPTEN_KEEPALIVE const char* sky_web_state() { return (sky::web::reply = sky::web::game->State()).c_str(); }
EMSCRIPTEN_KEEPALIVE const char* sky_web_widget(const char* path) {
  return (sky::web::reply = sky::web::game->WidgetBox(path)).c_str();
}
EMSCRIPTEN_KEEPALIVE void sky_web_fixed_step(double seconds, int steps) {
  sky::web::game->SetFixedStep(seconds, steps);
}
EMSCRIPTEN_KEEPALIVE void sky_web_run_until(double frame) { sky::web::game->RunUntil(long(frame)); }
EMSCRIPTEN_KEEPALIVE void sky_web_launch(int scene, int level, int vehicle) {
  sky::web::game->Relaunch(scene, level, vehicle);
}
EMSCRIPTEN_KEEPALIVE void sky_web_drive(double throttle, double steer, int on) {
  sky::web::game->Drive(float(throttle), float(steer), on != 0);
}
EMSCRIPTEN_KEEPALIVE void sky_web_set_coins(int coins) { GameData::SetTotalCoins(coins); }
EMSCRIPTEN_KEEPALIVE void sky_web_autopilot(int on) { sky::web::game->SetAutopilot(on != 0); }
EMSCRIPTEN_KEEPALIVE void sky_web_bench_begin() { sky::web::game->BenchBegin(); }
EMSCRIPTEN_KEEPALIVE const char* sky_web_bench_report() {
  return (sky::web::reply = sky::web::game->BenchReport()).c_str();
}
}

int main() {
  using namespace sky::web;
  game = new WebGame();
  if (!game->Init()) return 1;
  emscripten_set_touchstart_callback("#canvas", nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback("#canvas", nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback("#canvas", nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback("#canvas", nullptr, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback("#canvas", nullptr, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
  emscripten_set_wheel_callback("#canvas", nullptr, EM_TRUE, OnWheel);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
  emscripten_set_main_loop([] { game->Frame(); }, 0, false);
  return 0;
}
