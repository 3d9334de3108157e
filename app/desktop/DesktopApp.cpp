#include "app/desktop/DesktopApp.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "app/boot/GameApp.h"
#include "app/desktop/AdOverlay.h"
#include "app/desktop/AudioOut.h"
#include "app/desktop/CanvasMap.h"
#include "app/desktop/KeyNames.h"
#include "app/desktop/Renderer.h"
#include "app/desktop/SceneDraw.h"
#include "app/desktop/ToneMixer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/state/GameData.h"
#include "platform/vehicle/VehicleController.h"

namespace sky::desktop {

namespace {

// ------------------------------------------------------------------ smoothing

// Keeps the player car's pose at the last two fixed steps and how far the scaled clock has run
// past the last one, so the car can be drawn between steps (slow motion steps only every few frames).
class PlayerSmoother : public EngineModule {
 public:
  explicit PlayerSmoother(Engine& engine) : engine_(engine) {}

  void OnFixedStep(double) override {
    VehicleController* car = VehicleController::activePlayer.Get();
    if (!car) {
      valid_ = false;
      return;
    }
    Pose now{car->transform()->position(), car->transform()->rotation()};
    prev_ = (valid_ && car == car_.Get()) ? cur_ : now;
    cur_ = now;
    car_ = Ref<VehicleController>(car);
    valid_ = true;
    ++stepsThisFrame_;
  }

  // After each frame: mirrors the engine's accumulator (gains the frame's scaled time, capped,
  // loses a step per fixed step).
  void EndFrame() {
    int64_t gained = std::min(engine_.DeltaNs(), Engine::kMaxDeltaNs);
    accNs_ = std::max<int64_t>(0, accNs_ + gained - stepsThisFrame_ * Engine::kFixedStepNs);
    stepsThisFrame_ = 0;
  }

  PoseCorrection Correction() const {
    PoseCorrection c;
    VehicleController* car = car_.Get();
    if (!valid_ || !car || car != VehicleController::activePlayer.Get()) return c;
    Transform* t = car->transform();
    // Moved outside the fixed step (a reset, a rewind frame): draw it where it is.
    if (glm::length(t->position() - cur_.position) > 1e-4f) return c;
    float alpha = std::clamp(float(double(accNs_) / double(Engine::kFixedStepNs)), 0.f, 1.f);
    Vec3 p = glm::mix(prev_.position, cur_.position, alpha);
    Quat q = glm::slerp(prev_.rotation, cur_.rotation, alpha);
    c.root = car->gameObject();
    c.transform = ModelMatrix(p, q, Vec3(1)) * glm::inverse(ModelMatrix(cur_.position, t->rotation(), Vec3(1)));
    c.cameraShift = p - cur_.position;
    return c;
  }

