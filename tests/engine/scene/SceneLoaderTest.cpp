// The scene loader: trees, fields, references, templates, includes, events, and clear errors.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/Facades.h"
#include "engine/scene/SceneLoader.h"

namespace sky {
namespace {

// Drives the scene loader with small JSON files written to a temporary folder and checks the
// objects, references and error texts that come out. Probe is the component those files name; it
// has one field of each kind the tests need, and two operations for events. The fixture registers
// Probe, writes the files, and has an engine start scene 0, whose builder callback hands the file
// to the loader. Simple tests do this through Load, with a new engine and loader each time. Tests
// about reloading, building ahead or kept templates hold one loader themselves, because what it
// remembers between builds is what they check.
class Probe : public Component {
 public:
  static inline int made = 0;  // how many were ever constructed
  Probe() { ++made; }
  int count = 0;
  float speed = 1;
  float share = 0.5f;  // 0 to 1
  std::string label;
  Vec3 offset{0};
  Ref<GameObject> other;
  // Written in JSON as an object path, just like `other`, but it resolves to the Probe on that
  // object and not to the object.
  Ref<Probe> peer;
  std::vector<Ref<GameObject>> list;
  SceneEvent onPing;
  // Not registered as a field, so a scene text can't set it: a count of 1 has to come from a call
  // to Ping.
  int pings = 0;
  void Ping() { ++pings; }
  void Add(int n) { count += n; }
  // SetUp calls this before each test, but the registry outlives a test, so the static flag lets
  // the registration run once per process. The strings given here are the keys and operation names
  // the JSON texts must use.
  static void Register() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry::Get()
        .type<Probe>("Probe")
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("share", &Probe::share, FieldRange{0, 1})
        .field("label", &Probe::label)
        .field("offset", &Probe::offset)
        .field("other", &Probe::other)
        .field("peer", &Probe::peer)
        .field("list", &Probe::list)
        .field("onPing", &Probe::onPing)
        .op("Ping", &Probe::Ping)
        .op("Add", &Probe::Add);
  }
};

class SceneLoaderTest : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test processes that run at the same time apart. Tests
  // inside one process share the name, which works because TearDown deletes the folder after each.
  // `courses` is made here since writing a file doesn't create its folder.
  void SetUp() override {
    Probe::Register();
    root = std::filesystem::temp_directory_path() / ("sky_loader_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "courses");
  }
  // Runs before the fixture's members are destroyed, so the engine still exists when its files go.
  void TearDown() override { std::filesystem::remove_all(root); }
  // The stream is a temporary, so the file is flushed and closed when this statement ends and a
  // loader can read it straight away. An existing file of that name is replaced, which is how the
  // reload tests change their files.
  void Write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }
  // Loads `text` as the only scene and returns the error ("" on success).
  std::string Load(const std::string& text) {
    // A new loader for each call, so nothing read by an earlier Load can hide a change. The
    // builder below holds this local and `error` by reference, so it must not run again once Load
    // has returned: a test that restarts a scene needs its own loader and builder.
    SceneLoader loader(root);
    std::string error;
    // Replaces the engine of an earlier Load, so object and component pointers taken from that one
    // must not be used after this.
    engine = std::make_unique<Engine>();
    engine->SetBuildList({{"S", "s.json"}});
    Write("s.json", text);
    engine->SetSceneBuilder(
        [&](Engine& e, Scene& s, const SceneEntry& entry) { loader.Build(e, s, entry.file, &error); });
    // Runs the builder set above, which fills `error` before the return reads it.
    engine->StartScene(0);
    return error;
  }
  // Null both when the path finds no object and when the object has no Probe. Tests that use the
  // result directly rely on an earlier check that the load succeeded.
  Probe* ProbeAt(const std::string& path) {
    GameObject* g = engine->Find(path);
    return g ? g->GetComponent<Probe>() : nullptr;
  }
  // After a build of the scene "G" + "Courses/Ramp": its failure named s.json (gate < 0), or both
  // probes show these counts. Whether it was built.
  bool ExpectGateAndRamp(const std::string& what, const std::string& error, int gate, int ramp) {
    // A failed build must also leave no object behind, so a "G" from the step before would be
    // caught here.
    if (gate < 0) {
      EXPECT_NE(error.find("s.json"), std::string::npos) << what << ": " << error;
      EXPECT_EQ(engine->Find("G"), nullptr) << what;
      return false;
    }
    EXPECT_EQ(error, "") << what;
    // A plain failure and a return stand in for ASSERT_NE, which can't be used in a function that
    // returns a value. The false result also keeps callers from following a null probe.
    if (!ProbeAt("G") || !ProbeAt("Courses/Ramp")) {
      ADD_FAILURE() << what << ": not built";
      return false;
    }
    EXPECT_EQ(ProbeAt("G")->count, gate) << what;
    EXPECT_EQ(ProbeAt("Courses/Ramp")->count, ramp) << what;
    return true;
  }
  std::filesystem::path root;
  std::unique_ptr<Engine> engine;
};

