// BestTimesBoard: the menu's view of the records. Each level button shows its best time and
// the medal that time earns; the main panel counts the medals of all levels. The medal times
// come from the course files (tools/scenegen/menu.py copies them in).
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sky {
class Registry;
}

class BestTimesBoard : public sky::Component {
 public:
  std::vector<sky::Ref<sky::Text>> bestTimeTexts;          // per level; hidden until the level is won
  std::vector<sky::Ref<sky::Image>> medalImages;           // per level; its child text names the medal
  std::vector<sky::Ref<sky::Text>> runCountTexts;          // per level: "3 TIMES" in its list of best
  std::vector<float> goldTimes, silverTimes, bronzeTimes;  // per level
  sky::Ref<sky::Text> goldCountText, silverCountText, bronzeCountText;
  // The pop-up of the chosen level's list: "BEST TIMES - MISSION 3" and one line per time.
  sky::Ref<sky::GameObject> listPanel;
  sky::Ref<sky::Text> listTitle;
  std::vector<sky::Ref<sky::Text>> listLines;
  std::vector<std::string> vehicleNames;  // per vehicle, as the garage names them

  void Start() override;
  // Reads every level's best time afresh.
  void Refresh();
  // Fills the pop-up for GameData::CurrentLevel and shows it.
  void ShowList();

  static void reflect(sky::Registry& r);
};
