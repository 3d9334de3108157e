#include "app/desktop/DesktopApp.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <epoxy/gl.h>
#include <iostream>
#include <map>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "app/boot/GameApp.h"
#include "app/desktop/AdOverlay.h"
#include "app/desktop/AdOverlayDraw.h"
#include "app/desktop/AudioOut.h"
#include "app/desktop/BenchDrive.h"
#include "app/desktop/CanvasMap.h"
#include "app/desktop/DisplayOptions.h"
#include "app/desktop/ErrorScreen.h"
#include "app/desktop/FocusRing.h"
#include "app/desktop/FrameSignature.h"
#include "app/desktop/KeyNames.h"
#include "app/desktop/KeyRouter.h"
#include "app/desktop/LayoutFile.h"
#include "app/desktop/OptionsDraw.h"
#include "app/desktop/Picture.h"
#include "app/desktop/PlayerSmoother.h"
#include "app/desktop/PointerRouter.h"
#include "app/desktop/Renderer.h"
#include "app/desktop/SceneDraw.h"
#include "app/desktop/ToastDraw.h"
#include "app/desktop/Toasts.h"
#include "app/desktop/ToneMixer.h"
#include "app/desktop/TouchControlsShown.h"
#include "app/desktop/UserFolders.h"
#include "app/desktop/WidgetDraw.h"
#include "app/script/Runner.h"
#include "engine/ui/Button.h"
#include "game/play/GhostTrade.h"
#include "game/state/GameData.h"
#include "platform/notifications/PendingFile.h"
#include "platform/share/SimShare.h"
#include "platform/vehicle/RacingLine.h"
#include "platform/vehicle/VehicleController.h"

