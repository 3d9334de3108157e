// The phone-style controls on a desktop: aside while the keys or a pad drive, back when the
// pointer touches where they are; the other widgets stay throughout.
#include "WidgetCanvas.h"
#include "app/desktop/TouchControlsShown.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TouchControls.h"

namespace sky::desktop {
namespace {

class TouchControlsTest : public WidgetCanvas {
 public:
  void SetUp() override {
    WidgetCanvas::SetUp();
    // A 1920 x 1080 window: the pedals' group fills the canvas, the gas pedal in the bottom-right
    // corner; the pause button at the top-right is no touch control.
    GameObject* group = Add(canvas, "ButtonsGUI", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    group->AddComponent<TouchControls>();
    gas = Add(group, "Accel", {1, 0}, {1, 0}, {-160, 180}, {220, 220});
    gas->AddComponent<Image>();
    gas->AddComponent<Button>();
    pause = Add(canvas, "PauseButton", {1, 1}, {1, 1}, {-80, -60}, {110, 110});
    pause->AddComponent<Image>();
    pause->AddComponent<Button>();
  }
  std::vector<Widget> Shown(const TouchControlsShown& t) {
    std::vector<Widget> w = CollectWidgets(engine, 1920, 1080);
    t.Filter(w);
    return w;
  }
  GameObject *gas = nullptr, *pause = nullptr;
};

TEST_F(TouchControlsTest, StandAsideWhileDrivingByKeysAndComeBackUnderThePointer) {
  TouchControlsShown t;
  EXPECT_NE(Find(Shown(t), gas), nullptr) << "shown until the keys drive";
  t.Drove();
  EXPECT_EQ(Find(Shown(t), gas), nullptr);
  EXPECT_NE(Find(Shown(t), pause), nullptr) << "only the touch controls stand aside";
  const std::vector<Widget> all = CollectWidgets(engine, 1920, 1080);
  struct Case {
    const char* what;
    float x, y;  // window pixels, top-left origin
    bool back;
  };
  // The gas pedal spans x 1650..1870, y 790..1010 from the top.
  const Case cases[] = {
      {"the middle of the road", 960, 540, false},
      {"over the pause button", 1840, 60, false},
      {"just left of the gas pedal", 1645, 900, false},
      {"on the gas pedal", 1760, 900, true},
  };
  for (const Case& c : cases) {
    t.PointerAt(all, c.x, c.y);
    EXPECT_EQ(!t.Aside(), c.back) << c.what;
  }
  EXPECT_NE(Find(Shown(t), gas), nullptr);
}

TEST(TouchControlKeys, TheArrowsAndWasdDriveOtherKeysDoNot) {
  struct Case {
    const char* key;
    bool drives;
  };
  const Case cases[] = {{"Up", true}, {"Left", true}, {"S", true}, {"D", true}, {"Return", false}, {"M", false}};
  for (const Case& c : cases) {
    Input input;
    input.QueueKey(c.key, true);
    input.BeginFrame();
    EXPECT_EQ(KeysDrive(input), c.drives) << c.key;
  }
}

}  // namespace
}  // namespace sky::desktop
