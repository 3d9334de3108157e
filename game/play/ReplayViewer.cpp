/*
 * Lists a level's saved replays, plays the picked one in the level scene and offers cameras,
 * speeds, pause and scrubbing. The driving is left to ReplayRecorder: the run is handed over
 * through pending before the scene loads, and afterwards only speed, paused and seekFrame are set
 * on it. Scrubbing forward hurries the recorder, while scrubbing back loads the scene again, which
 * is why the run, camera mode, speed and resume time are static and outlive the component. While
 * watching() holds, LateUpdate ends a hurry that has arrived, then places the camera and refreshes
 * the texts.
 */
#include "ReplayViewer.h"

#include <algorithm>
#include <cmath>

#include "engine/app/DebugLog.h"
#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "engine/media/AudioListener.h"
#include "engine/media/Camera.h"
#include "engine/runtime/App.h"
#include "game/GameUi.h"
#include "game/play/GameManger.h"
#include "game/play/LevelManager.h"
#include "game/play/Medals.h"
#include "game/play/ReplayFile.h"
#include "game/play/ReplayRecorder.h"
#include "game/play/RewindManager.h"
#include "game/play/TimerController.h"
#include "game/state/GameData.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"

sky::Ref<ReplayViewer> ReplayViewer::Agent;
std::optional<ReplayRun> ReplayViewer::watched;
int ReplayViewer::cameraMode = ReplayViewer::kChase;
float ReplayViewer::speed = 1;
// Race time to hurry to after a reload; negative means none. OnScrub sets it and the next Start
// uses it up.
float ReplayViewer::resumeAt = -1;

using game_ui::Show;

namespace {

// The race timer, and whether the race has begun (the countdown is over).
std::optional<float> RaceTime() {
  const TimerController* t = TimerController::Agent.Get();
  // A stopped timer that reads above zero still counts, so the time stays available after the
  // finish; only a stopped timer at zero means the race has not begun.
  if (!t || (!t->canRunTimer && t->mTimer <= 0)) return std::nullopt;
  return t->mTimer;
}

constexpr int kLevelScene = 2;
// Must stay in ascending order. Slower and Faster hold the last index, 4, as a literal, so a new
// entry changes their loops too.
constexpr float kSpeeds[] = {0.25f, 0.5f, 1, 2, 4};

sky::ChaseCamera* MainChase() {
  sky::Camera* cam = sky::Camera::main();
  return cam ? cam->gameObject()->GetComponent<sky::ChaseCamera>() : nullptr;
}

std::string SpeedLabel(float s) {
  // Both fractions are exact in binary, so == is enough. Another fraction would need a line of its
  // own: 1.5 would come out below as "1x".
  if (s == 0.25f) return "0.25x";
  if (s == 0.5f) return "0.5x";
  return std::to_string(int(s)) + "x";
}

void SetText(const sky::Ref<sky::Text>& t, const std::string& s) {
  if (sky::Text* text = t.Get()) text->text = s;
}

// Looks at direct children only and returns the first text found, or null.
sky::Text* LabelOf(const sky::Ref<sky::Button>& b) {
  sky::Button* button = b.Get();
  if (!button) return nullptr;
  for (const auto& child : button->gameObject()->children())
    if (auto* t = child->GetComponent<sky::Text>()) return t;
  return nullptr;
}

// Loads the level scene (again, or from the menu's level map) playing `run` from its start.
void PlayFromStart(const ReplayRun& run) {
  // Set before LoadScene, because the recorder in the new scene decides in its Awake between
  // playing and recording. The run is copied, so watched stays whole for a later scrub back.
  ReplayRecorder::pending = run;
  ReplayRecorder::paced = true;
  GameData::CurrentLevel = run.level;
  GameData::CurrentVehicle = run.vehicle;
  sky::AudioListener::pause = false;
  // Clears any speed left by a pause; the recorder's Awake then applies the run's own starting
  // scale.
  sky::Time::SetTimeScale(1);
  sky::SceneManager::LoadScene(kLevelScene);
}

}  // namespace

ReplayRecorder* ReplayViewer::Recorder() const { return ReplayRecorder::Agent.Get(); }

// Guards the uses of *watched in Update, LateUpdate and OnScrub. A playing recorder alone is not
// enough, since a run can be played without this viewer having picked it.
bool ReplayViewer::watching() const {
  ReplayRecorder* r = Recorder();
  return r && r->playing() && watched.has_value();
}

void ReplayViewer::Awake() { Agent = this; }

