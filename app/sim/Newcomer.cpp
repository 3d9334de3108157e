#include "app/sim/Newcomer.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <ostream>

#include "app/boot/GameApp.h"
#include "app/sim/NewcomerEyes.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/state/GameData.h"
#include "platform/vehicle/KeyPilot.h"
#include "platform/vehicle/VehicleController.h"

namespace sky {

namespace {

constexpr int64_t kFrameNs = 16'666'667;
constexpr double kFrameS = 1.0 / 60.0;
constexpr int kLookEvery = 6;  // frames between two looks: ten a second

// How the newcomer judges: the tyres' grip it trusts in a bend, the brakes it trusts, the speed
// it slows to when boards warn of a bend, and how much slower it goes where it crashed before.
constexpr float kTrustedGrip = 5.5f;    // m/s^2 sideways
constexpr float kTrustedBrake = 5.0f;   // m/s^2
constexpr float kWarnedSpeed = 15.0f;   // m/s
constexpr float kWarnedFor = 3.0f;      // s it stays careful after the last board went by
constexpr float kMemoryAhead = 120.0f;  // metres before a remembered crash where it slows
constexpr float kLessEachCrash = 0.8f;
constexpr float kRunUpMemory = 80.0f;  // metres before a jump it fell short of where it holds on
constexpr double kStuckFor = 4.0;      // seconds at a standstill before it gives up on the spot
constexpr double kWayMemory = 8.0;     // seconds over which it keeps the way it has been going
constexpr double kWrongWayFor = 3.0;   // seconds going back the way it came before it resets
constexpr float kBendSpan = 16.0f;     // metres of road either side over which it reads a bend
constexpr float kNearRoad = 30.0f;     // metres of road close ahead whose line it takes as straight

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f s", s);
  return buf;
}

std::string Where(const Vec3& p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
  return buf;
}

// "87 km/h" or "54 mph" as the HUD shows it, in m/s; negative when there is no readout.
float ReadSpeed(const Text* t) {
  if (!t) return -1;
  char unit[8] = {};
  int value = 0;
  if (std::sscanf(t->text.c_str(), "%d %7s", &value, unit) != 2) return -1;
  const std::string u = unit;
  if (u == "mph") return float(value) / 2.2369363f;
  if (u == "km/h") return float(value) / 3.6f;
  return -1;
}

bool Showing(Engine& e, const char* path) {
  GameObject* g = e.Find(path);
  return g && g->activeInHierarchy();
}

bool Press(Engine& e, const std::string& path) {
  GameObject* g = e.Find(path);
  Button* b = g ? g->GetComponent<Button>() : nullptr;
  return b && b->Press();
}

// Where it went wrong before and how fast it was going there: too fast into something (slower
// there next time), or off a jump it never came down from onto the road (faster next time).
struct Memory {
  Vec3 spot{0};
  float speed = 0;
  int crashes = 0;
  bool faster = false;
};

class Driver {
 public:
  explicit Driver(float reaction) : delay_(size_t(std::lround(reaction / kFrameS))) {}

  // The keys to hold this frame, from the latest picture; what it decides now reaches the keys
  // a reaction time later.
  DriveKeys Decide(const RoadPicture& pic, float speed, const VehicleController& car,
                   const std::vector<Memory>& memory) {
    pending_.push_back(Judge(pic, speed, car, memory));
    if (pending_.size() <= delay_) return {};
    const DriveKeys now = pending_.front();
    pending_.pop_front();
    return now;
  }
  void Forget() {
    pending_.clear();
    warnedFor_ = 0;
  }
  float target() const { return target_; }

