// The services' content agrees with itself: every scene holds the reminder and sharing objects,
// the share links are the settings' store links, and every promoted game has its images and a
// store link the settings know.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <variant>

#include "engine/app/Settings.h"

namespace {

using Json = nlohmann::json;
const std::filesystem::path kContent = SKY_CONTENT_DIR;

// Parses with exceptions on and comments in the JSON ignored. A file that can't be opened leaves
// the buffer empty, and an empty string is not valid JSON, so a wrong path ends the test with a
// parse error instead of an empty document.
Json Load(const std::string& relative) {
  std::ifstream in(kContent / relative);
  std::stringstream s;
  s << in.rdbuf();
  return Json::parse(s.str(), nullptr, true, true);
}

// A function that returns a value can't use the ASSERT macros, so a failed load is first recorded
// by EXPECT_TRUE and then stops the test when std::get throws on the wrong alternative.
sky::Settings Settings() {
  auto loaded = sky::LoadSettings((kContent / "settings.json").string());
  EXPECT_TRUE(std::holds_alternative<sky::Settings>(loaded));
  return std::get<sky::Settings>(loaded);
}

// Walks the document depth first and still searches inside an object that matched, so nested
// components are found at any level. The results point into j, so the document has to outlive the
// list; callers keep it in a named variable for that reason.
void Collect(const Json& j, const std::string& type, std::vector<const Json*>& out) {
  if (j.is_object()) {
    if (j.value("type", "") == type) out.push_back(&j);
    for (const auto& [k, v] : j.items()) Collect(v, type, out);
  } else if (j.is_array()) {
    for (const auto& e : j) Collect(e, type, out);
  }
}

TEST(ServicesContent, EverySceneIncludesTheServiceObjectsOnce) {
  for (const char* scene : {"scenes/splash.json", "scenes/menu.json", "scenes/gameplay.json"}) {
    SCOPED_TRACE(scene);
    int includes = 0;
    // The document needs a name here: looping directly over the "objects" of a temporary would
    // leave the loop reading destroyed data.
    const Json doc = Load(scene);
    // Each comparison adds 0 or 1, and an object without an "include" counts as an empty string,
    // so a second include gives 2 and fails just as a missing one does.
    for (const Json& o : doc["objects"]) includes += o.value("include", "") == "prefabs/services";
    EXPECT_EQ(includes, 1);
  }
  Json prefab = Load("prefabs/services.json");
  std::vector<const Json*> reminders, shares;
  Collect(prefab, "NotificationManager", reminders);
  Collect(prefab, "NativeTextShare", shares);
  ASSERT_EQ(reminders.size(), 1u);
  const Json& list = (*reminders[0])["CustomNotifications"];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["daysDelay"], 1);
  EXPECT_EQ(list[0]["body"], "Come back for your daily reward!");
  EXPECT_EQ(list[1]["daysDelay"], 3);
  EXPECT_EQ(list[1]["body"], "New levels are waiting!");
  ASSERT_EQ(shares.size(), 1u);
  const sky::Settings s = Settings();
  // The links are compared with the settings, not with literals, so a new store link has to be
  // changed in both the settings and the prefab.
  EXPECT_EQ((*shares[0])["StoreLinkANDROID"], s.store.android);
  EXPECT_EQ((*shares[0])["StoreLinkIOS"], s.store.ios);
}

// Reads just the first 26 bytes: the "BM" mark, then width and height as 32-bit integers at
// offsets 18 and 22. Bytes 00 02 00 00 at offset 18 give a width of 512 on a little-endian host. A
// short or missing file returns false and leaves w and h as they were.
bool IsBmp(const std::filesystem::path& p, int& w, int& h) {
  std::ifstream in(p, std::ios::binary);
  char head[26] = {};
  if (!in.read(head, sizeof head) || head[0] != 'B' || head[1] != 'M') return false;
  int32_t dims[2];
  std::memcpy(dims, head + 18, sizeof dims);
  w = dims[0];
  h = dims[1];
  return true;
}

TEST(ServicesContent, PromotedGamesHaveImagesAndKnownStoreLinks) {
  const sky::Settings s = Settings();
  // The sets start with this game's own links because the promotion list also holds an entry for
  // this game, which the settings' list of other games need not contain.
  std::set<std::string> android{s.store.android}, ios{s.store.ios};
  for (const auto& g : s.moreGames) {
    android.insert(g.links.android);
    ios.insert(g.links.ios);
  }
  std::vector<const Json*> managers;
  const Json menu = Load("scenes/menu.json");
  Collect(menu, "CrossPromotionManager", managers);
  ASSERT_EQ(managers.size(), 1u);
  const Json& cp = (*managers[0])["CP"];
  const Json& ea = (*managers[0])["EA"];
  ASSERT_GE(cp.size(), 4u);
  ASSERT_GE(ea.size(), 4u);
  int current = 0;
  for (const Json& e : cp) {
    SCOPED_TRACE(e.dump());
    int w = 0, h = 0;
    for (const char* key : {"gameImage_Android", "gameImage_iOS"}) {
      EXPECT_TRUE(IsBmp(kContent / "images" / (e[key].get<std::string>() + ".bmp"), w, h));
      EXPECT_GT(w, 0);
      EXPECT_GT(h, 0);
    }
    // Counts the entries that mark themselves as this game; the total must be exactly 1 after the
    // loop. A value that is not a boolean makes get throw.
    current += e["currentGame"].get<bool>();
    if (e["currentGame"]) {
      EXPECT_EQ(e["game_Android_Link"], s.store.android);
    }
    // Only a game without a store page yet may leave its links empty.
    EXPECT_TRUE(e["game_Android_Link"] == "" || android.count(e["game_Android_Link"]));
    EXPECT_TRUE(e["game_iOS_Link"] == "" || ios.count(e["game_iOS_Link"]));
  }
  EXPECT_EQ(current, 1);
  // Unlike the entries above, these get no exception for an empty link: both links must be found
  // in the sets.
  for (const Json& e : ea) {
    SCOPED_TRACE(e.dump());
    int w = 0, h = 0;
    EXPECT_TRUE(IsBmp(kContent / "images" / (e["gameImage"].get<std::string>() + ".bmp"), w, h));
    EXPECT_TRUE(android.count(e["game_Android_Link"]));
    EXPECT_TRUE(ios.count(e["game_iOS_Link"]));
  }
}

}  // namespace
