/*
 * Reads a player's options from JSON text and writes them back. LoadOptions fetches the text,
 * ParseOptions parses it and hands the object to a Reader, which starts from the defaults and
 * changes a value just where the file holds an acceptable one; anything refused adds a line to the
 * problems. OptionsJson writes the same keys Read looks for, so a new option needs an entry in
 * both. SaveOptions stores that text, and ApplyCameraOptions carries two of the values to the
 * cameras.
 */
#include "app/desktop/Options.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/app/SafeFile.h"
#include "engine/core/Engine.h"
#include "engine/media/Camera.h"
#include "platform/vehicle/ChaseCamera.h"

namespace sky::desktop {

namespace {

using Json = nlohmann::ordered_json;

std::string Number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Three decimals read better in a file a player edits than a float's full expansion.
double Tidy(float v) { return std::round(double(v) * 1000) / 1000; }

const char* ShadowText(ShadowQuality q) {
  return q == ShadowQuality::Off ? "off" : q == ShadowQuality::Low ? "low" : "high";
}

// Reads one file's values into `o`, one problem line for each key it cannot take.
class Reader {
 public:
  Reader(Options& o, std::vector<std::string>& problems, std::string name)
      : o_(o), problems_(problems), name_(std::move(name)) {}

  void Read(const Json& j) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      const Json& v = it.value();
      if (k == "version") continue;
      if (k == "keys")
        Keys(v);
      else if (k == "pad")
        Pad(v);
      else if (k == "padDeadZone")
        Range(k, v, 0, 0.5, o_.padDeadZone);
      else if (k == "fullscreen")
        Flag(k, v, o_.fullscreen);
      else if (k == "vsync")
        Flag(k, v, o_.vsync);
      else if (k == "frameCap")
        FrameCap(v);
      else if (k == "shadows")
        Shadows(v);
      else if (k == "antiAliasing")
        AntiAliasing(v);
      else if (k == "cameraDistance")
        Range(k, v, 5, 16, o_.cameraDistance);
      else if (k == "fieldOfView")
        Range(k, v, 45, 90, o_.fieldOfView);
      else if (k == "window")
        Window(v);
      else
        Problem("unknown key '" + k + "' ignored");
    }
  }

 private:
  void Problem(const std::string& what) { problems_.push_back(name_ + ": " + what); }
  void Bad(const std::string& key, const std::string& want, const std::string& kept) {
    Problem("'" + key + "' must be " + want + "; kept " + kept);
  }

  void Flag(const std::string& key, const Json& v, bool& out) {
    if (v.is_boolean())
      out = v.get<bool>();
    else
      Bad(key, "true or false", out ? "true" : "false");
  }

  void Range(const std::string& key, const Json& v, double lo, double hi, float& out) {
    // Both bounds are allowed, and the test runs on the double before it narrows to float. For
    // padDeadZone 0.6 the line reads: 'padDeadZone' must be a number from 0 to 0.5; kept 0.15.
    if (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= lo && v.get<double>() <= hi)
      out = v.get<float>();
    else
      Bad(key, "a number from " + Number(lo) + " to " + Number(hi), Number(out));
  }

  void FrameCap(const Json& v) {
    // 60.0 is parsed as a floating-point number and is refused. Comparing as long long keeps a
    // huge number such as 4294967356 from wrapping round to 60.
    if (v.is_number_integer())
      for (int cap : kFrameCaps)
        if (v.get<long long>() == cap) {
          o_.frameCap = cap;
          return;
        }
    Bad("frameCap", "30, 60, 120, 144, 240 or 0 (no cap)", Number(o_.frameCap));
  }

  void Shadows(const Json& v) {
    // A value of another type becomes an empty string, which matches no choice and ends in Bad.
    std::string s = v.is_string() ? v.get<std::string>() : "";
    if (s == "off")
      o_.quality.shadows = ShadowQuality::Off;
    else if (s == "low")
      o_.quality.shadows = ShadowQuality::Low;
    else if (s == "high")
      o_.quality.shadows = ShadowQuality::High;
    else
      Bad("shadows", "\"off\", \"low\" or \"high\"", ShadowText(o_.quality.shadows));
    // Set by a valid name alone, so a refused value does not count as a choice. OptionsJson writes
    // the key each time, so options once saved and loaded count as chosen.
    o_.shadowsChosen = s == "off" || s == "low" || s == "high";
  }

