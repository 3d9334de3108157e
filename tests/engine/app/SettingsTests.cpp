/*
 * Checks that the settings loader accepts the shipped JSON file and explains what is wrong with
 * damaged ones. A load gives either a Settings or a SettingsError, and the helpers Loaded and
 * Problems unpack the two outcomes. Structural faults make the whole load fail with a list of
 * problems, while a bad link is only refused and listed inside an otherwise usable Settings. Most
 * damaged inputs are made by editing a parsed copy of the shipped file and turning it back into
 * text, so these tests depend on that file's layout as well as on the loader.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/app/Settings.h"
#include "engine/app/UrlOpener.h"

namespace sky {
namespace {

using nlohmann::json;

// SKY_CONTENT_DIR has to be supplied by the build as a string literal.
const std::string ShippedPath = std::string(SKY_CONTENT_DIR) + "/settings.json";

// A file that cannot be opened gives an empty string and no error here. In BrokenSettings the JSON
// parser then throws on the empty text, so a missing shipped file still fails the test.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The reference points into `result`, so the caller must keep that variable alive while using it.
// When the load failed, the message is recorded as a test failure and a static empty Settings is
// returned instead, which stays valid until the program ends.
const Settings& Loaded(const SettingsResult& result) {
  if (const auto* error = std::get_if<SettingsError>(&result)) ADD_FAILURE() << error->Message();
  static const Settings empty;
  const auto* settings = std::get_if<Settings>(&result);
  return settings != nullptr ? *settings : empty;
}

// An empty text means the settings loaded. Refused links do not show up here, because they live in
// Settings and not in SettingsError.
std::string Problems(const SettingsResult& result) {
  const auto* error = std::get_if<SettingsError>(&result);
  return error != nullptr ? error->Message() : "";
}

TEST(Settings, ShippedFileLoadsWithEveryKey) {
  SettingsResult result = LoadSettings(ShippedPath);
  const Settings& s = Loaded(result);
  EXPECT_EQ(s.product.name, "Skyline Stunts");
  EXPECT_EQ(s.product.company, "Quillfen Games");
  EXPECT_EQ(s.product.bundleId, "com.quillfen.skylinestunts");
  // Ties the store link to the bundle id, so changing one in the file without the other fails
  // here.
  EXPECT_EQ(s.store.android, "market://details?id=" + s.product.bundleId);
  EXPECT_NE(s.store.androidWeb.find("id=" + s.product.bundleId), std::string::npos);
  EXPECT_EQ(s.moreGames.size(), 4u);
  EXPECT_GE(s.crossPromotion.size(), 3u);
  EXPECT_EQ(s.ads.testDeviceIds.size(), 3u);
  EXPECT_EQ(s.ads.rewardedUnitIds.size(), 7u);
  EXPECT_FALSE(s.ads.rewardedKeyword.empty());
  EXPECT_FALSE(s.ads.interstitialSlots.empty());
  EXPECT_FALSE(s.ads.bannerSlots.empty());

  // Every link the game might open must pass the opener.
  std::vector<std::string> links = {s.store.android,    s.store.androidWeb, s.store.ios,      s.maker.android,
                                    s.maker.androidWeb, s.maker.ios,        s.social.website, s.social.facebook,
                                    s.social.instagram, s.social.x,         s.social.youtube, s.social.linkedin};
  for (const OtherGame& g : s.moreGames) links.insert(links.end(), {g.links.android, g.links.androidWeb, g.links.ios});
  for (const CrossPromotion& p : s.crossPromotion) links.push_back(p.storeLink);
  for (const std::string& link : links) EXPECT_EQ(WhyUrlRefused(link), "") << link;

  // Unit ids of one kind must not be reused by another slot.
  std::set<std::string> unitIds(s.ads.rewardedUnitIds.begin(), s.ads.rewardedUnitIds.end());
  for (const AdSlot& slot : s.ads.interstitialSlots) unitIds.insert(slot.unitId);
  for (const BannerSlot& slot : s.ads.bannerSlots) unitIds.insert(slot.unitId);
  // The set drops duplicates, so an id used twice makes it smaller than the sum. With two
  // interstitial slots and one banner slot the sum is 10, and one shared id would leave 9.
  EXPECT_EQ(unitIds.size(), 7 + s.ads.interstitialSlots.size() + s.ads.bannerSlots.size());
}

TEST(Settings, GetLooksUpStringsByDottedKey) {
  SettingsResult result = LoadSettings(ShippedPath);
  const Settings& s = Loaded(result);
  EXPECT_EQ(s.Get("store.android"), s.store.android);
  EXPECT_EQ(s.Get("social.linkedin"), s.social.linkedin);
  // Keys follow the JSON layout and not the C++ members: the file has `ios` directly under the
  // entry, while the struct keeps it in `links`. Array positions are plain segments counted from
  // 0.
  EXPECT_EQ(s.Get("moreGames.2.ios"), s.moreGames[2].links.ios);
  EXPECT_EQ(s.Get("ads.rewardedUnitIds.0"), s.ads.rewardedUnitIds[0]);
  EXPECT_EQ(s.Get("store"), std::nullopt);  // an object, not a string
  EXPECT_EQ(s.Get("store.windows"), std::nullopt);
  EXPECT_EQ(s.Get(""), std::nullopt);
}

// Loads the shipped file, breaks one thing, and checks what the loader says about it.
class BrokenSettings : public ::testing::Test {
 protected:
  // The last argument makes the parser skip comments, which plain JSON forbids. GoogleTest builds
  // a new fixture for each test, so edits to doc_ do not leak from one test to the next.
  void SetUp() override { doc_ = json::parse(ReadFile(ShippedPath), nullptr, true, true); }
  // Goes back through text so that the real parser runs on the edited document. "broken.json" is
  // only the label put in front of messages; no such file is read.
  std::string Parse() { return Problems(ParseSettings(doc_.dump(), "broken.json")); }
  json doc_;
};

TEST_F(BrokenSettings, EachMissingOrWrongValueIsNamed) {
  struct Case {
    const char* pointer;
    // A null JSON value is not the same as nullopt: the rewardedKeyword row stores json(), so the
    // key stays present with the wrong type and the message is about the type, not "missing".
    std::optional<json> replacement;  // nullopt removes the key
    const char* message;
  };
  const Case cases[] = {
      {"/product", std::nullopt, "broken.json: product: missing"},
      {"/product/name", 42, "broken.json: product.name: must be a string"},
      {"/product/bundleId", "", "broken.json: product.bundleId: must not be empty"},
      {"/store/android", std::nullopt, "broken.json: store.android: missing"},
      {"/maker", json::array(), "broken.json: maker: must be an object"},
      {"/moreGames", json::object(), "broken.json: moreGames: must be an array"},
      {"/moreGames/3", std::nullopt, "broken.json: moreGames: must have 4 entries, has 3"},
      {"/moreGames/0", "Rally", "broken.json: moreGames[0]: must be an object"},
      {"/social/x", std::nullopt, "broken.json: social.x: missing"},
      {"/crossPromotion", json::array(), "broken.json: crossPromotion: must have at least 1 entries"},
      {"/crossPromotion/0/imageName", true, "broken.json: crossPromotion[0].imageName: must be a string"},
      {"/ads/testDeviceIds/1", 7, "broken.json: ads.testDeviceIds[1]: must be a string"},
      {"/ads/rewardedUnitIds/6", std::nullopt, "broken.json: ads.rewardedUnitIds: must have 7 entries, has 6"},
      {"/ads/rewardedUnitIds/2", "ca-app-pub-123/456", "broken.json: ads.rewardedUnitIds[2]: must look like"},
      {"/ads/rewardedKeyword", json(), "broken.json: ads.rewardedKeyword: must be a string"},
      {"/ads/interstitialSlots/0/unitId", std::nullopt, "broken.json: ads.interstitialSlots[0].unitId: missing"},
      {"/ads/bannerSlots/0/position", "middle", "broken.json: ads.bannerSlots[0].position: must be \"top\" or"},
  };
  const json original = doc_;
  for (const Case& c : cases) {
    // Each row starts from the intact document, otherwise the damage of earlier rows would add up.
    doc_ = original;
    json::json_pointer pointer(c.pointer);
    // Removal depends on the parent. For "/moreGames/3" the parent is an array, so the last
    // segment becomes index 3 and three entries remain; for "/store/android" the parent is an
    // object and the segment is a key. The cast to void gives both branches of the conditional the
    // same type, since erasing by key returns a count.
    if (c.replacement)
      doc_[pointer] = *c.replacement;
    else
      doc_[pointer.parent_pointer()].is_array()
          ? doc_[pointer.parent_pointer()].erase(std::stoul(pointer.back()))
          : static_cast<void>(doc_[pointer.parent_pointer()].erase(pointer.back()));
    std::string problems = Parse();
    // Searches for a part of the text, as some expected messages are cut short. If the loader
    // accepted the damage, `problems` is empty and the search fails.
    EXPECT_NE(problems.find(c.message), std::string::npos) << c.pointer << " gave:\n" << problems;
  }
}

TEST_F(BrokenSettings, AllProblemsAreReportedAtOnce) {
  doc_["social"].erase("facebook");
  doc_["ads"]["rewardedKeyword"] = 1;
  doc_["ads"]["bannerSlots"][0]["position"] = "middle";
  SettingsResult result = ParseSettings(doc_.dump(), "broken.json");
  // Must stop the test on failure, because std::get throws when the other alternative is held.
  ASSERT_TRUE(std::holds_alternative<SettingsError>(result));
  const SettingsError& error = std::get<SettingsError>(result);
  ASSERT_EQ(error.problems.size(), 3u) << error.Message();
  // rfind with position 0 can match only at the start, so this is a prefix test.
  for (const std::string& p : error.problems) EXPECT_EQ(p.rfind("broken.json: ", 0), 0u) << p;
}

// One bad address must not cost the player every other link: it alone is refused and named.
TEST_F(BrokenSettings, OneBadLinkIsRefusedByNameAndTheRestIsKept) {
  struct Case {
    const char* pointer;
    const char* link;
    const char* dottedKey;
    const char* message;
  };
  const Case cases[] = {
      {"/store/android", "https://play.google.com/x", "store.android",
       "broken.json: store.android: must start with \"market://\"; this link is refused"},
      {"/store/ios", "javascript:alert(1)", "store.ios", "broken.json: store.ios: not an address the game may open"},
      {"/moreGames/1/androidWeb", "https://x y", "moreGames.1.androidWeb",
       "broken.json: moreGames[1].androidWeb: not an address"},
      {"/social/youtube", "http://www.youtube.com/q", "social.youtube",
       "broken.json: social.youtube: must start with \"https://\""},
      {"/crossPromotion/0/storeLink", "file:///etc/passwd", "crossPromotion.0.storeLink",
       "broken.json: crossPromotion[0].storeLink: not an address"},
  };
  const json original = doc_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    doc_ = original;
    doc_[json::json_pointer(c.pointer)] = c.link;
    SettingsResult result = ParseSettings(doc_.dump(), "broken.json");
    // A bad link must leave a usable Settings, not an error.
    ASSERT_TRUE(std::holds_alternative<Settings>(result)) << Problems(result);
    const Settings& s = std::get<Settings>(result);
    ASSERT_EQ(s.refusedLinks.size(), 1u);
    EXPECT_NE(s.refusedLinks[0].find(c.message), std::string::npos) << s.refusedLinks[0];
    // A refused link reads as absent, so callers of Get cannot receive it by accident.
    EXPECT_EQ(s.Get(c.dottedKey), std::nullopt);
    // Rate and More Games still have somewhere to go.
    EXPECT_EQ(s.Get("store.android").has_value(), std::string(c.dottedKey) != "store.android");
    EXPECT_EQ(s.Get("moreGames.2.ios"), original["moreGames"][2]["ios"].get<std::string>());
    EXPECT_EQ(s.Get("social.linkedin"), original["social"]["linkedin"].get<std::string>());
  }
  // The untouched document refuses nothing, which shows that the single refusal in each row came
  // from the row's own edit.
  doc_ = original;
  EXPECT_TRUE(std::get<Settings>(ParseSettings(doc_.dump(), "broken.json")).refusedLinks.empty());
}

TEST(Settings, UnreadableOrMalformedFilesAreReportedWithTheirName) {
  EXPECT_EQ(Problems(LoadSettings("/nonexistent/settings.json")), "/nonexistent/settings.json: cannot read file");

  struct Case {
    const char* text;
    const char* fragment;
  };
  // The first row has its doubled comma on the third line, matching the reported line number. The
  // comment-only row must get past the comment and fail on the missing product instead. 1e400 is
  // beyond the range of a double, which ends near 1.8e308, and the \xff\xfe bytes are not valid
  // UTF-8.
  const Case cases[] = {
      {"{\n  \"product\": {\n    \"name\": \"Skyline\",,\n", "bad.json: parse error at line 3"},
      {"", "bad.json: parse error"},
      {"{} trailing", "bad.json: parse error"},
      {"[1, 2]", "bad.json: (root): must be an object"},
      {"// only a comment\n{}", "bad.json: product: missing"},
      {"/* unterminated", "bad.json: parse error"},
      // Used to escape as an uncaught exception: overflow is not a parse_error in the library.
      {"{\"product\": 1e400}", "bad.json: number overflow parsing '1e400'"},
      {"{\"product\": \"\xff\xfe\"}", "bad.json: parse error"},
  };
  for (const Case& c : cases) {
    std::string problems = Problems(ParseSettings(c.text, "bad.json"));
    EXPECT_NE(problems.find(c.fragment), std::string::npos) << c.text << " gave:\n" << problems;
  }
  // Nesting this deep is damage; reading it must not exhaust the stack.
  std::string deep = "{\"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  // Compares the whole message, so the depth limit must be the only problem reported for the
  // 100000 nested arrays.
  EXPECT_EQ(Problems(ParseSettings(deep, "deep.json")), "deep.json: (root): nested more than 32 levels deep");
  // A folder exists but is no regular file, so it must get a different message from a missing
  // path. The process id keeps parallel runs apart.
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("sky-settings-dir-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  EXPECT_EQ(Problems(LoadSettings(folder.string())), folder.string() + ": cannot read file (not a regular file)");
  std::filesystem::remove(folder);
}

TEST(Settings, LoadsFromDiskWithComments) {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("sky-settings-" + std::to_string(getpid()) + ".json");
  std::string text = "/* copy */\n" + ReadFile(ShippedPath);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(path) << text;
  SettingsResult result = LoadSettings(path.string());
  std::filesystem::remove(path);
  EXPECT_EQ(Loaded(result).product.name, "Skyline Stunts");
}

// Every input the settings fuzzer keeps is parsed or refused with a reason, never thrown.
TEST(Settings, FuzzCorpusParsesOrReports) {
  const std::filesystem::path dir = std::filesystem::path(SKY_CONTENT_DIR) / "../fuzz/corpus/settings";
  ASSERT_TRUE(std::filesystem::is_directory(dir));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    SettingsResult result;
    ASSERT_NO_THROW(result = ParseSettings(ReadFile(entry.path().string()), entry.path().filename().string()));
    if (const auto* error = std::get_if<SettingsError>(&result)) {
      EXPECT_FALSE(error->problems.empty()) << entry.path();
    }
    ++files;
  }
  // Without this check an empty corpus folder would pass with nothing tested.
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace sky