TEST_F(SceneLoaderTest, BuildsTreeWithFieldsAndReferences) {
  // A refers to B and B/C, which come later in the text, so references can be resolved only after
  // the objects they name exist.
  std::string err = Load(R"({
    // comments are allowed
    "objects": [
      {"name": "A", "position": [1, 2, 3], "components": [
        {"type": "Probe", "count": 4, "speed": 0.5, "label": "hi", "offset": [1, 0, 0],
         "other": "B/C", "peer": "B/C", "list": ["A", "B"]}]},
      {"name": "B", "active": false, "children": [
        {"name": "C", "tag": "Obstacle", "components": [{"type": "Probe"}]}]}
    ]})");
  ASSERT_EQ(err, "");
  Probe* a = ProbeAt("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->count, 4);
  EXPECT_FLOAT_EQ(a->speed, 0.5f);
  EXPECT_EQ(a->label, "hi");
  // The same path text gives the object for a Ref<GameObject> and, on the next line, its component
  // for a Ref<Probe>: the type of the field decides.
  EXPECT_EQ(a->other.Get(), engine->Find("B/C"));
  EXPECT_EQ(a->peer.Get(), ProbeAt("B/C"));
  ASSERT_EQ(a->list.size(), 2u);
  EXPECT_EQ(a->list[1].Get(), engine->Find("B"));
  EXPECT_EQ(engine->Find("A")->transform()->position(), Vec3(1, 2, 3));
  // B is switched off in the file, yet paths through it still work: Find reaches B and its child
  // C.
  EXPECT_FALSE(engine->Find("B")->activeInHierarchy());
  EXPECT_EQ(engine->Find("B/C")->tag, "Obstacle");
}

TEST_F(SceneLoaderTest, SceneEventsCallOperationsAndBuiltIns) {
  // Three calls on one event: one without an argument, one with a number, and one to SetActive,
  // which is named under "GameObject" and not under a registered component. The targets stand
  // after A in the file.
  ASSERT_EQ(Load(R"({"objects": [
      {"name": "A", "components": [{"type": "Probe", "onPing": [
        {"target": "B", "component": "Probe", "operation": "Ping"},
        {"target": "B", "component": "Probe", "operation": "Add", "arg": 5},
        {"target": "C", "component": "GameObject", "operation": "SetActive", "arg": false}]}]},
      {"name": "B", "components": [{"type": "Probe"}]},
      {"name": "C"}]})"),
            "");
  // Loading only stores the calls; they run here. Probe B starts with pings 0 and count 0, so one
  // Ping and Add(5) give 1 and 5.
  ProbeAt("A")->onPing.Invoke();
  EXPECT_EQ(ProbeAt("B")->pings, 1);
  EXPECT_EQ(ProbeAt("B")->count, 5);
  EXPECT_FALSE(engine->Find("C")->activeSelf());
}

TEST_F(SceneLoaderTest, TemplatesWithOverridesAndRuntimeTemplates) {
  // An override without a path applies to the root of the instance, and one with "Flag" to that
  // child. G1 has no overrides and comes from the same template, so it shows what the template
  // itself holds.
  ASSERT_EQ(Load(R"({
    "templates": [{"name": "Gate", "components": [{"type": "Probe", "count": 1}],
                   "children": [{"name": "Flag", "components": [{"type": "Probe", "label": "red"}]}]}],
    "objects": [
      {"template": "Gate", "name": "G1", "position": [0, 0, 10]},
      {"template": "Gate", "name": "G2", "overrides": [
        {"type": "Probe", "fields": {"count": 7}},
        {"path": "Flag", "type": "Probe", "fields": {"label": "blue"}}]},
      {"name": "Spawner", "components": [{"type": "Probe", "other": {"template": "Gate"}}]}]})"),
            "");
  // Still 1 although G2 sets 7: an override changes its own instance and doesn't write back into
  // the template.
  EXPECT_EQ(ProbeAt("G1")->count, 1);
  EXPECT_EQ(ProbeAt("G2")->count, 7);
  EXPECT_EQ(ProbeAt("G1/Flag")->label, "red");
  EXPECT_EQ(ProbeAt("G2/Flag")->label, "blue");
  // A reference written as {"template": ...} yields the template object itself, ready for
  // Instantiate, where a plain path would yield an object in the scene.
  GameObject* proto = ProbeAt("Spawner")->other.Get();
  ASSERT_NE(proto, nullptr);
  EXPECT_EQ(engine->Find("Gate"), nullptr) << "a template is not a scene object";
  GameObject* copy = engine->Instantiate(proto, Vec3(0, 1, 0), Quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  // The template's own count, untouched by the 7 that G2 was given.
  EXPECT_EQ(copy->GetComponent<Probe>()->count, 1);
  EXPECT_TRUE(copy->activeInHierarchy());
}

TEST_F(SceneLoaderTest, IncludesPlaceAnotherFilesObjects) {
  // The file is written with its extension but included as "courses/c1": content names leave out
  // ".json" and start at the root folder.
  Write("courses/c1.json", R"({"objects": [{"name": "Ramp", "components": [{"type": "Probe", "count": 3}]}]})");
  ASSERT_EQ(Load(R"({"objects": [{"name": "Courses", "children": [{"include": "courses/c1"}]},
                                 {"name": "X", "components": [{"type": "Probe", "other": "Courses/Ramp"}]}]})"),
            "");
  // The included objects become children of the object that holds the include entry, so the path
  // is "Courses/Ramp" and the file adds no level of its own.
  EXPECT_EQ(ProbeAt("Courses/Ramp")->count, 3);
  // A reference in the outer file can reach an object that came from the included one.
  EXPECT_EQ(ProbeAt("X")->other.Get(), engine->Find("Courses/Ramp"));
}

