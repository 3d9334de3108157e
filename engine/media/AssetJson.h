// Reading an asset's JSON: known keys only, each value through the field readers scenes use.
#pragma once
#include <initializer_list>
#include <string>

#include "engine/core/Reflection.h"

namespace sky::detail {

class AssetJson {
 public:
  // `keys` are the asset's own; "kind" and "name" belong to the loader and are always allowed.
  AssetJson(const Json& data, std::initializer_list<const char*> keys) : data_(data) {
    if (!data.is_object()) throw FieldError("an asset must be a JSON object");
    for (auto it = data.begin(); it != data.end(); ++it) {
      bool known = it.key() == "kind" || it.key() == "name";
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) throw FieldError("unknown key '" + it.key() + "'");
    }
  }
  bool Has(const char* key) const { return data_.contains(key); }
  const Json& operator[](const char* key) const { return data_[key]; }
  // Leaves `out` as it is when the key is absent.
  template <class T>
  void Read(const char* key, T& out) const {
    if (!data_.contains(key)) return;
    struct NoRefs : LoadContext {
      GameObject* ResolvePath(const std::string&) override { throw FieldError("assets can't name objects"); }
      Asset* ResolveAsset(const std::string&, const std::string&) override {
        throw FieldError("assets can't name assets");
      }
      GameObject* ResolveTemplate(const std::string&) override { throw FieldError("assets can't name templates"); }
    } ctx;
    try {
      FieldTraits<T>::Load(out, data_[key], ctx);
    } catch (const FieldError& e) {
      throw FieldError(std::string("'") + key + "': " + e.what());
    }
  }

 private:
  const Json& data_;
};

}  // namespace sky::detail
