// A store file the game cannot trust is moved aside untouched, and the game starts on defaults.
#include <functional>
#include <gtest/gtest.h>
#include <random>

#include "TestSupport.h"
#include "engine/prefs/PrefStore.h"

namespace {

namespace fs = std::filesystem;

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xff);
  return s;
}

// A real store with enough rows to span many pages, closed so everything is in the main file.
void WriteGoodStore(const fs::path& file) {
  auto store = sky::OpenSqlitePrefStore(file, nullptr);
  for (int i = 0; i < 300; ++i) store->SetString("key." + std::to_string(i), std::string(100, 'v'));
}

struct Damage {
  const char* name;
  std::function<void(const fs::path&)> make;
  friend void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }
};

// Compares file contents without dumping kilobytes of bytes into the failure message.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "contents differ (" << actual.size() << " vs " << expected.size()
                                       << " bytes)";
}

const Damage damages[] = {
    {"RandomBytes", [](const fs::path& f) { skytest::WriteBytes(f, RandomBytes(8192, 7)); }},
    {"TruncatedDatabase",
     [](const fs::path& f) {
       WriteGoodStore(f);
       fs::resize_file(f, fs::file_size(f) / 2);
     }},
    {"ScribbledPages",
     [](const fs::path& f) {
       WriteGoodStore(f);
       std::string bytes = skytest::ReadBytes(f);
       for (size_t i = 4096 + 100; i < bytes.size(); i += 4096) bytes.replace(i, 64, RandomBytes(64, 3));
       skytest::WriteBytes(f, bytes);
     }},
    {"OtherAppsDatabase",
     [](const fs::path& f) {
       ASSERT_EQ(skytest::RawExec(f, "CREATE TABLE scores(x); INSERT INTO scores VALUES(1);"), "");
     }},
    {"PrefsTableWithOtherColumns",
     [](const fs::path& f) {
       ASSERT_EQ(skytest::RawExec(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT); PRAGMA user_version=1;"),
                 "");
     }},
    {"OurTablePlusAStranger",
     [](const fs::path& f) {
       WriteGoodStore(f);
       ASSERT_EQ(skytest::RawExec(f, "CREATE TABLE extra(x);"), "");
     }},
};

class DamagedStoreTest : public skytest::StoreFixture, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreTest, MovedAsideUntouchedAndStartsOnDefaults) {
  GetParam().make(file_);
  const std::string original = skytest::ReadBytes(file_);
  const fs::path aside = file_.string() + ".damaged-1";

  auto store = Open();
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(fs::exists(aside));
  EXPECT_TRUE(SameBytes(skytest::ReadBytes(aside), original));
  // One line names both the damaged file and where it went.
  EXPECT_EQ(LinesWith("'" + file_.string() + "' is damaged"), 1u);
  EXPECT_EQ(LinesWith("'" + aside.string() + "'"), 1u);

  EXPECT_TRUE(store->Keys().empty());
  EXPECT_EQ(store->GetString("key.1", "default"), "default");
  // The player learns once that the game starts fresh, rather than wondering where it all went.
  EXPECT_NE(store->TakePlayerNotice(), "");
  EXPECT_EQ(store->TakePlayerNotice(), "");
  store->SetInt("coins", 3);
  store.reset();
  EXPECT_EQ(Open()->GetInt("coins"), 3);
  EXPECT_TRUE(SameBytes(skytest::ReadBytes(aside), original));
}

TEST_P(DamagedStoreTest, SecondDamageGetsItsOwnAsideName) {
  GetParam().make(file_);
  const std::string first = skytest::ReadBytes(file_);
  Open().reset();
  fs::remove(file_);
  for (const char* suffix : {"-wal", "-shm"}) fs::remove(file_.string() + suffix);
  skytest::WriteBytes(file_, RandomBytes(4096, 11));
  const std::string second = skytest::ReadBytes(file_);
  Open().reset();
  EXPECT_TRUE(SameBytes(skytest::ReadBytes(file_.string() + ".damaged-1"), first));
  EXPECT_TRUE(SameBytes(skytest::ReadBytes(file_.string() + ".damaged-2"), second));
  EXPECT_EQ(LinesWith("is damaged"), 2u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStoreTest, ::testing::ValuesIn(damages),
                         [](const auto& p) { return std::string(p.param.name); });

// A -wal left beside the damaged file belongs to it: it moves along, and none of its rows show up
// in the fresh store.
TEST(DamagedStoreWal, CompanionWalMovesWithTheFile) {
  skytest::TempDir dir;
  const fs::path source = dir / "source.sqlite";
  const fs::path file = dir / "prefs.sqlite";
  sky::OpenSqlitePrefStore(source, nullptr).reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(source.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0; INSERT INTO prefs VALUES('stale', 1, 666);", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  fs::copy_file(source, file);
  fs::copy_file(source.string() + "-wal", file.string() + "-wal");
  sqlite3_close(db);
  std::string bytes = skytest::ReadBytes(file);
  bytes.replace(0, 100, RandomBytes(100, 5));  // header gone: not a database any more
  skytest::WriteBytes(file, bytes);
  const std::string wal = skytest::ReadBytes(file.string() + "-wal");
  ASSERT_FALSE(wal.empty());

  std::vector<std::string> log;
  auto store = sky::OpenSqlitePrefStore(file, [&](const std::string& l) { log.push_back(l); });
  EXPECT_FALSE(store->HasKey("stale"));
  EXPECT_TRUE(store->Keys().empty());
  EXPECT_TRUE(SameBytes(skytest::ReadBytes(file.string() + ".damaged-1"), bytes));
  EXPECT_TRUE(SameBytes(skytest::ReadBytes(file.string() + ".damaged-1-wal"), wal));
  EXPECT_EQ(skytest::LinesWith(log, "is damaged"), 1u) << ::testing::PrintToString(log);
}

}  // namespace

namespace {

// A zero-byte file where a store ran before is reported, not taken for a first start.
TEST(EmptyStore, AnEmptyFileWhereProgressWasIsReported) {
  skytest::TempDir dir;
  const std::filesystem::path file = dir / "prefs.sqlite";
  sky::OpenSqlitePrefStore(file, nullptr)->SetInt("TotalCoins", 300);
  skytest::WriteBytes(file, "");
  std::vector<std::string> log;
  auto store = sky::OpenSqlitePrefStore(file, [&](const std::string& l) { log.push_back(l); });
  EXPECT_EQ(skytest::LinesWith(
                log, "is empty, though a store ran here before; moved it to '" + file.string() + ".damaged-1'"),
            1u)
      << ::testing::PrintToString(log);
  EXPECT_EQ(store->TakePlayerNotice(),
            "Your saved progress was found empty on the disk and could not be recovered; the game starts fresh.");
  EXPECT_EQ(skytest::ReadBytes(file.string() + ".damaged-1"), "");
  // A first start ever (no store ran here) is no news.
  skytest::TempDir fresh;
  skytest::WriteBytes(fresh / "prefs.sqlite", "");
  EXPECT_EQ(sky::OpenSqlitePrefStore(fresh / "prefs.sqlite", nullptr)->TakePlayerNotice(), "");
}

}  // namespace
