// Ghost files on disk: what a save leaves there, and what the game does with a file that is
// torn, damaged, foreign or of another format: it names the file in the log and plays on
// without a ghost. The end-to-end cases play the real gameplay scene through the runner with
// the store and the ghosts in a folder of the test's own.
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

#include "app/script/Runner.h"
#include "game/play/GhostFile.h"
#include "tests/game/ghost/PlayScenario.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using skytest::ReadBytes;
using skytest::WriteBytes;

// Poses lie half a metre apart along z, so pose 499 is at 249.5. These coordinates are whole
// multiples of the codec's 1/256 m position step and come back exactly, which lets the tests
// compare them with EXPECT_EQ. `x` marks which save a file came from.
GhostRun Straight(size_t poses, float x = 0) {
  GhostRun r{"Course01", "Vehicle01", 12.5f, {}};
  for (size_t i = 0; i < poses; ++i) r.poses.push_back({{x, 56.75f, float(i) * 0.5f}, {1, 0, 0, 0}});
  return r;
}

TEST(GhostFile, ASavedGhostLoadsBackAndNoTemporaryFileStays) {
  skytest::TempDir dir;
  // PathFor counts levels from 0 and pads the number to two digits.
  const fs::path file = ghost::PathFor(dir.Path(), 3);
  EXPECT_EQ(file.filename(), "level03.ghost");
  // Save answers with an empty string on success and with a reason otherwise.
  ASSERT_EQ(ghost::Save(file, Straight(500)), "");
  EXPECT_FALSE(fs::exists(fs::path(file.string() + ".tmp")));
  ghost::Loaded l = ghost::Load(file, "Course01", "Vehicle01");
  ASSERT_TRUE(l.run) << l.problem;
  EXPECT_EQ(l.run->poses.size(), 500u);
  EXPECT_EQ(l.run->poses[499].position.z, 249.5f);
}

TEST(GhostFile, NoFileIsNoGhostAndNoProblem) {
  skytest::TempDir dir;
  // An absent file gives neither a run nor a problem, which is how a caller tells it from a ghost
  // that was refused.
  ghost::Loaded l = ghost::Load(ghost::PathFor(dir.Path(), 0), "Course01", "Vehicle01");
  EXPECT_FALSE(l.run);
  EXPECT_EQ(l.problem, "");
}

TEST(GhostFile, ASaveReplacesTheWholeOldGhost) {
  skytest::TempDir dir;
  const fs::path file = ghost::PathFor(dir.Path(), 0);
  // The longer ghost goes first: if the second save merely wrote over its start, old bytes would
  // remain behind the new ones and the load would refuse them as trailing bytes.
  ASSERT_EQ(ghost::Save(file, Straight(5000, 1)), "");
  ASSERT_EQ(ghost::Save(file, Straight(20, 2)), "");
  ghost::Loaded l = ghost::Load(file, "Course01", "Vehicle01");
  ASSERT_TRUE(l.run) << l.problem;
  EXPECT_EQ(l.run->poses.size(), 20u);
  EXPECT_EQ(l.run->poses[0].position.x, 2.f);
}

TEST(GhostFile, AFailedSaveLeavesTheOldGhostAsItWas) {
  skytest::TempDir dir;
  const fs::path file = ghost::PathFor(dir.Path(), 0);
  ASSERT_EQ(ghost::Save(file, Straight(300, 1)), "");
  const std::string before = ReadBytes(file);
  // The temporary file cannot be made: a folder sits where it would go.
  fs::create_directories(fs::path(file.string() + ".tmp"));
  // With the temporary name blocked, Save has to give up before it touches the ghost itself.
  // Comparing raw bytes would also show a write that stopped halfway.
  EXPECT_NE(ghost::Save(file, Straight(10, 2)), "");
  EXPECT_EQ(ReadBytes(file), before);
}

// `course` and `vehicle` are what Load is asked for. The file itself starts out as a good ghost of
// Course01 with Vehicle01 in each case, before `spoil` gets at it.
struct Spoiled {
  const char* name;
  std::function<void(const fs::path&)> spoil;
  const char* course;
  const char* vehicle;
  const char* problem;
  bool damaged;  // to be set aside, not a good ghost of another course or vehicle
};

class GhostFileRefused : public ::testing::TestWithParam<Spoiled> {};

