// Buttons, sliders, scroll bars and the pointer gate: what a tap, a drag or a script may change.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "engine/core/Event.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTypes.h"

namespace sky {
namespace {

// Records what the widgets' events hand it.
class Recorder : public Component {
 public:
  // Values in the order Take received them, so the size also counts the notifications.
  std::vector<float> got;
  int pings = 0;
  void Take(float v) { got.push_back(v); }
  void Ping() { ++pings; }
  // Listeners find these methods by name, so the strings "Take" and "Ping" must match the ones
  // passed to To() and the "operation" entries in the scene text below.
  static void reflect(Registry& r) {
    r.type<Recorder>("Recorder").op("Take", &Recorder::Take).op("Ping", &Recorder::Ping);
  }
};

class WidgetTest : public ::testing::Test {
 protected:
  // Registration comes before any component is added, because listeners and scene data name types
  // and operations as strings. It runs again for each test on what Registry::Get() returns, so
  // registering a type twice has to be harmless.
  void SetUp() override {
    RegisterUiTypes(Registry::Get());
    Recorder::reflect(Registry::Get());
    listener = engine.CreateObject("Listener");
    recorder = listener->AddComponent<Recorder>();
  }
  // Leaves the listener without an argument of its own, so Take gets whatever value the event
  // carries. An operation that takes nothing, such as Ping, is simply called.
  EventListener To(const std::string& op) {
    EventListener l;
    l.target = Ref<GameObject>(listener);
    l.component = "Recorder";
    l.operation = op;
    return l;
  }
  Engine engine;
  GameObject* listener = nullptr;
  Recorder* recorder = nullptr;
};

// One row: start is put in silently, set goes through SetValue, and expect is what value() must
// read afterwards. With notifies true the listener must hear exactly one call, otherwise none.
struct SliderCase {
  const char* what;
  float min, max;
  bool whole;
  float start, set;
  float expect;
  bool notifies;
};

// NaN compares unequal even to itself, so its row can only expect the old 0.5; an expected NaN
// would fail EXPECT_EQ whatever the slider did.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Whether to notify is decided on the final value, not on the input. In 0 to 10 with whole
// numbers, 4.6 rounds to 5: from 3 that is a change, from 5 it is silent. 12.7 clamps to 10 and
// rounding leaves it there.
const SliderCase kSliderCases[] = {
    {"inside the range", 0, 1, false, 0.5f, 0.25f, 0.25f, true},
    {"above the range clamps", 0, 1, false, 0.5f, 2, 1, true},
    {"below the range clamps", 0.1f, 1, false, 0.5f, -3, 0.1f, true},
    {"same value is silent", 0, 1, false, 0.5f, 0.5f, 0.5f, false},
    {"clamped to the old value is silent", 0, 1, false, 1, 7, 1, false},
    {"whole numbers round", 0, 10, true, 3, 4.6f, 5, true},
    {"whole numbers round onto the old value", 0, 10, true, 5, 4.6f, 5, false},
    {"whole numbers clamp then round", 0, 10, true, 3, 12.7f, 10, true},
    {"NaN is ignored", 0, 1, false, 0.5f, kNaN, 0.5f, false},
};

TEST_F(WidgetTest, SliderClampsRoundsAndNotifiesOnlyOnChangeActiveOrNot) {
  for (const SliderCase& c : kSliderCases)
    for (bool active : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (active ? " (active)" : " (inactive)"));
      // A new slider for each row and each active state, so neither the value nor the listeners
      // carry over.
      GameObject* go = engine.CreateObject("Slider");
      auto* s = go->AddComponent<Slider>();
      s->SetMinValue(c.min);
      s->SetMaxValue(c.max);
      s->SetWholeNumbers(c.whole);
      s->SetValueWithoutNotify(c.start);
      // Bound after the range and start value are in place, so clamping during set-up never
      // reaches the recorder.
      s->onValueChanged.AddListener(To("Take"));
      // Hiding the object must change nothing: the same expectations hold for both states, so a
      // script can set a slider on a closed panel.
      go->SetActive(active);
      // The recorder is shared by all the rows, so calls left from the previous one would spoil
      // the count.
      recorder->got.clear();

      s->SetValue(c.set);

      EXPECT_EQ(s->value(), c.expect);
      if (c.notifies) {
        // An assertion that stops here, because got[0] below would read past the end of an empty
        // vector.
        ASSERT_EQ(recorder->got.size(), 1u) << "raised before SetValue returns";
        EXPECT_EQ(recorder->got[0], c.expect) << "listener receives the new value";
      } else {
        EXPECT_TRUE(recorder->got.empty());
      }
    }
}

// Follows one slider through 20 clamped to 10 in silence, then 10 pulled down to 4 by a smaller
// maximum, which the listener does hear once.
TEST_F(WidgetTest, SliderWithoutNotifyAndRangeChanges) {
  auto* s = engine.CreateObject("Slider")->AddComponent<Slider>();
  s->SetMaxValue(10);
  s->onValueChanged.AddListener(To("Take"));

  s->SetValueWithoutNotify(20);
  EXPECT_EQ(s->value(), 10);
  EXPECT_TRUE(recorder->got.empty());

  // Shrinking the range moves the value, and that is a change.
  s->SetMaxValue(4);
  EXPECT_EQ(s->value(), 4);
  ASSERT_EQ(recorder->got.size(), 1u);
  EXPECT_EQ(recorder->got[0], 4);
  // The value now sits on the maximum, so its share of the range is 1.
  EXPECT_FLOAT_EQ(s->normalizedValue(), 1);
}

// Writing the field by reflection must behave like SetValue: the range applies and the listener is
// told. A plain store into the member would leave 3 in the slider and raise nothing.
TEST_F(WidgetTest, ReflectedValueGoesThroughTheSetter) {
  auto* s = engine.CreateObject("Slider")->AddComponent<Slider>();
  s->onValueChanged.AddListener(To("Take"));
  const FieldInfo* f = Registry::Get().Find("Slider")->Field("value");
  ASSERT_TRUE(f);
  // No range was set, so the default maximum of 1 applies: 3 is accepted, clamped to 1 and
  // announced as 1.
  ASSERT_TRUE(f->set(s, Value::Float(3)));
  EXPECT_EQ(s->value(), 1);
  EXPECT_EQ(recorder->got, std::vector<float>{1});
  // A value of the wrong kind is refused with false and leaves no trace; the recorder still holds
  // the single entry from before.
  EXPECT_FALSE(f->set(s, Value::Str("high")));
  EXPECT_EQ(recorder->got.size(), 1u);
}

// Trace on a hidden bar: 1.5 clamps to 1 and is heard, 1 again is silent, -0.5 clamps to 0 and is
// heard, which gives {1, 0}.
TEST_F(WidgetTest, ScrollbarClampsAndNotifiesLikeASlider) {
  GameObject* go = engine.CreateObject("Bar");
  auto* b = go->AddComponent<Scrollbar>();
  b->onValueChanged.AddListener(To("Take"));
  go->SetActive(false);
  b->SetValue(1.5f);
  b->SetValue(1);  // already 1
  b->SetValue(-0.5f);
  // The size has its own upper limit of 1, and changing it does not raise onValueChanged, or a
  // third entry would show up in the recorder.
  b->SetSize(2);
  EXPECT_EQ(recorder->got, (std::vector<float>{1, 0}));
  EXPECT_EQ(b->size(), 1);
}

// The three conditions are switched off one at a time, so a failing row points to the check that
// was lost; runs is true only with all three on.
struct TapCase {
  const char* what;
  bool active, interactable, enabled, runs;
};

TEST_F(WidgetTest, ButtonTapRunsOnlyWhenInteractableAndActive) {
  const TapCase cases[] = {
      {"ready", true, true, true, true},
      {"object hidden", false, true, true, false},
      {"not interactable", true, false, true, false},
      {"component disabled", true, true, false, false},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* go = engine.CreateObject("Button");
    auto* b = go->AddComponent<Button>();
    b->onClick.AddListener(To("Ping"));
    b->interactable = c.interactable;
    b->SetEnabled(c.enabled);
    go->SetActive(c.active);
    recorder->pings = 0;
    Value ran;
    // The call by name succeeds even when the tap is refused. Whether the click ran comes back in
    // ran, so the two results must not be mixed up.
    ASSERT_TRUE(Registry::Get().Call(*b, "Press", Value{}, &ran));
    EXPECT_EQ(ran.Truthy(), c.runs);
    EXPECT_EQ(recorder->pings, c.runs ? 1 : 0);
  }
}

// Only the panel is switched, while the button's own flag stays on, so Press has to take the
// parents into account. The single ping at the end shows that the refused tap was not kept for
// later.
TEST_F(WidgetTest, HiddenParentBlocksTheTap) {
  GameObject* panel = engine.CreateObject("Panel");
  GameObject* go = engine.CreateObject("Button");
  go->SetParent(panel);
  auto* b = go->AddComponent<Button>();
  b->onClick.AddListener(To("Ping"));
  panel->SetActive(false);
  EXPECT_FALSE(b->Press());
  panel->SetActive(true);
  EXPECT_TRUE(b->Press());
  EXPECT_EQ(recorder->pings, 1);
}

// Holding and tapping are separate paths: PointerDown and PointerUp move isPressed, while onClick
// is left to Press.
TEST_F(WidgetTest, ButtonPointerStateForHolding) {
  GameObject* go = engine.CreateObject("Gas");
  auto* b = go->AddComponent<Button>();
  b->onClick.AddListener(To("Ping"));
  engine.PointerDown(*go, {});
  EXPECT_TRUE(b->isPressed);
  engine.PointerUp(*go, {});
  EXPECT_FALSE(b->isPressed);
  EXPECT_EQ(recorder->pings, 0) << "a hold is not a tap";

  // This hold never gets its PointerUp. Hiding the object has to clear the flag, or a held pedal
  // would stay down after its panel closes.
  engine.PointerDown(*go, {});
  go->SetActive(false);
  EXPECT_FALSE(b->isPressed) << "hiding a held button releases it";
  go->SetActive(true);

  // A button that is not interactable ignores the pointer. The check below would also catch a
  // press that came back when the object was shown again.
  b->interactable = false;
  engine.PointerDown(*go, {});
  EXPECT_FALSE(b->isPressed);
}

// simulated means something only when hasBody is true; allowed is expected both from the gate
// function and from the button's state.
struct GateCase {
  const char* what;
  bool hasBody, simulated, allowed;
};

TEST_F(WidgetTest, PointerGateFollowsTheTwoDimensionalBody) {
  // Installed once, ahead of the loop, so that engine.PointerDown consults the gate for each
  // object created below.
  InstallPointerGate(engine);
  const GateCase cases[] = {
      {"no body", false, false, true},
      {"simulated body", true, true, true},
      {"body not simulated", true, false, false},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* go = engine.CreateObject("Pedal");
    auto* b = go->AddComponent<Button>();
    if (c.hasBody) go->AddComponent<Rigidbody2D>()->simulated = c.simulated;
    // Asks the rule directly first and then through the engine, which tells a wrong rule apart
    // from a gate that was not hooked in.
    EXPECT_EQ(PointerAllowed(*go), c.allowed);
    engine.PointerDown(*go, {});
    EXPECT_EQ(b->isPressed, c.allowed);
  }
}

// Scene data: a value listener without 'arg' gets the value; one with 'arg' keeps its own; the
// value written by the scene itself raises nothing.
TEST_F(WidgetTest, SceneBoundSliderListenersReceiveTheValue) {
  // The directory need not exist, since the scene text is handed to BuildFromText directly.
  SceneLoader loader("/nonexistent");
  std::string error;
  engine.SetBuildList({{"S", "s.json"}});
  // The builder runs inside StartScene and captures loader and error by reference, so both have to
  // outlive that call; error is read only after it.
  engine.SetSceneBuilder([&](Engine& e, Scene& s, const SceneEntry&) {
    loader.BuildFromText(e, s, R"({"objects": [
      {"name": "Rec", "components": [{"type": "Recorder"}]},
      {"name": "Volume", "components": [{"type": "Slider", "minValue": 0, "maxValue": 2, "value": 1.5,
        "onValueChanged": [{"target": "Rec", "component": "Recorder", "operation": "Take"},
                           {"target": "Rec", "component": "Recorder", "operation": "Take", "arg": 7}]}]}
    ]})",
                         "volume.json", &error);
  });
  engine.StartScene(0);
  ASSERT_EQ(error, "");
  // This is the Recorder made by the scene data, not the fixture's own recorder member, which
  // hears nothing here.
  auto* rec = engine.Find("Rec")->GetComponent<Recorder>();
  auto* s = engine.Find("Volume")->GetComponent<Slider>();
  EXPECT_EQ(s->value(), 1.5f);
  EXPECT_TRUE(rec->got.empty());

  s->SetValue(0.5f);
  // Both listeners run in the order of the data: the first gets the slider's 0.5, the second keeps
  // its own 7.
  EXPECT_EQ(rec->got, (std::vector<float>{0.5f, 7}));
}

