// The preference store in a browser tab: the SQLite store on Emscripten's file system, whose
// folder is kept in IndexedDB. It notes every change so the front end can write the folder out
// at the end of the frame that committed it.
#pragma once
#include <memory>
#include <utility>

#include "engine/prefs/PrefStore.h"

namespace sky::web {

class FlushingPrefStore final : public PrefStore {
 public:
  explicit FlushingPrefStore(std::unique_ptr<PrefStore> inner) : inner_(std::move(inner)) {}

  int32_t GetInt(const std::string& key, int32_t def) override { return inner_->GetInt(key, def); }
  float GetFloat(const std::string& key, float def) override { return inner_->GetFloat(key, def); }
  std::string GetString(const std::string& key, const std::string& def) override { return inner_->GetString(key, def); }
  void SetInt(const std::string& key, int32_t v) override { inner_->SetInt(key, v), dirty_ = true; }
  void SetFloat(const std::string& key, float v) override { inner_->SetFloat(key, v), dirty_ = true; }
  void SetString(const std::string& key, const std::string& v) override { inner_->SetString(key, v), dirty_ = true; }
  bool HasKey(const std::string& key) override { return inner_->HasKey(key); }
  PrefKind KindOf(const std::string& key) override { return inner_->KindOf(key); }
  void DeleteKey(const std::string& key) override { inner_->DeleteKey(key), dirty_ = true; }
  void DeleteAll() override { inner_->DeleteAll(), dirty_ = true; }
  std::vector<std::string> Keys() override { return inner_->Keys(); }
  std::string TakePlayerNotice() override { return inner_->TakePlayerNotice(); }

  // Whether anything was written since the last call.
  bool TakeDirty() { return std::exchange(dirty_, false); }

 private:
  std::unique_ptr<PrefStore> inner_;
  bool dirty_ = false;
};

}  // namespace sky::web
