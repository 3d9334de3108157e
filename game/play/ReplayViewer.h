// ReplayViewer: the level's replays, watched in the level scene itself. The victory screen's
// REPLAYS lists the best run and the last ten; picking one loads the level again playing that
// run from its inputs, with the viewer's bar over it: the chase camera, a fly-through from the
// course's camera points, a free orbit round the car, pause, 0.25x to 4x, and a bar to scrub
// (forward hurries on, back drives the run again from its start up to there). The bar spans the
// race as its timer counts it, as the time above it does: the countdown before the start and the
// pauses are not on it. The level map's REPLAYS opens the same list for the chosen level.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/play/ReplayCodec.h"

namespace sky {
class Registry;
}
class ReplayRecorder;

class ReplayViewer : public sky::Component {
 public:
  static sky::Ref<ReplayViewer> Agent;
  static constexpr int kChase = 0, kFly = 1, kOrbit = 2;

  sky::Ref<sky::GameObject> replayList;          // the pick list, over the victory screen or the level map
  std::vector<sky::Ref<sky::Button>> listSlots;  // best first, then the runs newest first
  sky::Ref<sky::Text> listNote;                  // why a pick was not played
  sky::Ref<sky::Text> listTitle;                 // names the level listed
  sky::Ref<sky::GameObject> viewerHUD;           // the bar while watching
  sky::Ref<sky::Text> timeText, speedText, cameraText, pauseText, runText;
  sky::Ref<sky::Slider> scrub;
  sky::Ref<sky::Button> orbitLeft, orbitRight, zoomIn, zoomOut;
  // Hidden while watching: the driving controls, the countdown, the level's pop-ups.
  std::vector<sky::Ref<sky::GameObject>> hideWhileWatching;
  float orbitSpeed = 90;  // degrees a real second

  // The run watched and how, kept across the reload that scrubbing back takes.
  static std::optional<ReplayRun> watched;
  static int cameraMode;
  static float speed;
  static float resumeAt;  // a race time to hurry to after the reload, -1 for none

  void ShowList();
  void HideList();
  void Watch(int slot);
  void Chase() { SetCamera(kChase); }
  void Fly() { SetCamera(kFly); }
  void Orbit() { SetCamera(kOrbit); }
  void TogglePause();
  void Slower();
  void Faster();
  void OnScrub(float value);
  void ExitReplay();

  bool watching() const;
  float yaw() const { return yaw_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  static void reflect(sky::Registry& r);

 private:
  void SetCamera(int mode);
  void UpdateTexts();
  void PlaceCamera(float realSeconds);
  ReplayRecorder* Recorder() const;
  void HurryTo(float raceTime);

  float seekTime_ = -1;  // the race time being hurried to, -1 for none
  float yaw_ = 30, pitch_ = 20, distance_ = 14;
  uint64_t lastTick_ = 0;
  std::vector<std::string> slotFiles_;
};