 private:
  Engine& engine_;
  Ref<VehicleController> car_;
  Pose prev_, cur_;
  bool valid_ = false;
  int stepsThisFrame_ = 0;
  int64_t accNs_ = 0;
};

// ------------------------------------------------------------------ widgets

int AlignOf(const Text& t) {
  std::string a = t.alignment();
  return a == "center" ? 1 : a == "right" ? 2 : 0;
}

Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

void DrawWidgets(Renderer& r, const std::vector<Widget>& widgets, int w, int h) {
  for (const Widget& wd : widgets) {
    CanvasMapping map = CanvasMapping::Fit(wd.referenceResolution, w, h);
    Rect box = map.ToWindow(wd.rect->WorldRect());
    if (wd.image) {
      Rect fill = box;
      fill.width *= wd.image->fillAmount();
      if (wd.image->color.a > 0) r.DrawRect(fill, wd.image->color);
    }
    if (wd.rawImage) {
      const Color& c = wd.rawImage->color;
      // No image files yet: a named texture (a video frame, a poster) shows as a dim panel.
      if (wd.rawImage->texture.empty()) r.DrawRect(box, c);
      else r.DrawGradient(box, Scaled(c, 0.06f), Scaled(c, 0.2f));
    }
    if (wd.slider && !wd.image) {
      float t = wd.slider->normalizedValue();
      Rect track{box.x, box.y + box.height * 0.35f, box.width, box.height * 0.3f};
      r.DrawRect(track, {0, 0, 0, 0.5f});
      r.DrawRect({track.x, track.y, track.width * t, track.height}, {0.3f, 0.7f, 1, 1});
      r.DrawRect({box.x + box.width * t - box.height * 0.25f, box.y, box.height * 0.5f, box.height}, {1, 1, 1, 1});
    }
    if (wd.text && !wd.text->text.empty())
      r.DrawText(wd.text->text, float(wd.text->fontSize) * map.scale, box, AlignOf(*wd.text), wd.text->color);
  }
}

void DrawAdOverlay(Renderer& r, const AdOverlay& ad, const std::string& product, int w, int h) {
  CanvasMapping map = CanvasMapping::Fit({AdOverlay::kCanvasWidth, AdOverlay::kCanvasHeight}, w, h);
  auto R = [&](float x, float y, float rw, float rh) { return map.ToWindow({x, y, rw, rh}); };
  r.DrawRect({0, 0, float(w), float(h)}, {0.02f, 0.03f, 0.06f, 1});
  r.DrawGradient(R(0, 0, 1920, 1080), {0.05f, 0.1f, 0.22f, 1}, {0.28f, 0.5f, 0.85f, 1});
  // A skyline that drifts by, so the "video" moves.
  float t = float(ad.Elapsed());
  for (int i = 0; i < 14; ++i) {
    float x = std::fmod(float(i) * 160.f - t * 90.f + 1920.f * 4, 2240.f) - 160.f;
    float hgt = 180.f + float((i * 137) % 5) * 70.f;
    r.DrawRect(R(x, 200, 120, hgt), {0.08f, 0.12f, 0.2f, 1});
  }
  r.DrawRect(R(0, 140, 1920, 60), {0.12f, 0.12f, 0.14f, 1});
  float carX = std::fmod(t * 260.f, 2200.f) - 200.f;
  r.DrawRect(R(carX, 200, 160, 50), {0.9f, 0.2f, 0.15f, 1});
  r.DrawText(product, 130 * map.scale, R(0, 640, 1920, 200), 1, {1, 1, 1, 1});
  int left = ad.SecondsLeft();
  std::string line = left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned";
  r.DrawText(line, 56 * map.scale, R(0, 540, 1920, 90), 1, {1, 0.86f, 0.35f, 1});
  r.DrawRect(R(160, 60, 1600, 24), {0, 0, 0, 0.5f});
  r.DrawRect(R(160, 60, 1600 * float(ad.Progress()), 24), {1, 0.82f, 0.29f, 1});
  Rect close = AdOverlay::CloseButtonRect();
  r.DrawRect(R(close.x, close.y, close.width, close.height), {0, 0, 0, 0.6f});
  r.DrawText("Close", 44 * map.scale, R(close.x, close.y, close.width, close.height), 1, {1, 1, 1, 1});
}

bool OverlayCloseHit(int w, int h, float x, float y) {
  Vec2 p = CanvasMapping::Fit({AdOverlay::kCanvasWidth, AdOverlay::kCanvasHeight}, w, h).ToCanvas(x, y);
  Rect c = AdOverlay::CloseButtonRect();
  return p.x >= c.x && p.x <= c.x + c.width && p.y >= c.y && p.y <= c.y + c.height;
}

void SaveScreenshot(const std::filesystem::path& file, int w, int h) {
  std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!s) return;
  for (int row = 0; row < h; ++row)
    std::memcpy(static_cast<unsigned char*>(s->pixels) + size_t(row) * size_t(s->pitch),
                pixels.data() + size_t(h - 1 - row) * size_t(w) * 4, size_t(w) * 4);
  if (SDL_SaveBMP(s, file.string().c_str()) != 0) std::cerr << "screenshot: " << SDL_GetError() << "\n";
  SDL_FreeSurface(s);
}

// ------------------------------------------------------------------ pointer

// The press in progress: its target gets a drag every frame and the release.
struct PointerState {
  bool down = false;
  Ref<GameObject> target;
  Ref<Button> button;
  Ref<Slider> slider;
  float x = 0, y = 0;  // window, top-left origin
};

PointerEvent EventAt(const Widget* w, int ww, int wh, float x, float y) {
  Vec2 ref = w ? w->referenceResolution : Vec2(1920, 1080);
  Vec2 p = CanvasMapping::Fit(ref, ww, wh).ToCanvas(x, y);
  return {p.x, p.y};
}

void SlideTo(Slider& s, int ww, int wh, float x, float y) {
  auto* rt = s.gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  Canvas* c = rt->FindCanvas();
  Vec2 p = CanvasMapping::Fit(c ? c->referenceResolution : Vec2(1920, 1080), ww, wh).ToCanvas(x, y);
  s.SetValue(SliderValueAt(s, rt->WorldRect(), p.x));
}

}  // namespace

