/*
 * Exercises access to components by name: fields read and written as Value, operations called
 * through the registry, and events whose listeners give component and operation as text. The
 * fixture finds the Holder type once, and its Get and Set go through that type's field accessors,
 * so tests can hold the generic view against the real members. Refusals show up as false results,
 * error text or engine log lines. The last part covers number and value formatting, on which the
 * field tests rely for their comparisons.
 */
#include <charconv>

#include "CoreTestSupport.h"

namespace skytest {
namespace {

using sky::GameObject;
using sky::Value;
using sky::Vec3;

class Reflection : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    StartA([&](sky::Engine&, sky::Scene& s) {
      GameObject* go = Root(s, "Go");
      holder = static_cast<Holder*>(go->Attach(std::make_unique<Holder>()));
      probe = AddProbe(go, "probe");
      target = Root(s, "Target");
      // The probe sits on the child, so Target itself has none; the tests use that to provoke a
      // failed component lookup.
      targetProbe = AddProbe(Kid(target, "Inner"), "inner");
    });
    log.clear();
    type = sky::Registry::Get().Find("Holder");
    // A fatal failure in SetUp keeps the test body from running, so Get and Set can use type
    // without a null check.
    ASSERT_NE(type, nullptr);
  }
  Value Get(const std::string& field) {
    const sky::FieldInfo* f = type->Field(field);
    EXPECT_NE(f, nullptr) << field;
    return f ? f->get(static_cast<const sky::Component*>(holder)) : Value{};
  }
  // An unknown field returns false but also fails the test, so a misspelt name can't pass as the
  // refusal a test expects.
  bool Set(const std::string& field, const Value& v) {
    const sky::FieldInfo* f = type->Field(field);
    EXPECT_NE(f, nullptr) << field;
    return f && f->set(static_cast<sky::Component*>(holder), v);
  }
  Holder* holder = nullptr;
  Probe *probe = nullptr, *targetProbe = nullptr;
  GameObject* target = nullptr;
  const sky::TypeInfo* type = nullptr;
};

struct FieldCase {
  const char* field;
  Value good;
  const char* shown;  // FormatValue of the field after setting `good`
  Value wrong;        // refused, field unchanged
};

Value Vec(float x, float y, float z) { return Value::Vector(sky::Vec4(x, y, z, 0), 3); }

class FieldAccess : public Reflection, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldAccess, SetThenGetThroughTheRegistry) {
  const FieldCase& c = GetParam();
  std::string before = sky::FormatValue(Get(c.field));
  // The bad value goes first, so the unchanged check compares against the field's initial state
  // and not against the good value.
  EXPECT_FALSE(Set(c.field, c.wrong));
  EXPECT_EQ(sky::FormatValue(Get(c.field)), before);
  EXPECT_TRUE(Set(c.field, c.good));
  EXPECT_EQ(sky::FormatValue(Get(c.field)), c.shown);
}

// The wrong values cover more than a wrong kind: 1 << 40 is an integer but too large for int, a
// two-part vector doesn't fit a Vec3, and a list with one bad element is refused whole, without
// keeping its leading 1. An integer is accepted for a float field.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FieldAccess,
    ::testing::Values(FieldCase{"count", Value::Int(42), "42", Value::Str("42")},
                      FieldCase{"count", Value::Int(-3), "-3", Value::Int(int64_t(1) << 40)},  // out of int range
                      FieldCase{"speed", Value::Float(0.1), "0.1", Value::Str("fast")},
                      FieldCase{"speed", Value::Int(3), "3", Vec(1, 2, 3)},
                      FieldCase{"label", Value::Str("loop"), "loop", Value::Int(1)},
                      FieldCase{"offset", Vec(0.5f, -2, 1e-3f), "0.5,-2,0.001",
                                Value::Vector(sky::Vec4(1, 2, 0, 0), 2)},
                      FieldCase{"values", Value::List({Value::Int(1), Value::Int(2), Value::Int(3)}), "[1,2,3]",
                                Value::List({Value::Int(1), Value::Str("x")})}));

