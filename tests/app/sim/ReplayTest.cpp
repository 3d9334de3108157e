// Replays as inputs: a recorded run driven again arrives at the same finish time and pose, bit
// for bit; one input changed does not; the saved replays of a level rotate; a damaged, hostile
// or foreign file is refused with its reason.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "app/boot/GameApp.h"
#include "app/sim/Autoplay.h"
#include "app/sim/ReplayRunner.h"
#include "engine/app/Crc32.h"
#include "engine/app/Services.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/play/GameManger.h"
#include "game/play/ReplayFile.h"
#include "game/play/ReplayRecorder.h"
#include "game/play/ReplayViewer.h"
#include "game/play/ResetMechanic.h"
#include "game/play/RewindManager.h"
#include "game/state/GameData.h"
#include "platform/vehicle/RacingLine.h"
#include "platform/vehicle/VehicleController.h"

namespace {

const std::filesystem::path kContent = SKY_CONTENT_DIR;

std::filesystem::path FreshFolder(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("replay-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The same run with the input of step `at` steering the other way.
ReplayRun WithOneInputChanged(ReplayRun run, uint64_t at) {
  std::vector<ReplayStepRun> out;
  uint64_t seen = 0;
  for (const ReplayStepRun& r : run.steps) {
    if (at >= seen && at < seen + r.count) {
      const uint32_t before = uint32_t(at - seen), after = r.count - before - 1;
      if (before) out.push_back({before, r.step});
      ReplayStepRun changed{1, r.step};
      changed.step.steer = r.step.steer > 0 ? -0.5f : 0.5f;
      out.push_back(changed);
      if (after) out.push_back({after, r.step});
    } else {
      out.push_back(r);
    }
    seen += r.count;
  }
  run.steps = out;
  return run;
}

// ---------------------------------------------------------------- the autopilot's twenty runs

class AutoplayReplay : public testing::TestWithParam<int> {};

TEST_P(AutoplayReplay, DrivesAgainToTheSameFinishBitForBit) {
  sky::AutoplayOptions ao;
  ao.contentRoot = kContent;
  ao.level = GetParam();
  ao.quiet = true;
  ao.record = true;
  std::ostringstream log;
  const sky::AutoplayResult recorded = sky::RunAutoplay(ao, log);
  ASSERT_TRUE(recorded.finished) << recorded.failure;
  ASSERT_TRUE(recorded.recording);
  const ReplayRun& run = *recorded.recording;
  EXPECT_EQ(run.finishTime, recorded.finishTime);
  // Through the file, as the runner reads it.
  const ReplayDecoded decoded = replay::Decode(replay::Encode(run));
  ASSERT_TRUE(decoded.ok) << decoded.problem;

  std::ostringstream out;
  const sky::ReplayOutcome again = sky::ReplayRecorded(decoded.run, kContent, out);
  ASSERT_TRUE(again.finished) << again.problem << "\n" << out.str();
  EXPECT_TRUE(again.same) << out.str();
  EXPECT_EQ(std::memcmp(&again.finishTime, &run.finishTime, sizeof(double)), 0);
  EXPECT_EQ(sky::FormatPose(again.finishPose), sky::FormatPose(run.finishPose));

  // A tenth of the way in, one step steers the other way: the run comes out elsewhere.
  const ReplayRun changed = WithOneInputChanged(decoded.run, run.StepCount() / 10);
  std::ostringstream out2;
  const sky::ReplayOutcome other = sky::ReplayRecorded(changed, kContent, out2);
  EXPECT_FALSE(other.same) << out2.str();
}

INSTANTIATE_TEST_SUITE_P(EveryCourse, AutoplayReplay, testing::Range(0, 20));

// ---------------------------------------------------------------- a run in the real level scene

struct LevelRig {
  sky::Services services = sky::MakeSimServices();
  std::unique_ptr<sky::PrefStore> prefs = sky::MakeMemoryPrefStore();
  std::unique_ptr<sky::GameApp> app;

  explicit LevelRig(const std::filesystem::path& dir) {
    sky::RegisterAllTypes();
    sky::Registry::Get().ResetStatics();
    services.userDataDir = dir;
    app = std::make_unique<sky::GameApp>(services, *prefs, kContent);
  }
  ~LevelRig() { app->Quit(); }
  void Tick(int64_t ns) { app->Tick(ns); }
};

// Frames of the uneven lengths a window takes.
constexpr int64_t kFrames[] = {16'666'667, 33'333'333, 8'000'000, 16'666'667, 50'000'000, 12'500'000};

// The autopilot drives level 1 in the level scene from the menu, the way the window's --bench
// does, through a pause, a held rewind and a reset to the checkpoint; true once it finished.
bool DriveLevelWithEverything(LevelRig& rig, bool fromMenu) {
  GameData::CurrentLevel = 0;
  GameData::CurrentVehicle = 0;
  if (fromMenu) {
    rig.app->Launch(1);
    for (int i = 0; i < 30; ++i) rig.Tick(kFrames[i % 6]);
    rig.app->engine().LoadScene(2);
    rig.Tick(kFrames[0]);
  } else {
    rig.app->Launch(2);
  }
  bool piloted = false, paused = false, reset = false;
  int rewindFrames = 0;
  for (int frame = 0; frame < 30000; ++frame) {
    sky::VehicleController* car = sky::VehicleController::activePlayer.Get();
    GameManger* gm = GameManger::Agent.Get();
    if (!car || !gm) return false;
    if (!piloted)
      if (sky::RacingLine* line = rig.app->engine().FindObjectOfType<sky::RacingLine>()) {
        car->EnableAutopilot(*line);
        piloted = true;
      }
    if (gm->victoryReached()) return true;
    const double t = sky::Engine::Get().TimeNs() * 1e-9;
    if (!paused && t > 12) {
      gm->OnPause();
      for (int i = 0; i < 20; ++i) rig.Tick(kFrames[i % 6]);
      gm->OnResume();
      paused = true;
    }
    auto* rewind = car->gameObject()->GetComponent<RewindManager>();
    if (paused && rewindFrames < 40 && t > 14) {
      rewind->isRewinding = ++rewindFrames < 40;
    }
    ResetMechanic* rm = ResetMechanic::instance.Get();
    if (!reset && rewindFrames >= 40 && rm && rm->checkPtTransform) {
      rm->ResetCheckPoint();
      reset = true;
    }
    rig.Tick(kFrames[frame % 6]);
  }
  return false;
}

class LevelReplay : public testing::TestWithParam<bool> {};

TEST_P(LevelReplay, AWindowsRunDrivesAgainToTheSameFinishBitForBit) {
  const std::filesystem::path dir = FreshFolder(GetParam() ? "level-menu" : "level-direct");
  {
    LevelRig rig(dir);
    ASSERT_TRUE(DriveLevelWithEverything(rig, GetParam()));
    for (int i = 0; i < 5; ++i) rig.Tick(kFrames[i]);
  }
  const std::vector<replay::Listed> listed = replay::List(dir, 0);
  ASSERT_EQ(listed.size(), 2u);  // the best and run 1, the same run
  EXPECT_TRUE(listed[0].best);
  EXPECT_EQ(listed[1].file.filename(), "run000001.replay");
  replay::Loaded loaded = replay::Load(listed[0].file);
  ASSERT_TRUE(loaded.run) << loaded.problem;
  const ReplayRun& run = *loaded.run;
  EXPECT_EQ(run.origin, ReplayOrigin::Level);
  EXPECT_EQ(run.course, "Course01");
  EXPECT_EQ(run.vehicleName, "Vehicle01");
  // Pause, resume and the reset were noted; the rewind rides in the steps.
  std::string actions;
  for (const ReplayEvent& e : run.events) actions += std::string(ReplayActionName(e.action)) + ";";
  EXPECT_EQ(actions, "pause;resume;reset to checkpoint;");
  bool rewound = false;
  for (const ReplayStepRun& s : run.steps) rewound = rewound || s.step.rewinding;
  EXPECT_TRUE(rewound);

  std::ostringstream out;
  const sky::ReplayOutcome again = sky::ReplayRecorded(run, kContent, out);
  ASSERT_TRUE(again.finished) << again.problem << "\n" << out.str();
  EXPECT_TRUE(again.same) << sky::FormatPose(again.finishPose) << " vs " << sky::FormatPose(run.finishPose) << " "
                          << again.finishTime << " vs " << run.finishTime << " " << again.problem;
  EXPECT_EQ(again.problem, "");
}

INSTANTIATE_TEST_SUITE_P(DirectOrFromTheMenu, LevelReplay, testing::Bool());

// Watched in the level scene from the orbit camera at half speed, the engine paced by the
// recording (a frame of no time whenever none is due), the run still finishes at its time and
// pose to the bit, and watching it pays nothing, counts no win and saves no replay.
TEST(LevelReplay, WatchedAtHalfSpeedItFinishesTheSameAndChangesNothing) {
  const std::filesystem::path dir = FreshFolder("watch");
  {
    LevelRig rig(dir);
    ASSERT_TRUE(DriveLevelWithEverything(rig, false));
    for (int i = 0; i < 5; ++i) rig.Tick(kFrames[i]);
  }
  replay::Loaded loaded = replay::Load(replay::BestFile(dir, 0));
  ASSERT_TRUE(loaded.run) << loaded.problem;
  const ReplayRun& run = *loaded.run;

  LevelRig rig(dir);
  const int coins = GameData::GetTotalCoins();
  const int wins = GameData::GetNumberOfTimesLevelPlayed(0);
  ReplayViewer::watched = run;
  ReplayViewer::speed = 0.5f;
  ReplayViewer::cameraMode = ReplayViewer::kOrbit;
  ReplayRecorder::pending = run;
  ReplayRecorder::paced = true;
  GameData::CurrentLevel = run.level;
  GameData::CurrentVehicle = run.vehicle;
  rig.app->Launch(2);
  int64_t ticks = 0;
  for (; ticks < 20000; ++ticks) {
    ReplayRecorder* rec = ReplayRecorder::Agent.Get();
    ASSERT_TRUE(rec && rec->playing());
    if (rec->playedOut()) break;
    rig.Tick(16'666'667);
  }
  ReplayRecorder* rec = ReplayRecorder::Agent.Get();
  // Half speed: about two real frames a recorded one.
  EXPECT_GT(ticks, int64_t(run.FrameCount()) * 19 / 10);
  ASSERT_TRUE(rec->finishTime());
  const double finish = *rec->finishTime();
  EXPECT_EQ(std::memcmp(&finish, &run.finishTime, sizeof(double)), 0);
  EXPECT_EQ(sky::FormatPose(*rec->finishPose()), sky::FormatPose(run.finishPose));
  EXPECT_EQ(rec->divergence(), "");
  EXPECT_EQ(GameData::GetTotalCoins(), coins);
  EXPECT_EQ(GameData::GetNumberOfTimesLevelPlayed(0), wins);
  EXPECT_EQ(replay::List(dir, 0).size(), 2u);

  // The same run said to be of other content: the level comes up, says why, and nothing plays.
  ReplayRun foreign = run;
  foreign.contentHash ^= 1;
  rig.app->Quit();
  LevelRig again(dir);
  ReplayViewer::watched = foreign;
  ReplayRecorder::pending = foreign;
  ReplayRecorder::paced = true;
  GameData::CurrentLevel = run.level;
  again.app->Launch(2);
  for (int i = 0; i < 30; ++i) again.Tick(16'666'667);
  rec = ReplayRecorder::Agent.Get();
  ASSERT_TRUE(rec && rec->playing());
  EXPECT_TRUE(rec->playedOut());
  EXPECT_LE(rec->frame(), 1);  // the countdown's first frame, the car at rest, before the check
  EXPECT_EQ(rec->divergence().rfind("replay recorded on other content (hash ", 0), 0u) << rec->divergence();
  sky::GameObject* note = again.app->engine().Find("Canvas/ReplayHUD/RunText");
  ASSERT_TRUE(note);
  EXPECT_EQ(note->GetComponent<sky::Text>()->text.rfind("NOT PLAYED: recorded on other content", 0), 0u);
  ReplayViewer::watched.reset();
}

// A damaged replay in the level's list says so there and is not played when picked.
TEST(LevelReplay, ADamagedReplayIsListedAsSuchAndNotPlayed) {
  const std::filesystem::path dir = FreshFolder("damaged");
  std::filesystem::create_directories(replay::FolderFor(dir, 0));
  std::ofstream(replay::BestFile(dir, 0)) << "not a replay at all";
  LevelRig rig(dir);
  GameData::CurrentLevel = 0;
  rig.app->Launch(2);
  for (int i = 0; i < 3; ++i) rig.Tick(16'666'667);
  ReplayViewer* viewer = ReplayViewer::Agent.Get();
  ASSERT_TRUE(viewer);
  viewer->ShowList();
  auto text = [&](const char* path) { return rig.app->engine().Find(path)->GetComponent<sky::Text>()->text; };
  EXPECT_EQ(text("Canvas/ReplayList/Slot00/Label"), "BEST  (damaged)");
  viewer->Watch(0);
  EXPECT_EQ(text("Canvas/ReplayList/Note"), "NOT PLAYED: not a replay file");
  EXPECT_FALSE(ReplayRecorder::pending);
  EXPECT_FALSE(ReplayViewer::watched);
  // Nothing of it is lost.
  EXPECT_TRUE(std::filesystem::exists(replay::BestFile(dir, 0)));
}

// ---------------------------------------------------------------- files on disk

ReplayRun TinyRun(double finish) {
  ReplayRun r;
  r.gameVersion = "0.1";
  r.course = "Course01";
  r.vehicleName = "Vehicle01";
  r.finishTime = finish;
  r.frames = {{3, 16'666'667, 1}};
  r.steps = {{3, {1, 0, 0, false, false}}};
  return r;
}

TEST(ReplayFiles, KeepTheLastTenRunsAndTheBest) {
  const std::filesystem::path dir = FreshFolder("rotation");
  for (int i = 1; i <= 12; ++i) ASSERT_EQ(replay::SaveRun(dir, 3, TinyRun(100 - i), i == 4), "");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir / "replays" / "level03"))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  const std::vector<std::string> want = {"best.replay",      "run000003.replay", "run000004.replay", "run000005.replay",
                                         "run000006.replay", "run000007.replay", "run000008.replay", "run000009.replay",
                                         "run000010.replay", "run000011.replay", "run000012.replay"};
  EXPECT_EQ(names, want);
  const std::vector<replay::Listed> listed = replay::List(dir, 3);
  ASSERT_EQ(listed.size(), 11u);
  EXPECT_TRUE(listed[0].best);
  EXPECT_EQ(listed[1].number, 12);
  EXPECT_EQ(listed[10].number, 3);
  // The best is the fourth run, kept after its numbered copy went.
  replay::Loaded best = replay::Load(listed[0].file);
  ASSERT_TRUE(best.run) << best.problem;
  EXPECT_EQ(best.run->finishTime, 96.0);
  EXPECT_TRUE(replay::List(dir, 4).empty());
}

// A hand-made body (everything after the checksum), so a hostile count can carry a good checksum.
struct Body {
  std::vector<uint8_t> b;
  Body& U8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Body& Var(uint64_t v) {
    do {
      uint8_t x = v & 0x7f;
      v >>= 7;
      b.push_back(uint8_t(x | (v ? 0x80 : 0)));
    } while (v);
    return *this;
  }
  Body& Raw(const void* p, size_t n) {
    b.insert(b.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    return *this;
  }
  Body& F32(float f) { return Raw(&f, 4); }
  Body& Str(const std::string& s) { return Var(s.size()).Raw(s.data(), s.size()); }
  // Game version to date: a level run with no special start.
  Body& Head(const std::string& course = "Course01") {
    Str("0.1");
    for (int i = 0; i < 8; ++i) U8(0);
    U8(0).Var(0).Var(0).Str(course).Str("Vehicle01").Var(0).F32(1);
    double finish = 1;
    Raw(&finish, 8);
    for (int i = 0; i < 7; ++i) F32(i == 3 ? 1.f : 0.f);
    return Var(0);
  }
  Body& Frames(uint64_t count, uint64_t steps) { return Var(1).Var(count).Var(16'666'667).Var(steps); }
  Body& Inputs(uint64_t count, float steer = 0) { return Var(1).Var(count).F32(1).F32(steer).F32(0).U8(0); }
  std::vector<uint8_t> File(uint32_t version = 1) const {
    std::vector<uint8_t> f = {'S', 'K', 'Y', 'R', 'P', 'L', 'A', 'Y'};
    const uint32_t crc = sky::Crc32(b);
    f.insert(f.end(), reinterpret_cast<const uint8_t*>(&version), reinterpret_cast<const uint8_t*>(&version) + 4);
    f.insert(f.end(), reinterpret_cast<const uint8_t*>(&crc), reinterpret_cast<const uint8_t*>(&crc) + 4);
    f.insert(f.end(), b.begin(), b.end());
    return f;
  }
};

TEST(ReplayFiles, DamagedHostileAndForeignBytesAreRefusedWithTheReason) {
  std::vector<uint8_t> good = Body().Head().Frames(6, 1).Inputs(6).Var(0).File();
  ASSERT_TRUE(replay::Decode(good).ok) << replay::Decode(good).problem;
  std::vector<uint8_t> flipped = good;
  flipped[40] ^= 0x10;
  std::vector<uint8_t> tooLong = Body().Head().b;
  for (int i = 0; i < 11; ++i) tooLong.push_back(0xff);
  const std::vector<uint8_t> ghost = {'S', 'K', 'Y', 'G', 'H', 'O', 'S', 'T', 1, 0, 0, 0};
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string problem;
  } cases[] = {
      {"empty", {}, "not a replay file"},
      {"a ghost file", ghost, "not a replay file"},
      {"magic alone", {'S', 'K', 'Y', 'R', 'P', 'L', 'A', 'Y'}, "ends early"},
      {"another format", Body().Head().Frames(6, 1).Inputs(6).Var(0).File(2), "format version 2, this game reads 1"},
      {"one bit flipped", flipped, "checksum mismatch (damaged)"},
      {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 3), "checksum mismatch (damaged)"},
      {"a trillion frame runs", Body().Head().Var(uint64_t(1) << 40).File(),
       "frame runs: 1099511627776 is more than 8640000"},
      {"more frame runs than bytes", Body().Head().Var(1000).Var(1).File(), "ends early"},
      {"nine million frames", Body().Head().Frames(9'000'000, 0).Var(0).Var(0).File(), "more than 8640000 frames"},
      {"a frame of 65 steps", Body().Head().Frames(1, 65).Inputs(65).Var(0).File(), "a frame of 65 physics steps"},
      {"two million steps", Body().Head().Frames(40'000, 50).File(), "more than 1800000 physics steps"},
      {"an input short", Body().Head().Frames(6, 1).Inputs(5).Var(0).File(), "5 inputs for 6 physics steps"},
      {"steer not a number", Body().Head().Frames(6, 1).Inputs(6, std::nanf("")).Var(0).File(),
       "an input outside -1..1"},
      {"an event after the end", Body().Head().Frames(6, 1).Inputs(6).Var(1).Var(6).U8(1).File(),
       "an event after the last frame"},
      {"an unknown action", Body().Head().Frames(6, 1).Inputs(6).Var(1).Var(2).U8(9).File(), "unknown action 9"},
      {"bytes after the end", Body().Head().Frames(6, 1).Inputs(6).Var(0).U8(0).U8(0).File(), "2 bytes after the end"},
      {"a name too long", Body().Head(std::string(65, 'c')).File(), "the course name is 65 bytes long"},
      {"a number too long", Body{tooLong}.File(), "holds a number too long to be one"},
      {"no frames", Body().Head().Var(0).Var(0).Var(0).File(), "holds no frames"},
  };
  for (const Case& c : cases) {
    const ReplayDecoded d = replay::Decode(c.bytes);
    EXPECT_FALSE(d.ok) << c.name;
    EXPECT_EQ(d.problem, c.problem) << c.name;
  }
  // Every cut of a good file is refused, none read past its end.
  for (size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(replay::Decode(std::span<const uint8_t>(good.data(), n)).ok) << n;
}

// Played by the runner: another build's or another course's replay is named and not played.
TEST(ReplayFiles, TheRunnerRefusesAnotherBuildOrContentAndADamagedFile) {
  const std::filesystem::path dir = FreshFolder("runner");
  sky::AutoplayOptions ao;
  ao.contentRoot = kContent;
  ao.quiet = true;
  ao.record = true;
  std::ostringstream log;
  const sky::AutoplayResult r = sky::RunAutoplay(ao, log);
  ASSERT_TRUE(r.recording);
  auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return dir / name;
  };
  ReplayRun older = *r.recording;
  older.gameVersion = "0.0";
  ReplayRun elsewhere = *r.recording;
  elsewhere.contentHash ^= 1;
  std::vector<uint8_t> damaged = replay::Encode(*r.recording);
  damaged[damaged.size() / 2] ^= 1;
  struct Case {
    std::filesystem::path file;
    int code;
    std::string says;
  } cases[] = {
      {write("good.replay", replay::Encode(*r.recording)), 0, "same as recorded, to the bit\n"},
      {write("older.replay", replay::Encode(older)), 2,
       "refused: recorded with game version 0.0, this is 0.1: not played\n"},
      {write("elsewhere.replay", replay::Encode(elsewhere)), 2, "recorded on other content (hash "},
      {write("damaged.replay", damaged), 2, "refused: checksum mismatch (damaged)\n"},
      {dir / "missing.replay", 2, "refused: not a readable file\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    EXPECT_EQ(sky::RunReplayFile(c.file, kContent, out), c.code) << c.file << "\n" << out.str();
    EXPECT_NE(out.str().find(c.says), std::string::npos) << c.file << "\n" << out.str();
  }
}

}  // namespace

namespace {

// A saved replay names the content it was made on by this hash: the same course and car must
// hash as they always have, or every replay a player kept would be refused as other content.
TEST(ReplayContentHash, AFixedTreeHashesAsItAlwaysHas) {
  sky::RegisterAllTypes();
  sky::GameObject course("Course");
  course.transform()->localPosition = sky::Vec3(1.5f, -2.25f, 1e-7f);
  auto deck = std::make_unique<sky::GameObject>("Deck");
  deck->SetActive(false);
  auto* text = deck->AddComponent<sky::Text>();
  text->text = "GO!";
  text->fontSize = 48;
  text->color = sky::Color{0.1f, 1.0f / 3.0f, 2.0f, 1.0f};
  course.AddChild(std::move(deck));
  sky::GameObject car("Car");
  car.transform()->localPosition = sky::Vec3(-0.0f, 3.0f, 1e20f);
  car.transform()->localRotation = sky::Quat(0.5f, 0.5f, -0.5f, 0.5f);
  EXPECT_EQ(ReplayRecorder::HashContent(&course, &car), 10352354939494426592u);
  EXPECT_EQ(ReplayRecorder::HashContent(nullptr, nullptr), 7494687868484385292u);
}

}  // namespace
