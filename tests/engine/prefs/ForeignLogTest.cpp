// A "-wal" beside the store that is not the store's own (another save's, an old one of this
// save) is set aside by name and never replayed; the store's own log after a crash still is.
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

#include "TestSupport.h"
#include "engine/prefs/PrefStore.h"

namespace {

namespace fs = std::filesystem;

class ForeignLogFixture : public skytest::StoreFixture {
 protected:
  // The player's progress from an earlier session, closed cleanly.
  void SaveProgress() {
    auto store = Open();
    store->SetInt("TotalCoins", 500);
    store->SetInt("LevelStatus_3", 1);
    store->SetString("TargetHUD", "Levels");
  }

 public:
 public:
  // A running store's files as a kill would leave them, copied to `to`.
  static void CopyAsIfKilled(const fs::path& from, const fs::path& to) {
    for (const char* s : {"", "-wal", "-walmark"})
      fs::copy_file(from.string() + s, to.string() + s, fs::copy_options::overwrite_existing);
  }

 protected:
  std::string OnDisk(const fs::path& f) {
    return skytest::RawQuery(f, "SELECT key || '=' || value FROM prefs ORDER BY key");
  }

  skytest::TempDir other_;
};

// Another save's log, its store still running (so its -wal holds its pages).
std::string AnotherSavesLog(const fs::path& dir) {
  const fs::path f = dir / "prefs.sqlite";
  auto other = sky::OpenSqlitePrefStore(f, nullptr);
  other->SetInt("TotalCoins", 0);
  other->SetInt("LevelStatus_3", 0);
  for (int i = 0; i < 20; ++i) other->SetInt("Other_" + std::to_string(i), i);
  return skytest::ReadBytes(f.string() + "-wal");
}

struct LogCase {
  const char* name;
  // Leaves a foreign log beside the store (the store's files are in `f`); returns its bytes.
  std::function<std::string(ForeignLogFixture&, const fs::path& f, const fs::path& scratch)> place;
  friend void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }
};

class ForeignLogTest : public ForeignLogFixture, public ::testing::WithParamInterface<LogCase> {};

const LogCase cases[] = {
    {"AnotherSavesLogAfterACleanClose",
     [](ForeignLogFixture&, const fs::path& f, const fs::path& scratch) {
       const std::string wal = AnotherSavesLog(scratch);
       skytest::WriteBytes(f.string() + "-wal", wal);
       return wal;
     }},
    {"AnOlderLogOfThisSave",
     [](ForeignLogFixture& t, const fs::path& f, const fs::path&) {
       std::string old;
       {
         auto store = sky::OpenSqlitePrefStore(f, nullptr);
         store->SetInt("TotalCoins", 20);
         old = skytest::ReadBytes(f.string() + "-wal");
         store->SetInt("TotalCoins", 500);
       }
       skytest::WriteBytes(f.string() + "-wal", old);
       return old;
     }},
    {"AnotherSavesLogOverACrashedSession",
     [](ForeignLogFixture&, const fs::path& f, const fs::path& scratch) {
       const fs::path running = scratch / "running.sqlite";
       fs::copy_file(f, running);
       {
         auto store = sky::OpenSqlitePrefStore(running, nullptr);
         store->SetInt("BikeStatus_4", 1);
         ForeignLogFixture::CopyAsIfKilled(running, f);
       }
       fs::create_directory(scratch / "other");
       const std::string wal = AnotherSavesLog(scratch / "other");
       skytest::WriteBytes(f.string() + "-wal", wal);
       return wal;
     }},
};

TEST_P(ForeignLogTest, KeepsTheStoresValuesAndSetsTheLogAsideByName) {
  SaveProgress();
  const std::string foreign = GetParam().place(*this, file_, other_.Path());
  ASSERT_FALSE(foreign.empty());
  log_.clear();

  auto store = Open();
  EXPECT_EQ(store->GetInt("TotalCoins"), 500) << Log();
  EXPECT_EQ(store->GetInt("LevelStatus_3"), 1);
  EXPECT_EQ(store->GetString("TargetHUD"), "Levels");
  EXPECT_FALSE(store->HasKey("Other_0"));
  EXPECT_EQ(LinesWith("prefs.sqlite-wal' is not the journal of this save"), 1u) << Log();
  EXPECT_EQ(LinesWith("moved it to '" + (dir_ / "prefs.sqlite-wal.damaged-1").string() + "'"), 1u) << Log();
  EXPECT_TRUE(skytest::ReadBytes(dir_ / "prefs.sqlite-wal.damaged-1") == foreign)
      << "the log aside is not the one found";
  const std::string notice = store->TakePlayerNotice();
  EXPECT_NE(notice.find("set aside (prefs.sqlite-wal.damaged-1)"), std::string::npos) << notice;
  EXPECT_EQ(store->TakePlayerNotice(), "");
  store->SetInt("TotalCoins", 600);
  store.reset();
  // Nothing of the other log reached the file at the close either.
  EXPECT_EQ(skytest::IntegrityCheck(file_), "ok");
  EXPECT_EQ(OnDisk(file_), "LevelStatus_3=1; TargetHUD=Levels; TotalCoins=600");
  log_.clear();
  EXPECT_EQ(Open()->GetInt("TotalCoins"), 600);
  EXPECT_EQ(LinesWith("journal"), 0u) << Log();
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignLogTest, ::testing::ValuesIn(cases),
                         [](const auto& p) { return std::string(p.param.name); });

