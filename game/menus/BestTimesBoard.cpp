#include "BestTimesBoard.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/App.h"
#include "game/play/BestTimes.h"
#include "game/play/Leaderboard.h"
#include "game/play/Medals.h"

namespace {

float At(const std::vector<float>& v, size_t i) { return i < v.size() ? v[i] : 0.f; }

}  // namespace

void BestTimesBoard::Start() { Refresh(); }

void BestTimesBoard::Refresh() {
  std::array<int, 4> counts{};
  const size_t levels = std::max({bestTimeTexts.size(), medalImages.size(), runCountTexts.size()});
  for (size_t l = 0; l < levels; ++l) {
    const std::string key = BestTimes::BestTimeKey(int(l));
    const float best = sky::PlayerPrefs::HasKey(key) ? sky::PlayerPrefs::GetFloat(key, -1) : -1;
    const bool won = std::isfinite(best) && best >= 0;
    const Medal medal =
        won ? CourseMedals::MedalFor(best, At(goldTimes, l), At(silverTimes, l), At(bronzeTimes, l)) : Medal::None;
    ++counts[size_t(medal)];
    if (sky::Text* t = l < bestTimeTexts.size() ? bestTimeTexts[l].Get() : nullptr) {
      t->text = won ? FormatRaceTime(best) : "";
      t->gameObject()->SetActive(won);
    }
    if (sky::Text* t = l < runCountTexts.size() ? runCountTexts[l].Get() : nullptr) {
      const size_t runs = leaderboard::Load(int(l)).size();
      t->text = std::to_string(runs) + (runs == 1 ? " TIME" : " TIMES");
      t->gameObject()->SetActive(runs > 0);
    }
    if (sky::Image* m = l < medalImages.size() ? medalImages[l].Get() : nullptr) {
      m->color = MedalColor(medal);
      if (auto* label = m->gameObject()->GetComponentInChildren<sky::Text>()) label->text = MedalName(medal);
      m->gameObject()->SetActive(medal != Medal::None);
    }
  }
  const std::array<std::pair<sky::Text*, Medal>, 3> shown{{{goldCountText.Get(), Medal::Gold},
                                                           {silverCountText.Get(), Medal::Silver},
                                                           {bronzeCountText.Get(), Medal::Bronze}}};
  for (auto [text, medal] : shown)
    if (text) text->text = std::to_string(counts[size_t(medal)]);
}

void BestTimesBoard::reflect(sky::Registry& r) {
  r.type<BestTimesBoard>("BestTimesBoard")
      .field("bestTimeTexts", &BestTimesBoard::bestTimeTexts)
      .field("medalImages", &BestTimesBoard::medalImages)
      .field("runCountTexts", &BestTimesBoard::runCountTexts)
      .field("goldTimes", &BestTimesBoard::goldTimes)
      .field("silverTimes", &BestTimesBoard::silverTimes)
      .field("bronzeTimes", &BestTimesBoard::bronzeTimes)
      .field("goldCountText", &BestTimesBoard::goldCountText)
      .field("silverCountText", &BestTimesBoard::silverCountText)
      .field("bronzeCountText", &BestTimesBoard::bronzeCountText)
      .op("Refresh", &BestTimesBoard::Refresh);
}
