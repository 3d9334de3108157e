// A store that could not be written when the game started keeps trying: once the cause clears
// mid-session, the session's changes land in the file over what it holds, the player hears
// "progress saved" once, and if it never clears the quit path says the changes are lost.
#include <signal.h>
#include <sqlite3.h>

#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "TestSupport.h"
#include "engine/prefs/PrefStore.h"

namespace {

namespace fs = std::filesystem;

sqlite3* holder = nullptr;
rlimit savedLimit{};

// Another copy of the game in the middle of an exclusive write: nobody else may even read.
void HoldExclusive(const fs::path& f) {
  ASSERT_EQ(sqlite3_open(f.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder,
                         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                         "INSERT INTO prefs VALUES('OtherCopy', 1, 7);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
}
void ReleaseExclusive() {
  ASSERT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(holder);
  holder = nullptr;
}

// The process may not grow any file past a few bytes, as on a full disk (EFBIG, not a signal).
void LimitFileSize(const fs::path&) {
  ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &savedLimit), 0);
  rlimit tiny = savedLimit;
  tiny.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
}
void LiftFileSize() { ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &savedLimit), 0); }

struct StartupFailure {
  const char* name;
  bool fileExists;  // progress from an earlier session is in the file
  std::function<void(const fs::path&)> block;
  std::function<void()> lift;
  const char* startLog;     // what the log says at start
  const char* startNotice;  // in what the player reads at start
  friend void PrintTo(const StartupFailure& f, std::ostream* os) { *os << f.name; }
};

const StartupFailure failures[] = {
    {"LockReleased", true, HoldExclusive, ReleaseExclusive, "cannot open",
     "another copy of the game is using the save file"},
    {"DiskFullThenSpaceFreed", true, [](const fs::path&) { skytest::FaultVfs::FailWrites(true); },
     [] { skytest::FaultVfs::FailWrites(false); }, "cannot open", "the disk is full"},
    {"NoFileYetAndDiskFull", false, [](const fs::path&) { skytest::FaultVfs::FailWrites(true); },
     [] { skytest::FaultVfs::FailWrites(false); }, "this session starts from defaults",
     "can't be read or written right now"},
    {"FileSizeLimitRaised", true, LimitFileSize, LiftFileSize, "cannot open",
     "saved as soon as that is possible again"},
    {"ReadOnlyMountRemountedWritable", true, [](const fs::path&) { skytest::FaultVfs::ReadOnlyMedium(true); },
     [] { skytest::FaultVfs::ReadOnlyMedium(false); }, "cannot open", "saved as soon as that is possible again"},
    {"PermissionRestored", true, [](const fs::path&) { skytest::FaultVfs::ReadOnlyOpens(true); },
     [] { skytest::FaultVfs::ReadOnlyOpens(false); }, "(the save file is read-only); keeping",
     "the save file is read-only"},
};

class StartupRetryTest : public skytest::StoreFixture, public ::testing::WithParamInterface<StartupFailure> {
 protected:
  std::string OnDisk() { return skytest::RawQuery(file_, "SELECT key || '=' || value FROM prefs ORDER BY key"); }
};

TEST_P(StartupRetryTest, SessionValuesReachTheFileOnceItCanBeWritten) {
  const StartupFailure& f = GetParam();
  if (f.fileExists) {
    auto earlier = Open();
    earlier->SetInt("TotalCoins", 100);
    earlier->SetInt("LevelStatus_1", 1);
    earlier->SetInt("RateTimes", 4);
  }
  log_.clear();
  f.block(file_);
  auto store = Open();
  EXPECT_EQ(LinesWith(f.startLog), 1u) << Log();
  const std::string notice = store->TakePlayerNotice();
  EXPECT_NE(notice.find(f.startNotice), std::string::npos) << notice;
  EXPECT_EQ(store->GetInt("TotalCoins"), f.fileExists ? 100 : 0);

  // The session: a win, a bought vehicle, a launch counted, a key erased.
  store->SetInt("TotalCoins", 1100);
  store->SetInt("BikeStatus_2", 1);
  store->SetInt("SessionsCount", 3);
  store->DeleteKey("RateTimes");
  EXPECT_FALSE(store->Save(true));
  EXPECT_NE(store->UnsavedNotice(), "");
  EXPECT_EQ(store->TakePlayerNotice(), "");

  f.lift();
  EXPECT_TRUE(store->Save(true)) << Log();
  // On disk before the game closes, in one go, over what the file held (another copy's row too).
  const std::string other = std::string(f.name) == "LockReleased" ? "OtherCopy=7; " : "";
  EXPECT_EQ(OnDisk(), "BikeStatus_2=1; " + std::string(f.fileExists ? "LevelStatus_1=1; " : "") + other +
                          "SessionsCount=3; TotalCoins=1100");
  EXPECT_EQ(store->TakePlayerNotice(), "Progress saved: this session's changes are in your save file now.");
  EXPECT_EQ(store->TakePlayerNotice(), "");
  EXPECT_EQ(store->UnsavedNotice(), "");
  // And the file is in use again: the next write goes straight to it.
  store->SetInt("TotalCoins", 1200);
  EXPECT_EQ(skytest::RawQuery(file_, "SELECT value FROM prefs WHERE key='TotalCoins'"), "1200");
  EXPECT_EQ(store->TakePlayerNotice(), "");
  store.reset();
  EXPECT_EQ(skytest::IntegrityCheck(file_), "ok");
}

INSTANTIATE_TEST_SUITE_P(Cases, StartupRetryTest, ::testing::ValuesIn(failures),
                         [](const auto& p) { return std::string(p.param.name); });

using NeverWritableTest = skytest::StoreFixture;

// If the file never takes writes, the quit path has the words for the log and the window.
TEST_F(NeverWritableTest, ChangesThatNeverReachTheFileAreReportedAtClose) {
  {
    auto earlier = Open();
    earlier->SetInt("TotalCoins", 100);
  }
  skytest::FaultVfs::ReadOnlyMedium(true);
  auto store = Open();
  store->SetInt("TotalCoins", 900);
  EXPECT_FALSE(store->Save(true));
  EXPECT_EQ(store->UnsavedNotice(),
            "This session's progress could not be saved (the save file can't be written). "
            "It is lost when the game closes.");
  store.reset();
  EXPECT_EQ(LinesWith("closing with 1 change(s) of this session not saved"), 1u) << Log();
  skytest::FaultVfs::ReadOnlyMedium(false);
  EXPECT_EQ(Open()->GetInt("TotalCoins"), 100);
}

}  // namespace

namespace {

using BackoffTest = skytest::StoreFixture;

// Without a pause or a level's end, the game's frames retry on their own: after 60 frames, then
// after 120 more, doubling, counted in frames so a scripted run is the same every time.
TEST_F(BackoffTest, FramesRetryOnABackoff) {
  skytest::FaultVfs::FailWrites(true);
  auto store = Open();
  store->SetInt("TotalCoins", 700);
  auto frames = [&](int n) {
    bool saved = false;
    for (int i = 0; i < n; ++i) saved = store->Save(false);
    return saved;
  };
  EXPECT_FALSE(frames(59));
  EXPECT_FALSE(frames(1)) << "tried while the disk is still full";
  skytest::FaultVfs::FailWrites(false);
  EXPECT_FALSE(frames(119)) << "tried before the doubled wait was up";
  EXPECT_TRUE(frames(1)) << Log();
  EXPECT_EQ(skytest::RawQuery(file_, "SELECT value FROM prefs WHERE key='TotalCoins'"), "700");
}

}  // namespace