TEST_P(GhostFileRefused, NamesWhy) {
  skytest::TempDir dir;
  const fs::path file = ghost::PathFor(dir.Path(), 0);
  ASSERT_EQ(ghost::Save(file, Straight(400)), "");
  GetParam().spoil(file);
  ghost::Loaded l = ghost::Load(file, GetParam().course, GetParam().vehicle);
  EXPECT_FALSE(l.run);
  EXPECT_EQ(l.problem, GetParam().problem);
  EXPECT_EQ(l.damaged, GetParam().damaged);
}

// The file stays good, so the refusal has to come from asking for another course or vehicle.
void Keep(const fs::path&) {}
void Torn(const fs::path& f) {
  std::string b = ReadBytes(f);
  // The front half still holds the start of the header, so the decoder gets far enough to call the
  // file cut short rather than foreign.
  b.resize(b.size() / 2);
  WriteBytes(f, b);
}
void Scribbled(const fs::path& f) {
  std::string b = ReadBytes(f);
  // Flipping all eight bits of one byte keeps the length as it was, so the checksum is what gives
  // it away.
  b[b.size() / 2] ^= 0xFF;
  WriteBytes(f, b);
}
// The length is spelled out because the literal holds zero bytes; without it the string would end
// after four characters.
void Foreign(const fs::path& f) { WriteBytes(f, std::string("PK\x03\x04\0\0\0\0\0\0\0\0", 12)); }
void Folder(const fs::path& f) {
  // The file has to go first, since a folder cannot be made under a name that a file still holds.
  fs::remove(f);
  fs::create_directories(f);
}
// 65 * 1048576 = 68157440 bytes, the number the expected message quotes. The front is still a good
// ghost, so the size is judged before the contents.
void Huge(const fs::path& f) { fs::resize_file(f, 65u << 20); }

INSTANTIATE_TEST_SUITE_P(
    Cases, GhostFileRefused,
    ::testing::Values(
        Spoiled{"other_vehicle", Keep, "Course01", "Vehicle02", "recorded with Vehicle01, not Vehicle02", false},
        Spoiled{"other_course", Keep, "Course02", "Vehicle01", "recorded on Course01, not Course02", false},
        Spoiled{"torn", Torn, "Course01", "Vehicle01", "damaged (cut short)", true},
        Spoiled{"scribbled", Scribbled, "Course01", "Vehicle01", "damaged (checksum mismatch)", true},
        Spoiled{"foreign", Foreign, "Course01", "Vehicle01", "not a ghost file", true},
        Spoiled{"folder", Folder, "Course01", "Vehicle01", "not a readable file", true},
        Spoiled{"huge", Huge, "Course01", "Vehicle01", "too large (68157440 bytes)", true}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- through the game ----------------------------------------------------------------------

using skytest::Played;
// Calls with the same `dir` act as successive launches on one profile: best times and ghosts carry
// over from one to the next.
Played Play(const fs::path& dir, const std::string& name, const std::string& body) {
  return skytest::PlayScenario(dir, name, body);
}

// Level 0 won after two seconds of full throttle.
const char* kWin =
    "launch 2\n"
    "wait 6.1\n"
    "drive 1 0\n"
    "wait 2\n"
    "trigger finish\n"
    "frames 2\n"
    "expect pref.has BestTime_0 == true\n";

TEST(GhostOnDisk, AWinLeavesOneGhostOfTheRunBesideTheStore) {
  skytest::TempDir dir;
  Played won = Play(dir.Path(), "win", kWin);
  ASSERT_EQ(won.tally.ExitCode(), 0) << won.out;
  std::vector<fs::path> files;
  // The walk enters subfolders and lists whatever it finds, so a leftover temporary file would
  // break the count of one.
  for (const auto& e : fs::recursive_directory_iterator(dir.Path() / "ghosts")) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], dir.Path() / "ghosts" / "level00.ghost");
  const std::string bytes = ReadBytes(files[0]);
  // Decoded directly rather than through Load, which has to be told the course and vehicle; here
  // both names are read out of the file and checked.
  GhostDecoded d = ghost::Decode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  ASSERT_TRUE(d.ok) << d.problem;
  EXPECT_EQ(d.run.course, "Course01");
  EXPECT_EQ(d.run.vehicle, "Vehicle01");
  // Two seconds of steps from the hand-over, give or take the frames around it.
  EXPECT_GE(d.run.poses.size(), 100u);
  // At 0.02 s a step, two seconds make 100 poses.
  EXPECT_LE(d.run.poses.size(), 110u);
  // The car drove off along +z; the ghost's last pose is where the finish put it (course01's
  // finish lies near z = 960).
  EXPECT_LT(d.run.poses.front().position.z, 1.f);
  // Two seconds of driving cannot cover 900 m, so this holds only if a pose is still recorded
  // after the finish trigger has moved the car.
  EXPECT_GT(d.run.poses.back().position.z, 900.f);
}

