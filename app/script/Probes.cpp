/*
 * Answers the expressions a scenario reads: Probe() uses the kind of the parsed expression as an
 * index into kProbes and calls the reader it finds there. The reader asks the ProbeHost for the
 * app, a store or an object, takes the value from it and turns it into a script value, often
 * through ToScript or Vector. Nothing is kept between calls, so an answer shows the state at that
 * moment. What cannot be answered goes to Fail, whose LineError unwinds to whoever runs the line.
 */
#include "app/script/Probes.h"

#include <algorithm>
#include <array>

#include "engine/app/Services.h"
#include "engine/core/Engine.h"
#include "engine/media/Assets.h"
#include "engine/media/Camera.h"
#include "engine/prefs/PrefStore.h"
#include "platform/notifications/PendingFile.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace sky {

namespace {

namespace sc = script;
using K = sc::ExprKind;

// Numbers keep their width: a float marked isFloat32 becomes a script float, any other a double.
// Lists and live objects are handed over as the text FormatValue makes of them, so a scenario
// compares them as strings.
sc::Value ToScript(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Bool: return v.b;
    case Value::Kind::Int: return v.i;
    case Value::Kind::Float: return v.isFloat32 ? sc::Value(float(v.f)) : sc::Value(v.f);
    case Value::Kind::String: return v.s;
    case Value::Kind::Vec: {
      sc::Vec out;
      out.size = v.dims;
      out.float32 = true;
      for (int k = 0; k < v.dims; ++k) out.c[size_t(k)] = v.v[k];
      return out;
    }
    case Value::Kind::Object:
      // A reference that yields no object reads as None, not as a text.
      if (!v.obj.Get()) return sc::None{};
      return FormatValue(v);
    case Value::Kind::List: return FormatValue(v);
    case Value::Kind::None: return sc::None{};
  }
  // Reached just for a kind value outside the enum, since the cases above all return.
  return sc::None{};
}

// The fourth slot is padding; size 3 says how many components count.
sc::Value Vector(const Vec3& v) {
  sc::Vec out;
  out.size = 3;
  out.float32 = true;
  out.c = {v.x, v.y, v.z, 0};
  return out;
}

// The first of `types` on the object, read through its reflected field.
Value Read(GameObject& go, std::initializer_list<const char*> types, const char* field, const std::string& what) {
  // Order matters: the first type that is present and has the field wins. A component without the
  // field is passed over and the next type tried. Fail does not return, so the function needs no
  // value after it.
  for (const char* t : types)
    if (Component* c = go.GetComponentByType(t)) {
      const FieldInfo* f = Registry::Get().TypeOf(*c)->Field(field);
      if (f) return f->get(c);
    }
  Fail("'" + go.Path() + "' has no " + what);
}

// Null when no mixer is loaded, which the caller has to test. The cast relies on AllAssetsOfKind
// returning assets of the kind asked for.
AudioMixer* FirstMixer(Engine& e) {
  AudioMixer* found = nullptr;
  for (auto* a : AllAssetsOfKind(e, AudioMixer::kAssetKind))
    if (!found) found = static_cast<AudioMixer*>(a);
  return found;
}

// Items "a" and "b" give "a,b"; an empty list gives an empty string.
std::string JoinComma(const std::vector<std::string>& items) {
  std::string all;
  for (auto& n : items) all += (all.empty() ? "" : ",") + n;
  return all;
}

// The kind is compared before reading because the getters would answer with a default. A key
// stored as an int and read through `pref.float` therefore gives Absent, not 0.
sc::Value PrefOfKind(const sc::Expr& x, ProbeHost& h, PrefKind kind) {
  PrefStore& p = h.Prefs();
  if (p.KindOf(x.arg) != kind) return sc::Absent{};
  switch (kind) {
    case PrefKind::Int: return int64_t(p.GetInt(x.arg));
    case PrefKind::Float: return p.GetFloat(x.arg);
    default: return p.GetString(x.arg);
  }
}

// A plain function pointer keeps the table constexpr. Captureless lambdas convert to it if their
// return type is exactly sc::Value, hence the explicit `-> sc::Value` wherever a body returns a
// bool, a number or a string.
struct ProbeEntry {
  K kind;
  sc::Value (*read)(const sc::Expr&, ProbeHost&);
};