// A field with a range refuses a value outside it at load, naming file, object, type and field;
// both ends are inside.
TEST_F(SceneLoaderTest, ANumberOutsideItsFieldsRangeIsRefusedAtLoad) {
  struct Case {
    const char* value;
    const char* error;  // "" when it loads
  };
  // The values are JSON text pasted into the scene, so the message can be checked to the letter. 0
  // and 1 test both ends of the range, 1.5 and -0.01 lie just outside it, and the path Top/Kid
  // shows that the whole object path is given.
  const Case cases[] = {{"0", ""},
                        {"1", ""},
                        {"0.25", ""},
                        {"1.5", "s.json: Top/Kid: Probe.share: 1.5 is out of range (0 to 1)"},
                        {"-0.01", "s.json: Top/Kid: Probe.share: -0.01 is out of range (0 to 1)"}};
  for (const Case& c : cases) {
    std::string error = Load(std::string(R"({"objects": [{"name": "Top", "children": [{"name": "Kid", "components": [)"
                                         R"({"type": "Probe", "share": )") +
                             c.value + "}]}]}]}");
    // An empty expected error marks a value that must load. Only then is there a probe to read, so
    // the two branches must stay apart.
    if (*c.error == 0) {
      EXPECT_EQ(error, "") << c.value;
      EXPECT_FLOAT_EQ(ProbeAt("Top/Kid")->share, std::stof(c.value));
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.value << ": " << error;
    }
  }
  // A script's set outside the range does not fit, and leaves the value as it was.
  ASSERT_EQ(Load(R"({"objects": [{"name": "P", "components": [{"type": "Probe"}]}]})"), "");
  // The same FieldInfo, with its range, is reached here through the registry, so the limit is
  // tested without the loader or any JSON.
  const FieldInfo* f = Registry::Get().TypeOf(*ProbeAt("P"))->Field("share");
  // 2 lies above the upper end of 1, so set must report false; 0.75 on the next line lies inside
  // and must be stored.
  EXPECT_FALSE(f->set(ProbeAt("P"), Value::Float(2)));
  EXPECT_TRUE(f->set(ProbeAt("P"), Value::Float(0.75)));
  EXPECT_FLOAT_EQ(ProbeAt("P")->share, 0.75f);
}

// Eight files nested one in the next load; a ninth is refused, naming the file that asks for it,
// the file asked for and the limit.
TEST_F(SceneLoaderTest, IncludesNestEightDeepAndNoDeeper) {
  // Writes d1 to dN, each including the next, with the last one holding Leaf, and then loads a
  // scene that includes d1. With 8 files, d8 holds Leaf; with 9, d8 is rewritten to include d9, so
  // d8 is the file that asks for one too many.
  auto chain = [&](int files) {
    for (int k = 1; k <= files; ++k) {
      std::string next =
          k < files ? R"({"include": "courses/d)" + std::to_string(k + 1) + R"("})" : R"({"name": "Leaf"})";
      Write("courses/d" + std::to_string(k) + ".json", R"({"objects": [)" + next + "]}");
    }
    return Load(R"({"objects": [{"name": "Top", "children": [{"include": "courses/d1"}]}]})");
  };
  ASSERT_EQ(chain(8), "");
  // Leaf sits directly under Top although it comes from the eighth file, since includes add no
  // levels to the path.
  EXPECT_NE(engine->Find("Top/Leaf"), nullptr);
  std::string error = chain(9);
  EXPECT_NE(error.find("d8.json: includes nested too deep: 'courses/d9' would be the 9th (at most 8)"),
            std::string::npos)
      << error;
  EXPECT_EQ(engine->Find("Top/Leaf"), nullptr);
}