 private:
  DriveKeys Judge(const RoadPicture& pic, float speed, const VehicleController& car,
                  const std::vector<Memory>& memory) {
    DriveKeys keys;
    if (!pic.seen || speed < 0) return keys;
    // Speed: as fast as the car goes, unless a bend it can see, a warning board, or the memory of
    // a crash a little way on says otherwise.
    float target = 1e9f;
    // The road's line close ahead, fitted through the middle of each bin; a bend is how far the
    // road further on leaves that line.
    float n = 0, sf = 0, sc = 0, sff = 0, sfc = 0;
    for (int k = 1; k < RoadPicture::kBins; ++k) {
      const RoadBin& b = pic.road[size_t(k)];
      const float ahead = (float(k) + 0.5f) * RoadPicture::kBinLength;
      if (ahead > kNearRoad) break;
      if (b.hits < 2) continue;
      const float c = 0.5f * (b.left + b.right);
      n += 1;
      sf += ahead;
      sc += c;
      sff += ahead * ahead;
      sfc += ahead * c;
    }
    const float det = n * sff - sf * sf;
    const float slope = n >= 3 && det > 1e-3f ? (n * sfc - sf * sc) / det : 0.0f;
    const float base = n >= 1 ? (sc - slope * sf) / n : 0.0f;
    const float middle = n >= 1 ? sf / n : 0.0f;
    for (int k = 1; k < RoadPicture::kBins; ++k) {
      const RoadBin& b = pic.road[size_t(k)];
      const float ahead = (float(k) + 0.5f) * RoadPicture::kBinLength;
      if (b.hits < 2 || ahead <= kNearRoad) continue;
      const float off = std::abs(0.5f * (b.left + b.right) - (base + slope * ahead));
      if (off < 1.5f) continue;
      const float along = ahead - middle;
      const float bend = std::sqrt(kTrustedGrip * along * along / (2.0f * off));
      const float room = std::max(0.0f, ahead - speed * 0.6f - 8.0f);
      target = std::min(target, std::sqrt(bend * bend + 2.0f * kTrustedBrake * room));
    }
    // Further on, how sharply the road bends: the turn of its middle between bins a few metres
    // apart, where both edges are in view.
    std::vector<std::pair<float, float>> middles;  // (ahead, middle)
    for (int k = 1; k < RoadPicture::kBins; ++k)
      if (const RoadBin& b = pic.road[size_t(k)]; b.hits >= 2)
        middles.emplace_back((float(k) + 0.5f) * RoadPicture::kBinLength, 0.5f * (b.left + b.right));
    for (size_t i = 0; i < middles.size(); ++i) {
      const auto [f, c] = middles[i];
      size_t a = i, b = i;
      while (a > 0 && f - middles[a].first < kBendSpan) --a;
      while (b + 1 < middles.size() && middles[b].first - f < kBendSpan) ++b;
      const float fa = middles[a].first, fb = middles[b].first;
      if (f - fa < 0.75f * kBendSpan || fb - f < 0.75f * kBendSpan) continue;
      const float turn = (middles[b].second - c) / (fb - f) - (c - middles[a].second) / (f - fa);
      if (std::abs(turn) * kBendSpan < 2.0f) continue;  // the edges' own raggedness
      const float curvature = 2.0f * std::abs(turn) / (fb - fa);
      const float bend = std::sqrt(kTrustedGrip / curvature);
      const float room = std::max(0.0f, fa - speed * 0.6f - 8.0f);
      target = std::min(target, std::sqrt(bend * bend + 2.0f * kTrustedBrake * room));
    }
    if (std::isfinite(pic.chevronAhead)) {
      const float room = std::max(0.0f, pic.chevronAhead - 5.0f);
      target = std::min(target, std::sqrt(kWarnedSpeed * kWarnedSpeed + 2.0f * kTrustedBrake * room));
      if (pic.chevronAhead < 40.0f) warnedFor_ = kWarnedFor;
    }
    if (warnedFor_ > 0) {
      warnedFor_ -= float(kFrameS);
      target = std::min(target, kWarnedSpeed);
    }
    const Vec3 pos = car.transform()->position();
    for (const Memory& m : memory) {
      const Vec3 to = m.spot - pos;
      const float away = glm::length(Vec3(to.x, 0, to.z));
      if (away > kMemoryAhead || std::abs(to.y) > 20.0f) continue;
      if (!m.faster)
        target = std::min(target, std::max(8.0f, m.speed * std::pow(kLessEachCrash, float(m.crashes))));
      else if (away < kRunUpMemory)
        target = std::max(target, m.speed * (1.0f + 0.12f * float(m.crashes)));
    }
    target_ = target;
    keys.up = speed < target - 0.5f;
    keys.down = speed > target + 1.5f;

    // In the air the keys would only tip the car: let go and wait for the landing.
    const VehicleDynamics* dyn = car.dynamics();
    if (!dyn || dyn->WheelContactCount() == 0) return {};
    // Steering: towards the middle of the road a little way ahead.
    const float lookAhead = std::clamp(0.8f * speed + 6.0f, 10.0f, 40.0f);
    float weight = 0, offset = 0, aimAt = 0;
    for (int k = 1; k < RoadPicture::kBins; ++k) {
      const RoadBin& b = pic.road[size_t(k)];
      const float ahead = (float(k) + 0.5f) * RoadPicture::kBinLength;
      if (b.hits < 2 || std::abs(ahead - lookAhead) > 8.0f) continue;
      weight += float(b.hits);
      offset += float(b.hits) * 0.5f * (b.left + b.right);
      aimAt += float(b.hits) * ahead;
    }
    if (weight <= 0) return keys;
    offset /= weight;
    aimAt /= weight;
    const float curvature = 2.0f * offset / (aimAt * aimAt);
    const VehicleParams& p = dyn->Params();
    const float wheelbase = p.frontAxleZ - p.rearAxleZ;
    const SteeringRamp& ramp = car.steeringRamp();
    const float lock = SteeringLockAt(p, std::abs(speed)) * ramp.LockShare(p, speed);
    const float goal = std::clamp(std::atan(curvature * wheelbase) / std::max(lock, 1e-3f), -1.0f, 1.0f);
    keys.right = goal > 0.05f && ramp.state() < goal;
    keys.left = goal < -0.05f && ramp.state() > goal;
    return keys;
  }

