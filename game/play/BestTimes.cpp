#include "BestTimes.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/app/DebugLog.h"
#include "engine/app/SafeFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/runtime/App.h"
#include "game/GameUi.h"
#include "game/play/GhostFile.h"
#include "game/play/GhostTrade.h"
#include "game/play/Leaderboard.h"
#include "game/play/LevelManager.h"
#include "game/play/TimerController.h"
#include "game/state/GameData.h"
#include "platform/vehicle/RacingLine.h"
#include "platform/vehicle/VehicleController.h"

sky::Ref<BestTimes> BestTimes::Agent;

using game_ui::Show;

namespace {

float TimerNow() {
  TimerController* t = TimerController::Agent.Get();
  return t ? t->mTimer : 0.f;
}

// "12.5,,40.25": one entry per checkpoint in course order, empty where the run did not pass.
std::string JoinSplits(const std::vector<std::optional<float>>& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i) out += ',';
    if (s[i]) out += sky::FormatFloat(*s[i]);
  }
  return out;
}

bool ParseSplits(const std::string& text, std::vector<std::optional<float>>& out) {
  out.clear();
  if (text.empty()) return true;
  size_t at = 0;
  for (;;) {
    const size_t end = std::min(text.find(',', at), text.size());
    if (end > at) {
      float v = 0;
      auto r = std::from_chars(text.data() + at, text.data() + end, v);
      if (r.ec != std::errc() || r.ptr != text.data() + end || !std::isfinite(v) || v < 0) return false;
      out.emplace_back(v);
    } else {
      out.emplace_back();
    }
    if (end == text.size()) return true;
    at = end + 1;
  }
}

bool IsPartOf(const sky::GameObject* part, const sky::GameObject* whole) {
  for (; part; part = part->parent())
    if (part == whole) return true;
  return false;
}

}  // namespace

void BestTimes::Awake() { Agent = this; }

// After every wake-up: the course is active and the car exists.
void BestTimes::Start() {
  if (sky::Text* t = splitText.Get()) Show(t->gameObject(), false);
  Show(newBestSign.Get(), false);
  if (sky::Image* m = medalImage.Get()) Show(m->gameObject(), false);

  LevelManager* lm = LevelManager::instance.Get();
  if (!lm) return;
  level_ = lm->currentLevel;
  sky::GameObject* course = size_t(level_) < lm->mLevels.size() ? lm->mLevels[size_t(level_)].Get() : nullptr;
  sky::GameObject* model =
      size_t(lm->currentVehicle) < lm->mVehicles.size() ? lm->mVehicles[size_t(lm->currentVehicle)].Get() : nullptr;
  if (course) {
    course_ = course->GetName();
    medals_ = course->GetComponent<CourseMedals>();
    if (auto* line = course->GetComponent<sky::RacingLine>())
      for (const std::string& path : line->checkpoints) checkpoints_.emplace_back(line->Resolve(path));
  }
  if (model) vehicle_ = model->GetName();
  vehicleIndex_ = lm->currentVehicle;
  if (sky::VehicleController* v = sky::VehicleController::activePlayer.Get()) car_ = v->gameObject();

  // A finish takes at least one physics step after the start: a best time below that (1e-30
  // from a damaged or edited save) is no run at all and could never be beaten.
  const float fastest = float(double(sky::Engine::kFixedStepNs) * 1e-9);
  const std::string key = BestTimeKey(level_);
  if (sky::PlayerPrefs::HasKey(key)) {
    const float best = sky::PlayerPrefs::GetFloat(key, -1);
    if (!std::isfinite(best) || best < 0) {
      sky::Debug::Log(key + ": not a time, ignored");
    } else if (best < fastest) {
      sky::Debug::Log(key + ": " + sky::FormatFloat(best) + " s is faster than " + course_ +
                      " can be driven (one physics step, " + sky::FormatFloat(fastest) +
                      " s, at the least); ignored with its ghost, the next finish is the best");
    } else {
      best_ = best;
    }
  }
  if (best_ && !ParseSplits(sky::PlayerPrefs::GetString(BestSplitsKey(level_)), bestSplits_)) {
    sky::Debug::Log(BestSplitsKey(level_) + ": not a list of times, ignored");
    bestSplits_.clear();
  }
  bestSplits_.resize(checkpoints_.size());
  splits_.assign(checkpoints_.size(), std::nullopt);
  // A medal's ghost stands in for the best run's: one ghost of the player's own pace at a time.
  const int32_t against = GameData::RaceAgainst;
  const Medal medal = against >= 1 && against <= 3 ? Medal(against) : Medal::None;
  const bool medalGhost = medal != Medal::None && car_.Get() && LoadMedalGhost(*car_.Get(), medal);
  if (!medalGhost && best_ && car_.Get()) LoadGhost(*car_.Get());
  if (car_.Get()) LoadRival(*car_.Get());
}

