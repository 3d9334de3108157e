/*
 * Turns JSON settings text into a Settings value, or into a list of the problems found.
 * LoadSettings() reads the file and passes its text to ParseSettings(), which checks depth and
 * root type before a Reader walks the sections. The Reader keeps two lists: a single problem makes
 * the whole parse fail, while a refused link is only blanked and reported beside a usable result.
 * Last, the document's strings are flattened under dotted keys for Settings::Get(), leaving out
 * the refused links.
 */
#include "engine/app/Settings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/app/UrlOpener.h"
#include "engine/json/JsonChecks.h"

namespace sky {

namespace {

using nlohmann::json;

// Returns what is wrong with a value, or an empty string.
using Check = std::function<std::string(const std::string&)>;

std::string NotEmpty(const std::string& v) { return v.empty() ? "must not be empty" : ""; }

// The general address check runs first, so its reason wins over the prefix message. The returned
// lambda holds its own copy of the prefix, since it outlives this call.
Check UrlWithPrefix(std::string prefix) {
  return [prefix](const std::string& v) -> std::string {
    std::string why = WhyUrlRefused(v);
    if (!why.empty()) return "not an address the game may open (" + why + ")";
    if (v.compare(0, prefix.size(), prefix) != 0) return "must start with \"" + prefix + "\"";
    return {};
  };
}

// The maker's unit ids look like ca-app-pub-<16 digits>/<10 digits>.
std::string AdUnitId(const std::string& v) {
  static const std::string prefix = "ca-app-pub-";
  auto digits = [&](size_t from, size_t count) {
    if (from + count > v.size()) return false;
    for (size_t i = from; i < from + count; ++i)
      if (v[i] < '0' || v[i] > '9') return false;
    return true;
  };
  size_t slash = prefix.size() + 16;
  // The length is tested first, which keeps the indexing after it in range. The prefix has 11
  // characters, so the slash sits at 11 + 16 = 27 and a valid id is 27 + 11 = 38 long.
  bool ok = v.size() == slash + 11 && v.compare(0, prefix.size(), prefix) == 0 && digits(prefix.size(), 16) &&
            v[slash] == '/' && digits(slash + 1, 10);
  return ok ? "" : "must look like ca-app-pub-0123456789012345/0123456789";
}

std::string BannerPosition(const std::string& v) {
  return v == "top" || v == "bottom" ? "" : "must be \"top\" or \"bottom\"";
}

// Walks the document, collecting every problem rather than stopping at the first.
class Reader {
 public:
  explicit Reader(std::string source) : source_(std::move(source)) {}

  void Problem(const std::string& path, const std::string& what) {
    problems_.push_back(source_ + ": " + (path.empty() ? "(root)" : path) + ": " + what);
  }

  // Returns a pointer into the document, or null once the problem is recorded, so a caller only
  // has to stop. An explicit JSON null counts as present with the wrong type, not as missing. The
  // pointer is good only while the document lives unchanged.
  const json* Child(const json& parent, const std::string& path, const char* key, json::value_t type,
                    const char* typeName) {
    std::string childPath = Join(path, key);
    auto it = parent.find(key);
    if (it == parent.end()) {
      Problem(childPath, "missing");
      return nullptr;
    }
    if (it->type() != type) {
      Problem(childPath, std::string("must be ") + typeName);
      return nullptr;
    }
    return &*it;
  }

  const json* Object(const json& parent, const std::string& path, const char* key) {
    return Child(parent, path, key, json::value_t::object, "an object");
  }

  std::string String(const json& parent, const std::string& path, const char* key, const Check& check = NotEmpty) {
    const json* value = Child(parent, path, key, json::value_t::string, "a string");
    if (value == nullptr) return {};
    return Checked(*value, Join(path, key), check);
  }

  // An array whose size is `exactly` (or at least `atLeast` when exactly is 0); calls `each`
  // with every element and its path.
  void Array(const json& parent, const std::string& path, const char* key, size_t exactly, size_t atLeast,
             const std::function<void(const json&, const std::string&)>& each) {
    const json* array = Child(parent, path, key, json::value_t::array, "an array");
    if (array == nullptr) return;
    std::string arrayPath = Join(path, key);
    // A wrong count is recorded but the elements are still visited, so faults inside them reach
    // the same report.
    if (exactly != 0 && array->size() != exactly)
      Problem(arrayPath, "must have " + std::to_string(exactly) + " entries, has " + std::to_string(array->size()));
    else if (exactly == 0 && array->size() < atLeast)
      Problem(arrayPath, "must have at least " + std::to_string(atLeast) + " entries");
    for (size_t i = 0; i < array->size(); ++i) each((*array)[i], arrayPath + "[" + std::to_string(i) + "]");
  }