// One loader builds the scene again and again (every restart). A file that changed in between is
// read as it is now, a broken one keeps failing by name until it is mended, and the objects of
// template instances and includes get their fields every time.
TEST_F(SceneLoaderTest, ReloadsFollowTheFilesAsTheyAreNow) {
  // Kept for all steps, unlike the loader inside Load: what it remembers from one build to the
  // next is what could go stale.
  SceneLoader loader(root);
  engine = std::make_unique<Engine>();
  engine->SetBuildList({{"S", "s.json"}});
  std::string error;
  engine->SetSceneBuilder([&](Engine& e, Scene& s, const SceneEntry& entry) {
    // Emptied before each build so that the failure of the broken step can't be taken for one of
    // the mended step.
    error.clear();
    loader.Build(e, s, entry.file, &error);
  });
  // `count` goes into the template and `label` into an override on its instance, so G shows both
  // only if the template is read again and the override applied again.
  auto scene = [](int count, const char* label) {
    return std::string(R"({"templates": [{"name": "Gate", "components": [{"type": "Probe", "count": )") +
           std::to_string(count) + R"(}]}],
      "objects": [{"template": "Gate", "name": "G", "overrides": [{"type": "Probe", "fields": {"label": ")" +
           label + R"("}}]}, {"name": "Courses", "children": [{"include": "courses/c1"}]}]})";
  };
  auto course = [](int count) {
    return R"({"objects": [{"name": "Ramp", "components": [{"type": "Probe", "count": )" + std::to_string(count) +
           "}]}]}";
  };
  struct Step {
    const char* what;
    std::string sceneText, courseText;
    int gate;  // -1: the load fails
    const char* label;
    int ramp;
  };
  // Each step is compared with the one before, so their order matters. Between good steps the
  // texts differ by a digit or a letter and keep their length, so noticing a change by file size
  // alone would fail here. The mended scene uses 5, a count not seen before, so an older read
  // can't pass for it.
  const Step steps[] = {
      {"first load", scene(1, "a"), course(3), 1, "a", 3},
      {"unchanged", scene(1, "a"), course(3), 1, "a", 3},
      {"scene changed", scene(2, "b"), course(3), 2, "b", 3},
      {"include changed", scene(2, "b"), course(4), 2, "b", 4},
      {"scene broken", "{\"objects\": [", course(4), -1, "", 0},
      {"scene mended", scene(5, "c"), course(4), 5, "c", 4},
  };
  for (const Step& st : steps) {
    // Both files are written in every step, even when their text is the same, so "unchanged" is
    // about content and not about an untouched file.
    Write("s.json", st.sceneText);
    Write("courses/c1.json", st.courseText);
    engine->StartScene(0);
    // The label is read only if the build succeeded; after a failed step there is no G to ask.
    if (ExpectGateAndRamp(st.what, error, st.gate, st.ramp)) {
      EXPECT_EQ(ProbeAt("G")->label, st.label) << st.what;
    }
  }
}

// A loading screen makes a scene's objects ahead; the build that follows finishes those same
// objects only while the scene file and what it includes read as they did.
TEST_F(SceneLoaderTest, ObjectsMadeAheadAreFinishedOnlyByABuildOfTheSameFiles) {
  SceneLoader loader(root);
  engine = std::make_unique<Engine>();
  // T exists only to be built between the making ahead and the build of S.
  engine->SetBuildList({{"S", "s.json"}, {"T", "t.json"}});
  std::string error;
  engine->SetSceneBuilder([&](Engine& e, Scene& s, const SceneEntry& entry) {
    error.clear();
    loader.Build(e, s, entry.file, &error);
  });
  auto scene = [](int count) {
    return R"({"objects": [{"name": "G", "components": [{"type": "Probe", "count": )" + std::to_string(count) +
           R"(, "other": "Courses/Ramp"}]}, {"name": "Courses", "children": [{"include": "courses/c1"}]}]})";
  };
  auto course = [](int count) {
    return R"({"objects": [{"name": "Ramp", "components": [{"type": "Probe", "count": )" + std::to_string(count) +
           "}]}]}";
  };
  Write("t.json", R"({"objects": [{"name": "Other"}]})");
  // madeByBuild tells finished objects from new ones. The scene has two probes, on G and on Ramp,
  // so a build that takes over the objects made ahead constructs 0 and one that starts afresh
  // constructs 2.
  struct Step {
    const char* what;
    std::string aheadScene, aheadCourse;  // the files when the objects are made ahead
    std::string scene, course;            // and when the build comes
    int buildOther;                       // 1: another scene is built in between
    int gate, ramp;                       // what the build shows (-1: it fails)
    int madeByBuild;                      // probes the build itself constructs
  };
  // A change in either file costs the objects made ahead, and so does building another scene in
  // between, even with both files unchanged. In the last row the scene no longer parses at the
  // build, so nothing is constructed and the objects made ahead must not appear in its place.
  const Step steps[] = {
      {"unchanged", scene(1), course(3), scene(1), course(3), 0, 1, 3, 0},
      {"scene changed", scene(1), course(3), scene(2), course(3), 0, 2, 3, 2},
      {"include changed", scene(2), course(3), scene(2), course(4), 0, 2, 4, 2},
      {"another scene between", scene(2), course(4), scene(2), course(4), 1, 2, 4, 2},
      {"broken ahead, mended", "{\"objects\": [", course(4), scene(5), course(4), 0, 5, 4, 2},
      {"broken at the build", scene(5), course(4), "{\"objects\": [", course(4), 0, -1, 0, 0},
  };
  for (const Step& st : steps) {
    Write("s.json", st.aheadScene);
    Write("courses/c1.json", st.aheadCourse);
    // Takes no error argument: a broken file at this point is not a failure of the test, and the
    // build that follows must do its work from the mended file.
    loader.BuildAhead(*engine, "s.json");
    Write("s.json", st.scene);
    Write("courses/c1.json", st.course);
    if (st.buildOther) engine->StartScene(1);
    // Taken after BuildAhead and after the other scene, so the difference counts only the probes
    // constructed by the StartScene below.
    const int before = Probe::made;
    engine->StartScene(0);
    EXPECT_EQ(Probe::made - before, st.madeByBuild) << st.what;
    if (ExpectGateAndRamp(st.what, error, st.gate, st.ramp)) {
      // Checked for taken-over and new objects alike: G must point at the Ramp that is in the
      // scene now, not at one from a discarded set.
      EXPECT_EQ(ProbeAt("G")->other.Get(), engine->Find("Courses/Ramp")) << st.what;
    }
  }
}