void BestTimes::LoadGhost(const sky::GameObject& car) {
  const std::filesystem::path& dir = sky::Application::persistentDataPath();
  if (dir.empty()) return;
  const std::filesystem::path file = ghost::PathFor(dir, level_);
  ghost::Loaded loaded = ghost::Load(file, course_, vehicle_);
  if (!loaded.problem.empty()) sky::Debug::Log("Ghost " + file.string() + " ignored: " + loaded.problem);
  if (loaded.damaged) SetAsideDamagedGhost(file);
  if (loaded.run) ghosts_.emplace_back(GhostCar::Create(car, std::move(loaded.run->poses)));
}

// The autopilot's run on this course (kept in the content by tools/medals), paced to finish at
// the medal's time and painted in its colour.
bool BestTimes::LoadMedalGhost(const sky::GameObject& car, Medal medal) {
  const CourseMedals* times = medals_.Get();
  const float seconds = !times                   ? 0.f
                        : medal == Medal::Gold   ? times->gold
                        : medal == Medal::Silver ? times->silver
                                                 : times->bronze;
  if (!(seconds > 0)) {
    sky::Debug::Log(std::string("No ") + MedalName(medal) + " time on " + course_ + ": its ghost is not raced");
    return false;
  }
  char name[40];
  std::snprintf(name, sizeof name, "ghosts/course%02d.ghost", level_ + 1);
  const std::filesystem::path file = sky::Application::contentPath() / name;
  ghost::Loaded loaded = ghost::Load(file, course_, "");
  if (!loaded.run) {
    sky::Debug::Log("Medal ghost " + file.string() +
                    " not raced: " + (loaded.problem.empty() ? std::string("no such file") : loaded.problem));
    return false;
  }
  const sky::Color tint = MedalColor(medal);
  std::string kind = MedalName(medal);
  for (char& c : kind) c = char(std::tolower(static_cast<unsigned char>(c)));
  ghosts_.emplace_back(GhostCar::Create(car, GhostCar::Paced(loaded.run->poses, seconds), kind, &tint));
  return true;
}

// An imported ghost is checked again at each start: the content may have changed since. One that
// no longer plays is set aside, and the player told why.
void BestTimes::LoadRival(const sky::GameObject& car) {
  const std::filesystem::path& dir = sky::Application::persistentDataPath();
  if (dir.empty()) return;
  const std::filesystem::path file = ghost::RivalPathFor(dir, level_);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  ghost::Traded t = ghost::ReadTrade(file, sky::Application::contentPath());
  if (t.ok && (t.level != level_ || t.run.course != course_)) {
    t.ok = false;
    t.problem = "recorded on " + t.run.course + ", not " + course_;
  }
  if (t.ok) {
    ghosts_.emplace_back(GhostCar::Create(car, std::move(t.run.poses), "rival", &kRivalTint));
    return;
  }
  sky::Debug::Log("Ghost " + file.string() + " ignored: " + t.problem);
  std::string why;
  if (const auto aside = sky::MoveAside(file, {}, why))
    sky::Debug::Log("Ghost " + file.string() + " set aside as " + aside->string());
  sky::Application::TellPlayer("The imported ghost of level " + std::to_string(int64_t(level_) + 1) + " cannot race (" +
                               t.problem + ") and has been set aside");
}

void BestTimes::ExportGhost() {
  const std::filesystem::path& dir = sky::Application::persistentDataPath();
  if (dir.empty()) return;
  const std::filesystem::path file = ghost::ExportPathFor(dir, level_);
  if (std::string why = ghost::Export(sky::Application::contentPath(), dir, level_, file); !why.empty())
    sky::Application::TellPlayer("Ghost not exported: " + why);
  else
    sky::Application::TellPlayer("Ghost of level " + std::to_string(int64_t(level_) + 1) + " saved as " +
                                 file.string());
}

// Out of the way, so the next launch does not trip on it again and nothing of it is lost; the
// best time stays, and the next best run records a new ghost.
void BestTimes::SetAsideDamagedGhost(const std::filesystem::path& file) {
  std::string why;
  const std::optional<std::filesystem::path> aside = sky::MoveAside(file, {}, why);
  if (!aside) {
    sky::Debug::Log("Ghost " + file.string() + " could not be set aside: " + why);
    return;
  }
  sky::Debug::Log("Ghost " + file.string() + " set aside as " + aside->string());
  sky::Application::TellPlayer("The best-run ghost of level " + std::to_string(int64_t(level_) + 1) +
                               " was damaged and has been set aside; your best time is kept");
}

void BestTimes::OnHandOver() {
  if (handedOver_) return;
  handedOver_ = true;
  recording_ = !finished_;
  // Room for well over a minute at once; a longer run grows it as it goes.
  recorded_.reserve(4096);
}

void BestTimes::FixedUpdate() {
  if (!handedOver_) return;
  // The pose as the last step left it: this object wakes before the car, so a rewind step
  // placing the car later in this step is recorded at the next one.
  if (recording_)
    if (sky::GameObject* car = car_.Get())
      recorded_.push_back({car->transform()->position(), car->transform()->rotation()});
  ++steps_;
  raceSeconds_ = double(steps_) * double(sky::Engine::kFixedStepNs) * 1e-9;
  // After this step the player stands where the best run stood after as many steps.
  for (const sky::Ref<GhostCar>& ghost : ghosts_)
    if (GhostCar* g = ghost.Get()) g->ShowAfterSteps(steps_);
}