namespace sky::desktop {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The back buffer as a picture, rows top to bottom.
Picture ReadFrame(int w, int h) {
  Picture p;
  p.width = w;
  p.height = h;
  std::vector<std::uint8_t> gl(size_t(w) * size_t(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, gl.data());
  p.rgba.resize(gl.size());
  const size_t row = size_t(w) * 4;
  for (int y = 0; y < h; ++y) std::copy_n(gl.data() + size_t(h - 1 - y) * row, row, p.rgba.data() + size_t(y) * row);
  for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;  // the window is opaque
  return p;
}

// ------------------------------------------------------------------ the window's front end

class Frontend {
 public:
  Frontend(const DesktopOptions& o, SDL_Window* window, Renderer& renderer, AudioOut& audio, DisplayOptions* display)
      : window_(window),
        renderer_(renderer),
        audio_(audio),
        clips_(o.contentRoot),
        display_(display),
        overlay_(o.figures) {}
  ~Frontend() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  }

  // Drains the window's events into the app (or, with no app, only watches for quit).
  // False when the window was closed.
  bool PollEvents(GameApp* app) {
    bool running = true;
    SDL_Event ev;
    Sizes();
    hadInput_ = false;
    while (SDL_PollEvent(&ev)) {
      hadInput_ = true;
      if (ev.type == SDL_QUIT) running = false;
      if (ev.type == SDL_CONTROLLERDEVICEADDED) OpenPad(ev.cdevice.which);
      if (ev.type == SDL_CONTROLLERDEVICEREMOVED) ClosePad(ev.cdevice.which);
      if (ev.type == SDL_DROPFILE || ev.type == SDL_DROPTEXT) {
        // A ghost a friend sent, dropped on the window: taken in, or refused with the reason.
        if (app && ev.type == SDL_DROPFILE && ev.drop.file) ImportGhost(*app, ev.drop.file);
        SDL_free(ev.drop.file);
        continue;
      }
      if (ev.type == SDL_KEYDOWN && !ev.key.repeat && ev.key.keysym.sym == SDLK_F3) overlay_ = !overlay_;
      if (ev.type == SDL_KEYDOWN && !ev.key.repeat && ev.key.keysym.sym == SDLK_F12) {
        shotAsked_ = true;
        signatureKnown_ = false;
      }
      if (app && display_ && !ad_.Visible() &&
          display_->Handle(ev, dw_, dh_, Px(float(ev.button.x)), Py(float(ev.button.y))))
        continue;
      if (app) Handle(*app, ev);
    }
    if (app && display_)
      for (const std::string& message : display_->Frame(app->engine(), keys(*app))) toasts_.Push(message);
    if (app) {
      router(*app).Drag(ww_, wh_);
      DriveByPad(*app);
    }
    return running;
  }

  // Scene, widgets, the ad on screen and the overlay, into the back buffer.
  // `dt`: real seconds since the last drawn frame (for the dust). Unless `always`, a frame that
  // would look exactly like the last one drawn is skipped; returns whether it drew. A new scene
  // is readied on frames not drawn, the loading screen still up, unless `loadAtOnce`.
  bool Draw(GameApp& app, const PoseCorrection& correction, double dt, bool always = true, bool loadAtOnce = true) {
    Sizes();
    Engine& engine = app.engine();
    SceneFrame scene = CollectScene(engine, dh_ > 0 ? float(dw_) / float(dh_) : 1.f, correction);
    if (!renderer_.ReadyScene(engine, scene, scenery_, loadAtOnce)) {
      signatureKnown_ = false;
      return false;
    }
    if (dt > 0) dust_.Update(engine, dt);
    dust_.Append(scene);
    // The hover look follows the pointer one frame late: one widget walk a frame, not two.
    std::vector<Widget> widgets = CollectWidgets(engine, dw_, dh_, hovered_.Get());
    keys(app).Update(widgets);
    bool ours = router_ && routerEngine_ == &engine;
    hovered_ = Ref<GameObject>(ours ? HitTest(widgets, router_->x(), router_->y()).target : nullptr);
    // The pedals and arrows stand aside for the keys or a pad, and return to the pointer.
    if (KeysDrive(engine.input()) || padDriving_) touch_.Drove();
    if (ours && pointerTouched_) touch_.PointerAt(widgets, router_->x(), router_->y());
    pointerTouched_ = false;
    touch_.Filter(widgets);
    ShownVideos videos(engine);
    // The fingerprint hashes every item and widget: only a frame that may be skipped pays for it.
    if (always) {
      signatureKnown_ = false;
    } else {
      std::uint64_t signature = Signature(scene, widgets, videos);
      if (signatureKnown_ && signature == lastSignature_) return false;
      lastSignature_ = signature;
      signatureKnown_ = true;
    }
    ++drawn_;
    renderer_.BeginFrame(dw_, dh_);
    renderer_.DrawScene(scene);
    DrawWidgets(renderer_, videos, widgets);
    DrawFocusRing(renderer_, widgets, keys_->nav().Focused());
    if (display_ && display_->screen().open()) DrawOptionsScreen(renderer_, display_->screen(), dw_, dh_);
    if (ad_.Visible()) DrawAdOverlay(renderer_, ad_, app.services().appInfo.productName, dw_, dh_);
    if (errorScreen_.Visible()) DrawErrorScreen();
    DrawToast(widgets);
    if (overlay_) DrawOverlay();
    renderer_.EndFrame();
    return true;
  }

  void Swap() { SDL_GL_SwapWindow(window_); }
  void WarmPrograms() { renderer_.WarmPrograms(); }
  bool Loading() const { return renderer_.Loading(); }
  int LateUploads() const { return renderer_.LateUploads(); }
  DisplayOptions* display() const { return display_; }

  // Draws the frame again, noting where its texts and opaque boxes land, into `file`.
  bool SaveLayout(GameApp& app, const std::filesystem::path& file) {
    DrawnLayout layout;
    renderer_.NoteLayout(&layout);
    Draw(app, {}, 0);
    renderer_.NoteLayout(nullptr);
    std::string error;
    if (!WriteLayout(file, layout, dw_, dh_, error)) {
      std::cerr << "skyline-stunts: layout: " << error << "\n";
      return false;
    }
    return true;
  }

  bool SaveScreenshot(const std::filesystem::path& file) {
    std::string error;
    if (!SavePng(file, ReadFrame(dw_, dh_), error)) {
      std::cerr << "skyline-stunts: screenshot: " << error << "\n";
      return false;
    }
    std::cout << "screenshot " << file.string() << " (" << dw_ << "x" << dh_ << ")" << std::endl;
    return true;
  }

  // F12: the frame just drawn goes to the pictures folder, and a toast names the file.
  void SaveAskedScreenshot() {
    if (!shotAsked_) return;
    shotAsked_ = false;
    std::filesystem::path folder = ScreenshotFolder();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    std::filesystem::path file = NextScreenshotFile(folder, std::time(nullptr));
    std::string error;
    if (folder.empty() || !SavePng(file, ReadFrame(dw_, dh_), error)) {
      std::cerr << "skyline-stunts: screenshot: " << (error.empty() ? "no folder to save it in" : error) << "\n";
      toasts_.Push("Screenshot not saved: " + (error.empty() ? std::string("no folder to save it in") : error));
      return;
    }
    std::cerr << "screenshot " << file.string() << "\n";
    toasts_.Push("Screenshot saved: " + file.filename().string());
  }

  // Runs the rewarded "video" on screen; a scripted run finishes it with `ad earn` instead.
  void UpdateAd(GameApp& app, double dt, bool scripted) {
    AdOverlay::Outcome outcome = ad_.Update(app.ads().ShowingAd().get(), dt);
    if (scripted) return;
    if (outcome == AdOverlay::Outcome::Earned) app.ads().FinishShowing(true);
    if (outcome == AdOverlay::Outcome::Closed) app.ads().FinishShowing(false);
  }

  // Moves the real pointer to window point (x, y) and, with `hold`, presses the left button
  // there; the app takes the events through the window's own handling, as it does a player's.
  // The move is sent as the display would report it: a display shared with other windows may
  // report it to one on top, or not at all when the pointer was already there.
  void PointAt(GameApp& app, int x, int y, bool hold) {
    SDL_WarpMouseInWindow(window_, x, y);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = SDL_GetWindowID(window_);
    move.motion.x = x;
    move.motion.y = y;
    SDL_PushEvent(&move);
    if (hold) {
      SDL_Event press{};
      press.type = SDL_MOUSEBUTTONDOWN;
      press.button.windowID = SDL_GetWindowID(window_);
      press.button.button = SDL_BUTTON_LEFT;
      press.button.state = SDL_PRESSED;
      press.button.clicks = 1;
      press.button.x = x;
      press.button.y = y;
      SDL_PushEvent(&press);
    }
    PollEvents(&app);
  }

  // Taps each key in turn, down and up, through the window's events.
  void TapKeys(GameApp& app, const std::vector<SDL_Keycode>& keys) {
    for (SDL_Keycode key : keys)
      for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.windowID = SDL_GetWindowID(window_);
        ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.sym = key;
        ev.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&ev);
        PollEvents(&app);
      }
  }

  // Drops `file` on the window: the window's own drop handling takes it, as a player's drag does.
  void DropFile(GameApp& app, const std::filesystem::path& file) {
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    drop.drop.windowID = SDL_GetWindowID(window_);
    drop.drop.file = SDL_strdup(file.string().c_str());  // the handler frees it, as SDL's own
    if (SDL_PushEvent(&drop) != 1) SDL_free(drop.drop.file);
    PollEvents(&app);
  }

  // A scripted run's options screen opens from the settings panel's button, as a player's does.
  void FollowOptions(GameApp& app) {
    if (display_) display_->Frame(app.engine(), keys(app));
  }
  void SetDisplay(DisplayOptions* display) { display_ = display; }
  // What this window runs with, for a scripted run's options screen: `frameCap` is its pace.
  DisplayOptions::ForChecks InUse(int frameCap) const {
    DisplayOptions::ForChecks used;
    used.quality = renderer_.Quality();
    int samples = 0;
    if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples) == 0) used.quality.msaaSamples = samples > 0 ? 4 : 0;
    used.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    used.vsync = SDL_GL_GetSwapInterval() != 0;
    used.frameCap = frameCap;
    return used;
  }

  // A sent ghost file (dropped on the window or named with --import-ghost): the toast says what
  // it was and where it races, or why it was refused.
  void ImportGhost(GameApp& app, const std::filesystem::path& file) {
    const ghost::Imported r = ghost::Import(app.services().contentDir, app.services().userDataDir, file);
    app.services().log->Log(r.message);
    toasts_.Push(r.message);
  }

  // What the game asked to tell the player (a damaged file set aside), once each.
  void ShowPlayerNotices(GameApp& app) {
    for (const std::string& line : std::exchange(app.services().playerNotices, {})) toasts_.Push(line);
  }

  void SubmitAudio(GameApp& app) { audio_.Submit(SnapshotVoices(app.engine(), &clips_)); }
  // For frames that are played but not drawn: the dust still flies.
  void AdvanceEffects(GameApp& app, double dt) { dust_.Update(app.engine(), dt); }

  // The figures the F3 overlay shows.
  void Measure(double frameSeconds, double gameSeconds, int steps) {
    const double k = 0.1;
    frameAvg_ = frameAvg_ <= 0 ? frameSeconds : frameAvg_ * (1 - k) + frameSeconds * k;
    gameAvg_ = gameAvg_ <= 0 ? gameSeconds : gameAvg_ * (1 - k) + gameSeconds * k;
    steps_ = steps;
  }

  // Whether the last PollEvents had any event (the player moved, pressed, plugged a pad in).
  bool hadInput() const { return hadInput_; }
  bool hasFocus() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0; }
  bool minimized() const { return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0; }

 private:
  KeyRouter& keys(GameApp& app) {
    if (!keys_ || keysEngine_ != &app.engine()) {
      keys_.emplace(app.engine());
      keysEngine_ = &app.engine();
    }
    return *keys_;
  }

  PointerRouter& router(GameApp& app) {
    if (!router_ || routerEngine_ != &app.engine()) {
      router_.emplace(app.engine());
      routerEngine_ = &app.engine();
    }
    return *router_;
  }

  void Sizes() {
    SDL_GetWindowSize(window_, &ww_, &wh_);
    SDL_GL_GetDrawableSize(window_, &dw_, &dh_);
  }

  // Window points to drawable pixels (they differ on high-DPI screens).
  float Px(float x) const { return ww_ > 0 ? x * float(dw_) / float(ww_) : x; }
  float Py(float y) const { return wh_ > 0 ? y * float(dh_) / float(wh_) : y; }

  void Handle(GameApp& app, const SDL_Event& ev) {
    if (errorScreen_.Visible()) return HandleErrorScreen(app, ev);
    Engine& engine = app.engine();
    PointerRouter& pointer = router(app);
    switch (ev.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool down = ev.type == SDL_KEYDOWN;
        if (ad_.Visible()) {
          if (down && !ev.key.repeat && ev.key.keysym.sym == SDLK_ESCAPE) ad_.RequestClose();
          break;
        }
        keys(app).Handle(ev, CollectWidgets(engine, dw_, dh_));
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        pointerTouched_ = true;
        if (ev.button.button != SDL_BUTTON_LEFT) break;
        if (ad_.Visible()) {
          if (OverlayCloseHit(dw_, dh_, Px(float(ev.button.x)), Py(float(ev.button.y)))) ad_.RequestClose();
          break;
        }
        pointer.Down(Px(float(ev.button.x)), Py(float(ev.button.y)), dw_, dh_);
        break;
      case SDL_MOUSEMOTION:
        pointerTouched_ = true;
        pointer.Move(Px(float(ev.motion.x)), Py(float(ev.motion.y)));
        keys(app).nav().Hide();  // the pointer has the menus again
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT) pointer.Up(Px(float(ev.button.x)), Py(float(ev.button.y)), dw_, dh_);
        break;
      case SDL_MOUSEWHEEL:
        if (!ad_.Visible()) pointer.Wheel(float(ev.wheel.y), dw_, dh_);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
        if (ad_.Visible()) {
          if (down &&
              (ev.cbutton.button == SDL_CONTROLLER_BUTTON_START || ev.cbutton.button == SDL_CONTROLLER_BUTTON_B))
            ad_.RequestClose();
          break;
        }
        keys(app).Handle(ev, CollectWidgets(engine, dw_, dh_));
        break;
      }
      case SDL_WINDOWEVENT:
        // Uncovered or resized: what is on screen may be gone, so the next frame is drawn.
        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          signatureKnown_ = false;
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.SendApplicationFocus(true);
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_MINIMIZED)
          keys(app).Handle(ev, CollectWidgets(engine, dw_, dh_));
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.SendApplicationFocus(false);
        if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED && !paused_) {
          paused_ = true;
          engine.SendApplicationPause(true);
        }
        if (ev.window.event == SDL_WINDOWEVENT_RESTORED && paused_) {
          paused_ = false;
          engine.SendApplicationPause(false);
        }
        break;
      default: break;
    }
  }

  void OpenPad(int index) {
    if (!SDL_IsGameController(index)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(index)) {
      SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      if (!pads_.emplace(id, pad).second)
        SDL_GameControllerClose(pad);
      else
        std::cerr << "gamepad: " << SDL_GameControllerName(pad) << "\n";
    }
  }
  void ClosePad(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
  }

  // Left stick steers; the right trigger or the stick forward drives, the left trigger or the
  // stick back brakes. Inside the dead zone the keyboard and buttons have the car again.
  void DriveByPad(GameApp& app) {
    std::vector<PadAxes> axes;
    for (auto& [id, pad] : pads_) {
      auto axis = [&](SDL_GameControllerAxis a) { return float(SDL_GameControllerGetAxis(pad, a)) / 32767.f; };
      axes.push_back({axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY),
                      axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT)});
    }
    PadDrive drive = ShapePads(axes, keys(app).padDeadZone());
    // In the menus the stick moves the focus.
    Clock::time_point now = Clock::now();
    double seconds = std::min(Seconds(now - lastStick_), 0.25);
    lastStick_ = now;
    float sx = 0, sy = 0;
    for (const PadAxes& a : axes) {
      if (std::abs(a.stickX) > std::abs(sx)) sx = a.stickX;
      if (std::abs(a.stickY) > std::abs(sy)) sy = a.stickY;
    }
    if (!pads_.empty() && !ad_.Visible()) keys(app).Stick(sx, sy, seconds, CollectWidgets(app.engine(), dw_, dh_));
    VehicleController* car = VehicleController::activePlayer.Get();
    if (!car) return;
    if (drive.active) {
      VehicleInput in;
      in.steer = drive.steer;
      in.throttle = drive.throttle;
      car->SetScriptedInput(in);
      padDriving_ = true;
    } else if (padDriving_) {
      car->ClearScriptedInput();
      padDriving_ = false;
    }
  }

  // What the frame would show: the scene, the widgets and whatever else is drawn over them.
  std::uint64_t Signature(const SceneFrame& scene, const std::vector<Widget>& widgets,
                          const ShownVideos& videos) const {
    std::uint64_t extra = (std::uint64_t(dw_) << 32) ^ std::uint64_t(dh_) ^ (ad_.Visible() ? 0x9e3779b97f4a7c15ull : 0);
    if (overlay_) extra ^= std::hash<std::string>()(OverlayLine());
    if (keys_) extra ^= std::hash<const void*>()(keys_->nav().Focused()) * 31;
    if (const std::string* t = toasts_.Current())
      extra ^= std::hash<std::string>()(*t) ^ std::uint64_t(toasts_.Alpha() * 64);
    bool optionsOpen = display_ && display_->screen().open();  // small, and it changes with every key
    if (ad_.Visible() || videos.AnyPlaying() || optionsOpen) extra ^= drawn_ + 1;  // moving pictures always change
    return FrameSignature(scene, widgets, extra);
  }

  std::string OverlayLine() const {
    char line[160];
    std::snprintf(line, sizeof line, "frame %.1f ms  |  engine+game %.1f%%  |  physics steps %d", frameAvg_ * 1e3,
                  frameAvg_ > 0 ? 100 * gameAvg_ / frameAvg_ : 0.0, steps_);
    return line;
  }

  // The current toast, clear of the pop-up on screen or of the options panel.
  void DrawToast(const std::vector<Widget>& widgets) {
    std::optional<Rect> options;
    if (display_ && display_->screen().open()) options = LayOutOptions(dw_, dh_).panel;
    desktop::DrawToast(renderer_, toasts_, widgets, options, dw_, dh_);
  }

  // A scene that failed to load: nothing else takes input until the player leaves.
  void HandleErrorScreen(GameApp& app, const SDL_Event& ev) {
    bool go = ev.type == SDL_KEYDOWN && (ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_ESCAPE);
    if (ev.type == SDL_MOUSEBUTTONUP && ev.button.button == SDL_BUTTON_LEFT) {
      Rect b = errorScreen_.Button(dw_, dh_);
      float x = Px(float(ev.button.x)), y = float(dh_) - Py(float(ev.button.y));  // the panel is laid out y up
      go = x >= b.x && x <= b.x + b.width && y >= b.y && y <= b.y + b.height;
    }
    if (!go) return;
    if (errorScreen_.BackToMenu()) {
      errorScreen_.Hide();
      app.engine().LoadScene(1);
    } else {
      app.services().appInfo.RequestQuit();
    }
  }

  void DrawErrorScreen() {
    float s = float(std::max(dh_, 1)) / 1080.f;
    renderer_.DrawRect({0, 0, float(dw_), float(dh_)}, {0.03f, 0.04f, 0.06f, 0.85f});
    Rect p = errorScreen_.Panel(dw_, dh_);
    renderer_.DrawRect(p, {0.45f, 0.08f, 0.08f, 0.97f});
    float top = p.y + p.height - 30 * s;  // y up: the first line at the top
    for (size_t i = 0; i < errorScreen_.Lines().size(); ++i) {
      float size = i == 0 ? 52 * s : 34 * s, step = i == 0 ? 84 * s : 56 * s;
      renderer_.DrawText(errorScreen_.Lines()[i], size, {p.x + 40 * s, top - step, p.width - 80 * s, step}, 0,
                         {1, 1, 1, 1});
      top -= step;
    }
    Rect b = errorScreen_.Button(dw_, dh_);
    renderer_.DrawRect(b, {0.95f, 0.78f, 0.2f, 1});
    renderer_.DrawText(errorScreen_.ButtonText(), 40 * s, b, 1, {0.1f, 0.08f, 0.05f, 1});
  }

  // At the foot of the screen, between the steering arrows and the pedals: the corners and the
  // top hold the level's own buttons. Scaled as the canvas is, so it keeps its gap on any shape.
  void DrawOverlay() {
    std::string line = OverlayLine();
    float s = std::min(float(dw_) / 1920.f, float(std::max(dh_, 1)) / 1080.f);
    Rect box{(float(dw_) - 760 * s) / 2, 8 * s, 760 * s, 44 * s};
    renderer_.DrawRect(box, {0, 0, 0, 0.6f});
    renderer_.DrawText(line, 26 * s, {box.x + 12 * s, box.y, box.width - 24 * s, box.height}, 1, {0.6f, 1, 0.6f, 1});
  }

  SDL_Window* window_;
  Renderer& renderer_;
  AudioOut& audio_;
  ClipBank clips_;
  DisplayOptions* display_;  // the player's options; null in scripted and check runs
  AdOverlay ad_;
  DustTrail dust_;
  Scenery scenery_;

 public:
  Toasts toasts_;
  ErrorScreen errorScreen_;

 private:
  std::optional<PointerRouter> router_;
  Engine* routerEngine_ = nullptr;  // the router's engine: a relaunch makes a new one
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  std::optional<KeyRouter> keys_;
  Engine* keysEngine_ = nullptr;
  Clock::time_point lastStick_ = Clock::now();
  bool padDriving_ = false;
  bool paused_ = false;
  bool hadInput_ = false;
  bool shotAsked_ = false;
  bool overlay_ = false;
  TouchControlsShown touch_;
  bool pointerTouched_ = false;  // the mouse moved or pressed since the last drawn frame
  double frameAvg_ = 0, gameAvg_ = 0;
  std::uint64_t lastSignature_ = 0, drawn_ = 0;
  Ref<GameObject> hovered_;
  // Whether lastSignature_ is what is on screen (not after an unfingerprinted frame or an expose).
  bool signatureKnown_ = false;
  int steps_ = 0;
  int ww_ = 0, wh_ = 0, dw_ = 0, dh_ = 0;
};