  std::string StringElement(const json& value, const std::string& path, const Check& check = NotEmpty) {
    if (!value.is_string()) {
      Problem(path, "must be a string");
      return {};
    }
    return Checked(value, path, check);
  }

  bool IsObject(const json& value, const std::string& path) {
    if (value.is_object()) return true;
    Problem(path, "must be an object");
    return false;
  }

  // A string that must be an address the game may open. A bad one is refused on its own (read
  // as unset, so its button logs that nothing is configured) and the rest of the file still counts.
  std::string Link(const json& parent, const std::string& path, const char* key, const std::string& prefix) {
    // A link that is missing or not a string becomes a problem in Child() and fails the whole
    // parse. Only a string that the address check turns down is merely refused.
    const json* value = Child(parent, path, key, json::value_t::string, "a string");
    if (value == nullptr) return {};
    std::string text = value->get<std::string>();
    std::string why = UrlWithPrefix(prefix)(text);
    if (why.empty()) return text;
    const std::string full = Join(path, key);
    refused_.push_back(source_ + ": " + full + ": " + why + "; this link is refused, the rest of the file is used");
    // Remembered by node address, not by path. Flatten() compares addresses, so it must walk this
    // same document, not a copy.
    refusedValues_.insert(value);
    return {};
  }

  std::vector<std::string> TakeProblems() { return std::move(problems_); }
  std::vector<std::string> TakeRefused() { return std::move(refused_); }
  const std::set<const json*>& RefusedValues() const { return refusedValues_; }

 private:
  static std::string Join(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }

  // Returns the text even when the check fails. The bad value goes no further, because the
  // recorded problem makes ParseSettings() discard the settings.
  std::string Checked(const json& value, const std::string& path, const Check& check) {
    std::string text = value.get<std::string>();
    std::string why = check(text);
    if (!why.empty()) Problem(path, why);
    return text;
  }

  std::string source_;
  std::vector<std::string> problems_;
  std::vector<std::string> refused_;
  std::set<const json*> refusedValues_;  // left out of Settings::strings too
};

// When the section itself is absent or not an object, one problem is recorded instead of one for
// each link, and the links stay empty.
StoreLinks ReadStoreLinks(Reader& r, const json& parent, const std::string& path, const char* key) {
  StoreLinks links;
  const json* o = r.Object(parent, path, key);
  if (o == nullptr) return links;
  std::string p = path.empty() ? key : path + "." + key;
  links.android = r.Link(*o, p, "android", "market://");
  links.androidWeb = r.Link(*o, p, "androidWeb", "https://play.google.com/");
  links.ios = r.Link(*o, p, "ios", "itms-apps://");
  return links;
}

void ReadAds(Reader& r, const json& root, AdSettings& ads) {
  const json* o = r.Object(root, "", "ads");
  if (o == nullptr) return;
  // Exactly three entries are required; the minimum of 0 is ignored whenever an exact count is
  // given.
  r.Array(*o, "ads", "testDeviceIds", 3, 0,
          [&](const json& v, const std::string& p) { ads.testDeviceIds.push_back(r.StringElement(v, p)); });
  ads.rewardedKeyword = r.String(*o, "ads", "rewardedKeyword");
  r.Array(*o, "ads", "rewardedUnitIds", 7, 0,
          [&](const json& v, const std::string& p) { ads.rewardedUnitIds.push_back(r.StringElement(v, p, AdUnitId)); });
  r.Array(*o, "ads", "interstitialSlots", 0, 1, [&](const json& v, const std::string& p) {
    if (!r.IsObject(v, p)) return;
    ads.interstitialSlots.push_back({r.String(v, p, "name"), r.String(v, p, "unitId", AdUnitId)});
  });
  r.Array(*o, "ads", "bannerSlots", 0, 1, [&](const json& v, const std::string& p) {
    if (!r.IsObject(v, p)) return;
    BannerSlot slot;
    slot.name = r.String(v, p, "name");
    slot.unitId = r.String(v, p, "unitId", AdUnitId);
    slot.position = r.String(v, p, "position", BannerPosition);
    ads.bannerSlots.push_back(slot);
  });
}

// Stores strings only; numbers, booleans and nulls leave no key. Array positions become plain path
// parts: the name in the first moreGames entry is stored as moreGames.0.name, while problem
// messages write it as moreGames[0].name.
void Flatten(const json& value, const std::string& path, const std::set<const json*>& skip,
             std::map<std::string, std::string>& out) {
  if (value.is_string()) {
    if (!skip.count(&value)) out[path] = value.get<std::string>();
  } else if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it)
      Flatten(it.value(), path.empty() ? it.key() : path + "." + it.key(), skip, out);
  } else if (value.is_array()) {
    for (size_t i = 0; i < value.size(); ++i) Flatten(value[i], path + "." + std::to_string(i), skip, out);
  }
}

