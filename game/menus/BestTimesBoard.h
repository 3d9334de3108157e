// BestTimesBoard: the menu's view of the records. Each level button shows its best time and
// the medal that time earns; the main panel counts the medals of all levels. The medal times
// come from the course files (tools/scenegen/menu.py copies them in).
#pragma once
#include <vector>

#include "engine/core/Component.h"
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

  void Start() override;
  // Reads every level's best time afresh.
  void Refresh();

  static void reflect(sky::Registry& r);
};