  std::deque<DriveKeys> pending_;
  size_t delay_;
  float warnedFor_ = 0;
  float target_ = 0;
};

class Run {
 public:
  Run(const NewcomerOptions& opt, std::ostream& out)
      : opt_(opt), out_(out), services_(MakeSimServices()), prefs_(MakeMemoryPrefStore()), driver_(opt.reaction) {}
  ~Run() {
    app_.reset();
    std::error_code ec;
    if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
  }

  NewcomerResult Play() {
    RegisterAllTypes();
    Registry::Get().ResetStatics();
    LoadSettingsInto(services_, opt_.contentRoot, [&](const std::string& e) { Note("warning: " + e); });
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "skyline-newcomer-XXXXXX").string();
    if (!ec && ::mkdtemp(pattern.data())) services_.userDataDir = dataDir_ = pattern;
    GameData::CurrentLevel = opt_.level;
    GameData::CurrentVehicle = opt_.vehicle;
    app_ = std::make_unique<GameApp>(services_, *prefs_, opt_.contentRoot);
    std::string loadFailure;
    app_->loader().onLoadFailure = [&](const std::string& why) {
      if (loadFailure.empty()) loadFailure = why;
    };
    app_->Launch(2);
    const int64_t lastFrame = int64_t(opt_.giveUpAfter / kFrameS);
    for (frame_ = 0; frame_ < lastFrame; ++frame_) {
      if (!loadFailure.empty()) return Fail(loadFailure);
      Engine& e = app_->engine();
      if (Showing(e, "Canvas/VictoryHUD") || Showing(e, "Canvas/TwoXPopUp")) return Finish();
      if (Showing(e, "Canvas/WatchAdToResetPopUp") || Showing(e, "Canvas/checkPointResetPanel")) {
        Press(e, "Canvas/WatchAdToResetPopUp/NoThanks");
        return Fail("out of resets");
      }
      if (Showing(e, "Canvas/ResetCheckpointPopUp"))
        CrashScreen(e);
      else if (Showing(e, "Canvas/GameplayGUI"))
        Drive(e);
      else
        Hold({});  // the countdown or a loading screen
      app_->Tick(kFrameNs);
    }
    result_.total = Now();
    return Fail("gave up after " + Seconds(opt_.giveUpAfter));
  }

