// BestTimes: the level's records. Keeps the best time and its checkpoint splits ("BestTime_" and
// "BestSplits_" + level), shows the split against the best run at each checkpoint and the
// time, best, "NEW BEST!" and medal on the victory screen, records this run's poses from the
// hand-over on, and plays the best run's ghost beside the player, one pose per physics step.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/play/GhostCar.h"
#include "game/play/Medals.h"

namespace sky {
class Collider;
class Registry;
}  // namespace sky

class BestTimes : public sky::Component {
 public:
  static sky::Ref<BestTimes> Agent;

  sky::Ref<sky::Text> splitText;          // on the gameplay screen, shown for splitSeconds
  sky::Ref<sky::Text> victoryTimeText;    // "TIME 00:41.20"
  sky::Ref<sky::Text> victoryBestText;    // "BEST 00:41.20"
  sky::Ref<sky::GameObject> newBestSign;  // "NEW BEST!", shown when the old best was beaten
  sky::Ref<sky::Image> medalImage;        // tinted by the medal won; hidden without one
  sky::Ref<sky::Text> medalText;          // "GOLD", "SILVER", "BRONZE"
  sky::Ref<sky::Text> placeText;          // this run's place in the level's list: "3rd of 10"
  float splitSeconds = 2;                 // real seconds

  static constexpr sky::Color kFaster{0.2f, 0.9f, 0.3f, 1}, kSlower{1, 0.3f, 0.25f, 1};

  // Called by the level flow: control handed over, the finish reached, a checkpoint entered.
  void OnHandOver();
  void OnFinished();
  void OnCheckpoint(const sky::GameObject& checkpoint, const sky::Collider& entering);
  // The victory screen's button: the best run's ghost to a file to send, named in a toast.
  void ExportGhost();

  // The look of an imported ghost: another driver's car.
  static constexpr sky::Color kRivalTint{0.95f, 0.25f, 0.85f, 1};

  static std::string BestTimeKey(int level) { return "BestTime_" + std::to_string(level); }
  static std::string BestSplitsKey(int level) { return "BestSplits_" + std::to_string(level); }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  static void reflect(sky::Registry& r);

 private:
  void LoadGhost(const sky::GameObject& car);
  void LoadRival(const sky::GameObject& car);
  bool LoadMedalGhost(const sky::GameObject& car, Medal medal);
  void SetAsideDamagedGhost(const std::filesystem::path& file);
  void SaveBest(float time);
  void ShowSplit(float difference);
  void ShowVictory(float time, bool beaten, const std::string& place);

  int level_ = 0, vehicleIndex_ = 0;
  std::string course_, vehicle_;
  sky::Ref<sky::GameObject> car_;
  sky::Ref<CourseMedals> medals_;
  std::vector<sky::Ref<sky::GameObject>> checkpoints_;  // in course order
  std::optional<float> best_;
  std::vector<std::optional<float>> bestSplits_, splits_;
  std::vector<sky::Ref<GhostCar>> ghosts_;  // the best run's first, then an imported one
  std::vector<GhostPose> recorded_;
  bool handedOver_ = false, recording_ = false, finished_ = false;
  int64_t steps_ = 0;       // physics steps since the hand-over
  double raceSeconds_ = 0;  // the same on the physics clock
  double splitHideAt_ = -1;
};
