// Key-value preference store: UTF-8 keys -> int32 | float32 | string, read with a default.
// Every Set*/Delete* is durable against a killed process when it returns; there is no Save().
// Stores are used from one thread (the main thread); they do no locking of their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sky {

enum class PrefKind { None, Int, Float, String };

class PrefStore {
 public:
  virtual ~PrefStore() = default;

  // Getters return `def` when the key is absent, holds another kind, or its row is unreadable.
  virtual int32_t GetInt(const std::string& key, int32_t def = 0) = 0;
  virtual float GetFloat(const std::string& key, float def = 0.f) = 0;
  virtual std::string GetString(const std::string& key, const std::string& def = "") = 0;

  // A Set replaces whatever the key held, whatever its kind.
  virtual void SetInt(const std::string& key, int32_t v) = 0;
  virtual void SetFloat(const std::string& key, float v) = 0;
  virtual void SetString(const std::string& key, const std::string& v) = 0;

  virtual bool HasKey(const std::string& key) = 0;
  // None when absent or when the stored row cannot be read.
  virtual PrefKind KindOf(const std::string& key) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  // Sorted bytewise (same order as std::string's operator<).
  virtual std::vector<std::string> Keys() = 0;

  // A short message for the player about their saved progress (it cannot be saved, it comes from
  // a newer build, it was damaged), handed out once; empty when there is nothing new to tell.
  // Front ends show it (a toast on the desktop); the store has already logged it.
  virtual std::string TakePlayerNotice() { return {}; }

  // While the file takes no writes the session's changes are kept in memory; this tries to
  // write them now. `force`: a pause, a quit or a level's end; otherwise only when the retry
  // backoff is due (front ends call it every frame). True when nothing is left unsaved.
  virtual bool Save(bool force = true) { return true; }
  // What the player must read before the game closes with changes it could not save; empty
  // when there are none.
  virtual std::string UnsavedNotice() { return {}; }
};

using PrefLog = std::function<void(const std::string&)>;

// `playerNotice`, if any, is handed out once by TakePlayerNotice.
std::unique_ptr<PrefStore> MakeMemoryPrefStore(std::string playerNotice = {});

// Opens (creating if needed) the SQLite store at `file`. A damaged or foreign file is moved aside
// to "<file>.damaged-<N>" (with its -wal/-shm companions) and a fresh store is created; a file
// written by a newer build is read into memory and left untouched; if no file can be used at all
// the game gets a memory store. When writes fail (read-only, locked, disk full) the session's
// values are kept in memory and saved together, in one transaction, once the file takes writes
// again, so the file never holds a part of them; a file that could not be opened for writing at
// start is opened again until it can (Save). A "-wal" that is not the store's own is set aside
// unreplayed (see WalMark.h). A file deleted or moved while running is
// written back whole. Each notable event goes to `log`, and whatever the player should know
// comes out of TakePlayerNotice. Never throws.
std::unique_ptr<PrefStore> OpenSqlitePrefStore(const std::filesystem::path& file, PrefLog log);

// $XDG_DATA_HOME/<product>/prefs.sqlite, else $HOME/.local/share/<product>/prefs.sqlite,
// else <product>/prefs.sqlite relative to the working directory.
std::filesystem::path DefaultPrefsPath(const std::string& productName);

}  // namespace sky