void ReplayViewer::Start() {
  Show(replayList, false);
  if (!watching()) {
    Show(viewerHUD, false);
    return;
  }
  Show(viewerHUD, true);
  ReplayRecorder* r = Recorder();
  r->speed = speed;
  // Picks up a scrub back that reloaded the scene. resumeAt is cleared right after, so a later
  // load starts from the beginning.
  if (resumeAt >= 0) HurryTo(resumeAt);
  resumeAt = -1;
  SetCamera(cameraMode);
  // A divergence with no frames left, this early, means the recorder's Start refused the run.
  // substr(7) drops its "replay " prefix.
  if (!r->divergence().empty() && r->playedOut()) {
    sky::Application::TellPlayer("This replay is not played: " + r->divergence().substr(7));
    SetText(runText, "NOT PLAYED: " + r->divergence().substr(7));
  } else {
    SetText(runText, "REPLAY  MISSION " + std::to_string(watched->level + 1) + "  " +
                         FormatRaceTime(float(watched->finishTime)));
  }
}

void ReplayViewer::ShowList() {
  LevelManager* lm = LevelManager::instance.Get();
  const std::filesystem::path& dir = sky::Application::persistentDataPath();
  const int level = lm ? lm->currentLevel : GameData::CurrentLevel;
  std::vector<replay::Listed> runs;
  if (!dir.empty()) runs = replay::List(dir, level);
  slotFiles_.clear();
  for (size_t i = 0; i < listSlots.size(); ++i) {
    sky::Button* b = listSlots[i].Get();
    if (!b) continue;
    Show(b->gameObject(), i < runs.size());
    if (i >= runs.size()) continue;
    // A damaged file is entered as well, so Watch's slot numbers keep matching the buttons.
    slotFiles_.push_back(runs[i].file.string());
    std::string label = runs[i].best ? "BEST" : "RUN " + std::to_string(runs[i].number);
    // Decodes the whole file just to show its finish time, so opening the list costs one full load
    // for each filled slot.
    replay::Loaded loaded = replay::Load(runs[i].file);
    label += loaded.run ? "  " + FormatRaceTime(float(loaded.run->finishTime)) : "  (damaged)";
    if (sky::Text* t = LabelOf(listSlots[i])) t->text = label;
  }
  SetText(listNote, runs.empty() ? "NO REPLAYS YET" : "");
  // Widened before adding, so the largest int level does not overflow.
  SetText(listTitle, "REPLAYS - MISSION " + std::to_string(int64_t(level) + 1));
  Show(replayList, true);
}

void ReplayViewer::HideList() { Show(replayList, false); }

void ReplayViewer::Watch(int slot) {
  if (slot < 0 || size_t(slot) >= slotFiles_.size()) return;
  replay::Loaded loaded = replay::Load(slotFiles_[size_t(slot)]);
  std::string why = loaded.problem;
  // Passes the run's own hash, so only the version is compared here. The course and car have to be
  // built before they can be hashed, and the recorder's Start makes that comparison once the level
  // is loaded.
  if (loaded.run && why.empty()) why = replay::Mismatch(*loaded.run, replay::GameVersion(), loaded.run->contentHash);
  if (!why.empty()) {
    sky::Debug::Log("Replay " + slotFiles_[size_t(slot)] + " not played: " + why);
    SetText(listNote, "NOT PLAYED: " + why);
    return;
  }
  watched = *loaded.run;
  resumeAt = -1;
  PlayFromStart(*watched);
}

void ReplayViewer::SetCamera(int mode) {
  cameraMode = mode;
  if (sky::ChaseCamera* c = MainChase()) {
    // The chase camera is switched off in the other modes, where PlaceCamera sets the pose itself;
    // otherwise both would move the same camera.
    c->SetEnabled(mode == kChase);
    if (mode == kChase) c->SetMode(sky::ChaseCamera::kFollow);
  }
}

void ReplayViewer::TogglePause() {
  if (ReplayRecorder* r = Recorder()) r->paused = !r->paused;
}

void ReplayViewer::Slower() {
  // Searches from the top for the highest entry not above the current speed and takes the one
  // below: 2 matches index 3 and becomes 1. At 0.25 nothing matches and the speed stays.
  for (int i = 4; i > 0; --i)
    if (speed >= kSpeeds[i]) {
      speed = kSpeeds[i - 1];
      break;
    }
  if (ReplayRecorder* r = Recorder()) r->speed = speed;
}

void ReplayViewer::Faster() {
  // Mirror of Slower: 1 matches index 2 and becomes 2, and 4 stays as it is.
  for (int i = 0; i < 4; ++i)
    if (speed <= kSpeeds[i]) {
      speed = kSpeeds[i + 1];
      break;
    }
  if (ReplayRecorder* r = Recorder()) r->speed = speed;
}

