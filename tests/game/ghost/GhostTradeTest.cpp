// Ghosts to trade: a level's best ghost exported as one file and raced by a friend. A sent file
// that is foreign, damaged or hostile is refused with its reason, and whatever it is, nothing of
// the player's own reaches the disk: their ghost stays byte for byte, and no file appears beside
// it. The round trip plays the real gameplay scene through the runner on two profiles.
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

#include "app/boot/GhostCommands.h"
#include "app/script/Runner.h"
#include "engine/app/Crc32.h"
#include "game/play/GhostFile.h"
#include "game/play/GhostTrade.h"
#include "tests/game/ghost/PlayScenario.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using skytest::ReadBytes;
using skytest::WriteBytes;

// Course identities are computed from this folder, so the good files here follow the courses as
// they are in the content.
const fs::path kContent = SKY_CONTENT_DIR;

// The course name is a parameter so that a ghost can disagree with the level its trade file
// claims.
GhostRun Straight(const char* course, size_t poses) {
  GhostRun r{course, "Vehicle04", 61.25f, {}};
  for (size_t i = 0; i < poses; ++i) r.poses.push_back({{0, 56.75f, float(i) * 0.5f}, {1, 0, 0, 0}});
  return r;
}

// Both conversions copy by range, so zero bytes inside a file survive them.
std::string Str(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Writes `v` lowest byte first over four bytes that must already exist; the string does not grow.
// 1'000'000 is 0x000F4240 and becomes 40 42 0F 00.
void Put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char(uint8_t(v >> (8 * i)));
}

// A ghost file with its pose count replaced and its checksum made good again: whole to look at.
std::string WithPoseCount(const GhostRun& run, uint32_t count) {
  std::string g = Str(ghost::Encode(run));
  // The count goes in before the checksum is worked out. The other way round, the file would be
  // refused for its checksum and the count would not be reached.
  Put32(g, 20, count);
  // The last four bytes are the checksum itself and stay out of what it covers.
  const std::vector<uint8_t> body(g.begin(), g.end() - 4);
  Put32(g, g.size() - 4, sky::Crc32(body));
  return g;
}

// Level, identity and ghost bytes are independent here, so a case can make one of them lie while
// the trade file around them stays well formed.
std::string Traded(int level, const std::string& identity, const std::string& ghostFile) {
  const std::vector<uint8_t> g = Bytes(ghostFile);
  return Str(ghost::EncodeTrade(level, identity, g));
}

// Level, identity and course agree, so a case that spoils one thing in this file is refused for
// that thing.
std::string Good() {
  return Traded(0, ghost::CourseIdentity(kContent, 0), Str(ghost::Encode(Straight("Course01", 400))));
}

// Every file under `dir`, with its bytes.
std::map<fs::path, std::string> Disk(const fs::path& dir) {
  std::map<fs::path, std::string> out;
  std::error_code ec;
  // A folder that is not there counts as holding no files; walking it would throw instead.
  if (!fs::exists(dir, ec)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out[fs::relative(e.path(), dir)] = ReadBytes(e.path());
  return out;
}

// `make` gets a path where nothing exists yet and puts the bad file there, or nothing at all for
// the "missing" case. `reason` is the part of the message after "refused: ".
struct Hostile {
  const char* name;
  std::function<void(const fs::path&)> make;
  std::string reason;
};

class HostileImport : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileImport, IsRefusedWithItsReasonAndNothingOfThePlayersChanges) {
  // `sent` stands apart from the profile in `data`, so the incoming files do not show up in the
  // snapshots of the player's disk.
  skytest::TempDir data, sent;
  // The player's own ghost and a friend's imported earlier, both for level 1.
  ASSERT_EQ(ghost::Save(ghost::PathFor(data.Path(), 0), Straight("Course01", 300)), "");
  const fs::path earlier = sent / "earlier.ghost";
  WriteBytes(earlier, Good());
  ASSERT_TRUE(ghost::Import(kContent, data.Path(), earlier).ok);
  const auto before = Disk(data.Path());
  // One own ghost and one imported. The count makes sure that the comparisons below do not pass on
  // an empty snapshot.
  ASSERT_EQ(before.size(), 2u);

