/*
 * Start picks the speed unit once and gathers the current course's checkpoints; Update then polls
 * the active car and the reset mechanic. checkpoints_ and reached_ run in parallel by index, and
 * reachedCount_ is the number of flags set. An empty text reference just leaves that readout
 * unwritten.
 */
#include "HudReadouts.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/runtime/App.h"
#include "game/play/CheckPoints.h"
#include "game/play/LevelManager.h"
#include "game/play/ResetMechanic.h"
#include "platform/vehicle/VehicleController.h"

namespace {

constexpr float kKmhPerMs = 3.6f;
constexpr float kMphPerMs = 2.2369363f;

// The sign is dropped, so reversing reads as a positive speed, and a non-finite value becomes 0
// because lround cannot convert it. 10 m/s gives 36 km/h or 22 mph.
int WholeUnits(float metresPerSecond, bool miles) {
  const float v = std::abs(metresPerSecond) * (miles ? kMphPerMs : kKmhPerMs);
  return std::isfinite(v) ? int(std::lround(v)) : 0;
}

// Road speeds in miles: the US and the UK.
bool UsesMiles(const std::string& locale) { return locale == "en-US" || locale == "en-GB"; }

}  // namespace

// After every wake-up: the level set-up has built the course by now.
void HudReadouts::Start() {
  const sky::AppContext& app = sky::App();
  miles_ = app.services && UsesMiles(app.services->appInfo.locale);
  LevelManager* lm = LevelManager::instance.Get();
  // A negative level becomes a huge size_t and fails the same bounds test.
  sky::GameObject* course =
      lm && size_t(lm->currentLevel) < lm->mLevels.size() ? lm->mLevels[size_t(lm->currentLevel)].Get() : nullptr;
  if (sky::GameObject* group = course ? course->FindChild("Checkpoints") : nullptr)
    for (const auto& c : group->children())
      if (c->GetComponent<CheckPoints>()) checkpoints_.emplace_back(c.get());
  reached_.assign(checkpoints_.size(), false);
  ShowCheckpoints();
}

void HudReadouts::Update() {
  sky::VehicleController* car = sky::VehicleController::activePlayer.Get();
  const int speed = car ? WholeUnits(car->Speed(), miles_) : 0;
  // shownSpeed_ starts at -1, which no speed equals, so even a standing car gets its first text.
  if (speed != shownSpeed_)
    if (sky::Text* t = speedText.Get()) {
      shownSpeed_ = speed;
      t->text = std::to_string(speed) + (miles_ ? " mph" : " km/h");
    }
  // A checkpoint counts once it has been the reset point; driving back through one counts nothing.
  ResetMechanic* rm = ResetMechanic::instance.Get();
  const sky::Transform* point = rm ? rm->checkPtTransform.Get() : nullptr;
  if (!point) return;
  // Checkpoints are matched by the identity of their transform, and the flag keeps each from
  // counting twice.
  for (size_t i = 0; i < checkpoints_.size(); ++i)
    if (sky::GameObject* c = checkpoints_[i].Get(); c && !reached_[i] && c->transform() == point) {
      reached_[i] = true;
      ++reachedCount_;
      ShowCheckpoints();
    }
}

void HudReadouts::ShowCheckpoints() {
  if (sky::Text* t = checkpointText.Get())
    t->text = std::to_string(reachedCount_) + "/" + std::to_string(checkpoints_.size());
}

void HudReadouts::reflect(sky::Registry& r) {
  r.type<HudReadouts>("HudReadouts")
      .field("speedText", &HudReadouts::speedText)
      .field("checkpointText", &HudReadouts::checkpointText);
}