void ReplayViewer::OnScrub(float value) {
  // std::clamp lets NaN through, so it has to be refused here.
  if (!watching() || !std::isfinite(value)) return;
  // The slider gives a share of the finish time: 0.25 of an 80 second run is 20. With the timer at
  // 15 the run hurries on; at 30 it is driven again from the start.
  const float target = float(std::clamp(double(value), 0.0, 1.0) * watched->finishTime);
  const std::optional<float> now = RaceTime();
  // Without a race time yet, any target lies ahead, so no reload is needed.
  if (!now || target >= *now) {
    HurryTo(target);
    return;
  }
  // Back: the run is driven again from its start, hurrying to there.
  resumeAt = target;
  PlayFromStart(*watched);
}

// The recorder hurries on frame by frame until the timer reaches `raceTime` (checked after each
// frame) or the run runs out.
void ReplayViewer::HurryTo(float raceTime) {
  ReplayRecorder* r = Recorder();
  if (!r) return;
  seekTime_ = raceTime;
  // Which frame matches a race time is not known beforehand, so the recorder is aimed at the end
  // of the run, and LateUpdate stops it once the timer reaches seekTime_. Needs watched to be set.
  r->seekFrame = int64_t(watched->FrameCount());
}

void ReplayViewer::ExitReplay() {
  // Cleared before leaving, so watching() is false from here on, and with paced off the next
  // recorder leaves the engine's frame source alone.
  watched.reset();
  ReplayRecorder::paced = false;
  if (GameManger* gm = GameManger::Agent.Get()) gm->OnLevels();
}

// Hidden again each frame, so an object that other code switches on during the replay does not
// stay visible.
void ReplayViewer::Update() {
  if (!watching()) return;
  for (auto& o : hideWhileWatching)
    if (sky::GameObject* go = o.Get(); go && go->activeSelf()) go->SetActive(false);
}

void ReplayViewer::LateUpdate() {
  if (!watching()) return;
  ReplayRecorder* r = Recorder();
  // Held and hurried frames share one real frame: the camera turns once for it.
  const uint64_t tick = r->realTicks();
  // Later frames with the same tick get zero seconds. Without this, hundreds of hurried frames in
  // one real frame would each turn the camera.
  const float seconds = tick != lastTick_ ? float(double(r->realFrameNs()) * 1e-9) : 0.0f;
  lastTick_ = tick;
  if (seekTime_ >= 0) {
    const std::optional<float> now = RaceTime();
    // A hurry ends when the recorder has dropped its target, the frames have run out or the timer
    // has arrived. Both markers are cleared together, so the recorder returns to its normal pace.
    if (r->seekFrame < 0 || r->playedOut() || (now && *now >= seekTime_)) {
      r->seekFrame = -1;
      seekTime_ = -1;
    }
  }
  PlaceCamera(seconds);
  UpdateTexts();
}

void ReplayViewer::PlaceCamera(float seconds) {
  auto held = [](const sky::Ref<sky::Button>& b) { return b && b->isPressed; };
  const sky::Input& keys = sky::Engine::Get().input();
  // Opposite controls held together cancel out to 0.
  const float turn = float(held(orbitRight) || keys.GetKey("D")) - float(held(orbitLeft) || keys.GetKey("A"));
  const float zoom = float(held(zoomOut) || keys.GetKey("S")) - float(held(zoomIn) || keys.GetKey("W"));
  // Adding 360 keeps the result from going negative on a left turn: 2 degrees less 5 gives 357.
  yaw_ = std::fmod(yaw_ + turn * orbitSpeed * seconds + 360.0f, 360.0f);
  // Zooming multiplies the distance, so it feels alike near and far: one second of zooming out
  // takes 20 to about 54, and the next stops at 80.
  distance_ = std::clamp(distance_ * std::exp(zoom * seconds), 5.0f, 80.0f);
  // Comes after the yaw and distance updates, so the orbit controls also take effect while the
  // chase camera is showing.
  if (cameraMode == kChase) return;
  sky::Camera* cam = sky::Camera::main();
  sky::VehicleController* car = sky::VehicleController::activePlayer.Get();
  if (!cam || !car) return;
  const sky::Vec3 target = car->transform()->position() + sky::Vec3(0, 1, 0);
  sky::Vec3 eye;
  if (cameraMode == kOrbit) {
    const float y = glm::radians(yaw_), p = glm::radians(pitch_);
    // The direction has length 1, so the eye stays exactly distance_ from the target at any yaw
    // and pitch; with both at zero it lies along +Z.
    eye = target + distance_ * sky::Vec3(std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p));
  } else {
    // Trackside: the course's camera point nearest the car, else high behind the start.
    eye = target + sky::Vec3(0, 25, -40);
    float best = 1e30f;
    if (auto* rw = car->gameObject()->GetComponent<RewindManager>())
      for (auto& p : rw->cameraPoints)
        if (sky::GameObject* go = p.Get()) {
          const float d = glm::length(go->transform()->position() - target);
          // Chosen afresh on each call, so the view cuts to another point as the car passes; on a
          // tie the earlier point wins.
          if (d < best) {
            best = d;
            eye = go->transform()->position();
          }
        }
  }
  // With the eye on the target there is no direction to normalise, and dividing by zero would give
  // a NaN rotation, so the old rotation is kept.
  const sky::Vec3 look = target - eye;
  cam->transform()->SetPositionAndRotation(
      eye, glm::length(look) > 1e-3f ? sky::LookRotation(glm::normalize(look)) : cam->transform()->rotation());
}