// A template named with its file is read from that file only when no scene loaded it yet: a
// later scene (a restart) doesn't read it at all, even if the file has gone.
TEST_F(SceneLoaderTest, TemplateHandlesReadTheirFileOnFirstUseOnly) {
  Write("courses/cars.json",
        R"({"assets": [], "templates": [{"name": "Car", "components": [{"type": "Probe", "count": 4}]},
                                                           {"name": "Van", "components": [{"type": "Probe", "count": 5}]}]})");
  SceneLoader loader(root);
  std::string error;
  engine = std::make_unique<Engine>();
  engine->SetBuildList({{"S", "s.json"}});
  // Both handles name the same file, and each must get its own template from it: count 4 for Car
  // and 5 for Van.
  Write("s.json", R"({"objects": [{"name": "Spawner", "components": [{"type": "Probe", "list": [
      {"template": "Car", "file": "courses/cars"}, {"template": "Van", "file": "courses/cars"}]}]}]})");
  engine->SetSceneBuilder(
      [&](Engine& e, Scene& s, const SceneEntry& entry) { loader.Build(e, s, entry.file, &error); });
  engine->StartScene(0);
  ASSERT_EQ(error, "");
  // A copy of the references, kept past the restart below, so that the templates can be compared
  // by address. This needs the templates to outlive the scene that first asked for them.
  std::vector<Ref<GameObject>> first = ProbeAt("Spawner")->list;
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].Get()->GetComponent<Probe>()->count, 4);
  EXPECT_EQ(first[1].Get()->GetComponent<Probe>()->count, 5);
  EXPECT_EQ(engine->Find("Car"), nullptr) << "a template is not a scene object";

  // With the file gone, a second read could only fail, so a restart without an error shows that
  // the loader used what it had.
  std::filesystem::remove(root / "courses/cars.json");
  engine->StartScene(0);
  ASSERT_EQ(error, "");
  ASSERT_EQ(ProbeAt("Spawner")->list.size(), 2u);
  EXPECT_EQ(ProbeAt("Spawner")->list[0].Get(), first[0].Get()) << "the same template, not read again";
  EXPECT_EQ(ProbeAt("Spawner")->list[1].Get(), first[1].Get());
}

TEST_F(SceneLoaderTest, BrokenTemplateHandlesNameTheFileAndTheField) {
  Write("courses/cars.json", R"({"templates": [{"name": "Car"}]})");
  Write("courses/lot.json", R"({"templates": [{"name": "Car"}], "objects": [{"name": "Parked"}]})");
  Write("courses/torn.json", R"({"templates": [{"name": "Car")");
  struct Case {
    const char* handle;
    std::vector<const char*> mentions;
  };
  // In order: no such file, no such template in it, a file cut off in the middle, a file that also
  // holds objects, a name that leads out of the content folder, a file name that is a number, and
  // a misspelt key. The last is refused by name, since ignoring it would hide the mistake.
  const Case cases[] = {
      {R"({"template": "Car", "file": "courses/none"})", {"Probe.other", "courses/none"}},
      {R"({"template": "Bus", "file": "courses/cars"})", {"Probe.other", "Bus"}},
      {R"({"template": "Car", "file": "courses/torn"})", {"Probe.other", "torn.json", "JSON"}},
      {R"({"template": "Car", "file": "courses/lot"})", {"Probe.other", "lot.json", "not objects"}},
      {R"({"template": "Car", "file": "../../etc/passwd"})", {"Probe.other", "not a content name"}},
      {R"({"template": "Car", "file": 3})", {"Probe.other"}},
      {R"({"template": "Car", "flie": "courses/cars"})", {"Probe.other", "flie"}},
  };
  for (const Case& c : cases) {
    std::string err = Load(std::string(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": )") +
                           c.handle + "}]}]}");
    // Each fragment must appear somewhere in the message; wording and order stay free to change.
    for (const char* m : c.mentions)
      EXPECT_NE(err.find(m), std::string::npos) << "error '" << err << "' should mention " << m;
    // One bad field refuses the whole scene: even A, whose own entry is well formed, must not stay
    // behind.
    EXPECT_TRUE(engine->ActiveScene()->roots().empty()) << c.handle;
  }
}