// Paces the loop: vsync where the driver holds it, else sleeps to `fps`; a minimized window
// runs at a few frames a second.
class Pacer {
 public:
  explicit Pacer(int fps) : next_(Clock::now()) { SetFps(fps); }
  // 0: no limit of its own (vsync, if on, still paces the loop).
  void SetFps(int fps) { period_ = fps > 0 ? 1.0 / fps : 0; }
  // `stillFrames`: how many frames in a row showed nothing new; after half a second of that the
  // loop halves its pace until the picture moves or the player does something.
  void Wait(bool background, int stillFrames) {
    double period = background ? 0.1 : stillFrames > 30 ? std::max(period_, 1.0 / 120) * 2 : period_;
    if (period <= 0) return;
    next_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
    Clock::time_point now = Clock::now();
    if (next_ < now - std::chrono::milliseconds(100)) next_ = now;  // fell far behind: don't race to catch up
    if (next_ > now) std::this_thread::sleep_until(next_);
  }

 private:
  double period_;
  Clock::time_point next_;
};

Services OpenServices(const DesktopOptions& o) {
  Services services = MakeDesktopServices();
  LoadSettingsInto(services, o.contentRoot, [&](const std::string& error) { services.log->Log(error); });
  // Price texts group digits as the player's language does ("de_DE.UTF-8" -> "25.000").
  if (const char* lang = std::getenv("LANG"); lang && *lang && std::string(lang) != "C" && std::string(lang) != "POSIX")
    services.appInfo.locale = std::string(lang).substr(0, std::string(lang).find('.'));
  return services;
}

