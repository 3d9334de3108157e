// SQLite backend: what survives reopening, odd rows, and failures while running.
#include <functional>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/prefs/PrefStore.h"

namespace {

namespace fs = std::filesystem;
using sky::PrefKind;

class SqlitePrefStoreTest : public skytest::StoreFixture {};

TEST_F(SqlitePrefStoreTest, ValuesSurviveReopening) {
  {
    auto store = Open();
    store->SetInt("best.lap", 61234);
    store->SetFloat("volume", 0.7f);
    store->SetString("name", "Röd");
    store->SetInt("gone", 1);
    store->DeleteKey("gone");
  }
  EXPECT_GT(LinesWith("created"), 0u);
  auto store = Open();
  EXPECT_EQ(store->GetInt("best.lap"), 61234);
  EXPECT_EQ(store->GetFloat("volume"), 0.7f);
  EXPECT_EQ(store->GetString("name"), "Röd");
  EXPECT_FALSE(store->HasKey("gone"));
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"best.lap", "name", "volume"}));
  EXPECT_EQ(skytest::IntegrityCheck(file_), "ok");
}

// Writes are visible to another connection at once: nothing waits in a buffer for a save.
TEST_F(SqlitePrefStoreTest, EachSetIsCommittedWhenItReturns) {
  auto store = Open();
  store->SetInt("coins", 10);
  store->DeleteAll();
  store->SetString("after", "yes");
  auto other = sky::OpenSqlitePrefStore(file_, nullptr);
  EXPECT_EQ(other->Keys(), std::vector<std::string>{"after"});
  EXPECT_EQ(skytest::RawQuery(file_, "PRAGMA journal_mode"), "wal");
}

TEST_F(SqlitePrefStoreTest, RowsWrittenByOthersReadAsDefaultWithALogLine) {
  Open().reset();
  ASSERT_EQ(skytest::RawExec(file_,
                             "INSERT INTO prefs VALUES('bad.kind', 9, 1);"
                             "INSERT INTO prefs VALUES('int.as.text', 1, 'twelve');"
                             "INSERT INTO prefs VALUES('int.too.big', 1, 5000000000);"
                             "INSERT INTO prefs VALUES('null.value', 3, NULL);"),
            "");
  auto store = Open();
  for (const char* key : {"bad.kind", "int.as.text", "int.too.big", "null.value"}) {
    SCOPED_TRACE(key);
    log_.clear();
    EXPECT_EQ(store->GetInt(key, -3), -3);
    EXPECT_EQ(store->GetFloat(key, -3.f), -3.f);
    EXPECT_EQ(store->GetString(key, "def"), "def");
    EXPECT_EQ(store->KindOf(key), PrefKind::None);
    EXPECT_GT(LinesWith(std::string("'") + key + "'"), 0u);
    store->SetInt(key, 4);  // the game can still overwrite it
    EXPECT_EQ(store->GetInt(key), 4);
  }
}

// Text in a key the game reads as an int (a hand-edited or older save) reads as the default, and
// says so once with the key, not on every frame's read.
TEST_F(SqlitePrefStoreTest, ReadWithTheWrongGetterLogsTheKeyOnce) {
  auto store = Open();
  store->SetString("TotalCoins", "abc");
  store->SetInt("Level", 3);
  struct Case {
    std::function<bool()> readsDefault;
    const char* key;
    const char* says;
  };
  const Case cases[] = {
      {[&] { return store->GetInt("TotalCoins", 7) == 7; }, "TotalCoins", "holds a string, not an int; GetInt"},
      {[&] { return store->GetFloat("TotalCoins", 7.f) == 7.f; }, "TotalCoins",
       "holds a string, not a float; GetFloat"},
      {[&] { return store->GetString("Level", "d") == "d"; }, "Level", "holds an int, not a string; GetString"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    log_.clear();
    EXPECT_TRUE(c.readsDefault());
    EXPECT_TRUE(c.readsDefault());
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find(std::string("'") + c.key + "' in '" + file_.string() + "'"), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find(c.says), std::string::npos) << log_[0];
    store = Open();  // a fresh store reports again
  }
  // The saved value is untouched, and a later wrong read after a rewrite is reported again.
  EXPECT_EQ(store->GetString("TotalCoins"), "abc");
  log_.clear();
  store->GetInt("TotalCoins");
  store->SetString("TotalCoins", "def");
  store->GetInt("TotalCoins");
  EXPECT_EQ(log_.size(), 2u);
}

// A full disk is logged with the key; the session goes on with what the player did, and it all
// reaches the file once there is space again.
TEST_F(SqlitePrefStoreTest, DiskFullIsLoggedWithTheKeyAndSavedOnceThereIsSpace) {
  auto store = Open();
  store->SetInt("coins", 5);
  skytest::FaultVfs::FailWrites(true);
  store->SetInt("coins", 6);
  store->SetString("fresh", "x");
  store->DeleteAll();
  store->SetInt("coins", 8);
  EXPECT_GT(LinesWith("SetInt 'coins' failed"), 0u);
  EXPECT_GT(LinesWith("the disk is full"), 0u);
  EXPECT_EQ(store->GetInt("coins"), 8);
  EXPECT_FALSE(store->HasKey("fresh"));
  skytest::FaultVfs::FailWrites(false);
  store->SetString("after", "y");
  store.reset();
  auto reopened = Open();
  EXPECT_EQ(reopened->Keys(), (std::vector<std::string>{"after", "coins"}));
  EXPECT_EQ(reopened->GetInt("coins"), 8);
}

// Deleting the file under a running game must not quietly turn later Sets into lost writes.
TEST_F(SqlitePrefStoreTest, FileDeletedWhileRunningIsWrittenBackWithEverything) {
  auto store = Open();
  store->SetInt("a", 1);
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file_.string() + suffix);
  store->SetInt("b", 2);
  EXPECT_GT(LinesWith("deleted or moved (noticed at SetInt 'b')"), 0u);
  store->SetString("c", "three");
  EXPECT_EQ(store->GetInt("a"), 1);
  store.reset();
  auto reopened = Open();
  EXPECT_EQ(reopened->Keys(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(reopened->GetString("c"), "three");
  EXPECT_EQ(skytest::IntegrityCheck(file_), "ok");
}

// If no file can be used at all, the session still runs on a memory store.
TEST_F(SqlitePrefStoreTest, UnusablePathFallsBackToMemory) {
  skytest::WriteBytes(dir_ / "blocker", "a file where a folder should be");
  auto store =
      sky::OpenSqlitePrefStore(dir_ / "blocker" / "prefs.sqlite", [this](const std::string& l) { log_.push_back(l); });
  ASSERT_NE(store, nullptr);
  EXPECT_GT(LinesWith("cannot open"), 0u);
  store->SetInt("k", 3);
  EXPECT_EQ(store->GetInt("k"), 3);
  EXPECT_EQ(skytest::ReadBytes(dir_ / "blocker"), "a file where a folder should be");
}

}  // namespace