// A part of a scene built on demand from its own file: one template per file, its paths found
// inside it, its assets registered, built once for the run.
TEST_F(SceneLoaderTest, AFileBuiltOnDemandIsOneTemplateBuiltOnce) {
  Write("courses/c1.json", R"({"assets": [{"kind": "Probe", "name": "unused"}]})");  // not a kind: refused below
  Write("courses/c2.json", R"({"objects": [{"name": "Course02", "active": false,
      "components": [{"type": "Probe", "count": 2, "other": "Track/Ramp"}],
      "children": [{"name": "Track", "children": [{"name": "Ramp", "components": [{"type": "Probe", "other": ""}]}]}]}]})");
  Write("courses/two.json", R"({"objects": [{"name": "A"}, {"name": "B"}]})");
  // "Elsewhere" does exist in the loaded scene but not in this file, so its refusal below shows
  // that a template's paths are searched inside the template alone.
  Write("courses/out.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": "Elsewhere"}]}]})");
  ASSERT_EQ(Load(R"({"objects": [{"name": "Elsewhere"}]})"), "");
  SceneLoader loader(root);
  std::string error;
  GameObject* proto = loader.BuildTemplate(*engine, "courses/c2", &error);
  ASSERT_NE(proto, nullptr) << error;
  EXPECT_EQ(proto->GetName(), "Course02");
  EXPECT_FALSE(proto->activeSelf());
  EXPECT_EQ(proto->GetComponent<Probe>()->count, 2);
  EXPECT_EQ(proto->GetComponent<Probe>()->other.Get(), proto->FindChild("Track/Ramp"));
  EXPECT_EQ(proto->FindChild("Track/Ramp")->GetComponent<Probe>()->other.Get(), proto);
  EXPECT_EQ(engine->Find("Course02"), nullptr) << "a template is not a scene object";
  // A second request gives the same object back, not an equal one.
  EXPECT_EQ(loader.BuildTemplate(*engine, "courses/c2", &error), proto);

  // The engine hands the request to the loader it was given; a copy lands in the scene intact.
  EXPECT_EQ(engine->LoadTemplate("courses/c2", &error), nullptr);
  EXPECT_NE(error.find("courses/c2"), std::string::npos) << error;
  // Until this call the engine has no way to build a template, which is why the request above
  // returns null with an error naming the file.
  engine->SetTemplateLoader(loader.MakeTemplateLoader());
  EXPECT_EQ(engine->LoadTemplate("courses/c2", &error), proto);
  GameObject* copy = engine->Instantiate(proto, Vec3(0), Quat(1, 0, 0, 0));
  // The copy's reference must lead to its own Ramp. If it still led to the template's, a change
  // made through the copy would reach the template.
  EXPECT_EQ(copy->GetComponent<Probe>()->other.Get(), copy->FindChild("Track/Ramp"));

  struct Case {
    const char* file;
    std::vector<const char*> mentions;
  };
  // The names have no extension while the messages do, because they name the file that was looked
  // for. "two" must also state how many objects were found, and "c1" which entry of `assets` is
  // wrong.
  const Case cases[] = {
      {"courses/none", {"none.json", "no such file"}},
      {"courses/two", {"two.json", "exactly one object", "2"}},
      {"courses/out", {"out.json", "Probe.other", "Elsewhere"}},
      {"courses/c1", {"c1.json", "assets[0]", "Probe"}},
      {"../secret", {"not a content name"}},
  };
  for (const Case& c : cases) {
    error.clear();
    EXPECT_EQ(loader.BuildTemplate(*engine, c.file, &error), nullptr) << c.file;
    for (const char* m : c.mentions)
      EXPECT_NE(error.find(m), std::string::npos) << "error '" << error << "' should mention " << m;
  }
}

// Messages about an object at run time (a vehicle whose parameters are refused) can name the
// file it came from, through includes, templates and copies.
TEST_F(SceneLoaderTest, ObjectsKnowTheFileTheyWereReadFrom) {
  // Brings in a plain object and, through Spawner's field, a template, so both ways of coming from
  // this file are covered by one include.
  Write("courses/car.json", R"({"templates": [{"name": "Car", "children": [{"name": "Body"}]}],
                                "objects": [{"name": "Parked"}, {"name": "Spawner", "components": [
                                  {"type": "Probe", "other": {"template": "Car"}}]}]})");
  ASSERT_EQ(Load(R"({"objects": [{"name": "Here"}, {"include": "courses/car"}]})"), "");
  // SourceFile gives the full path with its extension, not the content name used in the include.
  const std::string scene = (root / "s.json").string(), car = (root / "courses/car.json").string();
  EXPECT_EQ(engine->Find("Here")->SourceFile(), scene);
  EXPECT_EQ(engine->Find("Parked")->SourceFile(), car);
  GameObject* copy = engine->Instantiate(ProbeAt("Spawner")->other.Get(), Vec3(0), Quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  // A copy made at run time keeps the file of its template, and so does its child on the next
  // line.
  EXPECT_EQ(copy->SourceFile(), car);
  EXPECT_EQ(copy->Child("Body")->SourceFile(), car);
  // Made in code, so there is no file to name.
  EXPECT_EQ(engine->CreateObject("Made")->SourceFile(), "");
}