// --bench S: the autopilot drives level 1 for S seconds from when the car sets off (after the
// countdown, however slowly the machine gets there); the frame times of the drive make the
// figures, with the distance driven: a car that never moves times nothing worth knowing.
class BenchRun {
 public:
  explicit BenchRun(double seconds) : seconds_(seconds) {}

  // Hands the car to the autopilot and follows it; false once the time is up.
  bool Steer(GameApp& app, double elapsed) {
    if (VehicleController* car = VehicleController::activePlayer.Get(); car && !car->autopilot())
      if (RacingLine* line = ActiveRacingLine(app.engine())) car->EnableAutopilot(*line);
    if (VehicleController* car = VehicleController::activePlayer.Get()) {
      const Vec3 at = car->transform()->position();
      if (!spawn_) spawn_ = at;
      if (!driving_ && glm::length(at - *spawn_) > 0.5f) {
        driving_ = true;
        setOff_ = elapsed;
      }
      if (driving_ && last_) driven_ += double(glm::length(at - *last_));
      if (driving_) last_ = at;
    }
    return driving_ ? elapsed - setOff_ < seconds_ : elapsed < seconds_ + 15;
  }
  // A frame not drawn: the level coming in while the loading screen stays up. The first is the
  // game's own (the scene made and woken), the rest the window's readying of it.
  void RecordLoading(double frameTime, double game) {
    if (loadFrames_++ == 0) {
      arrival_ = frameTime;
      arrivalGame_ = game;
    } else {
      longestLoad_ = std::max(longestLoad_, frameTime);
    }
  }
  void Record(double frameTime, double game) {
    if (!driving_) return;
    frames_.push_back(frameTime);
    shares_.push_back(frameTime > 0 ? game / frameTime : 0);
  }
  // False for a car that never drove.
  bool Report(const DesktopOptions& o) const {
    std::printf(
        "bench %dx%d level %d, %zu frames: median %.2f ms, p99 %.2f ms, engine+game %.1f%% of the frame, "
        "drove %.0f m\n",
        o.width, o.height, int(GameData::CurrentLevel) + 1, frames_.size(), Percentile(frames_, 0.5) * 1e3,
        Percentile(frames_, 0.99) * 1e3, Percentile(shares_, 0.5) * 100, driven_);
    std::printf(
        "level load in the window: %d frames not drawn, the one the level came in on %.2f ms (the game's own part "
        "%.2f ms), then %d readying it, the longest %.2f ms\n",
        loadFrames_, arrival_ * 1e3, arrivalGame_ * 1e3, std::max(loadFrames_ - 1, 0), longestLoad_ * 1e3);
    if (driven_ >= 10) return true;
    std::fprintf(stderr, "skyline-stunts: --bench: the car drove %.1f m in %.1f s (%s); no frames of a drive to time\n",
                 driven_, seconds_, !spawn_ ? "there was no car" : "it never set off");
    return false;
  }

