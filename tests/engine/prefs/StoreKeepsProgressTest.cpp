// The store's promises to a player: a file moved or deleted under the game comes back whole, a
// newer build's file is left alone, a file that cannot be written keeps the session's values in
// memory and says so once, the journal stays small and commits reach the disk.
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/prefs/PrefStore.h"

namespace {

namespace fs = std::filesystem;

class StoreTest : public skytest::StoreFixture {
 protected:
  // Names in the folder other than the store and its live companions.
  std::vector<std::string> Strays() const {
    std::vector<std::string> out;
    for (const auto& n : skytest::ListDir(dir_.Path()))
      if (n != "prefs.sqlite" && n != "prefs.sqlite-wal" && n != "prefs.sqlite-shm" && n != "prefs.sqlite-walmark")
        out.push_back(n);
    return out;
  }
};

// ------------------------------------------------------------ a file taken away while running

struct Removal {
  const char* name;
  std::function<void(const fs::path&)> apply;
  friend void PrintTo(const Removal& r, std::ostream* os) { *os << r.name; }
};

const Removal removals[] = {
    {"OnlyTheMainFileDeleted", [](const fs::path& f) { fs::remove(f); }},
    {"AllThreeDeleted",
     [](const fs::path& f) {
       for (const char* s : {"", "-wal", "-shm"}) fs::remove(f.string() + s);
     }},
    {"MainFileRenamedAway", [](const fs::path& f) { fs::rename(f, f.string() + ".old"); }},
};

class TakenAwayTest : public StoreTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(TakenAwayTest, NextLaunchFindsEverySetIntact) {
  auto store = Open();
  // A store of many pages, then enough writes that the journal holds frames for some of them
  // and has been checkpointed more than once.
  for (int i = 0; i < 400; ++i) store->SetString("ghost." + std::to_string(i), std::string(150, char('a' + i % 26)));
  for (int i = 0; i < 1200; ++i) store->SetInt("level." + std::to_string(i % 40), i);
  store->SetString("name", "Ada");
  GetParam().apply(file_);
  store->SetInt("TotalCoins", 250);
  for (int i = 0; i < 30; ++i) store->SetInt("after." + std::to_string(i), i);
  store.reset();
  log_.clear();