// Each broken file gives an error naming the file, the object path and the field, and no scene.
TEST_F(SceneLoaderTest, BrokenFilesNameWhatIsWrong) {
  struct Case {
    const char* text;
    std::vector<const char*> mentions;
  };
  // Each row has one mistake, and the fragments are what a reader needs to find it: the path for a
  // nested object ("A/B"), type and field ("Probe.count"), or the unknown word itself. 99999999999
  // is a whole number but too large for an int, so it must be refused and not cut short. Keys such
  // as "cuont" and "objcts" are misspelt on purpose: an unknown key is an error, not something to
  // skip.
  const Case cases[] = {
      {R"({"objects": [)", {"s.json", "JSON"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", {"s.json", "A", "Nope"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "cuont": 1}]}]})", {"A", "cuont"}},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "count": "x"}]}]}]})",
       {"A/B", "Probe.count", "whole number"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": "Missing/Path"}]}]})",
       {"Probe.other", "Missing/Path"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "offset": [1, 2]}]}]})", {"Probe.offset"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 99999999999}]}]})",
       {"Probe.count", "range"}},
      {R"({"objects": [{"include": "../../etc/passwd"}]})", {"not a content name"}},
      {R"({"objects": [{"include": "courses/none"}]})", {"courses/none"}},
      {R"({"objects": [{"template": "Ghost"}]})", {"Ghost"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onPing": [{"target": "A", "component": "Probe", "operation": "Fly"}]}]}]})",
       {"Probe.onPing", "Fly"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onPing": [{"target": "A", "component": "Probe", "operation": "Add"}]}]}]})",
       {"needs an 'arg'"}},
      {R"({"objects": [{"name": "A", "position": [0, "up", 0]}]})", {"A", "transform"}},
      {R"({"objcts": []})", {"objcts"}},
  };
  for (const Case& c : cases) {
    std::string err = Load(c.text);
    for (const char* m : c.mentions)
      EXPECT_NE(err.find(m), std::string::npos) << "error '" << err << "' should mention " << m;
    EXPECT_TRUE(engine->ActiveScene()->roots().empty()) << c.text;
  }
}

// A mistake inside an included file is that file's: its name and the key, never "not valid JSON"
// against the scene that includes it.
TEST_F(SceneLoaderTest, WrongTypesInAnIncludedFileNameThatFileAndTheKey) {
  struct Case {
    const char* include;
    std::vector<const char*> mentions;
  };
  // The wrong type sits in an object, in a child, in an override, and in a template that an
  // override is applied to. In the template rows the message must also name T, so the mistake can
  // be found from the instance.
  const Case cases[] = {
      {R"({"objects": [{"name": 7}]})", {"c1.json", "\"name\" must be a string"}},
      {R"({"objects": [{"name": "Ramp", "children": [{"name": ["x"]}]}]})",
       {"c1.json", "Ramp", "\"name\" must be a string"}},
      {R"({"templates": [{"name": "T", "children": [{"name": "K", "components": [{"type": "Probe"}]}]}],
          "objects": [{"template": "T", "overrides": [{"path": 5, "type": "Probe", "fields": {}}]}]})",
       {"c1.json", "T", "\"path\" must be a string"}},
      {R"({"templates": [{"name": "T", "children": [{"name": 4}]}],
          "objects": [{"template": "T", "overrides": [{"path": "K", "type": "Probe", "fields": {}}]}]})",
       {"c1.json", "T", "\"name\" must be a string"}},
      {R"({"templates": [{"name": "T", "components": [{"type": 1}]}],
          "objects": [{"template": "T", "overrides": [{"type": "Probe", "fields": {}}]}]})",
       {"c1.json", "T", "\"type\" must be a string"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.include);
    Write("courses/c1.json", c.include);
    std::string err = Load(R"({"objects": [{"name": "Courses", "children": [{"include": "courses/c1"}]}]})");
    for (const char* m : c.mentions)
      EXPECT_NE(err.find(m), std::string::npos) << "error '" << err << "' should mention " << m;
    // The text is valid JSON with a wrong type in it, so calling it invalid would send the reader
    // after a syntax error.
    EXPECT_EQ(err.find("not valid JSON"), std::string::npos) << err;
    // The including scene has no mistake, so its name must not appear. "c1.json" doesn't contain
    // "s.json", so this check can't fail by accident.
    EXPECT_EQ(err.find("s.json"), std::string::npos) << err;
  }
}

// A scene with nothing in it would leave the game on a blank screen for good.
TEST_F(SceneLoaderTest, SceneWithoutObjectsIsRefusedNamingTheFile) {
  // No `objects` key, an empty list, and other keys without objects all count as a scene with
  // nothing in it.
  for (const char* text : {"{}", R"({"objects": []})", R"({"comment": "todo", "assets": []})"}) {
    SCOPED_TRACE(text);
    std::string err = Load(text);
    EXPECT_NE(err.find("s.json"), std::string::npos) << err;
    EXPECT_NE(err.find("no objects"), std::string::npos) << err;
  }
  // An included file may be empty: a course with nothing yet is still a scene with its parent.
  Write("courses/c1.json", "{}");
  EXPECT_EQ(Load(R"({"objects": [{"name": "Courses", "children": [{"include": "courses/c1"}]}]})"), "");
}

TEST_F(SceneLoaderTest, TemplateNestingItselfIsRefused) {
  // Each T holds another T, so building one would never end; the depth limit has to stop it.
  std::string err =
      Load(R"({"templates": [{"name": "T", "children": [{"template": "T"}]}], "objects": [{"template": "T"}]})");
  EXPECT_NE(err.find("too deep"), std::string::npos) << err;
}

TEST_F(SceneLoaderTest, IncludeLoopIsRefused) {
  // The file includes itself, the shortest possible loop. A loop through two files is tested
  // further down, where the message must list the files.
  Write("courses/loop.json", R"({"objects": [{"include": "courses/loop"}]})");
  std::string err = Load(R"({"objects": [{"include": "courses/loop"}]})");
  EXPECT_NE(err.find("too deep"), std::string::npos) << err;
}