void BestTimes::OnCheckpoint(const sky::GameObject& checkpoint, const sky::Collider& entering) {
  if (!handedOver_ || !recording_) return;
  if (!IsPartOf(entering.gameObject(), car_.Get())) return;
  for (size_t i = 0; i < checkpoints_.size(); ++i) {
    if (checkpoints_[i].Get() != &checkpoint || splits_[i]) continue;
    splits_[i] = TimerNow();
    if (bestSplits_[i]) ShowSplit(*splits_[i] - *bestSplits_[i]);
  }
}

void BestTimes::ShowSplit(float difference) {
  sky::Text* t = splitText.Get();
  if (!t) return;
  const long long hundredths = std::llround(std::fabs(double(difference)) * 100.0);
  char buf[48];
  // U+2212 MINUS SIGN: the faster split reads like a typeset time, not a hyphen.
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", difference < 0 ? "\xE2\x88\x92" : "+", hundredths / 100,
                hundredths % 100);
  t->text = buf;
  t->color = difference < 0 ? kFaster : kSlower;
  Show(t->gameObject(), true);
  splitHideAt_ = double(sky::Engine::Get().UnscaledTimeNs()) * 1e-9 + double(splitSeconds);
}

void BestTimes::Update() {
  if (splitHideAt_ < 0 || double(sky::Engine::Get().UnscaledTimeNs()) * 1e-9 < splitHideAt_) return;
  splitHideAt_ = -1;
  if (sky::Text* t = splitText.Get()) Show(t->gameObject(), false);
}

void BestTimes::OnFinished() {
  if (finished_) return;
  finished_ = true;
  recording_ = false;
  // The pose the finish was reached in: the ghost's last (its only one for a finish reached
  // before the hand-over).
  if (sky::GameObject* car = car_.Get())
    recorded_.push_back({car->transform()->position(), car->transform()->rotation()});
  const float time = TimerNow();
  const bool beaten = best_ && time < *best_;
  if (!best_ || beaten) SaveBest(time);
  size_t count = 0;
  const std::optional<size_t> place = leaderboard::Record(level_, time, vehicleIndex_, &count);
  ShowVictory(time, beaten, leaderboard::PlaceText(place, count));
}

void BestTimes::SaveBest(float time) {
  // The ghost first: a crash before the time is written leaves the old best with a newer ghost,
  // never a best time whose ghost is missing.
  const std::filesystem::path& dir = sky::Application::persistentDataPath();
  if (!dir.empty()) {
    GhostRun run{course_, vehicle_, time, std::move(recorded_)};
    const std::filesystem::path file = ghost::PathFor(dir, level_);
    if (std::string why = ghost::Save(file, run); !why.empty()) {
      sky::Debug::Log("Ghost not saved: " + why);
      sky::Application::TellPlayer("Your best run's ghost could not be saved (" + why + "). Your best time is kept.");
    }
    recorded_.clear();
  }
  sky::PlayerPrefs::SetString(BestSplitsKey(level_), JoinSplits(splits_));
  sky::PlayerPrefs::SetFloat(BestTimeKey(level_), time);
  best_ = time;
}

void BestTimes::ShowVictory(float time, bool beaten, const std::string& place) {
  if (sky::Text* t = placeText.Get()) t->text = place;
  if (sky::Text* t = victoryTimeText.Get()) t->text = "TIME " + FormatRaceTime(time);
  // Written as the level's timer writes times: the victory screen shows one clock.
  if (sky::Text* t = victoryBestText.Get()) t->text = "BEST " + TimerController::Format(best_ ? *best_ : time);
  Show(newBestSign.Get(), beaten);
  const Medal medal = medals_.Get() ? medals_.Get()->For(time) : Medal::None;
  if (sky::Image* m = medalImage.Get()) {
    m->color = MedalColor(medal);
    Show(m->gameObject(), medal != Medal::None);
  }
  if (sky::Text* t = medalText.Get()) t->text = MedalName(medal);
}

void BestTimes::reflect(sky::Registry& r) {
  r.type<BestTimes>("BestTimes")
      .field("splitText", &BestTimes::splitText)
      .field("victoryTimeText", &BestTimes::victoryTimeText)
      .field("victoryBestText", &BestTimes::victoryBestText)
      .field("newBestSign", &BestTimes::newBestSign)
      .field("medalImage", &BestTimes::medalImage)
      .field("medalText", &BestTimes::medalText)
      .field("placeText", &BestTimes::placeText)
      .field("splitSeconds", &BestTimes::splitSeconds, sky::FieldRange{0, 60})
      .field("steps", &BestTimes::steps_)
      .field("raceSeconds", &BestTimes::raceSeconds_)
      .field("recording", &BestTimes::recording_)
      .op("ExportGhost", &BestTimes::ExportGhost);
  sky::RegisterStatic(r, "BestTimes.Agent", &Agent);
}