struct Damage {
  const char* name;
  std::function<void(const fs::path&)> spoil;
  const char* line;
};

class DamagedGhostInGame : public ::testing::TestWithParam<Damage> {};

// Levels count from 1 in what the player reads, so level00.ghost is level 1 here.
const std::string kNotice =
    "player notice: The best-run ghost of level 1 was damaged and has been set aside; your best time is kept";

// The launches share one folder and build on each other: a win makes the ghost, the file is
// spoiled, a slower win follows, then a launch without a win, then a faster win. Reordering them
// would change what each one finds on disk.
TEST_P(DamagedGhostInGame, IsSetAsideThePlayerToldOnceAndTheBestTimeKept) {
  skytest::TempDir dir;
  ASSERT_EQ(Play(dir.Path(), "win", kWin).tally.ExitCode(), 0);
  const fs::path file = dir.Path() / "ghosts" / "level00.ghost";
  GetParam().spoil(file);
  const std::string spoiled = ReadBytes(file);
  // This finish comes three seconds after control is handed over, against two in the first win.
  // NewBest must stay off, which shows that the stored time still counts although its ghost is
  // gone.
  Played next = Play(dir.Path(), "next",
                     "launch 2\n"
                     "frames 1\n"
                     "expect ghost.active == false\n"
                     "expect log contains \"Ghost " +
                         file.string() + " ignored: " + GetParam().line +
                         "\"\n"
                         "expect log contains \"Ghost " +
                         file.string() + " set aside as " + file.string() +
                         ".damaged-1\"\n"
                         "expect log.count \"" +
                         kNotice +
                         "\" == 1\n"
                         "expect pref.has BestTime_0 == true\n"
                         "wait 6.1\n"
                         "expect vehicle.control == true\n"
                         "wait 3\n"
                         "trigger finish\n"
                         "wait 3.1\n"
                         "expect active Canvas/VictoryHUD == true\n"
                         "expect active Canvas/VictoryHUD/NewBest == false\n");
  EXPECT_EQ(next.tally.ExitCode(), 0) << next.out;
  // The script has eight expect lines; counting them catches a run that ends early and still exits
  // with 0.
  EXPECT_EQ(next.tally.passed, 8);
  // The damaged file is kept aside as it was; the slower win records no ghost in its place, and
  // the next launch has nothing to report.
  EXPECT_EQ(ReadBytes(fs::path(file.string() + ".damaged-1")), spoiled);
  EXPECT_FALSE(fs::exists(file));
  Played again = Play(dir.Path(), "again",
                      "launch 2\n"
                      "frames 1\n"
                      "expect log !contains \"player notice\"\n"
                      "expect log !contains \"Ghost \"\n");
  EXPECT_EQ(again.tally.ExitCode(), 0) << again.out;
  // A faster win writes a good ghost again.
  Played faster = Play(dir.Path(), "faster",
                       "launch 2\n"
                       "wait 6.1\n"
                       "trigger finish\n"
                       "wait 3.1\n"
                       "expect active Canvas/VictoryHUD/NewBest == true\n");
  EXPECT_EQ(faster.tally.ExitCode(), 0) << faster.out;
  // That finish came right at the hand-over, well under two seconds, so a new ghost is written
  // under the name the set-aside had freed.
  EXPECT_TRUE(ghost::Load(file, "Course01", "Vehicle01").run);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedGhostInGame,
                         ::testing::Values(Damage{"torn", Torn, "damaged (cut short)"},
                                           Damage{"scribbled", Scribbled, "damaged (checksum mismatch)"},
                                           Damage{"foreign", Foreign, "not a ghost file"},
                                           Damage{"older_format",
                                                  [](const fs::path& f) {
                                                    std::string b = ReadBytes(f);
                                                    // Byte 8 holds the format version. The checksum is
                                                    // not made good again, yet the version is the reason
                                                    // reported, so it is judged first.
                                                    b[8] = 0;
                                                    WriteBytes(f, b);
                                                  },
                                                  "format version 0, this game reads 1"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