 private:
  double Now() const { return double(frame_) * kFrameS; }
  void Note(const std::string& line) {
    if (!opt_.quiet) out_ << line << "\n";
  }
  NewcomerResult Fail(const std::string& why) {
    result_.failure = why;
    result_.total = Now();
    Note("FAILED: " + why);
    return result_;
  }
  NewcomerResult Finish() {
    result_.finished = true;
    result_.total = Now();
    if (GameObject* t = app_->engine().Find("Canvas/VictoryHUD/TimerText"))
      if (auto* text = t->GetComponent<Text>()) result_.runTime = text->text;
    Note("finish at " + Seconds(Now()) + ", run time " + result_.runTime + ", resets " +
         std::to_string(result_.resets));
    return result_;
  }

  void Hold(const DriveKeys& k) {
    Input& input = app_->engine().input();
    auto set = [&](const char* name, bool was, bool is) {
      if (was != is) input.QueueKey(name, is);
    };
    set("Up", held_.up, k.up);
    set("Down", held_.down, k.down);
    set("Left", held_.left, k.left);
    set("Right", held_.right, k.right);
    held_ = k;
  }

  void Drive(Engine& e) {
    VehicleController* car = VehicleController::activePlayer.Get();
    if (!car) return Hold({});
    if (car->gameObject() != lastCar_.Get()) {  // a new attempt: a reloaded level
      lastCar_ = Ref<GameObject>(car->gameObject());
      eyes_.NewScene();
      driver_.Forget();
      way_ = Vec3(0);
      if (!start_) start_ = car->transform()->position();
    }
    if (frame_ % kLookEvery == 0) picture_ = eyes_.Look(e, *car->gameObject());
    GameObject* speedObj = e.Find("Canvas/GameplayGUI/SpeedText");
    const float speed = ReadSpeed(speedObj ? speedObj->GetComponent<Text>() : nullptr);
    // Stuck against something, or turned round: a reset by hand.
    stuckFrames_ = speed >= 0 && speed < 1.0f ? stuckFrames_ + 1 : 0;
    if (stuckFrames_ > int64_t(kStuckFor / kFrameS)) {
      stuckFrames_ = 0;
      return ResetByHand(e, "stuck");
    }
    // Turned round (a landing gone wrong): the way it has been going for a while is the way on,
    // and driving back along it for a few seconds is no good either.
    if (!recent_.empty()) {
      Vec3 moved = car->transform()->position() - recent_.back().first;
      moved.y = 0;
      if (glm::length(moved) > 0.05f) {
        const Vec3 dir = glm::normalize(moved);
        wrongFrames_ = glm::length(way_) > 0.5f && glm::dot(dir, glm::normalize(way_)) < -0.3f ? wrongFrames_ + 1 : 0;
        way_ += (dir - way_) * float(kFrameS / kWayMemory);
      }
    }
    if (wrongFrames_ > int64_t(kWrongWayFor / kFrameS)) {
      wrongFrames_ = 0;
      return ResetByHand(e, "wrong way");
    }
    recent_.push_back({car->transform()->position(), std::max(speed, 0.0f)});
    if (recent_.size() > size_t(2.0 / kFrameS)) recent_.pop_front();
    // A jump: off the ground for a moment; over once it is back on its wheels for a moment.
    const int wheels = car->dynamics() ? car->dynamics()->WheelContactCount() : 4;
    airFrames_ = wheels == 0 ? airFrames_ + 1 : 0;
    groundFrames_ = wheels >= 3 ? groundFrames_ + 1 : 0;
    if (airFrames_ == 1) takeOff_ = recent_.back();
    if (airFrames_ == 15) inJump_ = true;
    if (groundFrames_ == 30) inJump_ = false;

    Hold(driver_.Decide(picture_, speed, *car, memory_));
    if (opt_.trace && frame_ % 30 == 0) {
      char b[200];
      std::snprintf(b, sizeof b, "%s at %s: %.1f m/s, wants %.1f, keys %s%s%s%s", Seconds(Now()).c_str(),
                    Where(car->transform()->position()).c_str(), speed, std::min(driver_.target(), 99.0f),
                    held_.up ? "U" : "-", held_.down ? "D" : "-", held_.left ? "L" : "-", held_.right ? "R" : "-");
      Note(b);
    }
  }