TEST_F(Reflection, HandleFieldsTakeObjectsAndFindComponentsOnThem) {
  EXPECT_TRUE(Set("target", Value::Obj(sky::ObjectRef(target))));
  EXPECT_EQ(holder->target.Get(), target);
  EXPECT_EQ(sky::FormatValue(Get("target")), "Target");
  // A Ref<Probe> field given an object takes its Probe.
  EXPECT_TRUE(Set("probe", Value::Obj(sky::ObjectRef(targetProbe->gameObject()))));
  EXPECT_EQ(holder->probe.Get(), targetProbe);
  EXPECT_EQ(sky::FormatValue(Get("probe")), "Target/Inner");
  // An object without one is refused.
  EXPECT_FALSE(Set("probe", Value::Obj(sky::ObjectRef(target))));
  EXPECT_EQ(holder->probe.Get(), targetProbe);
  // An empty Value clears a handle; it is not refused as a wrong kind.
  EXPECT_TRUE(Set("target", Value{}));
  EXPECT_FALSE(holder->target);
  // Reading a handle whose target died.
  holder->target = sky::Ref<GameObject>(target);
  engine->Destroy(target);
  // No frame runs after Destroy, so the handle must read as empty straight away.
  EXPECT_EQ(sky::FormatValue(Get("target")), "<none>");
}

TEST_F(Reflection, OperationsByName) {
  sky::Registry& r = sky::Registry::Get();
  EXPECT_TRUE(r.Call(*holder, "Bump"));
  EXPECT_EQ(holder->count, 1);
  EXPECT_TRUE(r.Call(*holder, "Add", Value::Int(5)));
  EXPECT_EQ(holder->count, 6);
  Value result;
  // The empty Value only fills the argument slot, because the result pointer comes after it.
  EXPECT_TRUE(r.Call(*holder, "Count", Value{}, &result));
  EXPECT_EQ(result.kind, Value::Kind::Int);
  EXPECT_EQ(result.i, 6);
  EXPECT_FALSE(r.Call(*holder, "NoSuchOp"));
  EXPECT_FALSE(r.Call(*holder, "Ping"));  // another type's operation
  EXPECT_EQ(holder->count, 6);
  EXPECT_TRUE(r.Call(*probe, "Say", Value::Str("hi")));
  EXPECT_EQ(log, (Log{"probe.Say(hi)"}));
  EXPECT_EQ(type->Op("Add")->arity, 1);
  EXPECT_EQ(type->Op("Bump")->arity, 0);
}

TEST_F(Reflection, SceneEventCallsListenersInOrderAndSkipsDeadTargets) {
  GameObject* go = holder->gameObject();
  holder->onFire.AddListener({sky::Ref<GameObject>(target), "GameObject", "SetActive", true, Value::Bool(false)});
  holder->onFire.AddListener({sky::Ref<GameObject>(go), "Holder", "Add", true, Value::Int(10)});
  holder->onFire.AddListener({sky::Ref<GameObject>(go), "Probe", "Ping", false, {}});
  holder->onFire.AddListener({sky::Ref<GameObject>(go), "Holder", "Missing", false, {}});
  holder->onFire.AddListener({sky::Ref<GameObject>(go), "Holder", "Add", false, {}});      // needs its argument
  holder->onFire.AddListener({sky::Ref<GameObject>(target), "Probe", "Ping", false, {}});  // no Probe on the root
  ASSERT_TRUE(sky::Registry::Get().Call(*holder, "Fire"));
  EXPECT_FALSE(target->activeSelf());
  // The first listener switches Target off, which gives inner.OnDisable; the second only changes
  // count, and the third pings. The order of the lines is the order of adding.
  EXPECT_EQ(log, (Log{"inner.OnDisable", "probe.Ping"}));
  EXPECT_EQ(holder->count, 10);
  // One line for each of the last three listeners, in order, so index 0 is the missing operation
  // and index 2 the object without a Probe. A bad listener doesn't stop the ones after it.
  ASSERT_EQ(engineLog.size(), 3u);
  for (auto& l : engineLog) EXPECT_NE(l.find("Event listener skipped"), std::string::npos) << l;
  EXPECT_NE(engineLog[0].find("Missing"), std::string::npos);
  EXPECT_NE(engineLog[2].find("Target"), std::string::npos);

  // Destroyed targets are skipped without a word.
  engineLog.clear();
  engine->Destroy(target);
  // Keeps the first three, dropping those that log. Of these the first now has a dead target, and
  // the second takes count from 10 to 20.
  holder->onFire.listeners.resize(3);
  holder->Fire();
  EXPECT_EQ(holder->count, 20);
  EXPECT_TRUE(engineLog.empty());
}

