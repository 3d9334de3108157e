/*
 * Fills the level buttons and medal totals from the saved best times, and the pop-up from a
 * level's stored list. The per-level vectors run in parallel, with the level number as index, and
 * may differ in length or hold empty references. Refresh runs at start and has to be called again
 * to show newer records. ShowList reads GameData::CurrentLevel, so the level must be chosen before
 * the call.
 */
#include "BestTimesBoard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/prefs/DateCodec.h"
#include "engine/runtime/App.h"
#include "game/play/BestTimes.h"
#include "game/play/Leaderboard.h"
#include "game/play/Medals.h"
#include "game/state/GameData.h"

namespace {

// Lets a medal time list be shorter than the number of levels; a missing entry reads as 0.
float At(const std::vector<float>& v, size_t i) { return i < v.size() ? v[i] : 0.f; }

}  // namespace

void BestTimesBoard::Start() { Refresh(); }

void BestTimesBoard::Refresh() {
  // Indexed by the Medal value, with None counted as well but not displayed.
  std::array<int, 4> counts{};
  // The longest list sets the range: with 10 texts and 8 images, levels 8 and 9 have no image but
  // their medals still count.
  const size_t levels = std::max({bestTimeTexts.size(), medalImages.size(), runCountTexts.size()});
  for (size_t l = 0; l < levels; ++l) {
    const std::string key = BestTimes::BestTimeKey(int(l));
    // A missing key gives -1, which the next line takes as not won. NaN and infinity are refused
    // too, while a time of 0 counts as a win.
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
      // The run count comes from the level's list and not from the best-time key, so the two texts
      // are shown or hidden independently.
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

void BestTimesBoard::ShowList() {
  const int level = GameData::CurrentLevel;
  const std::vector<leaderboard::Entry> list = leaderboard::Load(level);
  // Levels count from 0 and missions from 1, so level 2 reads "MISSION 3". Widening before the
  // addition keeps the largest int from overflowing.
  if (sky::Text* t = listTitle.Get()) t->text = "BEST TIMES - MISSION " + std::to_string(int64_t(level) + 1);
  // Read once, so every line is converted with the same offset.
  const int64_t offset = sky::DeviceClock::UtcOffsetTicks();
  for (size_t i = 0; i < listLines.size(); ++i) {
    sky::Text* t = listLines[i].Get();
    if (!t) continue;
    // Lines past the end of the list are blanked because they may still hold another level's
    // times.
    if (i >= list.size()) {
      t->text = i == 0 && list.empty() ? "No finished times yet" : "";
      continue;
    }
    const leaderboard::Entry& e = list[i];
    // The cast turns a negative vehicle into a huge index, so it takes the fallback as well. With
    // 5 names, vehicle 7 reads "VEHICLE 8".
    const std::string vehicle = size_t(e.vehicle) < vehicleNames.size() ? vehicleNames[size_t(e.vehicle)]
                                                                        : "VEHICLE " + std::to_string(e.vehicle + 1);
    // Stays empty if the stored date cannot be decoded; the time and vehicle are still listed.
    char date[32] = "";
    if (const std::optional<int64_t> local = sky::date::Decode(e.date, offset)) {
      const sky::date::CivilTime c = sky::date::ToCivil(*local);
      std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d", c.year, c.month, c.day, c.hour, c.minute);
    }
    t->text = std::to_string(i + 1) + ".  " + FormatRaceTime(e.time) + "   " + vehicle + "   " + date;
  }
  // Opened last, when every line already has its new text.
  if (sky::GameObject* p = listPanel.Get()) p->SetActive(true);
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
      .field("listPanel", &BestTimesBoard::listPanel)
      .field("listTitle", &BestTimesBoard::listTitle)
      .field("listLines", &BestTimesBoard::listLines)
      .field("vehicleNames", &BestTimesBoard::vehicleNames)
      .op("Refresh", &BestTimesBoard::Refresh)
      .op("ShowList", &BestTimesBoard::ShowList);
}
