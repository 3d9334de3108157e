// Names of ad states as the headless runner prints them.
#include "AdTypes.h"

namespace sky::ads {

const char* ToString(AdState state) {
  switch (state) {
    case AdState::None: return "none";
    case AdState::Loading: return "loading";
    case AdState::Loaded: return "loaded";
    case AdState::Showing: return "showing";
  }
  return "none";
}

}  // namespace sky::ads
