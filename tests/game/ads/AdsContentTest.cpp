// The scenes' ad slot records carry the same unit ids as content/settings.json.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/app/Settings.h"

namespace {

using Json = nlohmann::json;

// Searches depth first through objects and arrays, and goes on inside a match as well, so the
// nesting of a controller does not matter. The collected pointers refer into j, which must outlive
// out and stay unmodified.
void CollectControllers(const Json& j, std::vector<const Json*>& out) {
  if (j.is_object()) {
    auto type = j.find("type");
    // The string check comes before the comparison because "type" may hold another kind of value
    // in unrelated data.
    if (type != j.end() && type->is_string() && *type == "GoogleAdMobController") out.push_back(&j);
    for (const auto& [key, value] : j.items()) CollectControllers(value, out);
  } else if (j.is_array()) {
    for (const auto& e : j) CollectControllers(e, out);
  }
}

std::string Trimmed(std::string s) {
  const char* space = " \t\n\r\f\v";
  size_t first = s.find_first_not_of(space);
  // A blank string returns here, since substr would throw if given npos as its start.
  if (first == std::string::npos) return {};
  // For "  ab\t" the first kept index is 2 and the last is 3, so the length is 3 - 2 + 1 = 2.
  return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// Each record array of a controller in scene data, element n - 1 being slot n, against the ids of
// the settings in the same order.
void ExpectSameIds(const Json& controller, const char* array, const std::vector<std::string>& ids) {
  // The assertions below leave only this helper, so the caller still goes on to compare the other
  // arrays.
  SCOPED_TRACE(array);
  ASSERT_TRUE(controller.contains(array));
  const Json& records = controller[array];
  ASSERT_TRUE(records.is_array());
  // Must hold before the loop, which indexes ids with the positions of records.
  ASSERT_EQ(records.size(), ids.size());
  for (size_t k = 0; k < records.size(); ++k)
    EXPECT_EQ(Trimmed(records[k].value("ANDROID", "")), ids[k]) << "slot " << k + 1;
}

TEST(AdsContent, SceneRecordsMatchTheSettings) {
  const std::filesystem::path content = SKY_CONTENT_DIR;
  auto loaded = sky::LoadSettings((content / "settings.json").string());
  // The message is built only when the assertion fails; std::get for the error would throw while
  // the variant holds settings.
  ASSERT_TRUE(std::holds_alternative<sky::Settings>(loaded)) << std::get<sky::SettingsError>(loaded).Message();
  const sky::AdSettings& ads = std::get<sky::Settings>(loaded).ads;
  ASSERT_EQ(ads.rewardedUnitIds.size(), 7u);
  ASSERT_EQ(ads.testDeviceIds.size(), 3u);
  std::vector<std::string> interstitialIds, bannerIds;
  for (const auto& slot : ads.interstitialSlots) interstitialIds.push_back(slot.unitId);
  for (const auto& slot : ads.bannerSlots) bannerIds.push_back(slot.unitId);

  int controllers = 0;
  // Directory order is unspecified, so the paths are collected and sorted to make failures appear
  // in the same order on each run.
  std::vector<std::filesystem::path> files;
  for (const char* dir : {"scenes", "prefabs"})
    for (const auto& entry : std::filesystem::directory_iterator(content / dir))
      if (entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Comments are accepted in scene files. With exceptions off, a syntax error yields a discarded
    // value, which the next assertion reports with its path.
    Json scene = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    ASSERT_FALSE(scene.is_discarded()) << path;
    // Holds pointers into scene, so both live for one pass of the loop.
    std::vector<const Json*> found;
    CollectControllers(scene, found);
    for (const Json* c : found) {
      ++controllers;
      SCOPED_TRACE(path.filename().string());
      ExpectSameIds(*c, "RewardedAds", ads.rewardedUnitIds);
      ExpectSameIds(*c, "InterstitialAds", interstitialIds);
      ExpectSameIds(*c, "BannerAds", bannerIds);
    }
  }
  // Reported as skipped, because a pass would suggest that ids had been compared.
  if (controllers == 0) GTEST_SKIP() << "no scene holds the ad controller yet";
}

}  // namespace