// Damage that used to exhaust the stack or memory, or to read as something else: each is refused
// with the file and what is wrong, and nothing is built.
TEST_F(SceneLoaderTest, RunawayFilesAreRefusedNamingTheFile) {
  // Each of the 200 rounds wraps the object in one more object and one more array, so the text
  // nests about 400 levels, well past the limit of 128.
  std::string deepChildren = R"({"name": "A"})";
  for (int i = 0; i < 200; ++i) deepChildren = R"({"name": "A", "children": [)" + deepChildren + "]}";
  // T6 is a single object and T5 down to T0 each hold ten of the next, so one T0 would come to
  // over a million objects (10 to the power 6 at the lowest level alone) from a short text. The
  // limit must therefore count what is built, not what is written.
  std::string fanTemplates = R"({"name": "T6"})";
  for (int k = 5; k >= 0; --k) {
    std::string kids;
    for (int i = 0; i < 10; ++i)
      kids += std::string(i ? "," : "") + R"({"template": "T)" + std::to_string(k + 1) + R"(", "name": "c)" +
              std::to_string(i) + R"("})";
    fanTemplates += R"(, {"name": "T)" + std::to_string(k) + R"(", "children": [)" + kids + "]}";
  }
  // T0 refers to T1 through a field, T1 to T2, and so on to T500. No template is a child of
  // another here, so the depth of references needs a limit of its own, 64.
  std::string chain;
  for (int k = 0; k < 500; ++k)
    chain += R"({"name": "T)" + std::to_string(k) + R"(", "components": [{"type": "Probe", "other": {"template": "T)" +
             std::to_string(k + 1) + R"("}}]},)";
  chain += R"({"name": "T500"})";
  // The same fan-out with includes: fan0 to fan5 each include the next file ten times and fan6
  // holds three objects, so fan0 stands for 3,000,000. The chain is seven files long, within the
  // eight allowed, so the object limit is met and not the depth limit.
  for (int k = 5; k >= 0; --k) {
    std::string body;
    for (int i = 0; i < 10; ++i)
      body += std::string(i ? "," : "") + R"({"include": "courses/fan)" + std::to_string(k + 1) + R"("})";
    Write("courses/fan" + std::to_string(k) + ".json", R"({"objects": [)" + body + "]}");
  }
  Write("courses/fan6.json", R"({"objects": [{"name": "X"}, {"name": "Y"}, {"name": "Z"}]})");
  Write("courses/ping.json", R"({"objects": [{"include": "courses/pong"}]})");
  Write("courses/pong.json", R"({"objects": [{"include": "courses/ping"}]})");
  Write("courses/deep.json", R"({"objects": [)" + deepChildren + "]}");
  // A folder whose name ends in ".json": the path exists, so a check for existence alone would let
  // it through.
  std::filesystem::create_directories(root / "courses/dir.json");
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> mentions;
  };
  // 1e400 is well-formed as a number but larger than a double can hold, so it must be refused and
  // not read as infinity. The brackets go 100000 deep, enough to overflow the stack of a parser
  // that recurses once per level without a limit.
  const Case cases[] = {
      {"deep brackets",
       R"({"objects": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
       {"s.json", "nested more than 128 levels"}},
      {"deep children", R"({"objects": [)" + deepChildren + "]}", {"s.json", "nested more than 128 levels"}},
      {"deep included file",
       R"({"objects": [{"include": "courses/deep"}]})",
       {"courses/deep.json", "nested more than"}},
      {"include loop",
       R"({"objects": [{"include": "courses/ping"}]})",
       {"courses/pong.json", "include loop (courses/ping -> courses/pong -> courses/ping)"}},
      {"include fan-out", R"({"objects": [{"include": "courses/fan0"}]})", {"courses/fan", "more than 200000 objects"}},
      {"template fan-out",
       R"({"templates": [)" + fanTemplates + R"(], "objects": [{"template": "T0"}]})",
       {"s.json", "T0/c", "more than 200000 objects"}},
      {"template chain",
       R"({"templates": [)" + chain +
           R"(], "objects": [{"name": "A", "components": [{"type": "Probe", "other": {"template": "T0"}}]}]})",
       {"Probe.other", "more than 64 deep"}},
      {"include is a folder", R"({"objects": [{"include": "courses/dir"}]})", {"courses/dir", "not a regular file"}},
      {"number too big",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": 1e400}]}]})",
       {"s.json", "not valid JSON", "1e400"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string err = Load(c.text);
    for (const std::string& m : c.mentions)
      EXPECT_NE(err.find(m), std::string::npos) << "error '" << err.substr(0, 300) << "' should mention " << m;
    EXPECT_TRUE(engine->ActiveScene()->roots().empty());
  }
}

TEST_F(SceneLoaderTest, SceneFileThatIsAFolderSaysSo) {
  std::filesystem::create_directories(root / "d.json");
  // Build is called directly, without StartScene, so its return value can be checked along with
  // the error text.
  SceneLoader loader(root);
  Engine e;
  Scene scene("D", 0);
  std::string error;
  EXPECT_FALSE(loader.Build(e, scene, "d.json", &error));
  EXPECT_NE(error.find("d.json: cannot read the scene file (not a regular file)"), std::string::npos) << error;
}

}  // namespace
}  // namespace sky
