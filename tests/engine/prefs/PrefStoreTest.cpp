// Behaviour both backends share, run once per backend.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

#include "TestSupport.h"
#include "engine/prefs/PrefStore.h"

namespace {

using sky::PrefKind;
using sky::PrefStore;

// One run of the suite: name becomes the test's suffix, and onDisk picks the SQLite store over the
// memory one.
struct Backend {
  const char* name;
  bool onDisk;
};

// GoogleTest builds a new fixture for each test, so each starts with an empty folder and store and
// no keys carry over.
class PrefStoreTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override { store_ = Open(); }

  std::unique_ptr<PrefStore> Open() {
    if (!GetParam().onDisk) return sky::MakeMemoryPrefStore();
    return sky::OpenSqlitePrefStore(dir_ / "prefs.sqlite", [this](const std::string& l) { log_.push_back(l); });
  }

  // Members are destroyed in reverse order, so the store closes first, while the log its callback
  // writes to and the folder holding its file still exist. Keep store_ last.
  skytest::TempDir dir_;
  std::vector<std::string> log_;
  std::unique_ptr<PrefStore> store_;
};

// Comparing floats with == would fail for NaN, which never equals itself, and would pass -0.0 as
// 0.0; the raw bits tell both apart.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

TEST_P(PrefStoreTest, AbsentKeysGiveTheDefault) {
  EXPECT_EQ(store_->GetInt("missing"), 0);
  EXPECT_EQ(store_->GetInt("missing", -7), -7);
  EXPECT_EQ(store_->GetFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(store_->GetString("missing"), "");
  EXPECT_EQ(store_->GetString("missing", "fallback"), "fallback");
  EXPECT_FALSE(store_->HasKey("missing"));
  EXPECT_EQ(store_->KindOf("missing"), PrefKind::None);
  EXPECT_TRUE(store_->Keys().empty());
}

TEST_P(PrefStoreTest, EachKindReadsBackOnlyThroughItsOwnGetter) {
  store_->SetInt("i", 42);
  store_->SetFloat("f", 0.25f);
  store_->SetString("s", "hello");

  struct Case {
    const char* key;
    PrefKind kind;
    int32_t asInt;
    float asFloat;
    std::string asString;
  };
  // The -1, -1.f and "def" entries are the defaults passed below, so they mean the getter refused
  // a value of another kind instead of converting it.
  const Case cases[] = {
      {"i", PrefKind::Int, 42, -1.f, "def"},
      {"f", PrefKind::Float, -1, 0.25f, "def"},
      {"s", PrefKind::String, -1, -1.f, "hello"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(store_->HasKey(c.key));
    EXPECT_EQ(store_->KindOf(c.key), c.kind);
    EXPECT_EQ(store_->GetInt(c.key, -1), c.asInt);
    EXPECT_EQ(store_->GetFloat(c.key, -1.f), c.asFloat);
    EXPECT_EQ(store_->GetString(c.key, "def"), c.asString);
  }
}

TEST_P(PrefStoreTest, SetReplacesValueAndKind) {
  store_->SetInt("k", 1);
  store_->SetInt("k", 2);
  EXPECT_EQ(store_->GetInt("k"), 2);
  store_->SetString("k", "now text");
  EXPECT_EQ(store_->KindOf("k"), PrefKind::String);
  // The key now holds text, so the earlier 2 must be gone and the default 9 comes back.
  EXPECT_EQ(store_->GetInt("k", 9), 9);
  store_->SetFloat("k", 1.5f);
  EXPECT_EQ(store_->KindOf("k"), PrefKind::Float);
  EXPECT_EQ(store_->GetString("k", "x"), "x");
  EXPECT_EQ(store_->Keys(), std::vector<std::string>{"k"});
}

TEST_P(PrefStoreTest, IntExtremesAndAwkwardStrings) {
  const int32_t ints[] = {std::numeric_limits<int32_t>::min(), -1, 0, std::numeric_limits<int32_t>::max()};
  for (int32_t v : ints) {
    store_->SetInt("i", v);
    EXPECT_EQ(store_->GetInt("i", 12345), v);
  }
  // The explicit length 10 keeps the bytes after the embedded null, which a plain literal would
  // cut off. The empty string must come back as a stored value, not as the default "def".
  const std::string strings[] = {"", std::string("nul\0inside", 10), "naïve 日本語 🏁", std::string(5000, 'x')};
  for (const auto& v : strings) {
    store_->SetString("s", v);
    EXPECT_EQ(store_->GetString("s", "def"), v);
    EXPECT_EQ(store_->KindOf("s"), PrefKind::String);
  }
}

TEST_P(PrefStoreTest, FloatsReadBackBitExact) {
  // SQLite turns a NaN bound as a double into NULL, so these values show whether a backend keeps
  // the bits themselves.
  const float values[] = {0.1f,
                          -0.0f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(),
                          std::bit_cast<float>(0x7fa00001u) /* NaN with payload */};
  for (float v : values) {
    SCOPED_TRACE(Bits(v));
    store_->SetFloat("f", v);
    EXPECT_EQ(Bits(store_->GetFloat("f", 7.f)), Bits(v));
  }
}

TEST_P(PrefStoreTest, DeleteKeyRemovesOnlyThatKey) {
  store_->SetInt("a", 1);
  store_->SetInt("b", 2);
  store_->DeleteKey("a");
  // Deleting an absent key must do nothing, not fail or disturb "b".
  store_->DeleteKey("never-there");
  EXPECT_FALSE(store_->HasKey("a"));
  EXPECT_EQ(store_->GetInt("a", -1), -1);
  EXPECT_EQ(store_->GetInt("b"), 2);
  EXPECT_EQ(store_->Keys(), std::vector<std::string>{"b"});
}

TEST_P(PrefStoreTest, DeleteAllErasesEverythingAndStoreStaysUsable) {
  for (int i = 0; i < 50; ++i) store_->SetInt("k" + std::to_string(i), i);
  store_->SetString("s", "v");
  store_->DeleteAll();
  EXPECT_TRUE(store_->Keys().empty());
  EXPECT_FALSE(store_->HasKey("k3"));
  store_->SetInt("after", 5);
  EXPECT_EQ(store_->GetInt("after"), 5);
}

TEST_P(PrefStoreTest, UnicodeKeysAreDistinctAndSortedBytewise) {
  // The two accented forms look alike but differ in bytes, so they are separate keys; the empty
  // string is a valid key as well.
  const std::vector<std::string> keys = {"Zebra", "apple",  "é", "e\xcc\x81" /* e + combining accent */,
                                         "日本",  "🏁.best", "",  "a.b"};
  for (size_t i = 0; i < keys.size(); ++i) store_->SetInt(keys[i], static_cast<int32_t>(i));
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store_->GetInt(keys[i], -1), static_cast<int32_t>(i)) << keys[i];
  auto sorted = keys;
  // std::string compares bytes as unsigned, so "" comes first, "Zebra" precedes "apple" (0x5A <
  // 0x61) and non-ASCII keys follow the ASCII ones.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(store_->Keys(), sorted);
}

INSTANTIATE_TEST_SUITE_P(Backends, PrefStoreTest, ::testing::Values(Backend{"Memory", false}, Backend{"Sqlite", true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