TEST_F(Reflection, CallOperationReportsWhatWentWrong) {
  std::string error;
  Value arg = Value::Str("not a number");
  EXPECT_FALSE(sky::CallOperation(*holder->gameObject(), "Holder", "Add", &arg, &error));
  EXPECT_NE(error.find("Holder.Add"), std::string::npos) << error;
  // A null argument pointer means none was given, and SetActive can't run without one.
  EXPECT_FALSE(sky::CallOperation(*holder->gameObject(), "GameObject", "SetActive", nullptr, &error));
  EXPECT_FALSE(sky::CallOperation(*holder->gameObject(), "GameObject", "Explode", nullptr, &error));
  EXPECT_NE(error.find("Explode"), std::string::npos);
}

struct FormatCase {
  Value value;
  const char* text;
};

class Formatting : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formatting, ShortestText) { EXPECT_EQ(sky::FormatValue(GetParam().value), GetParam().text); }

// The flag true asks for the shortest text that is exact for a float. The same 0.1f widened to
// double without it needs "0.10000000149011612" to be exact.
INSTANTIATE_TEST_SUITE_P(
    Values, Formatting,
    ::testing::Values(FormatCase{Value::Float(0.1f, true), "0.1"}, FormatCase{Value::Float(0.1), "0.1"},
                      FormatCase{Value::Float(double(0.1f)), "0.10000000149011612"},
                      FormatCase{Value::Float(1.f / 3.f, true), "0.33333334"},
                      FormatCase{Value::Float(1.0 / 3.0), "0.3333333333333333"},
                      FormatCase{Value::Float(100, true), "100"}, FormatCase{Value::Float(-2.5, true), "-2.5"},
                      FormatCase{Value::Float(16.666668f, true), "16.666668"},
                      FormatCase{Value::Float(0.02f, true), "0.02"}, FormatCase{Value::Bool(true), "true"},
                      FormatCase{Value::Int(-7), "-7"}, FormatCase{Vec(0.1f, 0, -1), "0.1,0,-1"},
                      FormatCase{Value::List({Value::Int(1), Value::Str("a")}), "[1,a]"},
                      FormatCase{Value{}, "<none>"}));

TEST(FloatText, ReadsBackTheSameValue) {
  // A spread of awkward values: every one must read back bit for bit.
  float f = 1e-7f;
  for (int k = 0; k < 2000; ++k) {
    std::string s = sky::FormatFloat32(f);
    float back = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), back);
    // Checked before the value, so text that fails to parse is reported as such and not as a
    // mismatch with 0.
    ASSERT_EQ(r.ec, std::errc()) << s;
    ASSERT_EQ(back, f) << s;
    // Grows by about 1.4% a step, from 1e-7 to roughly 1e5 over the loop, so small and large
    // exponents both get tried.
    f = f * 1.0137f + 1e-9f;
  }
  double d = 0.1;
  for (int k = 0; k < 2000; ++k) {
    std::string s = sky::FormatFloat64(d);
    double back = 0;
    std::from_chars(s.data(), s.data() + s.size(), back);
    ASSERT_EQ(back, d) << s;
    // Reaches about 1e272 after 2000 steps. Past roughly 2260 steps it would overflow to infinity,
    // so the count can't be raised freely.
    d = d * 1.37 + 1e-3;
  }
}

}  // namespace
}  // namespace skytest