  // The crash pop-up: note where, remember it, and after a moment press the reset button.
  void CrashScreen(Engine& e) {
    if (crashFrame_ < 0) {
      crashFrame_ = frame_;
      Crashed(e, "crash");
    }
    if (frame_ - crashFrame_ >= 30) {  // half a second to read the pop-up
      crashFrame_ = -1;
      ++result_.resets;
      Press(e, "Canvas/ResetCheckpointPopUp/Reset");
      recent_.clear();
      way_ = Vec3(0);
    }
  }

  // No pop-up to help: the HUD's reset button once there is a checkpoint, else the pause
  // screen's restart.
  void ResetByHand(Engine& e, const char* what) {
    Crashed(e, what);
    ++result_.resets;
    if (!Press(e, "Canvas/GameplayGUI/ResetButton")) {
      Press(e, "Canvas/GameplayGUI/PauseButton");
      Press(e, "Canvas/PauseHUD/Restart");
    }
  }

  void Crashed(Engine& e, const char* what) {
    Hold({});
    driver_.Forget();
    NewcomerCrash c;
    c.at = Now();
    c.what = what;
    if (VehicleController* car = VehicleController::activePlayer.Get()) c.where = car->transform()->position();
    if (start_) c.fromStart = glm::length(c.where - *start_);
    if (GameObject* t = e.Find("Canvas/GameplayGUI/CheckpointText"))
      if (auto* text = t->GetComponent<Text>()) c.checkpoints = text->text;
    result_.crashes.push_back(c);
    Note(c.what + " " + std::to_string(result_.crashes.size()) + " at " + Seconds(c.at) + " near " + Where(c.where) +
         ", " + std::to_string(int(c.fromStart)) + " m from the start, checkpoints " + c.checkpoints);
    Remember();
  }

  // Down below the lip of a jump it never landed from: too slow off it. Otherwise where it was
  // two seconds before the crash is where it went wrong.
  void Remember() {
    if (recent_.empty()) return;
    const bool fellShort = inJump_ && recent_.back().first.y < takeOff_.first.y - 3.0f;
    const auto [spot, speed] = fellShort ? takeOff_ : recent_.front();
    inJump_ = false;
    for (Memory& m : memory_)
      if (m.faster == fellShort && glm::length(m.spot - spot) < 40.0f) {
        ++m.crashes;
        return;
      }
    memory_.push_back({spot, speed, 1, fellShort});
  }

  const NewcomerOptions& opt_;
  std::ostream& out_;
  Services services_;
  std::unique_ptr<PrefStore> prefs_;
  std::unique_ptr<GameApp> app_;
  std::filesystem::path dataDir_;
  NewcomerEyes eyes_;
  Driver driver_;
  RoadPicture picture_;
  DriveKeys held_;
  Ref<GameObject> lastCar_;
  std::optional<Vec3> start_;
  std::deque<std::pair<Vec3, float>> recent_;  // where it was and how fast, the last two seconds
  std::vector<Memory> memory_;
  NewcomerResult result_;
  int64_t frame_ = 0;
  int64_t crashFrame_ = -1;
  int64_t stuckFrames_ = 0;
  int64_t wrongFrames_ = 0;
  std::pair<Vec3, float> takeOff_{Vec3(0), 0.0f};
  int airFrames_ = 0, groundFrames_ = 0;
  bool inJump_ = false;
  Vec3 way_{0};  // the way it has been going, remembered over kWayMemory
};

}  // namespace

NewcomerResult RunNewcomer(const NewcomerOptions& options, std::ostream& out) { return Run(options, out).Play(); }

std::string NewcomerFigures(int level, const NewcomerResult& r) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "course%02d newcomer: %s, resets %d, time %s, total %.2f s", level + 1,
                r.finished ? "finished" : "not finished", r.resets, r.finished ? r.runTime.c_str() : "-", r.total);
  std::string out = buf;
  for (size_t i = 0; i < r.crashes.size(); ++i) {
    const NewcomerCrash& c = r.crashes[i];
    std::snprintf(buf, sizeof buf, "; %s %zu at %.2f s %s %d m, checkpoints %s", c.what.c_str(), i + 1, c.at,
                  Where(c.where).c_str(), int(c.fromStart), c.checkpoints.c_str());
    out += buf;
  }
  return out;
}

}  // namespace sky