  auto reopened = Open();
  EXPECT_EQ(LinesWith("damaged"), 0u) << Log();
  EXPECT_EQ(skytest::IntegrityCheck(file_), "ok");
  EXPECT_EQ(reopened->GetInt("TotalCoins", -1), 250);
  EXPECT_EQ(reopened->GetString("name"), "Ada");
  EXPECT_EQ(reopened->GetInt("level.39", -1), 1199);
  EXPECT_EQ(reopened->GetInt("level.0", -1), 1160);
  EXPECT_EQ(reopened->GetInt("after.29", -1), 29);
  EXPECT_EQ(reopened->GetString("ghost.399"), std::string(150, 'j'));
  EXPECT_EQ(reopened->Keys().size(), 472u);
  // And the launch after that too: the journal the restored file runs on is its own.
  reopened->SetInt("TotalCoins", 260);
  reopened.reset();
  EXPECT_EQ(Open()->GetInt("TotalCoins", -1), 260);
  EXPECT_EQ(LinesWith("damaged"), 0u) << Log();
}

INSTANTIATE_TEST_SUITE_P(Cases, TakenAwayTest, ::testing::ValuesIn(removals),
                         [](const auto& p) { return std::string(p.param.name); });

// ------------------------------------------------------------ a newer build's file

TEST_F(StoreTest, FileFromANewerBuildIsReadAndNeverChanged) {
  {
    auto store = Open();
    store->SetInt("TotalCoins", 900);
    store->SetString("Timestamp", "-8585990027724662118");
    store->SetFloat("MasterSFX", 0.25f);
  }
  ASSERT_EQ(skytest::RawExec(file_, "PRAGMA user_version=2; CREATE INDEX prefs_kind ON prefs(kind);"), "");
  const std::string before = skytest::ReadBytes(file_);
  log_.clear();

  auto store = Open();
  EXPECT_EQ(store->GetInt("TotalCoins"), 900);
  EXPECT_EQ(store->GetString("Timestamp"), "-8585990027724662118");
  EXPECT_EQ(store->GetFloat("MasterSFX"), 0.25f);
  EXPECT_EQ(LinesWith("was written by a newer version"), 1u) << Log();
  EXPECT_EQ(LinesWith("damaged"), 0u) << Log();
  EXPECT_NE(store->TakePlayerNotice(), "");
  EXPECT_EQ(store->TakePlayerNotice(), "");
  // This session's play shows on screen but is not written over the newer file.
  store->SetInt("TotalCoins", 950);
  store->DeleteKey("MasterSFX");
  EXPECT_EQ(store->GetInt("TotalCoins"), 950);
  EXPECT_FALSE(store->HasKey("MasterSFX"));
  store.reset();
  EXPECT_EQ(Strays(), std::vector<std::string>{});
  EXPECT_TRUE(skytest::ReadBytes(file_) == before) << "the file changed";
  EXPECT_EQ(skytest::RawQuery(file_, "SELECT value FROM prefs WHERE key='TotalCoins'"), "900");
  EXPECT_EQ(skytest::RawQuery(file_, "PRAGMA user_version"), "2");
}

// ------------------------------------------------------------ a file the game cannot write

struct Blocker {
  const char* name;
  // Makes the file unwritable for the rest of the session, or until `lift` runs.
  std::function<void(const fs::path&)> block;
  std::function<void()> lift;
  bool liftable;
  friend void PrintTo(const Blocker& b, std::ostream* os) { *os << b.name; }
};

// Another copy of the game in the middle of a write transaction.
sqlite3* lockHolder = nullptr;

const Blocker blockers[] = {
    {"DiskFull", [](const fs::path&) { skytest::FaultVfs::FailWrites(true); },
     [] { skytest::FaultVfs::FailWrites(false); }, true},
    {"LockedByAnotherCopy",
     [](const fs::path& f) {
       ASSERT_EQ(sqlite3_open(f.c_str(), &lockHolder), SQLITE_OK);
       ASSERT_EQ(sqlite3_exec(lockHolder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
     },
     [] {
       sqlite3_exec(lockHolder, "ROLLBACK", nullptr, nullptr, nullptr);
       sqlite3_close(lockHolder);
       lockHolder = nullptr;
     },
     true},
};

class UnwritableTest : public StoreTest, public ::testing::WithParamInterface<Blocker> {};

TEST_P(UnwritableTest, SessionValuesStayOnScreenAndThePlayerIsToldOnce) {
  auto store = Open();
  store->SetInt("TotalCoins", 100);
  store->SetInt("LevelStatus_1", 1);
  EXPECT_EQ(store->TakePlayerNotice(), "");
  GetParam().block(file_);

  store->SetInt("TotalCoins", 180);
  store->SetInt("LevelStatus_2", 1);
  store->DeleteKey("LevelStatus_1");
  EXPECT_EQ(store->GetInt("TotalCoins"), 180);
  EXPECT_EQ(store->GetInt("LevelStatus_2"), 1);
  EXPECT_FALSE(store->HasKey("LevelStatus_1"));
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"LevelStatus_2", "TotalCoins"}));
  EXPECT_NE(store->TakePlayerNotice(), "");
  EXPECT_EQ(store->TakePlayerNotice(), "");
  EXPECT_EQ(LinesWith("player notice"), 1u) << Log();
  // Nothing of the session reached the file: it still holds the state from before, whole.
  EXPECT_EQ(skytest::RawQuery(file_, "SELECT key || '=' || value FROM prefs ORDER BY key"),
            "LevelStatus_1=1; TotalCoins=100");