void ReplayViewer::UpdateTexts() {
  ReplayRecorder* r = Recorder();
  const TimerController* t = TimerController::Agent.Get();
  SetText(timeText, FormatRaceTime(t ? t->mTimer : 0) + " / " + FormatRaceTime(float(watched->finishTime)));
  SetText(speedText, SpeedLabel(speed));
  static const char* kNames[] = {"CHASE", "FLY-THROUGH", "ORBIT"};
  // The names are indexed by the mode value, so their order must follow the mode constants. The
  // clamp is there because cameraMode is a registered static and can hold other values.
  SetText(cameraText, kNames[std::clamp(cameraMode, 0, 2)]);
  SetText(pauseText, r->paused ? "PLAY" : "PAUSE");
  if (sky::Slider* s = scrub.Get()) {
    // A finish time of zero is replaced by 1 to avoid dividing by zero.
    const double run = watched->finishTime > 0 ? watched->finishTime : 1;
    // Set without notifying, because a normal change would reach OnScrub and be taken for the
    // player dragging the slider.
    s->SetValueWithoutNotify(float(std::clamp(double(RaceTime().value_or(0)) / run, 0.0, 1.0)));
  }
}

void ReplayViewer::reflect(sky::Registry& r) {
  r.type<ReplayViewer>("ReplayViewer")
      .field("replayList", &ReplayViewer::replayList)
      .field("listSlots", &ReplayViewer::listSlots)
      .field("listNote", &ReplayViewer::listNote)
      .field("listTitle", &ReplayViewer::listTitle)
      .field("viewerHUD", &ReplayViewer::viewerHUD)
      .field("timeText", &ReplayViewer::timeText)
      .field("speedText", &ReplayViewer::speedText)
      .field("cameraText", &ReplayViewer::cameraText)
      .field("pauseText", &ReplayViewer::pauseText)
      .field("runText", &ReplayViewer::runText)
      .field("scrub", &ReplayViewer::scrub)
      .field("orbitLeft", &ReplayViewer::orbitLeft)
      .field("orbitRight", &ReplayViewer::orbitRight)
      .field("zoomIn", &ReplayViewer::zoomIn)
      .field("zoomOut", &ReplayViewer::zoomOut)
      .field("hideWhileWatching", &ReplayViewer::hideWhileWatching)
      .field("orbitSpeed", &ReplayViewer::orbitSpeed, sky::FieldRange{0, 720})
      .field("yaw", &ReplayViewer::yaw_)
      .field("distance", &ReplayViewer::distance_)
      .op("ShowList", &ReplayViewer::ShowList)
      .op("HideList", &ReplayViewer::HideList)
      .op("Watch", &ReplayViewer::Watch)
      .op("Chase", &ReplayViewer::Chase)
      .op("Fly", &ReplayViewer::Fly)
      .op("Orbit", &ReplayViewer::Orbit)
      .op("TogglePause", &ReplayViewer::TogglePause)
      .op("Slower", &ReplayViewer::Slower)
      .op("Faster", &ReplayViewer::Faster)
      .op("OnScrub", &ReplayViewer::OnScrub)
      .op("ExitReplay", &ReplayViewer::ExitReplay);
  sky::RegisterStatic(r, "ReplayViewer.Agent", &Agent);
  sky::RegisterStatic(r, "ReplayViewer.cameraMode", &cameraMode);
  sky::RegisterStatic(r, "ReplayViewer.speed", &speed);
  sky::RegisterStatic(r, "ReplayViewer.resumeAt", &resumeAt);
  // watched is the one static not registered above, so it is cleared here.
  r.AddStaticReset([] { watched.reset(); });
}
