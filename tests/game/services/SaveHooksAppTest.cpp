// A save file that took no writes is tried again by the running game: at every pause, quit and
// scene change at once, and on its backoff every frame.
#include <functional>
#include <gtest/gtest.h>

#include "AppRun.h"

namespace {

// The memory store, counting how the game asks it to save.
class CountingStore final : public sky::PrefStore {
 public:
  int32_t GetInt(const std::string& k, int32_t d) override { return inner_->GetInt(k, d); }
  float GetFloat(const std::string& k, float d) override { return inner_->GetFloat(k, d); }
  std::string GetString(const std::string& k, const std::string& d) override { return inner_->GetString(k, d); }
  void SetInt(const std::string& k, int32_t v) override { inner_->SetInt(k, v); }
  void SetFloat(const std::string& k, float v) override { inner_->SetFloat(k, v); }
  void SetString(const std::string& k, const std::string& v) override { inner_->SetString(k, v); }
  bool HasKey(const std::string& k) override { return inner_->HasKey(k); }
  sky::PrefKind KindOf(const std::string& k) override { return inner_->KindOf(k); }
  void DeleteKey(const std::string& k) override { inner_->DeleteKey(k); }
  void DeleteAll() override { inner_->DeleteAll(); }
  std::vector<std::string> Keys() override { return inner_->Keys(); }
  bool Save(bool force) override {
    ++(force ? forced : due);
    return true;
  }
  int forced = 0, due = 0;

 private:
  std::unique_ptr<sky::PrefStore> inner_ = sky::MakeMemoryPrefStore();
};

struct Moment {
  const char* name;
  std::function<void(skytest::AppRun&)> act;
  int forced;  // forced saves the moment asks for
};

const Moment moments[] = {
    {"Pause", [](skytest::AppRun& r) { r.app->engine().SendApplicationPause(true); }, 1},
    {"Resume", [](skytest::AppRun& r) { r.app->engine().SendApplicationPause(false); }, 0},
    {"Quit", [](skytest::AppRun& r) { r.app->Quit(); }, 2},  // quit, then the scene unloads
    {"SplashHandsOverToTheMenu", [](skytest::AppRun& r) { r.Frames(60 * 8); }, 1},
};

class SaveHooksTest : public ::testing::TestWithParam<Moment> {};

TEST_P(SaveHooksTest, TheGameAsksTheStoreToSave) {
  skytest::AppRun run;
  auto counting = std::make_unique<CountingStore>();
  CountingStore* store = counting.get();
  run.prefs = std::move(counting);
  run.Launch(0);
  run.Frames(2);
  EXPECT_EQ(store->due, 2);  // one try a frame, when its backoff is due
  const int before = store->forced;
  GetParam().act(run);
  EXPECT_EQ(store->forced - before, GetParam().forced);
}

INSTANTIATE_TEST_SUITE_P(Moments, SaveHooksTest, ::testing::ValuesIn(moments),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