  // Once the file takes writes again, the session's changes land together with the next one.
  GetParam().lift();
  store->SetInt("SessionsCount", 3);
  store.reset();
  auto reopened = Open();
  EXPECT_EQ(reopened->Keys(), (std::vector<std::string>{"LevelStatus_2", "SessionsCount", "TotalCoins"}));
  EXPECT_EQ(reopened->GetInt("TotalCoins"), 180);
  EXPECT_EQ(reopened->TakePlayerNotice(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableTest, ::testing::ValuesIn(blockers),
                         [](const auto& p) { return std::string(p.param.name); });

// A write that fails and a later one that succeeds never leave the second without the first.
TEST_F(StoreTest, AFailedWriteIsNeverSkippedByALaterOne) {
  auto store = Open();
  store->SetInt("TotalCoins", 10);
  skytest::FaultVfs::FailWrites(true);
  store->SetInt("TotalCoins", 20);
  skytest::FaultVfs::FailWrites(false);
  store->SetInt("BikeStatus_3", 1);
  store.reset();
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("TotalCoins"), 20);
  EXPECT_EQ(reopened->GetInt("BikeStatus_3"), 1);
}

TEST_F(StoreTest, ReadOnlyFileIsToldAtOpenAndKeepsTheSessionInMemory) {
  {
    auto store = Open();
    store->SetInt("TotalCoins", 40);
  }
  const std::string before = skytest::ReadBytes(file_);
  skytest::FaultVfs::ReadOnlyOpens(true);
  auto store = Open();
  EXPECT_EQ(store->GetInt("TotalCoins"), 40);
  EXPECT_NE(store->TakePlayerNotice(), "") << Log();
  EXPECT_EQ(LinesWith("(the save file is read-only); keeping"), 1u) << Log();
  store->SetInt("TotalCoins", 45);
  EXPECT_EQ(store->GetInt("TotalCoins"), 45);
  EXPECT_EQ(store->TakePlayerNotice(), "");
  store.reset();
  skytest::FaultVfs::ReadOnlyOpens(false);
  EXPECT_TRUE(skytest::ReadBytes(file_) == before) << "the file changed";
  EXPECT_EQ(Open()->GetInt("TotalCoins"), 40);
}

// On a read-only mount even the journal can't be made: the saved values still show.
TEST_F(StoreTest, ReadOnlyMediumStillShowsTheSavedValues) {
  {
    auto store = Open();
    store->SetInt("TotalCoins", 70);
    store->SetString("TargetHUD", "Levels");
  }
  const std::string before = skytest::ReadBytes(file_);
  skytest::FaultVfs::ReadOnlyMedium(true);
  auto store = Open();
  EXPECT_EQ(store->GetInt("TotalCoins"), 70) << Log();
  EXPECT_EQ(store->GetString("TargetHUD"), "Levels");
  EXPECT_NE(store->TakePlayerNotice(), "");
  store->SetInt("TotalCoins", 75);
  EXPECT_EQ(store->GetInt("TotalCoins"), 75);
  store.reset();
  skytest::FaultVfs::ReadOnlyMedium(false);
  EXPECT_TRUE(skytest::ReadBytes(file_) == before) << "the file changed";
  EXPECT_EQ(Strays(), std::vector<std::string>{});
}

// If no file can be used at all, the player hears about it too.
TEST_F(StoreTest, NoUsableFileIsToldToThePlayer) {
  skytest::WriteBytes(dir_ / "blocker", "a file where a folder should be");
  auto store = sky::OpenSqlitePrefStore(dir_ / "blocker" / "prefs.sqlite", nullptr);
  EXPECT_NE(store->TakePlayerNotice(), "");
  EXPECT_EQ(store->TakePlayerNotice(), "");
}

// ------------------------------------------------------------ journal size and durability

TEST_F(StoreTest, JournalStaysSmallOverALongSession) {
  auto store = Open();
  uintmax_t largest = 0;
  for (int i = 0; i < 2000; ++i) {
    store->SetString("ghost." + std::to_string(i % 50), std::string(300, char('a' + i % 26)));
    std::error_code ec;
    largest = std::max(largest, fs::file_size(file_.string() + "-wal", ec));
  }
  EXPECT_LE(largest, 1024u * 1024u);
  EXPECT_GT(largest, 0u);
}

// A commit is in the journal on disk once the checkpoint after it has run: over a session's
// worth of writes both the journal and the main file are synced, which synchronous=OFF never does.
TEST_F(StoreTest, CommitsAreSyncedToTheDisk) {
  auto store = Open();
  skytest::FaultVfs::Reset();
  for (int i = 0; i < 600; ++i) store->SetInt("coins." + std::to_string(i % 20), i);
  EXPECT_GT(skytest::FaultVfs::Syncs("-wal"), 0);
  EXPECT_GT(skytest::FaultVfs::Syncs(""), 0);
}

}  // namespace