  void AntiAliasing(const Json& v) {
    std::string s = v.is_string() ? v.get<std::string>() : "";
    if (s == "off")
      o_.quality.msaaSamples = 0;
    else if (s == "4x")
      o_.quality.msaaSamples = 4;
    else
      Bad("antiAliasing", "\"off\" or \"4x\"", o_.quality.msaaSamples ? "4x" : "off");
  }

  void Window(const Json& v) {
    // Filled apart from o_.window and copied over only when all four numbers pass, so a bad height
    // cannot leave a half-changed place.
    WindowPlace w;
    bool ok = v.is_object();
    auto num = [&](const char* k, int lo, int hi, int& out) {
      // After the first failure the later calls do nothing, so `ok` cannot turn true again.
      if (!ok) return;
      auto it = v.find(k);
      ok = it != v.end() && it->is_number_integer() && it->get<long long>() >= lo && it->get<long long>() <= hi;
      if (ok) out = int(it->get<long long>());
    };
    num("x", -20000, 20000, w.x);
    num("y", -20000, 20000, w.y);
    num("width", 320, 7680, w.width);
    num("height", 200, 4320, w.height);
    if (!ok)
      return Bad("window", "{\"x\", \"y\", \"width\" 320..7680, \"height\" 200..4320} in whole pixels",
                 "the default place");
    w.known = true;
    o_.window = w;
  }

  void Keys(const Json& v) {
    if (!v.is_object()) return Bad("keys", "an object of action names", "the default keys");
    for (auto it = v.begin(); it != v.end(); ++it) {
      std::string key = "keys." + it.key();
      std::optional<Action> a = ActionFromId(it.key());
      if (!a) {
        Problem("unknown key '" + key + "' ignored");
        continue;
      }
      const Json& list = it.value();
      std::string kept = KeyText(o_.bindings.Key(*a, 0));
      // An empty list is accepted, as OptionsJson writes one for an action without keys.
      if (!list.is_array() || list.size() > 2) {
        Bad(key, "a list of one or two key names", kept);
        continue;
      }
      // Both keys are checked against the others before either is taken.
      Bindings trial = o_.bindings;
      // Clears both slots first, so a list with one name leaves the second slot empty. The second
      // name is checked against a trial that already holds the first.
      trial.Key(*a, 0) = trial.Key(*a, 1) = SDLK_UNKNOWN;
      std::string why;
      for (size_t s = 0; s < list.size() && why.empty(); ++s) {
        SDL_Keycode k = list[s].is_string() ? KeyFromText(list[s].get<std::string>()) : SDLK_UNKNOWN;
        if (!list[s].is_string() || (k == SDLK_UNKNOWN && !list[s].get<std::string>().empty()))
          why = "'" + key + "' names no key: " + list[s].dump();
        else if (std::string c = KeyConflict(trial, *a, int(s), k); !c.empty())
          why = "'" + key + "': " + c;
        else
          trial.Key(*a, int(s)) = k;
      }
      if (!why.empty())
        Problem(why + "; kept " + kept);
      else
        o_.bindings = trial;
    }
  }

  void Pad(const Json& v) {
    if (!v.is_object()) return Bad("pad", "an object of action names", "the default buttons");
    for (auto it = v.begin(); it != v.end(); ++it) {
      std::string key = "pad." + it.key();
      std::optional<Action> a = ActionFromId(it.key());
      if (!a) {
        Problem("unknown key '" + key + "' ignored");
        continue;
      }
      std::string kept = PadText(o_.bindings.Pad(*a));
      kept = kept.empty() ? "none" : kept;
      const Json& b = it.value();
      SDL_GameControllerButton button =
          b.is_string() ? PadFromText(b.get<std::string>()) : SDL_CONTROLLER_BUTTON_INVALID;
      // An empty string is not refused here: OptionsJson writes PadText's result even when that is
      // empty.
      if (!b.is_string() || (button == SDL_CONTROLLER_BUTTON_INVALID && !b.get<std::string>().empty())) {
        Problem("'" + key + "' names no pad button: " + b.dump() + "; kept " + kept);
      } else if (std::string c = PadConflict(o_.bindings, *a, button); !c.empty()) {
        Problem("'" + key + "': " + c + "; kept " + kept);
      } else {
        o_.bindings.Pad(*a) = button;
      }
    }
  }