 private:
  double seconds_;
  std::vector<double> frames_, shares_;
  double driven_ = 0, setOff_ = 0;
  int loadFrames_ = 0;
  double arrival_ = 0, arrivalGame_ = 0, longestLoad_ = 0;
  bool driving_ = false;
  std::optional<Vec3> spawn_, last_;
};

// --idle S: the main menu stands still; the share of a core it used leaves out the first second
// (its load and first frames).
class IdleMeter {
 public:
  explicit IdleMeter(double seconds) : seconds_(seconds) {}
  bool on() const { return seconds_ > 0; }

  // False once the time is up.
  bool Update(Clock::time_point now, double elapsed) {
    if (!measuring_ && elapsed >= 1) {
      measuring_ = true;
      cpu0_ = std::clock();
      wall0_ = now;
    }
    return elapsed < seconds_ + 1;
  }
  void Report(const DesktopOptions& o) const {
    if (!measuring_) return;
    double cpu = double(std::clock() - cpu0_) / CLOCKS_PER_SEC, wall = Seconds(Clock::now() - wall0_);
    std::printf("idle main menu %dx%d, %.1f s: %.1f%% of one core (the process, GL driver threads included)\n", o.width,
                o.height, wall, wall > 0 ? 100 * cpu / wall : 0.0);
  }

