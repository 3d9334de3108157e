// Memory backend: for focused tests and as the fallback when no store file can be used.
#include <cmath>
#include <map>
#include <utility>
#include <variant>

#include "engine/prefs/PrefStore.h"

namespace sky {
namespace {

// Holds preferences in a map for the life of the object and writes nothing to disk. Setters
// replace the stored variant, kind included, and the getters end in Get, which returns the default
// on a missing key or another kind. SqlitePrefStore also uses this store for its session's values
// while its file takes no writes.
class MemoryPrefStore final : public PrefStore {
 public:
  explicit MemoryPrefStore(std::string notice) : notice_(std::move(notice)) {}

  int32_t GetInt(const std::string& key, int32_t def) override {
    // A whole number saved as a float reads as that number.
    auto it = values_.find(key);
    // 3.0f reads as 3, while 2.5f falls through to Get and gives the default. The upper bound is
    // exclusive because 2147483648 does not fit int32; NaN fails the comparisons, so the cast
    // stays in range.
    if (it != values_.end())
      if (const float* f = std::get_if<float>(&it->second);
          f && *f >= -2147483648.f && *f < 2147483648.f && *f == std::trunc(*f))
        return static_cast<int32_t>(*f);
    return Get<int32_t>(key, def);
  }
  float GetFloat(const std::string& key, float def) override { return Get<float>(key, def); }
  std::string GetString(const std::string& key, const std::string& def) override { return Get<std::string>(key, def); }
  void SetInt(const std::string& key, int32_t v) override { values_[key] = v; }
  void SetFloat(const std::string& key, float v) override { values_[key] = v; }
  void SetString(const std::string& key, const std::string& v) override { values_[key] = v; }
  bool HasKey(const std::string& key) override { return values_.count(key) != 0; }

  PrefKind KindOf(const std::string& key) override {
    auto it = values_.find(key);
    // Must return before the index is read; a float has index 1 and so gives 2, PrefKind::Float.
    if (it == values_.end()) return PrefKind::None;
    // Variant order matches the enum after None.
    return static_cast<PrefKind>(it->second.index() + 1);
  }

  void DeleteKey(const std::string& key) override { values_.erase(key); }
  void DeleteAll() override { values_.clear(); }

  std::vector<std::string> Keys() override {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    // The map iterates in std::string order, which gives the sorted result the interface promises.
    for (const auto& [k, v] : values_) keys.push_back(k);
    return keys;
  }

  // The exchange leaves notice_ empty, so a second call returns an empty string.
  std::string TakePlayerNotice() override { return std::exchange(notice_, {}); }

 private:
  using Value = std::variant<int32_t, float, std::string>;

  template <typename T>
  T Get(const std::string& key, const T& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // Null when another kind is stored, so GetFloat on a saved int gives the default: only GetInt
    // converts.
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : def;
  }

  std::map<std::string, Value> values_;
  std::string notice_;
};

}  // namespace

std::unique_ptr<PrefStore> MakeMemoryPrefStore(std::string playerNotice) {
  return std::make_unique<MemoryPrefStore>(std::move(playerNotice));
}

}  // namespace sky