int RunDesktop(const DesktopOptions& o) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "skyline-stunts: no display: " << SDL_GetError() << "\n";
    return kNoDisplay;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("Skyline Stunts", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!gl) {
    std::cerr << "skyline-stunts: no OpenGL 3.3 context: " << SDL_GetError() << "\n";
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return kNoDisplay;
  }
  if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);

  int code = 0;
  {
    auto renderer = std::make_unique<Renderer>();
    std::string error;
    if (!renderer->Init(o.fontFile.string(), error)) {
      std::cerr << "skyline-stunts: " << error << "\n";
      code = 1;
    } else {
      AudioOut audio;
      if (!audio.Open(error)) std::cerr << "skyline-stunts: " << error << " (running silent)\n";

      Services services = MakeDesktopServices();
      auto settings = LoadSettings((o.contentRoot / "settings.json").string());
      if (auto* s = std::get_if<Settings>(&settings)) {
        for (const std::string& l : s->refusedLinks) services.log->Log(l);
        services.settings = std::move(*s);
      } else services.log->Log(std::get<SettingsError>(settings).Message());
      std::unique_ptr<PrefStore> prefs =
          OpenSqlitePrefStore(DefaultPrefsPath(services.appInfo.productName), [&](const std::string& line) { services.log->Log(line); });

      GameApp app(services, *prefs, o.contentRoot);
      if (std::string dir = UserDataDir(); !dir.empty()) app.SetAnalyticsFile(std::filesystem::path(dir) / "analytics.jsonl");
      int scene = o.scene;
      if (o.level || o.vehicle) {
        GameData::CurrentLevel = o.level.value_or(0);
        GameData::CurrentVehicle = o.vehicle.value_or(0);
        scene = 2;
      }
      app.Launch(scene);
      PlayerSmoother smoother(app.engine());
      app.engine().AddModule(&smoother);

      AdOverlay ad;
      PointerState pointer;
      uint64_t last = SDL_GetPerformanceCounter();
      const double freq = double(SDL_GetPerformanceFrequency());
      bool running = true;
      bool minimized = false;
      for (int frame = 0; running && (o.frames < 0 || frame < o.frames); ++frame) {
        Engine& engine = app.engine();
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        std::vector<Widget> widgets = CollectWidgets(engine);

        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
          switch (ev.type) {
            case SDL_QUIT: running = false; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
              if (ev.key.repeat) break;
              bool down = ev.type == SDL_KEYDOWN;
              if (ad.Visible()) {
                if (down && ev.key.keysym.sym == SDLK_ESCAPE) ad.RequestClose();
                break;
              }
              std::string name = KeyName(ev.key.keysym.sym);
              if (!name.empty()) engine.input().QueueKey(name, down);
              break;
            }
            case SDL_MOUSEBUTTONDOWN: {
              if (ev.button.button != SDL_BUTTON_LEFT) break;
              if (ad.Visible()) {
                if (OverlayCloseHit(ww, wh, float(ev.button.x), float(ev.button.y))) ad.RequestClose();
                break;
              }
              float x = float(ev.button.x), y = float(ev.button.y);
              Hit hit = HitTest(widgets, ww, wh, x, y);
              pointer = PointerState{true, Ref<GameObject>(hit.target), Ref<Button>(hit.button), Ref<Slider>(hit.slider), x, y};
              if (hit.target) {
                const Widget* w = nullptr;
                for (const Widget& c : widgets)
                  if (c.object == hit.target) w = &c;
                engine.PointerDown(*hit.target, EventAt(w, ww, wh, x, y));
                if (Slider* s = pointer.slider.Get()) SlideTo(*s, ww, wh, x, y);
              }
              break;
            }
            case SDL_MOUSEMOTION:
              pointer.x = float(ev.motion.x);
              pointer.y = float(ev.motion.y);
              break;
            case SDL_MOUSEBUTTONUP: {
              if (ev.button.button != SDL_BUTTON_LEFT || !pointer.down) break;
              float x = float(ev.button.x), y = float(ev.button.y);
              pointer.down = false;
              if (GameObject* g = pointer.target.Get()) {
                engine.PointerUp(*g, EventAt(nullptr, ww, wh, x, y));
                // A click: released over the button it went down on.
                if (Button* b = pointer.button.Get(); b && HitTest(CollectWidgets(engine), ww, wh, x, y).target == g) b->Press();
              }
              pointer.target = {};
              break;
            }
            case SDL_WINDOWEVENT:
              if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.SendApplicationFocus(true);
              if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.SendApplicationFocus(false);
              if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimized) minimized = true, engine.SendApplicationPause(true);
              if (ev.window.event == SDL_WINDOWEVENT_RESTORED && minimized) minimized = false, engine.SendApplicationPause(false);
              break;
            default: break;
          }
        }
        if (pointer.down)
          if (GameObject* g = pointer.target.Get()) {
            engine.PointerDrag(*g, EventAt(nullptr, ww, wh, pointer.x, pointer.y));
            if (Slider* s = pointer.slider.Get()) SlideTo(*s, ww, wh, pointer.x, pointer.y);
          }

        uint64_t nowTicks = SDL_GetPerformanceCounter();
        double dt = std::min(0.1, double(nowTicks - last) / freq);
        last = nowTicks;
        // A fixed pace for checks, so a scripted run is the same on any machine.
        if (o.frames >= 0) dt = 1.0 / 60.0;

        switch (ad.Update(app.ads().ShowingAd().get(), dt)) {
          case AdOverlay::Outcome::Earned: app.ads().FinishShowing(true); break;
          case AdOverlay::Outcome::Closed: app.ads().FinishShowing(false); break;
          case AdOverlay::Outcome::None: break;
        }

        app.Tick(int64_t(dt * 1e9));
        smoother.EndFrame();
        audio.Submit(SnapshotVoices(engine));
        if (services.appInfo.quitRequested) running = false;

        renderer->BeginFrame(dw, dh);
        renderer->DrawScene(CollectScene(engine, dh > 0 ? float(dw) / float(dh) : 1.f, smoother.Correction()));
        DrawWidgets(*renderer, CollectWidgets(engine), dw, dh);
        if (ad.Visible()) DrawAdOverlay(*renderer, ad, services.appInfo.productName, dw, dh);
        renderer->EndFrame();
        if (!o.screenshot.empty() && o.frames >= 0 && frame == o.frames - 1) SaveScreenshot(o.screenshot, dw, dh);
        SDL_GL_SwapWindow(window);
      }
      app.engine().RemoveModule(&smoother);
      app.Quit();
    }
  }
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return code;
}

}  // namespace sky::desktop