 private:
  double seconds_;
  bool measuring_ = false;
  std::clock_t cpu0_ = 0;
  Clock::time_point wall0_;
};

// The saved files beside the store, the share hook, the first scene and what fell due meanwhile.
void StartGame(GameApp& app, const DesktopOptions& o, Frontend& front) {
  if (std::string dir = UserDataDir(); !dir.empty()) {
    app.SetAnalyticsFile(std::filesystem::path(dir) / "analytics.jsonl");
    app.SetNotificationsFile(std::filesystem::path(dir) / notifications::kPendingFileName);
  }
  // A share on this computer copies the invitation, to paste wherever the player likes.
  app.shares().SetOnShared([&front](const share::HandedShare& h) {
    SDL_SetClipboardText(h.text.c_str());
    front.toasts_.Push("Invitation copied: paste it to a friend");
  });
  int scene = o.scene;
  if (o.level || o.vehicle || o.bench > 0) {
    GameData::CurrentLevel = o.level.value_or(0);
    GameData::CurrentVehicle = o.vehicle.value_or(0);
    scene = 2;
  }
  if (o.idle > 0) scene = 1;
  app.Launch(scene);
  // Straight into a level, no menu frames come first to compile the mesh programs on: before the
  // first frame, then, not on the level's loading frames.
  if (scene == 2) front.WarmPrograms();
  // What the phone would have shown while the game was closed.
  for (const notifications::PendingNotification& n : app.notifications().FellDue())
    front.toasts_.Push(n.notification.title + ": " + n.notification.text);
  // A hand-edited settings file's mistakes: each named on screen and in the game's log.
  if (DisplayOptions* d = front.display())
    for (const std::string& p : d->TakeProblems()) {
      front.toasts_.Push(p);
      app.services().log->Log(p);
    }
}

// One frame of a window run, in its parts. Each mode's loop says how fast its time goes,
// whether a still screen is drawn again and what it does between the parts.
class FrameStep {
 public:
  FrameStep(Frontend& front, GameApp& app, PrefStore& prefs, PlayerSmoother& smoother)
      : front_(front), app_(app), prefs_(prefs), smoother_(smoother) {}

  // The window's events; false once it was closed. The frame's clock starts after them.
  bool Events() {
    bool open = front_.PollEvents(&app_);
    start_ = Clock::now();
    return open;
  }
  Clock::time_point start() const { return start_; }

  // The notices, the ad, the game's tick and its sound; false once the game asked to quit.
  bool Tick(double dt) {
    // The store's one-time word (a file it cannot save to, one from a newer build).
    if (std::string notice = prefs_.TakePlayerNotice(); !notice.empty()) front_.toasts_.Push(notice);
    front_.ShowPlayerNotices(app_);
    front_.toasts_.Update(dt);
    front_.UpdateAd(app_, dt, false);
    Clock::time_point tick0 = Clock::now();
    app_.Tick(int64_t(dt * 1e9));
    game_ = Seconds(Clock::now() - tick0);
    steps_ = smoother_.EndFrame();
    front_.SubmitAudio(app_);
    return !app_.services().appInfo.quitRequested;
  }

  // Unless `always`, a frame that would repeat the last one is not drawn; returns whether it drew.
  // A new scene is readied on frames not drawn, as a player's window does, unless `loadAtOnce`.
  bool Draw(double dt, bool always, bool loadAtOnce) {
    return front_.Draw(app_, smoother_.Correction(), dt, always, loadAtOnce);
  }
  // An F12 picture of the frame drawn, then the frame on screen.
  void Present(bool drew) {
    if (!drew) return;
    front_.SaveAskedScreenshot();
    front_.Swap();
  }

  // The frame's own time, from its events to now, into the F3 figures; returns it.
  double Measure(double dt) {
    double frameTime = Seconds(Clock::now() - start_);
    front_.Measure(std::max(dt, frameTime), game_, steps_);
    return frameTime;
  }
  double game() const { return game_; }  // seconds the last tick took

 private:
  Frontend& front_;
  GameApp& app_;
  PrefStore& prefs_;
  PlayerSmoother& smoother_;
  Clock::time_point start_ = Clock::now();
  double game_ = 0;
  int steps_ = 0;
};

// Checks and screenshots run at a fixed pace, so a run is the same on any machine.
constexpr double kFixedFrame = 1.0 / 60.0;

