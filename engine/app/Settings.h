// The game's settings from content/settings.json: store links, the maker's pages, ad set-up.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sky {

// One app in both stores: Android app link ("market://..."), Play web page, iOS app link.
struct StoreLinks {
  std::string android;
  std::string androidWeb;
  std::string ios;
};

struct ProductInfo {
  std::string name;
  std::string company;
  std::string bundleId;
};

struct OtherGame {
  std::string name;
  StoreLinks links;
};

struct SocialLinks {
  std::string website;
  std::string facebook;
  std::string instagram;
  std::string x;
  std::string youtube;
  std::string linkedin;
};

struct CrossPromotion {
  std::string gameName;
  std::string imageName;
  std::string storeLink;
};

struct AdSlot {
  std::string name;
  std::string unitId;
};

struct BannerSlot {
  std::string name;
  std::string unitId;
  std::string position;  // "top" or "bottom"
};

struct AdSettings {
  std::vector<std::string> testDeviceIds;  // exactly 3
  std::string rewardedKeyword;
  std::vector<std::string> rewardedUnitIds;  // exactly 7, slot 1 first
  std::vector<AdSlot> interstitialSlots;
  std::vector<BannerSlot> bannerSlots;
};

struct Settings {
  ProductInfo product;
  StoreLinks store;
  StoreLinks maker;                  // the maker's developer page in each store
  std::vector<OtherGame> moreGames;  // exactly 4
  SocialLinks social;
  std::vector<CrossPromotion> crossPromotion;
  AdSettings ads;

  // Any string setting by dotted key, arrays by index: "store.android", "moreGames.0.ios".
  std::optional<std::string> Get(const std::string& dottedKey) const;

  // Every string leaf, keyed as Get() takes them.
  std::map<std::string, std::string> strings;
  // Links refused at load, each "<file>: <json.path>: <why>; ...": they read as unset, and the
  // front ends log these lines.
  std::vector<std::string> refusedLinks;
};

// Each problem reads "<file>: <json.path>: <problem>".
struct SettingsError {
  std::vector<std::string> problems;
  std::string Message() const;
};

using SettingsResult = std::variant<Settings, SettingsError>;

SettingsResult LoadSettings(const std::string& path);
// `sourceName` stands for the file in messages.
SettingsResult ParseSettings(const std::string& text, const std::string& sourceName);

}  // namespace sky