// Carries on to the next section after a problem, so one run reports faults from all over the
// file. The result may be partly filled and is meant for use only if the reader recorded no
// problems.
Settings ReadSettings(Reader& r, const json& root) {
  Settings s;
  if (const json* o = r.Object(root, "", "product")) {
    s.product.name = r.String(*o, "product", "name");
    s.product.company = r.String(*o, "product", "company");
    s.product.bundleId = r.String(*o, "product", "bundleId");
  }
  s.store = ReadStoreLinks(r, root, "", "store");
  s.maker = ReadStoreLinks(r, root, "", "maker");
  r.Array(root, "", "moreGames", 4, 0, [&](const json& v, const std::string& p) {
    if (!r.IsObject(v, p)) return;
    OtherGame game;
    game.name = r.String(v, p, "name");
    game.links.android = r.Link(v, p, "android", "market://");
    game.links.androidWeb = r.Link(v, p, "androidWeb", "https://play.google.com/");
    game.links.ios = r.Link(v, p, "ios", "itms-apps://");
    s.moreGames.push_back(game);
  });
  if (const json* o = r.Object(root, "", "social")) {
    s.social.website = r.Link(*o, "social", "website", "https://");
    s.social.facebook = r.Link(*o, "social", "facebook", "https://");
    s.social.instagram = r.Link(*o, "social", "instagram", "https://");
    s.social.x = r.Link(*o, "social", "x", "https://");
    s.social.youtube = r.Link(*o, "social", "youtube", "https://");
    s.social.linkedin = r.Link(*o, "social", "linkedin", "https://");
  }
  r.Array(root, "", "crossPromotion", 0, 1, [&](const json& v, const std::string& p) {
    if (!r.IsObject(v, p)) return;
    CrossPromotion promo;
    promo.gameName = r.String(v, p, "gameName");
    promo.imageName = r.String(v, p, "imageName");
    promo.storeLink = r.Link(v, p, "storeLink", "");
    s.crossPromotion.push_back(promo);
  });
  ReadAds(r, root, s.ads);
  // Must follow the Link() calls above, since the set of refused values is complete only then. A
  // link flattened earlier would still be reachable through Get().
  Flatten(root, "", r.RefusedValues(), s.strings);
  s.refusedLinks = r.TakeRefused();
  return s;
}

// The real file nests four levels; anything this deep is damage, and Flatten() recurses.
constexpr int kMaxDepth = 32;

}  // namespace

// Besides unknown keys, refused links and values that are not strings also give nothing, because
// Flatten() left them out.
std::optional<std::string> Settings::Get(const std::string& dottedKey) const {
  auto it = strings.find(dottedKey);
  if (it == strings.end()) return std::nullopt;
  return it->second;
}

std::string SettingsError::Message() const {
  std::string out;
  for (const std::string& p : problems) {
    if (!out.empty()) out += '\n';
    out += p;
  }
  return out;
}

SettingsResult ParseSettings(const std::string& text, const std::string& sourceName) {
  json root;
  try {
    // The last two arguments make the parser throw on bad input and accept comments in the text.
    root = json::parse(text, nullptr, true, true);
  } catch (const json::exception& e) {  // also out_of_range: a number too big for a double
    return SettingsError{{sourceName + ": " + JsonErrorText(e)}};
  }
  Reader reader(sourceName);
  // Has to come before ReadSettings(), whose Flatten() call goes one stack frame deeper for each
  // level of nesting.
  if (JsonDepth(root, kMaxDepth) > kMaxDepth) {
    reader.Problem("", "nested more than " + std::to_string(kMaxDepth) + " levels deep");
    return SettingsError{reader.TakeProblems()};
  }
  // Without this test, a root such as an array would be reported as a run of missing sections.
  if (!root.is_object()) {
    reader.Problem("", "must be an object");
    return SettingsError{reader.TakeProblems()};
  }
  Settings settings = ReadSettings(reader, root);
  // One recorded problem is enough to discard everything read. Refused links do not count here;
  // they travel in the settings themselves.
  std::vector<std::string> problems = reader.TakeProblems();
  if (!problems.empty()) return SettingsError{std::move(problems)};
  return settings;
}

SettingsResult LoadSettings(const std::string& path) {
  std::error_code ec;
  // On some systems a folder opens as a stream and then yields no data, which would surface as a
  // confusing JSON error. A path that does not exist passes this test and is caught by the failed
  // open below.
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
    return SettingsError{{path + ": cannot read file (not a regular file)"}};
  std::ifstream in(path, std::ios::binary);
  if (!in) return SettingsError{{path + ": cannot read file"}};
  std::stringstream text;
  // An empty file leaves an empty string, which the parser rejects, so the caller gets a
  // SettingsError and not blank settings.
  text << in.rdbuf();
  return ParseSettings(text.str(), path);
}

}  // namespace sky