// Play (and --idle, until its time is up): real time as it passed (the engine itself caps what
// a long frame feeds the physics), a still screen not drawn again, the loop paced to the display
// or the frame cap.
int PlayPaced(const DesktopOptions& o, Frontend& front, FrameStep& step) {
  IdleMeter idle(o.idle);
  Pacer pacer(o.maxFps);
  const Clock::time_point begin = Clock::now();
  Clock::time_point last = begin;
  int stillFrames = 0;
  for (bool running = true; running;) {
    running = step.Events();
    double dt = Seconds(step.start() - last);
    last = step.start();
    if (idle.on() && !idle.Update(step.start(), Seconds(step.start() - begin))) running = false;
    running = step.Tick(dt) && running;
    bool drew = step.Draw(dt, false, false);
    step.Present(drew);
    stillFrames = drew || front.hadInput() ? 0 : stillFrames + 1;
    step.Measure(dt);
    if (DisplayOptions* d = front.display(); d && !o.maxFpsGiven) pacer.SetFps(d->frameCap());
    // A level's loading frames are not drawn: each goes straight on to the next share of the work.
    if (!front.Loading()) pacer.Wait(front.minimized(), stillFrames);
  }
  idle.Report(o);
  return 0;
}

// --frames N, or --screenshot after `after` seconds: every frame drawn at a fixed pace, but for a
// level's loading frames, as in play; the picture is read from the last one before it goes on
// screen, which finishes any load at once.
int PlayFixedFrames(const DesktopOptions& o, Frontend& front, FrameStep& step) {
  const int frames = o.screenshot.empty() ? o.frames : std::max(1, int(std::ceil(o.after * 60 - 1e-9)) + 1);
  int code = 0;
  bool running = true;
  for (int frame = 0; running && frame < frames; ++frame) {
    running = step.Events();
    running = step.Tick(kFixedFrame) && running;
    bool drew = step.Draw(kFixedFrame, true, frame == frames - 1);
    if (!o.screenshot.empty() && frame == frames - 1 && !front.SaveScreenshot(o.screenshot)) code = 1;
    step.Present(drew);
    step.Measure(kFixedFrame);
  }
  return code;
}

// --bench S: as fast as it goes, every frame drawn, the autopilot at the wheel.
int PlayBench(const DesktopOptions& o, Frontend& front, GameApp& app, FrameStep& step) {
  BenchRun bench(o.bench);
  const Clock::time_point begin = Clock::now();
  Clock::time_point last = begin;
  bool running = true;
  for (int frame = 0; running; ++frame) {
    running = step.Events();
    double dt = Seconds(step.start() - last);
    last = step.start();
    running = bench.Steer(app, Seconds(step.start() - begin)) && running;
    running = step.Tick(dt) && running;
    const bool drew = step.Draw(dt, true, false);
    step.Present(drew);
    double frameTime = step.Measure(dt);
    if (!drew) bench.RecordLoading(frameTime, step.game());
    if (frame > 0) bench.Record(frameTime, step.game());
  }
  const bool drove = bench.Report(o);
  std::printf("meshes sent to the GPU at their first draw: %d\n", front.LateUploads());
  return drove ? 0 : 1;
}

// Changes the save file never took: the log and the window say so before the window closes.
void SayWhatWasNotSaved(GameApp& app, PrefStore& prefs, Frontend& front) {
  prefs.Save(true);
  const std::string unsaved = prefs.UnsavedNotice();
  if (unsaved.empty()) return;
  app.services().log->Log("prefs: at quit: " + unsaved);
  std::cerr << "skyline-stunts: " << unsaved << "\n";
  front.toasts_.Push(unsaved);
  for (int i = 0; i < 60 * 4 && front.toasts_.Current(); ++i) {
    front.PollEvents(nullptr);
    front.toasts_.Update(1.0 / 60.0);
    front.Draw(app, {}, 0);
    front.Swap();
    SDL_Delay(16);
  }
}

// The game as a player has it: the real clock, the saved store, until the window closes (or
// `frames` / the screenshot time is up).
int RunInteractive(const DesktopOptions& o, Frontend& front) {
  Services services = OpenServices(o);
  std::unique_ptr<PrefStore> prefs = OpenSqlitePrefStore(DefaultPrefsPath(services.appInfo.productName),
                                                         [&](const std::string& line) { services.log->Log(line); });
  GameApp app(services, *prefs, o.contentRoot);
  app.loader().onLoadFailure = [&](const std::string& line) { front.errorScreen_.Show(line, o.contentRoot); };
  if (!o.importGhost.empty()) front.ImportGhost(app, o.importGhost);
  StartGame(app, o, front);
  PlayerSmoother smoother(app.engine());
  app.engine().AddModule(&smoother);
  // The window starts with the keyboard; the game should know, as a phone app would.
  if (front.hasFocus()) app.engine().SendApplicationFocus(true);
  FrameStep step(front, app, *prefs, smoother);
  int code = o.bench > 0                              ? PlayBench(o, front, app, step)
             : o.frames >= 0 || !o.screenshot.empty() ? PlayFixedFrames(o, front, step)
                                                      : PlayPaced(o, front, step);
  app.engine().RemoveModule(&smoother);
  SayWhatWasNotSaved(app, *prefs, front);
  app.Quit();
  if (DisplayOptions* d = front.display()) d->SaveAtExit();
  return code;
}

