/*
 * Builds media assets from JSON through a table that maps each kind to its FromJson, and keeps a
 * process-wide list of weak references to what was built. CreateAssetFromJson turns the exceptions
 * of the makers into a null result with a message, and hands ownership to the caller.
 * AllAssetsOfKind later filters that list by what a given engine holds.
 */
#include "Assets.h"

#include <functional>
#include <map>

namespace sky {

namespace {

using Maker = std::function<std::unique_ptr<Asset>(const Json&)>;

// Built on the first call and shared afterwards. The map's key order is what makes MediaAssetKinds
// sorted.
const std::map<std::string, Maker>& Makers() {
  static const std::map<std::string, Maker> makers = {
      {Material::kAssetKind, [](const Json& j) -> std::unique_ptr<Asset> { return Material::FromJson(j); }},
      {SkyMaterial::kAssetKind, [](const Json& j) -> std::unique_ptr<Asset> { return SkyMaterial::FromJson(j); }},
      {AudioClip::kAssetKind, [](const Json& j) -> std::unique_ptr<Asset> { return AudioClip::FromJson(j); }},
      {AudioMixer::kAssetKind, [](const Json& j) -> std::unique_ptr<Asset> { return AudioMixer::FromJson(j); }},
  };
  return makers;
}

// Weak, so assets freed with their engine drop out on their own.
std::vector<Ref<Asset>>& Made() {
  static std::vector<Ref<Asset>> made;
  return made;
}

}  // namespace

std::unique_ptr<Asset> CreateAssetFromJson(const std::string& kind, const std::string& name, const Json& data,
                                           std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::unique_ptr<Asset>();
  };
  auto it = Makers().find(kind);
  if (it == Makers().end()) return fail("unknown asset kind '" + kind + "'");
  std::unique_ptr<Asset> a;
  try {
    a = it->second(data);
  } catch (const FieldError& e) {
    // FieldError comes from the field checks, Json::exception from the JSON library itself. Both
    // end here, before the asset is named or listed.
    return fail(e.what());
  } catch (const Json::exception& e) {
    return fail(e.what());
  }
  a->SetName(name);
  auto& made = Made();
  // Dead references are swept on each successful creation, so the list doesn't keep growing over
  // repeated loads.
  std::erase_if(made, [](const Ref<Asset>& r) { return !r; });
  made.emplace_back(a.get());
  return a;
}

std::vector<std::string> MediaAssetKinds() {
  std::vector<std::string> kinds;
  for (auto& [k, _] : Makers()) kinds.push_back(k);
  return kinds;
}

std::vector<Asset*> AllAssetsOfKind(const Engine& engine, const std::string& kind) {
  std::vector<Asset*> out;
  for (auto& r : Made()) {
    Asset* a = r.Get();
    // The pointer comparison matters: another engine may hold a different asset of the same kind
    // and name, and that one must not be reported here.
    if (a && a->AssetKind() == kind && engine.FindAsset(kind, a->GetName()) == a) out.push_back(a);
  }
  return out;
}

AudioListenerSnapshot AudioListenerState() { return {AudioListener::Gain(), AudioListener::pause}; }

}  // namespace sky
