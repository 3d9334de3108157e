// Numbers keep their meaning across kinds: a whole number saved as a float or a REAL reads as
// that int; a value that cannot be read is named once and kept under another key before the
// game writes over it.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/prefs/PrefStore.h"

namespace {

struct KindCase {
  const char* name;
  const char* row;       // SQL values for TotalCoins as another build or tool left it
  int32_t reads;         // what GetInt("TotalCoins") gives
  const char* logged;    // in the log once, or "" for nothing
  const char* afterWin;  // every row on disk after the game adds 1000 and writes it
  friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
};

const KindCase cases[] = {
    {"WholeFloat", "1, 1234.0", 1234, "", "TotalCoins=1=2234"},
    {"WholeFloatBits", "2, 1150959616", 1234, "", "TotalCoins=1=2234"},  // 1234.0f as the game writes floats
    {"WholeRealInFloatKind", "2, 1234.0", 1234, "", "TotalCoins=1=2234"},
    {"Int64InRange", "1, 2000000000", 2000000000, "", "TotalCoins=1=2000001000"},
    {"FractionalFloat", "2, 1150963712", 0, "holds the float 1234.500000, which is not an int",
     "TotalCoins=1=1000; TotalCoins.unreadable-1=2=1150963712"},
    {"FractionalReal", "1, 1234.5", 0, "has an unreadable row (kind 1, value 1234.5)",
     "TotalCoins=1=1000; TotalCoins.unreadable-1=1=1234.5"},
    {"Int64TooBig", "1, 1000000000000", 0, "has an unreadable row (kind 1, value 1000000000000)",
     "TotalCoins=1=1000; TotalCoins.unreadable-1=1=1000000000000"},
    {"UnknownKind", "7, 1234", 0, "has an unreadable row (kind 7, value 1234)",
     "TotalCoins=1=1000; TotalCoins.unreadable-1=7=1234"},
};

class WrongKindTest : public skytest::StoreFixture, public ::testing::WithParamInterface<KindCase> {};

TEST_P(WrongKindTest, ReadsAsTheNumberOrKeepsTheValue) {
  const KindCase& c = GetParam();
  Open().reset();
  ASSERT_EQ(skytest::RawExec(file_, std::string("INSERT INTO prefs VALUES('TotalCoins', ") + c.row + ")"), "");
  auto store = Open();
  log_.clear();
  const int32_t coins = store->GetInt("TotalCoins");
  EXPECT_EQ(coins, c.reads);
  EXPECT_EQ(store->GetInt("TotalCoins"), c.reads);  // the game reads it every frame: said once
  const std::string notice = store->TakePlayerNotice();
  if (*c.logged) {
    EXPECT_EQ(LinesWith(c.logged), 1u) << Log();
    EXPECT_EQ(notice, "A saved value could not be read (TotalCoins). It is kept in your save file as it was.");
  } else {
    EXPECT_EQ(log_.size(), 0u) << Log();
    EXPECT_EQ(notice, "");
  }
  store->SetInt("TotalCoins", static_cast<int32_t>(int64_t(coins) + 1000));
  EXPECT_EQ(skytest::RawQuery(file_, "SELECT key || '=' || kind || '=' || value FROM prefs ORDER BY key"), c.afterWin);
  EXPECT_EQ(LinesWith("kept it as 'TotalCoins.unreadable-1'"), *c.logged ? 1u : 0u) << Log();
  // A second win writes over the readable value without setting anything else aside.
  store->SetInt("TotalCoins", 5);
  EXPECT_EQ(LinesWith("unreadable-2"), 0u) << Log();
  EXPECT_EQ(store->TakePlayerNotice(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, WrongKindTest, ::testing::ValuesIn(cases),
                         [](const auto& p) { return std::string(p.param.name); });

using WrongKindLaterTest = skytest::StoreFixture;

// While the file takes no writes, the value is still set aside when the session's changes land.
TEST_F(WrongKindLaterTest, AValueThatCannotBeReadIsKeptWhenKeptChangesLand) {
  Open().reset();
  ASSERT_EQ(skytest::RawExec(file_, "INSERT INTO prefs VALUES('TotalCoins', 1, 1234.5)"), "");
  skytest::FaultVfs::FailWrites(true);
  auto store = Open();
  store->SetInt("TotalCoins", store->GetInt("TotalCoins") + 1000);
  skytest::FaultVfs::FailWrites(false);
  ASSERT_TRUE(store->Save(true)) << Log();
  EXPECT_EQ(skytest::RawQuery(file_, "SELECT key || '=' || kind || '=' || value FROM prefs ORDER BY key"),
            "TotalCoins=1=1000; TotalCoins.unreadable-1=1=1234.5");
}

}  // namespace