// A click carries no value, so Take without an 'arg' would have nothing to receive. The build has
// to fail at load time with a message instead of calling it with a made-up number.
TEST_F(WidgetTest, OtherEventsStillNeedTheirArgument) {
  SceneLoader loader("/nonexistent");
  Scene scene("S", 0);
  std::string error;
  EXPECT_FALSE(loader.BuildFromText(engine, scene, R"({"objects": [
      {"name": "Rec", "components": [{"type": "Recorder"}]},
      {"name": "B", "components": [{"type": "Button",
        "onClick": [{"target": "Rec", "component": "Recorder", "operation": "Take"}]}]}]})",
                                    "b.json", &error));
  EXPECT_NE(error.find("needs an 'arg'"), std::string::npos) << error;
}

// A data error must be traceable from its message alone, so it has to hold the source name, the
// field and the rejected word. The source name is just the label passed in; no such file is read.
TEST_F(WidgetTest, BadWidgetDataNamesTheField) {
  SceneLoader loader("/nonexistent");
  Scene scene("S", 0);
  std::string error;
  EXPECT_FALSE(loader.BuildFromText(
      engine, scene, R"({"objects": [{"name": "Title", "components": [{"type": "Text", "alignment": "middle"}]}]})",
      "title.json", &error));
  EXPECT_NE(error.find("title.json"), std::string::npos) << error;
  EXPECT_NE(error.find("alignment"), std::string::npos) << error;
  EXPECT_NE(error.find("middle"), std::string::npos) << error;
}

}  // namespace
}  // namespace sky
