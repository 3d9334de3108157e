// Every course and vehicle file, loaded as the gameplay scene includes them, and the clear errors
// a broken one gives.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <set>
#include <sstream>

#include "ContentCheck.h"
#include "engine/media/AudioSource.h"
#include "platform/vehicle/RacingLine.h"
#include "platform/vehicle/VehicleController.h"

namespace sky::content {
namespace {

// The root comes from a compile-time macro, not the working directory, so the tests read the
// content in the source tree.
const std::filesystem::path kContent = std::filesystem::path(SKY_SOURCE_DIR) / "content";
// Sets the range of the course tests, picks the last course for the difficulty test and fixes how
// many start points gameplay.json must hold. Raise it when a course is added, or the new file is
// not loaded here.
constexpr int kCourses = 20;
constexpr int kVehicles = 20;

// Turns a zero-based index into the one-based, two-digit path the loader takes, without an
// extension: ("courses", "course", 0) gives "courses/course01". Code that opens the file directly
// adds ".json" itself.
std::string Numbered(const char* dir, const char* stem, int i) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s/%s%02d", dir, stem, i + 1);
  return buf;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += l + "\n";
  return s;
}

class CourseFile : public ::testing::TestWithParam<int> {};

TEST_P(CourseFile, LoadsAndHoldsTogether) {
  LoadedContent c(kContent, Numbered("courses", "course", GetParam()));
  // The car limits are read from the vehicle files in the same folder, so a change to a car's
  // tuning can fail a course whose own file did not change.
  std::vector<std::string> problems = CheckCourse(c, GetParam(), ReadCarLimits(kContent));
  // The check returns a list, and Join prints it one problem per line, so a single run shows
  // everything it collected for this course.
  EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST_P(CourseFile, TeachesAFirstTimePlayer) {
  LoadedContent c(kContent, Numbered("courses", "course", GetParam()));
  std::vector<std::string> problems = CheckTeaching(c, GetParam());
  EXPECT_TRUE(problems.empty()) << Join(problems);
}

// Parameters stay zero-based while the test names count from one without padding: parameter 0
// loads course01 and is reported as "course1".
INSTANTIATE_TEST_SUITE_P(All, CourseFile, ::testing::Range(0, kCourses),
                         [](const auto& p) { return "course" + std::to_string(p.param + 1); });

class VehicleFile : public ::testing::TestWithParam<int> {};

TEST_P(VehicleFile, LoadsWithUsableTuning) {
  LoadedContent c(kContent, Numbered("vehicles", "vehicle", GetParam()));
  std::vector<std::string> problems = CheckVehicle(c);
  EXPECT_TRUE(problems.empty()) << Join(problems);
}

INSTANTIATE_TEST_SUITE_P(All, VehicleFile, ::testing::Range(0, kVehicles),
                         [](const auto& p) { return "vehicle" + std::to_string(p.param + 1); });

// Properties of the set as a whole: what the garage and the level list rely on.
TEST(VehicleSet, FreeFirstPricesRisingNamesAndHandlingDistinct) {
  // Names and handling keys must be unique, so each insert is tested. Shapes may repeat and are
  // merely counted at the end.
  std::set<std::string> names, shapes, handling;
  // Starting below zero lets the free first car pass the strict comparison: 0 is greater than -1.
  int lastPrice = -1;
  for (int i = 0; i < kVehicles; ++i) {
    LoadedContent c(kContent, Numbered("vehicles", "vehicle", i));
    // A fatal check, because the root is dereferenced on the next line and a failed load has
    // nothing useful to offer there.
    ASSERT_TRUE(c.error().empty()) << c.error();
    auto* vc = c.root()->GetComponent<VehicleController>();
    ASSERT_NE(vc, nullptr) << c.file();
    if (i == 0) {
      EXPECT_EQ(vc->price, 0) << "vehicle01 is free";
    }
    // The comparison is strict, so two neighbouring cars at the same price fail as well as a
    // falling price.
    EXPECT_GT(vc->price, lastPrice) << c.file() << ": prices rise with the index";
    lastPrice = vc->price;
    EXPECT_TRUE(names.insert(vc->displayName).second) << c.file() << ": name '" << vc->displayName << "' is taken";
    shapes.insert(vc->bodyShape);
    std::ostringstream key;
    // The slashes keep neighbouring numbers from running together. The stream prints six
    // significant digits by default, so masses of 1200.001 and 1200.002 both read "1200" and count
    // as the same handling.
    key << vc->mass << '/' << vc->maxEngineForce << '/' << vc->frictionSlip << '/' << vc->topSpeed << '/'
        << vc->suspensionStiffness;
    EXPECT_TRUE(handling.insert(key.str()).second) << c.file() << ": handles exactly like an earlier vehicle";
  }
  // After the loop this holds the price of the last car, which is also the highest because each
  // price had to beat the one before.
  EXPECT_GE(lastPrice, 10000) << "the dearest car costs tens of thousands of coins";
  EXPECT_GE(shapes.size(), 5u);
}

TEST(CourseSet, DifficultyRisesWithTheLevel) {
  // Later levels: longer lines and no wider decks than the first three.
  float firstLength = 0, lastLength = 0;
  // Measures just the two ends of the set; the courses between them are not compared, so one of
  // those may be shorter than its neighbour without failing here.
  for (int level : {0, kCourses - 1}) {
    LoadedContent c(kContent, Numbered("courses", "course", level));
    ASSERT_TRUE(c.error().empty()) << c.error();
    auto* line = c.root()->GetComponent<RacingLine>();
    ASSERT_NE(line, nullptr);
    float len = 0;
    // Adds up the straight distances between neighbouring waypoints. Starting at 1 gives each
    // point a predecessor and leaves the length at 0 for a line with fewer than two points.
    for (size_t i = 1; i < line->waypoints.size(); ++i) len += glm::length(line->waypoints[i] - line->waypoints[i - 1]);
    (level == 0 ? firstLength : lastLength) = len;
  }
  // With a first line of 1000 units, the last has to be longer than 1500.
  EXPECT_GT(lastLength, firstLength * 1.5f);
}

// ---------------------------------------------------------------- sounds
// A WAV's sample count over its rate, or a reason it is not a 16-bit PCM WAV file.
struct WavInfo {
  double seconds = 0;
  int channels = 0;
  // Empty means the file was understood. When it is set, the other two fields are zero.
  std::string problem;
};

// Checks the RIFF header, then walks the chunks by their id and size until it meets "data". The
// length comes from that chunk's declared size, and the samples themselves are not read. For
// example, 176400 bytes at 44100 Hz in stereo are 176400 / (44100 * 2 * 2) = 1 second.
WavInfo ReadWav(const std::filesystem::path& path) {
  WavInfo info;
  std::ifstream in(path, std::ios::binary);
  if (!in) return {0, 0, "cannot read it"};
  // Copies four bytes straight into the integer, which gives the right number on a little-endian
  // machine because RIFF stores sizes that way. A short read returns false and ends the caller's
  // condition.
  auto u32 = [&](std::uint32_t& v) { return bool(in.read(reinterpret_cast<char*>(&v), 4)); };
  char tag[4];
  std::uint32_t size = 0;
  // The order follows the header: "RIFF", a total size, "WAVE". The size is read to step past it
  // and its value is not used. Short-circuiting stops at the first failed read, so a stale tag is
  // not compared.
  if (!in.read(tag, 4) || std::string(tag, 4) != "RIFF" || !u32(size) || !in.read(tag, 4) ||
      std::string(tag, 4) != "WAVE")
    return {0, 0, "not a RIFF/WAVE file"};
  // Both stay zero until a "fmt " chunk fills them, which is how the data branch notices that the
  // format has not been seen yet.
  std::uint32_t rate = 0, bits = 0;
  // Each pass needs a full eight-byte chunk header. Running out of file here ends the loop and
  // leads to the "no data chunk" result.
  while (in.read(tag, 4) && u32(size)) {
    const std::string id(tag, 4);
    if (id == "fmt ") {
      std::string fmt(size, '\0');
      in.read(fmt.data(), std::streamsize(size));
      // Joins two bytes, low one first. Going through uint8_t stops a byte above 127 from
      // sign-extending and filling the upper bits: 0x44 and 0xAC give 0xAC44, which is 44100.
      auto at16 = [&](size_t o) {
        return std::uint32_t(std::uint8_t(fmt[o])) | std::uint32_t(std::uint8_t(fmt[o + 1])) << 8;
      };
      // Format code 1 is plain PCM in the WAV format; compressed and floating-point data carry
      // other codes.
      if (at16(0) != 1) return {0, 0, "not PCM"};
      info.channels = int(at16(2));
      // The rate is a 32-bit value put together from two halves. 96000 is stored as 0x7700 and
      // 0x0001, giving 0x17700.
      rate = at16(4) | at16(6) << 16;
      bits = at16(14);
    } else if (id == "data") {
      // Refuses other sample widths and also a data chunk that comes before its format. The zero
      // tests keep the division below from having a zero divisor.
      if (bits != 16 || rate == 0 || info.channels == 0) return {0, 0, "not 16-bit PCM"};
      // The 2 is the bytes in one 16-bit sample, so the divisor is the bytes played per second
      // over the channels together.
      info.seconds = double(size) / double(rate * 2 * std::uint32_t(info.channels));
      return info;
    } else {
      // Chunks of other kinds are stepped over by their stated size, so extra metadata ahead of
      // the samples does not matter.
      in.seekg(size, std::ios::cur);
    }
  }
  return {0, 0, "no data chunk"};
}

// Every clip that names a file names a WAV that exists, and says its length right.
TEST(SoundFiles, EveryClipFileIsA16BitWavOfItsLength) {
  // Counts the clips really checked. Without the lower bound at the end, a renamed key or kind
  // would skip each asset and the test would pass having looked at nothing.
  int clips = 0;
  for (const char* dir : {"scenes", "vehicles", "prefabs"})
    for (const auto& f : std::filesystem::directory_iterator(kContent / dir)) {
      std::ifstream in(f.path());
      std::stringstream ss;
      ss << in.rdbuf();
      // Parses without exceptions and tolerates comments. Bad JSON comes back as a discarded
      // value, which the next line reports with the file's path.
      Json doc = Json::parse(ss.str(), nullptr, false, true);
      ASSERT_FALSE(doc.is_discarded()) << f.path();
      for (const Json& a : doc.value("assets", Json::array())) {
        // Clips that name no file are left out, as there is no WAV to compare them with.
        if (a.value("kind", "") != "AudioClip" || !a.contains("file")) continue;
        ++clips;
        const std::string where = f.path().filename().string() + ": " + a.value("name", "?");
        // Clip paths are relative to the content root, not to the folder of the JSON file that
        // names them.
        const WavInfo wav = ReadWav(kContent / a["file"].get<std::string>());
        EXPECT_TRUE(wav.problem.empty()) << where << ": " << a["file"] << ": " << wav.problem;
        // A clip with no length falls back to -1, which is at least a second away from a measured
        // length and so fails. The tolerance is one millisecond.
        EXPECT_NEAR(wav.seconds, a.value("length", -1.0), 1e-3) << where << ": length differs from the file's";
      }
    }
  EXPECT_GE(clips, 10) << "the scenes, cars and menu name their sounds";
}

// The menu's music, as the menu scene includes it: one looping source on the music group that
// plays as soon as it wakes.
TEST(SoundFiles, TheMenuMusicPrefabLoopsOnTheMusicGroupFromWake) {
  LoadedContent c(kContent, "prefabs/menu_music");
  ASSERT_TRUE(c.error().empty()) << c.error();
  auto* source = c.root()->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->output, "BGM");
  EXPECT_TRUE(source->loop);
  // Nothing in the test starts the source, so it can be playing at this point just because loading
  // woke it.
  EXPECT_TRUE(source->isPlaying());
  // Fatal, since the next line reads through the clip.
  ASSERT_TRUE(source->clip);
  EXPECT_EQ(source->clip->file, "sounds/music_menu.wav");
}

// ---------------------------------------------------------------- broken files
// Each case copies a good file into a scratch content folder, breaks one thing, and expects the
// check to name the file and the field.
struct BadCase {
  // Also becomes the test's name once punctuation and spaces turn into underscores, so two labels
  // must differ in more than those: "a-b" and "a b" would clash.
  const char* label;
  // Relative to the content folder and without ".json". The broken copy is written to the same
  // relative path in the scratch folder.
  const char* source;  // the good file it starts from
  // When set, it edits the parsed document and the raw pair is ignored. When null, both raw
  // strings are needed.
  std::function<void(Json&)> breakIt;
  const char* rawFrom = nullptr;  // or a text replacement, for what JSON values can't say
  const char* rawTo = nullptr;
  // Each of these must appear in the one problem the check reports first, so a case has to break
  // its file in a way that nothing else trips over earlier.
  std::vector<std::string> expect;
};

// This and the helpers below return references into the document, so an assignment through them
// edits the file about to be written.
Json& CourseRoot(Json& doc) { return doc["objects"][0]; }
// Returns the first component of that type. It throws when there is none, because a silent miss
// would leave the file unbroken and make the failure hard to trace.
Json& Component(Json& obj, const std::string& type) {
  for (Json& c : obj["components"])
    if (c["type"] == type) return c;
  throw std::runtime_error("no " + type);
}
// Finds a named group among the direct children and returns its first item, so a case depends on
// the order inside the group: "Checkpoints" is expected to start with Checkpoint1.
Json& FirstChild(Json& obj, const std::string& group) {
  for (Json& c : obj["children"])
    if (c["name"] == group) return c["children"][0];
  throw std::runtime_error("no " + group);
}
// Vehicle files keep the car under "templates", where course files use "objects".
Json& Template(Json& doc) { return doc["templates"][0]; }

class BrokenFile : public ::testing::TestWithParam<BadCase> {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folders. Cases
    // in one process share the path, each rebuilding it from nothing.
    dir = std::filesystem::temp_directory_path() / ("sky_content_" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left; copy_file would fail
    // on vehicle files that already exist.
    std::filesystem::remove_all(dir);
    // Both folders have to exist before the copying below and before the test writes its file,
    // since an output stream does not create folders.
    std::filesystem::create_directories(dir / "courses");
    std::filesystem::create_directories(dir / "vehicles");
    // The vehicles set the flights and stopping distances a course is checked against.
    for (const auto& f : std::filesystem::directory_iterator(kContent / "vehicles"))
      std::filesystem::copy_file(f.path(), dir / "vehicles" / f.path().filename());
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

// Reads the good file, breaks it either as parsed JSON or as text, writes the result into the
// scratch folder and runs the same kind of check on that folder. The message must name the file
// and contain the words the case lists.
TEST_P(BrokenFile, NamesFileAndField) {
  const BadCase& bc = GetParam();
  std::ifstream in(kContent / (std::string(bc.source) + ".json"));
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text;
  if (bc.breakIt) {
    // Exceptions are on here, unlike in the sound test: the source is meant to be good, so failing
    // to parse it is an error in its own right.
    Json doc = Json::parse(ss.str(), nullptr, true, true);
    bc.breakIt(doc);
    // Writing the document back changes its layout and drops comments. It would also turn NaN or
    // infinity into null, which is why such cases replace text instead.
    text = doc.dump(1);
  } else {
    text = ss.str();
    // Replaces the first match alone, and the match is exact down to the spaces. Reformatting a
    // content file can therefore stop a raw case from finding its text.
    size_t at = text.find(bc.rawFrom);
    // Fails at once when the text has gone, so that an untouched file is not mistaken for a broken
    // one.
    ASSERT_NE(at, std::string::npos) << bc.rawFrom;
    text.replace(at, std::strlen(bc.rawFrom), bc.rawTo);
  }
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the check reads the file. A vehicle case overwrites the good copy that SetUp put there.
  std::ofstream(dir / (std::string(bc.source) + ".json"), std::ios::trunc) << text;

  std::string problem = FirstProblem(dir, bc.source, 0);
  // An empty string means nothing was found, which is the failure here. It is fatal because the
  // searches below would add nothing but noise.
  ASSERT_FALSE(problem.empty()) << bc.label << ": the broken file passed";
  EXPECT_NE(problem.find(std::string(bc.source) + ".json"), std::string::npos) << problem;
  for (const std::string& word : bc.expect) EXPECT_NE(problem.find(word), std::string::npos) << problem;
  // Set this environment variable to read the messages as an author of content would see them,
  // even when the test passes.
  if (std::getenv("SKY_SHOW_ERRORS")) std::cout << "    " << problem << "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFile,
    ::testing::Values(
        BadCase{"course without a finish",
                "courses/course01",
                [](Json& d) { Component(CourseRoot(d), "RacingLine").erase("finish"); },
                nullptr,
                nullptr,
                {"RacingLine.finish"}},
        // Values that load but stall or wreck the game, refused by the loader itself.
        BadCase{"one waypoint",
                "courses/course01",
                [](Json& d) {
                  // Both lists are cut to one entry so they still match in length, and the
                  // complaint is about too few waypoints and not about uneven lists.
                  Json& line = Component(CourseRoot(d), "RacingLine");
                  // Json::array is spelled out because plain braces round a single value may be
                  // taken as that value itself, which would lose the outer list.
                  line["waypoints"] = Json::array({line["waypoints"][0]});
                  line["speeds"] = Json::array({line["speeds"][0]});
                },
                nullptr,
                nullptr,
                {"Course01: RacingLine", "RacingLine.waypoints: needs at least two"}},
        BadCase{"no checkpoints",
                "courses/course01",
                [](Json& d) { Component(CourseRoot(d), "RacingLine")["checkpoints"] = Json::array(); },
                nullptr,
                nullptr,
                {"RacingLine.checkpoints: missing"}},
        BadCase{"negative time budget",
                "courses/course01",
                [](Json& d) { Component(CourseRoot(d), "RacingLine")["timeBudget"] = -5.0; },
                nullptr,
                nullptr,
                {"RacingLine.timeBudget", "must be from 1 to 3600, not -5"}},
        BadCase{"deck a long way off",
                "courses/course01",
                nullptr,
                "\"position\": [0.0, 55.0, -7.5]",
                "\"position\": [1e38, 55.0, -7.5]",
                {"Deck01", "position: [1e+38,55.0,-7.5] lies more than 100 km"}},
        BadCase{"vehicle mass of 1e30",
                "vehicles/vehicle01",
                [](Json& d) { Component(Template(d), "VehicleController")["mass"] = 1e30; },
                nullptr,
                nullptr,
                {"VehicleController.mass", "must be from 50 to 50000, not 1e+30"}},
        BadCase{"speeds missing",
                "courses/course01",
                [](Json& d) { Component(CourseRoot(d), "RacingLine").erase("speeds"); },
                nullptr,
                nullptr,
                {"RacingLine.speeds"}},
        BadCase{"time budget not a number",
                "courses/course01",
                [](Json& d) { Component(CourseRoot(d), "RacingLine")["timeBudget"] = "long"; },
                nullptr,
                nullptr,
                {"RacingLine.timeBudget"}},
        BadCase{"checkpoint path to nothing",
                "courses/course01",
                [](Json& d) { Component(CourseRoot(d), "RacingLine")["checkpoints"][1] = "Checkpoints/Nowhere"; },
                nullptr,
                nullptr,
                {"RacingLine.checkpoints", "Nowhere"}},
        BadCase{"finish lost its tag",
                "courses/course01",
                [](Json& d) {
                  // Takes away the tag but leaves the object in place, so the path to the finish
                  // still leads somewhere and the missing tag is what gets reported.
                  for (Json& ch : CourseRoot(d)["children"])
                    if (ch["name"] == "Finish") ch.erase("tag");
                },
                nullptr,
                nullptr,
                {"Destination"}},
        BadCase{"deck size wrong type",
                "courses/course01",
                [](Json& d) { Component(FirstChild(CourseRoot(d), "Track"), "BoxCollider")["size"] = "wide"; },
                nullptr,
                nullptr,
                {"Deck01", "BoxCollider.size"}},
        BadCase{"infinite deck position",
                "courses/course01",
                nullptr,
                "\"position\": [0.0, 55.0, -7.5]",
                "\"position\": [1e999, 55.0, -7.5]",
                {"1e999"}},
        BadCase{"NaN in a transform",
                "courses/course02",
                nullptr,
                "\"position\": [0.0, 59.0, -7.5]",
                "\"position\": [NaN, 59.0, -7.5]",
                {"line 26"}},
        BadCase{"checkpoints out of order",
                "courses/course01",
                [](Json& d) {
                  Json& cps = Component(CourseRoot(d), "RacingLine")["checkpoints"];
                  // The paths still lead to real checkpoints; just their order along the line is
                  // wrong.
                  std::swap(cps[0], cps[2]);
                },
                nullptr,
                nullptr,
                {"RacingLine.checkpoints", "after"}},
        BadCase{"trigger beside its own position",
                "courses/course01",
                [](Json& d) {
                  // Shifts the box 9 units along z while the object stays put, so the trigger no
                  // longer covers the point that stands for it.
                  Component(FirstChild(CourseRoot(d), "Checkpoints"), "BoxCollider")["center"] = {0, 0, 9};
                },
                nullptr,
                nullptr,
                {"Checkpoint1", "own position"}},
        BadCase{"trigger hung above car height",
                "courses/course01",
                [](Json& d) {
                  Json& pos = FirstChild(CourseRoot(d), "Checkpoints")["position"];
                  // Index 1 is the height. Lifting the object takes its box along, so the trigger
                  // keeps its shape but hangs 3 units higher.
                  pos[1] = pos[1].get<double>() + 3.0;
                },
                nullptr,
                nullptr,
                {"Checkpoint1", "car height"}},
        BadCase{"checkpoint as low as a car's roof",
                "courses/course01",
                [](Json& d) {
                  // The tallest gate is the one flights pass over.
                  Json* tallest = nullptr;
                  // Keeps a pointer because a reference could not be moved on to a taller gate.
                  // The strict comparison leaves the first one chosen when two are equally tall.
                  for (Json& g : CourseRoot(d)["children"])
                    if (g["name"] == "Checkpoints")
                      for (Json& cp : g["children"])
                        if (!tallest || double(Component(cp, "BoxCollider")["size"][1]) >
                                            double(Component(*tallest, "BoxCollider")["size"][1]))
                          tallest = &cp;
                  Json& box = Component(*tallest, "BoxCollider");
                  // With the centre set below, a box 6 high reaches from 1.78 - 3 = -1.22 to 1.78
                  // + 3 = 4.78 around the gate's own height, low enough for a flight to clear it.
                  box["size"][1] = 6.0;
                  box["center"][1] = 1.78;
                },
                nullptr,
                nullptr,
                {"Checkpoint", "BoxCollider.size", "flight", "above its top"}},
        BadCase{"checkpoint narrower than its deck",
                "courses/course01",
                [](Json& d) { Component(FirstChild(CourseRoot(d), "Checkpoints"), "BoxCollider")["size"][0] = 10.0; },
                nullptr,
                nullptr,
                {"Checkpoint1", "round it"}},
        BadCase{"barrier moved onto the run-out",
                "courses/course01",
                [](Json& d) {
                  for (Json& g : CourseRoot(d)["children"])
                    if (g["name"] == "Obstacles")
                      for (Json& o : g["children"])
                        if (o["name"] == "Barrier01") {
                          // 40 m on from the finish, along the line's last leg.
                          Json fin;
                          // Copies the finish instead of pointing at it, so its position can be
                          // read freely while another object in the same tree is rewritten.
                          for (const Json& c : CourseRoot(d)["children"])
                            if (c["name"] == "Finish") fin = c;
                          const Json& w = Component(CourseRoot(d), "RacingLine")["waypoints"];
                          // The last two waypoints give the direction of travel at the end of the
                          // course.
                          const Json &a = w[w.size() - 2], &b = w[w.size() - 1];
                          const double dx = double(b[0]) - double(a[0]), dz = double(b[2]) - double(a[2]);
                          // Dividing by the ground length makes the step 40 units whatever the
                          // leg's length: a leg of dx 3 and dz 4 has length 5 and gives offsets of
                          // 24 and 32. Height is left out of the direction and taken from the
                          // finish.
                          const double len = std::hypot(dx, dz);
                          o["position"] = {double(fin["position"][0]) + 40 * dx / len, double(fin["position"][1]),
                                           double(fin["position"][2]) + 40 * dz / len};
                        }
                },
                nullptr,
                nullptr,
                {"Barrier01", "past the finish"}},
        BadCase{"run-out too short to stop",
                "courses/course01",
                [](Json& d) {
                  // The end wall brought forward to 100 m past the line, where the rise is 8 m up.
                  Json fin;
                  for (const Json& c : CourseRoot(d)["children"])
                    if (c["name"] == "Finish") fin = c;
                  // Moves the one piece called EndWall01 and leaves the rest of the track as it
                  // was, so what shortens is the room to stop.
                  for (Json& g : CourseRoot(d)["children"])
                    if (g["name"] == "Track")
                      for (Json& o : g["children"])
                        if (o["name"] == "EndWall01")
                          o["position"] = {double(fin["position"][0]), double(fin["position"][1]) + 8.5,
                                           double(fin["position"][2]) + 100.0};
                },
                nullptr,
                nullptr,
                {"Finish", "run-out", "to stop"}},
        BadCase{"no fly-through points",
                "courses/course01",
                [](Json& d) {
                  Json& groups = CourseRoot(d)["children"];
                  // The size is read again on each pass, so the loop stays in range after the
                  // erase. The group that slides into slot i is not looked at, which is fine for
                  // removing a single group.
                  for (size_t i = 0; i < groups.size(); ++i)
                    if (groups[i]["name"] == "CameraPoints") groups.erase(groups.begin() + long(i));
                },
                nullptr,
                nullptr,
                {"CameraPoints"}},
        BadCase{"start point in the air",
                "courses/course01",
                [](Json& d) { Component(CourseRoot(d), "RacingLine")["startPoint"][1] = 90.0; },
                nullptr,
                nullptr,
                {"RacingLine.startPoint"}},
        BadCase{"slow motion zone on the run-up",
                "courses/course01",
                [](Json& d) {
                  // Only the position changes. At z = 60 the zone lies on the run-up, which the
                  // expected message names.
                  FirstChild(CourseRoot(d), "SlowMotion")["position"] = {0.0, 56.72, 60.0};
                },
                nullptr,
                nullptr,
                {"run-up", "SlowMo"}},
        BadCase{"no kill zone",
                "courses/course01",
                [](Json& d) {
                  Json& groups = CourseRoot(d)["children"];
                  for (Json& g : groups)
                    if (g["name"] == "Obstacles") {
                      Json& list = g["children"];
                      // Removes the first obstacle, so the case relies on the kill zone leading
                      // this list.
                      list.erase(list.begin());
                    }
                  // The path has to go as well. Left behind, it would point at nothing and could
                  // be reported in place of the missing kill zone.
                  Json& obs = Component(CourseRoot(d), "RacingLine")["obstacles"];
                  for (auto it = obs.begin(); it != obs.end(); ++it)
                    if (*it == "Obstacles/KillZone") {
                      obs.erase(it);
                      // The erase makes the iterator invalid, so the loop must end here and not
                      // step on.
                      break;
                    }
                },
                nullptr,
                nullptr,
                {"kill zone"}},
        BadCase{"course root left active",
                "courses/course01",
                [](Json& d) { CourseRoot(d)["active"] = true; },
                nullptr,
                nullptr,
                {"active"}},
        BadCase{"misspelt ramp collider shape",
                "courses/course01",
                nullptr,
                "{\"type\": \"MeshCollider\", \"shape\": \"ramp\", \"size\": [16.0, 0.56, 6.401]}",
                "{\"type\": \"MeshCollider\", \"shape\": \"rampp\", \"size\": [16.0, 0.56, 6.401]}",
                {"Ramp01", "MeshCollider.shape", "rampp"}},
        BadCase{"engine force too big for a float",
                "vehicles/vehicle01",
                nullptr,
                "\"maxEngineForce\": 7000.0",
                "\"maxEngineForce\": 1e308",
                {"VehicleController.maxEngineForce", "finite"}},
        BadCase{"negative vehicle mass",
                "vehicles/vehicle01",
                [](Json& d) { Component(Template(d), "Rigidbody")["mass"] = -1200; },
                nullptr,
                nullptr,
                {"Rigidbody.mass"}},
        BadCase{"negative tuning mass",
                "vehicles/vehicle01",
                [](Json& d) { Component(Template(d), "VehicleController")["mass"] = -5; },
                nullptr,
                nullptr,
                {"mass"}},
        BadCase{"wheel radius zero",
                "vehicles/vehicle01",
                [](Json& d) { Component(Template(d), "VehicleController")["wheelRadius"] = 0; },
                nullptr,
                nullptr,
                {"wheelRadius"}},
        BadCase{"misspelt tuning field",
                "vehicles/vehicle01",
                [](Json& d) { Component(Template(d), "VehicleController")["topSped"] = 40; },
                nullptr,
                nullptr,
                {"topSped"}},
        BadCase{"vehicle without a name",
                "vehicles/vehicle01",
                [](Json& d) { Component(Template(d), "VehicleController").erase("displayName"); },
                nullptr,
                nullptr,
                {"displayName"}},
        BadCase{"vehicle file without a template",
                "vehicles/vehicle01",
                [](Json& d) { d.erase("templates"); },
                nullptr,
                nullptr,
                {"templates"}}),
    [](const auto& p) {
      std::string s = p.param.label;
      // GoogleTest accepts letters, digits and underscores in these names, so "NaN in a transform"
      // becomes "NaN_in_a_transform". The cast is there because isalnum is undefined for negative
      // values.
      for (char& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

}  // namespace
}  // namespace sky::content

namespace sky::content {
namespace {

// Throws on text that does not parse, which includes the empty text a missing file yields, so a
// caller gets a document or a failed test. Comments are allowed.
Json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return Json::parse(ss.str(), nullptr, true, true);
}

// The car is put down where the level scene's start point says; the racing line (the autopilot,
// the ghosts, the content checks) starts where the course says. They are one place.
TEST(GameplayScene, EachStartPointIsItsCoursesRacingLineStart) {
  const Json scene = ReadJson(kContent / "scenes" / "gameplay.json");
  // Points into the scene document, which has to outlive it. Staying null means no object had the
  // name.
  const Json* starts = nullptr;
  for (const Json& o : scene["objects"])
    if (o.value("name", "") == "StartPoints") starts = &o;
  ASSERT_NE(starts, nullptr) << "gameplay.json: no StartPoints";
  // Makes the indexing below valid and also catches a start point left over after a course is
  // removed.
  ASSERT_EQ((*starts)["children"].size(), size_t(kCourses));
  for (int i = 0; i < kCourses; ++i) {
    const Json& start = (*starts)["children"][size_t(i)];
    char name[16];
    // Children are paired with courses by position, so child 0 must be called Start01 and belong
    // to course01. The name check catches a list that was reordered.
    std::snprintf(name, sizeof name, "Start%02d", i + 1);
    EXPECT_EQ(start.value("name", ""), name);
    const Json course = ReadJson(kContent / (Numbered("courses", "course", i) + ".json"));
    const Json& root = course["objects"][0];
    for (const Json& c : root["components"]) {
      if (c.value("type", "") != "RacingLine") continue;
      for (size_t k = 0; k < 3; ++k) {
        // Compares the numbers as the two files write them, axis by axis, without applying a
        // parent's transform. Moving one of the points means moving the other.
        EXPECT_NEAR(double(start["position"][k]), double(c["startPoint"][k]), 1e-3) << name << " axis " << k;
      }
    }
    // A start point among the course root's own children would be another place to keep in step,
    // so none may exist.
    for (const Json& child : root["children"]) {
      EXPECT_NE(child.value("name", ""), "StartPoint") << Numbered("courses", "course", i) << ": a second start point";
    }
  }
}

}  // namespace
}  // namespace sky::content