// In the order of ExprKind: the check below holds each row to its kind.
constexpr ProbeEntry kProbes[] = {
    {K::PrefInt, [](const sc::Expr& x, ProbeHost& h) { return PrefOfKind(x, h, PrefKind::Int); }},
    {K::PrefFloat, [](const sc::Expr& x, ProbeHost& h) { return PrefOfKind(x, h, PrefKind::Float); }},
    {K::PrefString, [](const sc::Expr& x, ProbeHost& h) { return PrefOfKind(x, h, PrefKind::String); }},
    {K::PrefHas, [](const sc::Expr& x, ProbeHost& h) -> sc::Value { return h.Prefs().HasKey(x.arg); }},
    {K::Static, [](const sc::Expr& x, ProbeHost& h) { return ToScript(h.StaticValue(x.member.text)); }},
    {K::Field, [](const sc::Expr& x, ProbeHost& h) { return ToScript(h.FieldValue(x.member)); }},
    {K::Active, [](const sc::Expr& x, ProbeHost& h) -> sc::Value { return h.Object(x.arg)->activeInHierarchy(); }},
    {K::Text,
     [](const sc::Expr& x, ProbeHost& h) { return ToScript(Read(*h.Object(x.arg), {"Text"}, "text", "Text")); }},
    {K::Interactable,
     [](const sc::Expr& x, ProbeHost& h) {
       return ToScript(Read(*h.Object(x.arg), {"Button"}, "interactable", "Button"));
     }},
    {K::Value,
     [](const sc::Expr& x, ProbeHost& h) {
       // An object carrying both components answers with its Slider.
       return ToScript(Read(*h.Object(x.arg), {"Slider", "Scrollbar"}, "value", "Slider or Scrollbar"));
     }},
    {K::Color,
     [](const sc::Expr& x, ProbeHost& h) {
       Value c = Read(*h.Object(x.arg), {"Image", "RawImage", "Text"}, "color", "Image");
       // A colour that is not held as a vector is compared as text instead.
       return c.kind == Value::Kind::Vec ? ToScript(c) : sc::Value(FormatValue(c));
     }},
    {K::Playing,
     [](const sc::Expr& x, ProbeHost& h) {
       return ToScript(Read(*h.Object(x.arg), {"AudioSource", "ParticleSystem", "Tween", "VideoPlayer"}, "isPlaying",
                            "AudioSource, ParticleSystem, Tween or VideoPlayer"));
     }},
    {K::TimeScale, [](const sc::Expr&, ProbeHost& h) -> sc::Value { return h.E().timeScale; }},
    {K::AudioPaused, [](const sc::Expr&, ProbeHost&) -> sc::Value { return AudioListenerState().pause; }},
    {K::ListenerVolume, [](const sc::Expr&, ProbeHost&) -> sc::Value { return AudioListenerState().volume; }},
    {K::Mixer,
     [](const sc::Expr& x, ProbeHost& h) -> sc::Value {
       AudioMixer* mixer = FirstMixer(h.E());
       float db = 0;
       // GetFloat fills db and reports whether the parameter was found, so a missing mixer and a
       // missing parameter end in the same error.
       if (!mixer || !mixer->GetFloat(x.arg, db)) Fail("no mixer parameter '" + x.arg + "'");
       return db;
     }},
    {K::CameraMode, [](const sc::Expr&, ProbeHost& h) -> sc::Value { return int64_t(h.Chase().mode()); }},
    {K::VehicleControl, [](const sc::Expr&, ProbeHost& h) -> sc::Value { return h.Player().controlEnabled; }},
    {K::SceneIndex,
     [](const sc::Expr&, ProbeHost& h) -> sc::Value {
       Engine& e = h.E();
       // Without an active scene the index reads -1 and the name below an empty string; neither
       // fails the line.
       return int64_t(e.ActiveScene() ? e.ActiveScene()->buildIndex() : -1);
     }},
    {K::SceneName,
     [](const sc::Expr&, ProbeHost& h) -> sc::Value {
       Engine& e = h.E();
       return e.ActiveScene() ? e.ActiveScene()->name() : std::string();
     }},
    {K::VehiclePosition, [](const sc::Expr&, ProbeHost& h) { return Vector(h.Player().transform()->position()); }},
    {K::VehicleRotation,
     [](const sc::Expr&, ProbeHost& h) -> sc::Value {
       // Component order is x, y, z, w, with all four slots in use.
       Quat q = h.Player().transform()->rotation();
       sc::Vec out;
       out.size = 4;
       out.float32 = true;
       out.c = {q.x, q.y, q.z, q.w};
       return out;
     }},
    {K::CameraPosition,
     [](const sc::Expr&, ProbeHost& h) {
       // Called for its check alone: it fails the line when no app is running, before the static
       // Camera::main() is consulted.
       h.E();
       if (Camera* cam = Camera::main()) return Vector(cam->transform()->position());
       return Vector(h.Chase().transform()->position());
     }},
    {K::Log,
     [](const sc::Expr&, ProbeHost& h) -> sc::Value {
       std::string all;
       // Each log line ends in a line break, the last one too, which matters for an exact
       // comparison.
       for (auto& l : h.RunServices().log->Lines()) all += l + "\n";
       return all;
     }},
    {K::LogCount,
     [](const sc::Expr& x, ProbeHost& h) -> sc::Value { return int64_t(h.RunServices().log->Count(x.arg)); }},
    {K::Analytics, [](const sc::Expr&, ProbeHost& h) -> sc::Value { return JoinComma(h.AnalyticsNames()); }},
    {K::AnalyticsCount,
     [](const sc::Expr& x, ProbeHost& h) -> sc::Value {
       // Counts whole-name matches over the events the host lists, including those of runs already
       // ended in this file.
       auto all = h.AnalyticsNames();
       return int64_t(std::count(all.begin(), all.end(), x.arg));
     }},
    {K::Urls,
     [](const sc::Expr&, ProbeHost& h) -> sc::Value {
       return JoinComma(h.RunServices().recordingUrlOpener->Opened());
     }},
    {K::Notifications,
     [](const sc::Expr&, ProbeHost& h) -> sc::Value {
       auto read = notifications::ReadPendingFile(h.NotificationsFile());
       // Fail leaves the function, so the std::get below meets the state alternative.
       if (auto* bad = std::get_if<notifications::PendingError>(&read)) Fail(bad->message);
       return int64_t(std::get<notifications::PendingState>(read).pending.size());
     }},
    {K::Share,
     [](const sc::Expr&, ProbeHost& h) -> sc::Value {
       auto all = h.SharedTexts();
       // The latest shared text, or None before the first share.
       return all.empty() ? sc::Value(sc::None{}) : sc::Value(all.back());
     }},
    {K::ShareCount, [](const sc::Expr&, ProbeHost& h) -> sc::Value { return int64_t(h.SharedTexts().size()); }},
    {K::AdState,
     [](const sc::Expr&, ProbeHost& h) {
       Component* c = h.E().FindComponentByType("GoogleAdMobController", true);
       if (!c) Fail("no live instance of GoogleAdMobController");
       return ToScript(Registry::Get().TypeOf(*c)->Field("rewardedAd1")->get(c));
     }},
    {K::GhostActive,
     [](const sc::Expr&, ProbeHost& h) -> sc::Value {
       Component* g = h.E().FindComponentByType("GhostCar", true);
       // A missing ghost counts as not active, whereas asking for its position below is an error.
       return g && g->gameObject()->activeInHierarchy();
     }},
    {K::GhostPosition,
     [](const sc::Expr&, ProbeHost& h) {
       Component* g = h.E().FindComponentByType("GhostCar", true);
       if (!g) Fail("no ghost of the best run in this level");
       return Vector(g->transform()->position());
     }},
    {K::Quit, [](const sc::Expr&, ProbeHost& h) -> sc::Value { return h.RunServices().appInfo.quitRequested; }},
};

// Two conditions make the lookup in Probe() valid: row i holds kind i, and the row count reaches
// up to Quit. A kind inserted before Quit without its row stops the build. A kind added after Quit
// would pass this check and end at the range test in Probe(), so Quit has to stay last.
constexpr bool InKindOrder() {
  for (size_t i = 0; i < std::size(kProbes); ++i)
    if (kProbes[i].kind != K(i)) return false;
  return std::size(kProbes) == size_t(K::Quit) + 1;
}
static_assert(InKindOrder(), "one probe per expression kind, in the order of ExprKind");

}  // namespace

script::Value Probe(const script::Expr& x, ProbeHost& host) {
  size_t i = size_t(x.kind);
  if (i >= std::size(kProbes)) Fail("unknown expression");
  return kProbes[i].read(x, host);
}

}  // namespace sky