  const fs::path file = sent / "from-a-friend.ghost";
  GetParam().make(file);
  const ghost::Imported r = ghost::Import(kContent, data.Path(), file);
  EXPECT_FALSE(r.ok);
  // The message names the file without its folder.
  EXPECT_EQ(r.message, "Ghost from-a-friend.ghost refused: " + GetParam().reason);
  // Comparing whole maps catches a changed, an added and a removed file alike.
  EXPECT_EQ(Disk(data.Path()), before);
  // The command line says the same on stderr and exits 1.
  std::ostringstream out, err;
  // The command imports the same bad file a second time, so the disk is compared again afterwards.
  EXPECT_EQ(sky::ImportGhostCommand(kContent, data.Path(), file, out, err), 1);
  EXPECT_EQ(err.str(), r.message + "\n");
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(Disk(data.Path()), before);
}

void Write(const fs::path& f, const std::string& b) { WriteBytes(f, b); }

// Reasons count levels from 1 while Traded counts from 0. In "huge_level", -1 is read back as the
// unsigned 4294967295, and the message adds one to get 4294967296; a 32-bit sum would have wrapped
// round to level 0.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileImport,
    ::testing::Values(
        Hostile{"not_a_ghost", [](auto& f) { Write(f, std::string("PK\x03\x04\0\0\0\0\0\0\0\0", 12)); },
                "not a ghost file"},
        Hostile{"empty", [](auto& f) { Write(f, ""); }, "not a ghost file"},
        Hostile{"kept_not_exported", [](auto& f) { Write(f, Str(ghost::Encode(Straight("Course01", 50)))); },
                "a ghost kept by the game, not an exported one (it does not say which course it is for)"},
        Hostile{"truncated",
                [](auto& f) {
                  std::string b = Good();
                  b.resize(b.size() / 2);
                  Write(f, b);
                },
                "damaged (cut short)"},
        Hostile{"cut_in_the_header", [](auto& f) { Write(f, Good().substr(0, 15)); }, "damaged (cut short)"},
        Hostile{"bad_checksum",
                [](auto& f) {
                  std::string b = Good();
                  b[b.size() / 2] ^= 0x10;
                  Write(f, b);
                },
                "damaged (checksum mismatch)"},
        Hostile{"trailing_bytes", [](auto& f) { Write(f, Good() + "xx"); }, "damaged (trailing bytes)"},
        Hostile{"newer_format",
                [](auto& f) {
                  std::string b = Good();
                  // The checksum no longer fits either, but the version is judged before it.
                  b[8] = 2;
                  Write(f, b);
                },
                "format version 2, this game reads 1"},
        Hostile{"no_such_level",
                [](auto& f) {
                  Write(f, Traded(20, "courses/course21.json:00000000", Str(ghost::Encode(Straight("Course21", 9)))));
                },
                "for level 21, which this game does not have"},
        Hostile{"huge_level", [](auto& f) { Write(f, Traded(-1, "x", Str(ghost::Encode(Straight("Course01", 9))))); },
                "for level 4294967296, which this game does not have"},
        Hostile{"wrong_course_version",
                [](auto& f) {
                  // The level exists and the ghost names its course, which leaves the identity as
                  // the one thing that does not match.
                  Write(f, Traded(0, "courses/course01.json:00000000", Str(ghost::Encode(Straight("Course01", 9)))));
                },
                "recorded on another version of the course of level 1"},
        Hostile{"another_courses_ghost",
                [](auto& f) {
                  // Here the identity does belong to level 2, so that check passes and the course
                  // named inside the ghost gives the mismatch.
                  Write(f, Traded(1, ghost::CourseIdentity(kContent, 1), Str(ghost::Encode(Straight("Course01", 9)))));
                },
                "says level 2 but holds a ghost of Course01"},
        Hostile{"huge_pose_count",
                [](auto& f) {
                  // Both checksums are good, so the count itself must be weighed against the bytes
                  // left. Even a standing car costs about seven bits a pose, some 875,000 bytes
                  // for a million poses, and there are 41.
                  Write(f, Traded(0, ghost::CourseIdentity(kContent, 0),
                                  WithPoseCount(Straight("Course01", 9), 1'000'000)));
                },
                "its ghost is damaged (1000000 poses in 41 bytes)"},
        Hostile{"pose_count_past_ten_hours",
                [](auto& f) {
                  // At 50 poses a second ten hours are 1,800,000 poses. This count is far past
                  // that and is refused without regard to the bytes left, while the million above
                  // is about five and a half hours and gets as far as the byte check.
                  Write(f, Traded(0, ghost::CourseIdentity(kContent, 0),
                                  WithPoseCount(Straight("Course01", 9), 0xFFFFFFFF)));
                },
                "its ghost is damaged (4294967295 poses)"},
        Hostile{"inner_ghost_damaged",
                [](auto& f) {
                  std::string g = Str(ghost::Encode(Straight("Course01", 40)));
                  // The ghost is spoiled before it is wrapped, so the outer checksum fits the
                  // spoiled bytes and the inner one has to catch them; hence "its ghost is
                  // damaged" in the reason.
                  g[g.size() / 2] ^= 0x01;
                  Write(f, Traded(0, ghost::CourseIdentity(kContent, 0), g));
                },
                "its ghost is damaged (checksum mismatch)"},
        Hostile{"no_poses",
                [](auto& f) {
                  // The codec accepts a run without poses, so the refusal has to come from the
                  // import.
                  Write(f, Traded(0, ghost::CourseIdentity(kContent, 0), Str(ghost::Encode(Straight("Course01", 0)))));
                },
                "holds no poses"},
        Hostile{"too_large",
                [](auto& f) {
                  Write(f, Good());
                  // 17 * 1048576 = 17825792 bytes. Growing a good file shows that the size is
                  // judged before the trailing bytes would be.
                  fs::resize_file(f, 17u << 20);
                },
                "too large (17825792 bytes)"},
        Hostile{"a_folder", [](auto& f) { fs::create_directories(f); }, "not a readable file"},
        Hostile{"missing", [](auto&) {}, "no such file"}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- through the game ----------------------------------------------------------------------

using skytest::Played;
// Each folder is a profile of its own, so two folders play two players.
Played Play(const fs::path& dir, const std::string& name, const std::string& body) {
  return skytest::PlayScenario(dir, name, body);
}

std::string Vector(const sky::Vec3& v) {
  std::ostringstream s;
  // Nine significant digits are enough for a float to survive the trip through text unchanged.
  s.precision(9);
  s << v.x << "," << v.y << "," << v.z;
  return s.str();
}

TEST(GhostRoundTrip, AnExportedBestIsRacedOnAFriendsCleanProfile) {
  // The sender's profile, the friend's profile and the place where the file travels are separate,
  // so the friend's game can get the ghost by importing it and in no other way.
  skytest::TempDir mine, friends, post;
  // Level 1 won after two seconds of full throttle, steering a little.
  Played won = Play(mine.Path(), "win",
                    "launch 2\nwait 6.1\ndrive 1 0.01\nwait 2\ntrigger finish\nframes 2\n"
                    "expect pref.has BestTime_0 == true\n");
  ASSERT_EQ(won.tally.ExitCode(), 0) << won.out;
  const fs::path sent = post / "level1-best.ghost";
  std::ostringstream out, err;
  ASSERT_EQ(sky::ExportGhostCommand(kContent, mine.Path(), 0, sent, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), "ghost of level 1 written to " + sent.string() + "\n");
  // The file carries the run whole: what the player's own ghost holds.
  const ghost::Traded t = ghost::ReadTrade(sent, kContent);
  ASSERT_TRUE(t.ok) << t.problem;
  EXPECT_EQ(t.level, 0);
  EXPECT_EQ(t.identity, ghost::CourseIdentity(kContent, 0));
  ghost::Loaded own = ghost::Load(ghost::PathFor(mine.Path(), 0), "Course01", "Vehicle01");
  ASSERT_TRUE(own.run);
  // Equal counts show that the export drops no steps.
  ASSERT_EQ(t.run.poses.size(), own.run->poses.size());
  // Pose 60 is indexed below and the race has to get that far, so a shorter run must stop the test
  // here.
  ASSERT_GT(t.run.poses.size(), 60u);

  std::ostringstream out2, err2;
  ASSERT_EQ(sky::ImportGhostCommand(kContent, friends.Path(), sent, out2, err2), 0) << err2.str();
  // rfind from position 0 tests for a prefix; the rest of the line is left out of the comparison.
  EXPECT_EQ(out2.str().rfind("Ghost of level 1 imported (Vehicle01, ", 0), 0u) << out2.str();
  // The friend, who has never won, races it: after 60 steps it stands where the sender did.
  Played raced = Play(friends.Path(), "race",
                      "set GameData.CurrentVehicle 3\n"
                      "launch 2\nframes 1\n"
                      "expect ghost.active == true\n"
                      "expect field GhostCar.kind == \"rival\"\n"
                      "wait 6.1\n"
                      "wait-until field BestTimes.steps == 60\n"
                      "expect ghost.position ~= " +
                          Vector(t.run.poses[60].position) +
                          " 0.002\n"
                          "trigger finish\nframes 2\nexpect pref.has BestTime_0 == true\n");
  // The friend drives with CurrentVehicle set to 3 and still races a ghost of Vehicle01: a rival
  // need not match the player's vehicle, unlike a ghost loaded as their own.
  EXPECT_EQ(raced.tally.ExitCode(), 0) << raced.out;
  // Their own win made their own ghost; the imported one is kept as it came.
  EXPECT_TRUE(fs::exists(ghost::PathFor(friends.Path(), 0)));
  // The rival has a path of its own, so the friend's win cannot overwrite it. Equal bytes mean
  // that the import keeps the whole trade file, not just the ghost inside.
  EXPECT_EQ(ReadBytes(ghost::RivalPathFor(friends.Path(), 0)), ReadBytes(sent));

  // Spoiled on the friend's disk later: set aside at the next start, the friend told why.
  WriteBytes(ghost::RivalPathFor(friends.Path(), 0), "scribbles");
  Played spoiled = Play(friends.Path(), "spoiled",
                        "set GameData.CurrentVehicle 3\nlaunch 2\nframes 1\n"
                        "expect field GhostCar.kind == \"best\"\n"
                        "expect log contains \"player notice: The imported ghost of level 1 cannot race (not a ghost "
                        "file) and has been set aside\"\n");
  // With the rival gone the game falls back to the friend's own ghost, kind "best", which exists
  // because the race above ended in a win.
  EXPECT_EQ(spoiled.tally.ExitCode(), 0) << spoiled.out;
  EXPECT_FALSE(fs::exists(ghost::RivalPathFor(friends.Path(), 0)));
  EXPECT_EQ(ReadBytes(ghost::RivalPathFor(friends.Path(), 0).string() + ".damaged-1"), "scribbles");
}

TEST(GhostRoundTrip, TheVictoryButtonWritesTheExportAndNamesIt) {
  skytest::TempDir mine;
  // Worked out before the launch because the expected notice has to quote the full path.
  const fs::path file = ghost::ExportPathFor(mine.Path(), 0);
  Played won = Play(mine.Path(), "win",
                    "launch 2\nwait 6.1\ndrive 1 0\nwait 1\ntrigger finish\nwait 3.2\n"
                    "press Canvas/VictoryHUD/ExportGhost\n"
                    "expect log contains \"player notice: Ghost of level 1 saved as " +
                        file.string() + "\"\n");
  // The script waits 3.2 seconds after the finish so that the victory screen is up before its
  // button is pressed.
  EXPECT_EQ(won.tally.ExitCode(), 0) << won.out;
  EXPECT_TRUE(ghost::ReadTrade(file, kContent).ok);
  // Without a ghost there is nothing to send, and the toast says so.
  Played none = Play(mine.Path(), "none",
                     "set GameData.CurrentLevel 1\nlaunch 2\nframes 1\ncall BestTimes.ExportGhost\n"
                     "expect log contains \"player notice: Ghost not exported: no best-run ghost of level 2 to export "
                     "(no such file)\"\n");
  // CurrentLevel 1 is level 2 to the player. The profile does hold a ghost of level 1, so the
  // refusal also shows that the export goes by the current level.
  EXPECT_EQ(none.tally.ExitCode(), 0) << none.out;
  // A refused export must not leave an empty or partial file behind.
  EXPECT_FALSE(fs::exists(ghost::ExportPathFor(mine.Path(), 1)));
}

}  // namespace