  Options& o_;
  std::vector<std::string>& problems_;
  std::string name_;
};

}  // namespace

OptionsLoad ParseOptions(const std::string& text, const std::string& name) {
  OptionsLoad out;
  // Caught before parsing, so that an empty file gets its own message instead of the one for
  // broken JSON.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    out.problems.push_back(name + ": the file is empty; defaults kept");
    return out;
  }
  // With exceptions off, a syntax error comes back as a discarded value. Text such as [1] parses,
  // but fails the object test after it.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    out.problems.push_back(name + ": not readable as JSON (cut short or mistyped); defaults kept");
    return out;
  }
  if (!j.is_object()) {
    out.problems.push_back(name + ": holds no settings object; defaults kept");
    return out;
  }
  Reader(out.options, out.problems, name).Read(j);
  return out;
}

OptionsLoad LoadOptions(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return {};
  std::string name = file.string();
  if (!std::filesystem::is_regular_file(file, ec)) {
    OptionsLoad out;
    out.problems.push_back(name + ": not a file; defaults kept");
    return out;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Tests `in`, which records a failed open. An empty file sets the fail bit on `text` instead, so
  // it goes on to ParseOptions, which names it as empty.
  if (!in) {
    OptionsLoad out;
    out.problems.push_back(name + ": cannot be read; defaults kept");
    return out;
  }
  return ParseOptions(text.str(), name);
}

std::string OptionsJson(const Options& o) {
  Json j;
  j["version"] = 1;
  Json keys = Json::object(), pad = Json::object();
  for (int i = 0; i < kActionCount; ++i) {
    Action a = Action(i);
    Json list = Json::array();
    // Empty slots are left out, so an action with only a second key comes back with it as the
    // first.
    for (int s = 0; s < 2; ++s)
      if (o.bindings.Key(a, s) != SDLK_UNKNOWN) list.push_back(KeyText(o.bindings.Key(a, s)));
    keys[ActionId(a)] = list;
    pad[ActionId(a)] = PadText(o.bindings.Pad(a));
  }
  j["keys"] = keys;
  j["pad"] = pad;
  // 0.15f widened to double is about 0.150000006; Tidy makes it 0.15.
  j["padDeadZone"] = Tidy(o.padDeadZone);
  j["fullscreen"] = o.fullscreen;
  j["vsync"] = o.vsync;
  j["frameCap"] = o.frameCap;
  j["shadows"] = ShadowText(o.quality.shadows);
  j["antiAliasing"] = o.quality.msaaSamples ? "4x" : "off";
  j["cameraDistance"] = Tidy(o.cameraDistance);
  j["fieldOfView"] = Tidy(o.fieldOfView);
  // Without a known place the key is left out, and loading then keeps `known` false.
  if (o.window.known)
    j["window"] = {{"x", o.window.x}, {"y", o.window.y}, {"width", o.window.width}, {"height", o.window.height}};
  return j.dump(2) + "\n";
}

void ApplyCameraOptions(const Engine& engine, const Options& o) {
  // Sets values on the objects present now; cameras loaded later need another call. The field of
  // view changes only where the chase camera's object also holds a Camera.
  engine.ForEachObject([&](GameObject& go) {
    auto* chase = go.GetComponent<ChaseCamera>();
    if (!chase) return;
    chase->distance = o.cameraDistance;
    if (auto* cam = go.GetComponent<Camera>()) cam->fieldOfView = o.fieldOfView;
  });
}

std::string SaveOptions(const std::filesystem::path& file, const Options& o) {
  std::error_code ec;
  // A failure here is not reported by itself: a bare file name has an empty parent path, yet can
  // be written. WriteFileSafely's result decides.
  std::filesystem::create_directories(file.parent_path(), ec);
  return WriteFileSafely(file, OptionsJson(o));
}

}  // namespace sky::desktop