// How far the mark beside a killed store may lag behind its log.
struct Lag {
  const char* name;
  int writes;  // ghost rows the session writes before the kill (enough restart the log)
  std::function<void(const fs::path& mark)> apply;
  friend void PrintTo(const Lag& l, std::ostream* os) { *os << l.name; }
};

unsigned MarkField(const fs::path& mark, int n) {
  std::istringstream in(skytest::ReadBytes(mark));
  std::string tag;
  unsigned v[4] = {};
  in >> tag >> v[0] >> v[1] >> v[2] >> v[3];
  return v[n];
}

const Lag lags[] = {
    {"MarkUpToDate", 600, [](const fs::path&) {}},
    // Killed between the session's first write and the mark catching up with it.
    {"MarkLagsTheSessionsFirstWrite", 0,
     [](const fs::path& m) { skytest::WriteBytes(m, "walmark1 " + std::to_string(MarkField(m, 0)) + " 0 0 0\n"); }},
    // Killed between a restart of the log and the mark catching up with it.
    {"MarkLagsALogRestart", 600,
     [](const fs::path& m) {
       skytest::WriteBytes(m, "walmark1 " + std::to_string(MarkField(m, 0)) + " " +
                                  std::to_string(MarkField(m, 1) - 1) + " " + std::to_string(MarkField(m, 2) - 1) +
                                  " 12345\n");
     }},
};

class OwnLogTest : public ForeignLogFixture, public ::testing::WithParamInterface<Lag> {};

// The store's own log after a kill is replayed.
TEST_P(OwnLogTest, ALogLeftByACrashOfThisStoreIsReplayed) {
  SaveProgress();
  const fs::path crashed = other_ / "prefs.sqlite";
  {
    auto store = Open();
    for (int i = 0; i < GetParam().writes; ++i)
      store->SetString("ghost." + std::to_string(i % 60), std::string(400, char('a' + i % 26)));
    store->SetInt("TotalCoins", 777);
    CopyAsIfKilled(file_, crashed);
  }
  if (GetParam().writes > 0) {
    ASSERT_GT(MarkField(crashed.string() + "-walmark", 1), 0u) << "the log never restarted";
  }
  GetParam().apply(crashed.string() + "-walmark");
  std::vector<std::string> log;
  auto store = sky::OpenSqlitePrefStore(crashed, [&](const std::string& l) { log.push_back(l); });
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_EQ(store->GetInt("TotalCoins"), 777);
  if (GetParam().writes > 0) {
    EXPECT_EQ(store->GetString("ghost.59"), std::string(400, char('a' + 599 % 26)));
  }
  for (const auto& n : skytest::ListDir(other_.Path())) EXPECT_EQ(n.find("damaged"), std::string::npos) << n;
}

INSTANTIATE_TEST_SUITE_P(Lags, OwnLogTest, ::testing::ValuesIn(lags),
                         [](const auto& p) { return std::string(p.param.name); });

using LegacyLogTest = ForeignLogFixture;

// A store from before the mark existed has nothing to tell a log by: it is replayed as ever.
TEST_F(LegacyLogTest, AStoreWithoutAMarkReplaysItsLog) {
  SaveProgress();
  const fs::path crashed = other_ / "prefs.sqlite";
  {
    auto store = Open();
    store->SetInt("TotalCoins", 888);
    CopyAsIfKilled(file_, crashed);
  }
  fs::remove(crashed.string() + "-walmark");
  std::vector<std::string> log;
  EXPECT_EQ(sky::OpenSqlitePrefStore(crashed, [&](const std::string& l) { log.push_back(l); })->GetInt("TotalCoins"),
            888);
  EXPECT_TRUE(log.empty()) << log.front();
}

}  // namespace