// A scenario played in the window: the runner drives the game frame by frame, the window shows
// every frame; then `after` more seconds and the screenshot.
int RunScripted(const DesktopOptions& o, Frontend& front) {
  std::vector<SDL_Keycode> keys;
  for (const std::string& name : o.keys) {
    keys.push_back(SDL_GetKeyFromName(name.c_str()));
    if (keys.back() == SDLK_UNKNOWN) {
      std::cerr << "skyline-stunts: --keys: no key is called '" << name << "'\n";
      return 2;
    }
  }
  DisplayOptions checks{front.InUse(o.paced ? 60 : 0)};
  front.SetDisplay(&checks);
  RunnerOptions ro;
  ro.contentRoot = o.contentRoot;
  bool open = true;
  int code = 0;
  int frame = 0;
  // Headed for a screenshot, the window shows every few frames only: the picture is the point.
  const int every = o.screenshot.empty() ? 1 : 12;
  // Paced, each frame waits for its moment: the audio thread mixes what a player would hear.
  const Clock::time_point start = Clock::now();
  int paced = 0;
  auto pace = [&] {
    if (o.paced) std::this_thread::sleep_until(start + std::chrono::nanoseconds(16'666'667LL * ++paced));
  };
  bool imported = o.importGhost.empty();
  ro.afterFrame = [&](GameApp& app) {
    pace();
    if (!std::exchange(imported, true)) front.ImportGhost(app, o.importGhost);
    open = front.PollEvents(nullptr) && open;
    front.ShowPlayerNotices(app);
    front.toasts_.Update(1.0 / 60.0);
    front.UpdateAd(app, 1.0 / 60.0, true);
    front.SubmitAudio(app);
    front.AdvanceEffects(app, 1.0 / 60.0);
    front.FollowOptions(app);
    if (++frame % every == 0) {
      front.Draw(app, {}, 0);
      front.Swap();
    }
  };
  bool reachedEnd = false;
  ro.atEnd = [&](GameApp& app) {
    reachedEnd = true;
    if (!o.drop.empty()) front.DropFile(app, o.drop);
    int frames = int(std::ceil(o.after * 60 - 1e-9));
    for (int i = 0; i < frames && open; ++i) {
      pace();
      open = front.PollEvents(nullptr);
      front.UpdateAd(app, 1.0 / 60.0, true);
      app.Tick(16'666'667);
      front.ShowPlayerNotices(app);
      front.toasts_.Update(1.0 / 60.0);
      front.SubmitAudio(app);
      front.AdvanceEffects(app, 1.0 / 60.0);
      front.FollowOptions(app);
      if (i + 1 < frames && (i + 1) % every == 0) {
        front.Draw(app, {}, 0);
        front.Swap();
      }
    }
    if (!keys.empty()) {
      front.TapKeys(app, keys);
      front.FollowOptions(app);
    }
    if (o.pointer) {
      front.PointAt(app, o.pointer->first, o.pointer->second, o.hold);
      front.Draw(app, {}, 0);  // the hover look follows the pointer a frame late
    }
    if (!o.layout.empty() && !front.SaveLayout(app, o.layout)) code = 1;
    front.Draw(app, {}, 0);
    if (!o.screenshot.empty() && !front.SaveScreenshot(o.screenshot)) code = 1;
    front.Swap();
  };
  script::Tally tally;
  RunScenarioFile(o.script.string(), ro, tally, std::cout);
  front.SetDisplay(nullptr);
  std::cout << tally.Summary() << std::endl;
  if (tally.ExitCode() != 0) return tally.ExitCode();
  if (!reachedEnd && !o.screenshot.empty()) {
    std::cerr << "skyline-stunts: " << o.script.string() << " left no app running (end it without `app quit`)\n";
    return 1;
  }
  return code;
}

}  // namespace

int RunDesktop(const DesktopOptions& o) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0 &&
      SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "skyline-stunts: no display: " << SDL_GetError() << "\n";
    return kNoDisplay;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // A played window takes the player's options; scripts, checks and benchmarks run on defaults.
  const bool played = o.script.empty() && o.bench <= 0 && o.idle <= 0 && o.frames < 0 && o.screenshot.empty();
  std::optional<DisplayOptions> display;
  if (played) display.emplace();
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, width = o.width, height = o.height;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                 (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (display) {
    display->PrepareContext();
    display->Place(o.sizeGiven, x, y, width, height);
    flags |= display->WindowFlags();
  }
  SDL_Window* window = SDL_CreateWindow("Skyline Stunts", x, y, width, height, flags);
  SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!gl && display && display->options().quality.msaaSamples > 0) {
    // No multisampled context here: the game runs without anti-aliasing rather than not at all.
    std::cerr << "skyline-stunts: no 4x anti-aliasing here (" << SDL_GetError() << "); running without\n";
    if (window) SDL_DestroyWindow(window);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    window = SDL_CreateWindow("Skyline Stunts", x, y, width, height, flags);
    gl = window ? SDL_GL_CreateContext(window) : nullptr;
  }
  if (!gl) {
    std::cerr << "skyline-stunts: no OpenGL 3.3 context: " << SDL_GetError() << "\n";
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return kNoDisplay;
  }
  // Benchmarks and scripted runs go as fast as they can; play waits for the display.
  bool unpaced = o.bench > 0 || !o.script.empty() || !o.screenshot.empty() || o.frames >= 0;
  if (unpaced)
    SDL_GL_SetSwapInterval(0);
  else if (SDL_GL_SetSwapInterval(-1) != 0)
    SDL_GL_SetSwapInterval(1);

  int code = 0;
  {
    auto renderer = std::make_unique<Renderer>();
    renderer->SetPictureFolder(o.contentRoot / "images");
    std::string error;
    if (!renderer->Init(o.fontFile.string(), error)) {
      std::cerr << "skyline-stunts: " << error << "\n";
      code = 1;
    } else {
      AudioOut audio;
      if (!audio.Open(error)) std::cerr << "skyline-stunts: " << error << " (running silent)\n";
      if (display) display->Attach(window, *renderer);
      // The flag wins over the player's options for this run.
      if (o.shadows) {
        RenderQuality q = renderer->Quality();
        q.shadows = *o.shadows;
        renderer->SetQuality(q);
      }
      if (o.bench > 0)
        std::printf("renderer %s, shadows %s\n", renderer->GlRenderer().c_str(),
                    ShadowQualityName(renderer->Quality().shadows));
      Frontend front(o, window, *renderer, audio, display ? &*display : nullptr);
      code = o.script.empty() ? RunInteractive(o, front) : RunScripted(o, front);
    }
  }
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return code;
}

}  // namespace sky::desktop
