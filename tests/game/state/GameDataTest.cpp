// GameData over a memory store: keys, defaults, one-way unlocks and the coin display refresh.
#include <climits>
#include <gtest/gtest.h>
#include <limits>

#include "engine/core/CoreTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/App.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "game/menus/DisplayCurrency.h"
#include "game/state/GameData.h"
#include "tests/support/SimApp.h"

namespace {

// Each test gets a fixture of its own, and with it a fresh store in prefs. Static members of
// GameData are not part of the fixture and carry over from one test to the next.
class GameDataTest : public ::testing::Test, protected skytest::SimApp {};

TEST_F(GameDataTest, FreshStoreReadsTheDefaults) {
  struct Case {
    const char* what;
    double got;
    double want;
  };
  // A double holds every 32-bit integer and every float exactly, so one table can compare both
  // kinds with plain equality. The counter is cast to int first because it is an object that
  // converts on reading. All the getters run while the table is built.
  const Case cases[] = {
      {"coins", double(GameData::GetTotalCoins()), 0},
      {"vehicle 0", double(GameData::GetBikeUnlockStatus(0)), 0},
      {"videos for vehicle 1", double(GameData::GetBike_PrizeRemainingVideos()), 5},
      {"master volume", GameData::GetMasterVolume(), 1},
      {"sfx", GameData::GetMasterSFX(), 1},
      {"bgm", GameData::GetMasterBGM(), 1},
      {"level 0", double(GameData::GetLevelUnlockStatus(0)), 0},
      {"level -1", double(GameData::GetLevelUnlockStatus(-1)), 0},
      {"vehicle -1", double(GameData::GetBikeUnlockStatus(-1)), 0},
      {"wins of level 3", double(GameData::GetNumberOfTimesLevelPlayed(3)), 0},
      {"rate times", double(GameData::GetRateTimes()), 2},
      {"rate pop-up times", double(GameData::GetRatePopUpTimes()), 0},
      {"2x rewards", double(GameData::Get2XRewards()), 0},
      {"launches", double(int(GameData::AppOpenCounter)), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // Checked after all the reads, so a getter that stored its default on first use would leave a
  // key here.
  EXPECT_TRUE(prefs->Keys().empty()) << "reading writes nothing";
}

TEST_F(GameDataTest, KeysAreExactAndUnlocksOnlyWriteOne) {
  GameData::SetLevelUnlockStatus(20);
  GameData::SetBikeUnlockStatus(3);
  GameData::SetBike_PrizeRemainingVideos(4);
  GameData::Set2XRewards(1);
  GameData::SetNumberOfTimesLevelPLayed(0, 7);
  // Goes through both the read and the write of the counter: a fresh store reads 0, so 1 is saved.
  GameData::AppOpenCounter = GameData::AppOpenCounter + 1;
  // The fallback -9 is neither a default nor a value written here, so a missing or differently
  // spelled key shows up as -9 instead of passing by chance.
  EXPECT_EQ(prefs->GetInt("LevelStatus_20", -9), 1);
  EXPECT_EQ(prefs->GetInt("BikeStatus_3", -9), 1);
  // The key must keep exactly this spelling: under any other, a count already saved would no
  // longer be found and the default of 5 would come back.
  EXPECT_EQ(prefs->GetInt("BikeUnlockRemaianingVideos", -9), 4);
  EXPECT_EQ(prefs->GetInt("2xRewards", -9), 1);
  EXPECT_EQ(prefs->GetInt("LevelCount_0", -9), 7);
  EXPECT_EQ(prefs->GetInt("AppOpenCounter", -9), 1);
  GameData::SetTotalCoins(900);
  EXPECT_EQ(prefs->GetInt("TotalCoins", -9), 900);
  EXPECT_FALSE(prefs->HasKey("Coins")) << "the balance never touches \"Coins\"";
}

// Per-index keys are the prefix and the plain decimal index: -1 names its own key, which nothing
// writes, so it reads 0 even beside unlocked neighbours.
TEST_F(GameDataTest, IndexMinusOneHasItsOwnKey) {
  // Both neighbours are unlocked first, so an index of -1 that was clamped to 0 or turned into 1
  // would read 1 below and fail.
  GameData::SetLevelUnlockStatus(0);
  GameData::SetLevelUnlockStatus(1);
  GameData::SetBikeUnlockStatus(0);
  GameData::SetBikeUnlockStatus(1);
  GameData::SetNumberOfTimesLevelPLayed(1, 4);
  EXPECT_EQ(GameData::GetLevelUnlockStatus(-1), 0);
  EXPECT_EQ(GameData::GetBikeUnlockStatus(-1), 0);
  EXPECT_EQ(GameData::GetNumberOfTimesLevelPlayed(-1), 0);
  // Written straight to the store, past the setters: the getters can return 1 only if they build
  // exactly these names from -1.
  prefs->SetInt("LevelStatus_-1", 1);
  prefs->SetInt("BikeStatus_-1", 1);
  EXPECT_EQ(GameData::GetLevelUnlockStatus(-1), 1);
  EXPECT_EQ(GameData::GetBikeUnlockStatus(-1), 1);
  for (const char* key : {"LevelStatus_0", "LevelStatus_1", "BikeStatus_0", "BikeStatus_1", "LevelCount_1"})
    EXPECT_TRUE(prefs->HasKey(key)) << key;
  // The index is not padded with zeros, so level 1 is never stored as "01".
  EXPECT_FALSE(prefs->HasKey("LevelStatus_01"));
}

// Erasing the store brings every default back, the non-zero ones included; the run state stays.
TEST_F(GameDataTest, EraseAllRestoresTheDefaultsButNotTheRunState) {
  // Every value set from here on differs from its default, so each check after the erase passes
  // only if the saved value is really gone.
  GameData::SetTotalCoins(700);
  GameData::SetBikeUnlockStatus(4);
  GameData::SetBike_PrizeRemainingVideos(1);
  GameData::SetMasterSFX(0.25f);
  GameData::SetMasterBGM(0.f);
  GameData::SetLevelUnlockStatus(5);
  GameData::SetNumberOfTimesLevelPLayed(5, 3);
  GameData::SetRateTimes(9);
  GameData::SetRatePopUpTimes(4);
  GameData::Set2XRewards(1);
  GameData::AppOpenCounter = 12;
  prefs->SetFloat("MasterVolume", 0.5f);
  // These two are static members and not saved keys, so erasing the store must leave them alone.
  GameData::CurrentLevel = 5;
  GameData::GameRunning = true;
  prefs->DeleteAll();
  EXPECT_EQ(GameData::GetTotalCoins(), 0);
  EXPECT_EQ(GameData::GetBikeUnlockStatus(4), 0);
  EXPECT_EQ(GameData::GetBike_PrizeRemainingVideos(), 5);
  EXPECT_EQ(GameData::GetMasterSFX(), 1.f);
  EXPECT_EQ(GameData::GetMasterBGM(), 1.f);
  EXPECT_EQ(GameData::GetMasterVolume(), 1.f);
  EXPECT_EQ(GameData::GetLevelUnlockStatus(5), 0);
  EXPECT_EQ(GameData::GetNumberOfTimesLevelPlayed(5), 0);
  EXPECT_EQ(GameData::GetRateTimes(), 2);
  EXPECT_EQ(GameData::GetRatePopUpTimes(), 0);
  EXPECT_EQ(GameData::Get2XRewards(), 0);
  EXPECT_EQ(int(GameData::AppOpenCounter), 0);
  EXPECT_EQ(GameData::CurrentLevel, 5);
  EXPECT_TRUE(GameData::GameRunning);
  // Put back by hand because statics outlive the fixture. The checks above are all EXPECT, which
  // carry on after a failure, so these lines run even when one of them fails.
  GameData::CurrentLevel = 0;
  GameData::GameRunning = false;
}

TEST_F(GameDataTest, CoinSumsSaturate) {
  // The plain sum would be 400 past INT_MAX, and signed overflow is undefined in C++, so the sum
  // has to stop at the limit. The next line does the same at the lower end, where only 1 is left
  // before INT_MIN.
  EXPECT_EQ(GameData::AddCoins(INT_MAX - 100, 500), INT_MAX);
  EXPECT_EQ(GameData::AddCoins(INT_MIN + 1, -500), INT_MIN);
  EXPECT_EQ(GameData::AddCoins(1000, 500), 1500);
}

TEST_F(GameDataTest, SetTotalCoinsRefreshesTheLiveDisplayOnly) {
  // The registry is shared by the whole process, so a static initialiser makes sure this test
  // registers the types once, even if it is repeated in the same run.
  static bool registered = [] {
    sky::RegisterCoreTypes(sky::Registry::Get());
    sky::RegisterUiTypes(sky::Registry::Get());
    DisplayCurrency::reflect(sky::Registry::Get());
    return true;
  }();
  (void)registered;
  sky::Engine engine;
  engine.SetBuildList({{"Menu", ""}});
  sky::Text* a = nullptr;
  sky::Text* b = nullptr;
  // The builder runs inside StartScene and fills a and b through the captured references. Moving a
  // unique_ptr doesn't move the object it owns, so both pointers stay valid after AddRoot hands
  // the objects to the scene.
  engine.SetSceneBuilder([&](sky::Engine&, sky::Scene& s, const sky::SceneEntry&) {
    auto coins = std::make_unique<sky::GameObject>("Coins");
    a = coins->AddComponent<sky::Text>();
    auto more = std::make_unique<sky::GameObject>("More");
    b = more->AddComponent<sky::Text>();
    auto display = std::make_unique<sky::GameObject>("Display");
    auto* d = display->AddComponent<DisplayCurrency>();
    d->mCoinsText = {sky::Ref<sky::Text>(a), sky::Ref<sky::Text>(b)};
    s.AddRoot(std::move(coins));
    s.AddRoot(std::move(more));
    s.AddRoot(std::move(display));
  });
  engine.StartScene(0);
  engine.Tick(16'666'667);
  EXPECT_EQ(a->text, "0");
  GameData::SetTotalCoins(1500);
  // No frame runs between the set and this check, so the new balance must reach every listed text
  // within SetTotalCoins itself.
  EXPECT_EQ(a->text, "1500");
  EXPECT_EQ(b->text, "1500");
  // A negative balance is shown as it is, not raised to 0.
  GameData::SetTotalCoins(-20);
  EXPECT_EQ(a->text, "-20");
  // The scene's objects go away here, so a and b must not be read after this line. Setting coins
  // must still work with no display to refresh.
  engine.Shutdown();
  EXPECT_FALSE(DisplayCurrency::Agent);
  GameData::SetTotalCoins(42);  // no display: still saved
  EXPECT_EQ(GameData::GetTotalCoins(), 42);
}

}  // namespace

namespace {

// Saved volumes past 1 read as 1 (full volume, never louder); the rest as saved.
TEST(GameDataVolumes, AboveOneOrInfiniteReadsAsOne) {
  skytest::SimApp app;
  sky::Engine engine;  // for the log
  // The smallest step matters too: 1.0000001f is stored as the next float above 1, so it must come
  // back as exactly 1. There is no lower limit, and -0.5 is returned unchanged.
  const std::pair<float, float> rows[] = {{std::numeric_limits<float>::infinity(), 1.f},
                                          {1e30f, 1.f},
                                          {1.0000001f, 1.f},
                                          {1.f, 1.f},
                                          {0.25f, 0.25f},
                                          {0.f, 0.f},
                                          {-0.5f, -0.5f}};
  for (auto [saved, reads] : rows) {
    SCOPED_TRACE(saved);
    // Written directly to the store, as an old or edited save might hold them, so the limit is
    // shown to be applied on reading.
    for (const char* key : {"MasterVolume", "MasterSFX", "MasterBGM"}) app.prefs->SetFloat(key, saved);
    EXPECT_EQ(GameData::GetMasterVolume(), reads);
    EXPECT_EQ(GameData::GetMasterSFX(), reads);
    EXPECT_EQ(GameData::GetMasterBGM(), reads);
    EXPECT_EQ(app.prefs->GetFloat("MasterBGM"), saved) << "the saved value itself is left alone";
  }
}

// Counters stop at the 32-bit maximum.
TEST(GameDataCounters, CountOneMoreStopsAtTheMaximum) {
  // The last two rows are the edge: one below the maximum still counts up, and the maximum stays
  // where it is instead of wrapping to a negative number.
  const std::pair<int, int> rows[] = {{0, 1}, {41, 42}, {INT_MAX - 1, INT_MAX}, {INT_MAX, INT_MAX}};
  for (auto [n, next] : rows) EXPECT_EQ(GameData::CountOneMore(n), next) << n;
}

}  // namespace
