// SQLite backend: one row per key in a WAL-journaled file, every write its own transaction.
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <system_error>
#include <utility>
#include <variant>

#include "engine/app/SafeFile.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/WalMark.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

constexpr int SchemaVersion = 1;
constexpr const char* CreateSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA user_version=1;";

// Kind column values; they match PrefKind.
constexpr int KindInt = static_cast<int>(PrefKind::Int);
constexpr int KindFloat = static_cast<int>(PrefKind::Float);
constexpr int KindString = static_cast<int>(PrefKind::String);

using Value = std::variant<int32_t, float, std::string>;

// A float that is a whole number in int32's range, as that int.
std::optional<int32_t> IntFromFloat(double d) {
  if (!(d >= -2147483648.0 && d <= 2147483647.0) || d != static_cast<double>(static_cast<int64_t>(d)))
    return std::nullopt;
  return static_cast<int32_t>(d);
}

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Resets a cached statement on every way out, so it never holds a read lock between calls.
struct StmtUse {
  sqlite3_stmt* s;
  ~StmtUse() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
};

// Why an open failed: damage means the file is not ours to use and must be moved aside;
// anything else (no permission, locked, I/O) leaves the file alone.
struct OpenProblem {
  bool damaged = false;
  std::string reason;
  bool newer = false;  // a later build's format: readable, not ours to change
  int rc = SQLITE_OK;
  // A log that is not the store's own is still beside it: nothing may open the file with it.
  bool foreignLog = false;
};

bool IsDamageCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::optional<OpenProblem> Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  if (rc == SQLITE_OK) return std::nullopt;
  OpenProblem p{IsDamageCode(rc), std::string(sql) + ": " + (err ? err : sqlite3_errstr(rc)), false, rc};
  sqlite3_free(err);
  return p;
}

// Runs a query and hands each row's first column as text; stops at the first error.
template <typename F>
std::optional<OpenProblem> ForEachRow(sqlite3* db, const char* sql, F&& onRow) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  StmtPtr stmt(raw);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) onRow(stmt.get());
    if (rc == SQLITE_DONE) return std::nullopt;
  }
  return OpenProblem{IsDamageCode(rc), std::string(sql) + ": " + sqlite3_errmsg(db), false, rc};
}

std::string Text(sqlite3_stmt* s, int col) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

// Checks the file is a sound database holding exactly our table (or nothing yet).
std::optional<OpenProblem> CheckFile(sqlite3* db, bool& fresh) {
  std::string integrity;
  if (auto p = ForEachRow(db, "PRAGMA integrity_check", [&](sqlite3_stmt* s) {
        if (!integrity.empty()) integrity += "; ";
        integrity += Text(s, 0);
      })) {
    return p;
  }
  if (integrity != "ok") return OpenProblem{true, "integrity check: " + integrity};

  std::vector<std::string> objects;
  if (auto p = ForEachRow(db, "SELECT type || ' ' || name FROM sqlite_master ORDER BY name",
                          [&](sqlite3_stmt* s) { objects.push_back(Text(s, 0)); })) {
    return p;
  }
  int version = -1;
  if (auto p = ForEachRow(db, "PRAGMA user_version", [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); })) {
    return p;
  }
  fresh = objects.empty() && version == 0;
  if (fresh) return std::nullopt;

  std::string columns;
  std::set<std::string> names;
  if (auto p = ForEachRow(db, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* s) {
        columns += Text(s, 1) + ":" + Text(s, 2) + ":" + Text(s, 3) + ":" + Text(s, 5) + ",";
        names.insert(Text(s, 1));
      })) {
    return p;
  }
  // A later build may add columns, tables or indexes; what it keeps under key/kind/value is still
  // the player's progress, so it is read, never set aside.
  if (version > SchemaVersion && names.count("key") && names.count("kind") && names.count("value")) {
    return OpenProblem{
        false, "format " + std::to_string(version) + ", this build knows " + std::to_string(SchemaVersion), true};
  }
  const bool ours = version == SchemaVersion && objects == std::vector<std::string>{"table prefs"} &&
                    columns == "key:TEXT:1:1,kind:INTEGER:1:0,value::0:0,";
  if (!ours) return OpenProblem{true, "not a preference store (unexpected tables or columns)"};
  return std::nullopt;
}

// One open file with its cached statements. Members are destroyed bottom-up, so the statements
// are finalized before the connection closes.
struct Connection {
  DbPtr db;
  StmtPtr get, upsert, del, delAll, keys;
  fs::path file;                 // empty for a connection to memory or one that takes no writes
  uint32_t session = 0;          // this open's id, in page 1 as the application_id
  std::optional<WalHeader> wal;  // the log header last recorded in the mark
};

// Records the log the store writes now, so the next start can tell it from another's.
void NoteWal(Connection& c, const PrefLog& log) {
  if (c.file.empty()) return;
  auto header = ReadWalHeader(c.file.string() + "-wal");
  if (!header || header == c.wal) return;
  if (std::string error = WriteWalMark(c.file, {c.session, *header}); !error.empty()) {
    if (log && c.wal != header) log("prefs: cannot record the journal of " + Quote(c.file) + ": " + error);
  }
  c.wal = header;
}

// A "-wal" that is not this store's own is moved aside before SQLite can replay it; the player
// hears of it through `notice`. True when the file may be opened with what lies beside it.
bool SetAsideForeignLog(const fs::path& file, const PrefLog& log, std::string& notice) {
  const fs::path walPath = file.string() + "-wal";
  const auto wal = ReadWal(walPath);
  if (!wal) return true;
  // A file that is no database goes aside whole, its log with it.
  if (!ReadStoreId(file)) return true;
  const auto mark = ReadWalMark(file);
  if (WalBelongs(*wal, mark)) return true;
  std::string error;
  const auto aside = MoveAside(walPath, {}, error);
  const std::string what =
      Quote(walPath) + " is not the journal of this save (" + std::to_string(wal->committedFrames) +
      " page(s) of another store, journal " + std::to_string(wal->header.salt1) + "/" +
      std::to_string(wal->header.salt2) + ", expected " +
      (mark->session == 0 ? std::string("none after a clean close")
                          : std::to_string(mark->wal.salt1) + "/" + std::to_string(mark->wal.salt2)) +
      ")";
  if (!aside) {
    if (log) log("prefs: " + what + " and cannot be moved aside: " + error);
    return false;
  }
  std::error_code ec;
  fs::remove(file.string() + "-shm", ec);  // the index of that journal, not of the file
  if (log) log("prefs: " + what + "; moved it to " + Quote(*aside) + " without replaying it");
  notice = "A save journal that does not belong to your progress was found beside it and set aside (" +
           aside->filename().string() + "). Your progress is as you left it.";
  return true;
}

// Opens `file` into `c`, checking it is ours and creating the table on first use. A foreign
// journal beside it is set aside first; `notice` then says so.
std::optional<OpenProblem> OpenConnection(const fs::path& file, Connection& c, const PrefLog& log,
                                          std::string* notice = nullptr) {
  const bool inMemory = file == ":memory:";
  if (!inMemory) {
    std::string told;
    if (!SetAsideForeignLog(file, log, told)) {
      OpenProblem p{false, "a journal that is not this save's own lies beside it"};
      p.foreignLog = true;
      return p;
    }
    if (notice && !told.empty()) *notice = told;
  }
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  c.db.reset(raw);
  if (rc != SQLITE_OK) return OpenProblem{IsDamageCode(rc), raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc), false, rc};
  sqlite3* db = c.db.get();
  sqlite3_extended_result_codes(db, 1);
  // Another copy of the game may hold the lock for a moment.
  sqlite3_busy_timeout(db, 1000);
  // Closing normally checkpoints the -wal into the file; a file found damaged must be left as it is.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  bool fresh = false;
  if (auto p = CheckFile(db, fresh)) return p;
  // WAL: a commit is appended to the -wal file, so a write never rewrites live pages.
  // synchronous=NORMAL: once a commit returns its frames are in the OS, so a killed process
  // loses nothing; only a power cut may drop the last few commits, and never corrupts the
  // file. FULL would add an fsync to every Set, which costs milliseconds on phone flash.
  std::string mode;
  if (auto p = ForEachRow(db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) { mode = Text(s, 0); })) {
    return p;
  }
  if (mode != "wal" && log) log("prefs: " + Quote(file) + " runs in journal mode '" + mode + "', not wal");
  if (auto p = Exec(db, "PRAGMA synchronous=NORMAL")) return p;
  // The -wal grows until a checkpoint and keeps its size after one: checkpoint every 128 pages
  // (512 KiB) and cut it back to that size, so a long session does not leave megabytes behind.
  if (auto p = ForEachRow(db, "PRAGMA wal_autocheckpoint=128", [](sqlite3_stmt*) {})) return p;
  if (auto p = ForEachRow(db, "PRAGMA journal_size_limit=524288", [](sqlite3_stmt*) {})) return p;
  if (fresh) {
    if (auto p = Exec(db, CreateSchema)) return p;
  }
  const std::pair<StmtPtr*, const char*> statements[] = {
      {&c.get, "SELECT kind, value FROM prefs WHERE key = ?1"},
      {&c.upsert,
       "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
      {&c.del, "DELETE FROM prefs WHERE key = ?1"},
      {&c.delAll, "DELETE FROM prefs"},
      {&c.keys, "SELECT key FROM prefs ORDER BY key"},
  };
  for (const auto& [slot, sql] : statements) {
    sqlite3_stmt* s = nullptr;
    const int prc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    slot->reset(s);
    if (prc != SQLITE_OK) return OpenProblem{IsDamageCode(prc), sqlite3_errmsg(db), false, prc};
  }
  if (!inMemory && sqlite3_db_readonly(db, "main") != 1) {
    // This open's id goes into the mark first, then into page 1: a log this session starts
    // opens with it, so a later start knows that log for its own even if the game stopped
    // before the mark caught up.
    uint32_t session = 0;
    while (session == 0) session = std::random_device{}() & 0x7fffffffu;
    const WalHeader now = ReadWalHeader(file.string() + "-wal").value_or(WalHeader{});
    if (std::string error = WriteWalMark(file, {session, now}); !error.empty())
      return OpenProblem{false, "cannot record which journal the save runs on: " + error, false, SQLITE_CANTOPEN};
    c.file = file;
    c.session = session;
    c.wal = now;
    if (auto p = Exec(db, ("PRAGMA application_id=" + std::to_string(session)).c_str())) return p;
    NoteWal(c, log);
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if (fresh && log) log("prefs: created " + Quote(file));
  return std::nullopt;
}

// What the player reads when saving stops working; `why` is one of the reasons below.
std::string CannotSaveNotice(const std::string& why) {
  return "Your progress can't be saved right now (" + why +
         "). It is kept while the game runs and saved as soon as that is possible again.";
}

std::string WriteFailureReason(int rc) {
  switch (rc & 0xff) {
    case SQLITE_READONLY: return "the save file is read-only";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "another copy of the game is using the save file";
    case SQLITE_FULL: return "the disk is full";
    default: return "the save file can't be written";
  }
}

// A row the game did not write this way (edited by hand, foreign tool) has no value.
std::optional<Value> DecodeRow(sqlite3_stmt* s, int kindCol, int valueCol) {
  const bool kindIsInt = sqlite3_column_type(s, kindCol) == SQLITE_INTEGER;
  const int64_t kind = sqlite3_column_int64(s, kindCol);
  const int type = sqlite3_column_type(s, valueCol);
  if (kindIsInt && kind == KindString && type == SQLITE_TEXT) return Text(s, valueCol);
  // A number another tool wrote as REAL keeps its meaning: an int when it is one, else a float.
  if (kindIsInt && type == SQLITE_FLOAT) {
    const double d = sqlite3_column_double(s, valueCol);
    if (kind == KindInt) {
      if (auto i = IntFromFloat(d)) return *i;
    }
    if (kind == KindFloat) return static_cast<float>(d);
  }
  if (kindIsInt && type == SQLITE_INTEGER) {
    const int64_t v = sqlite3_column_int64(s, valueCol);
    if (kind == KindInt && v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
    if (kind == KindFloat && v >= 0 && v <= UINT32_MAX) {
      const auto bits = static_cast<uint32_t>(v);
      float f;
      std::memcpy(&f, &bits, sizeof f);
      return f;
    }
  }
  return std::nullopt;
}

void Put(PrefStore& store, const std::string& key, const Value& v) {
  if (const auto* i = std::get_if<int32_t>(&v)) store.SetInt(key, *i);
  if (const auto* f = std::get_if<float>(&v)) store.SetFloat(key, *f);
  if (const auto* t = std::get_if<std::string>(&v)) store.SetString(key, *t);
}

// Copies every readable row of an open database into `into`; false if the table can't be read.
bool LoadRows(sqlite3* db, PrefStore& into) {
  return !ForEachRow(db, "SELECT kind, value, key FROM prefs ORDER BY key", [&](sqlite3_stmt* s) {
    if (auto v = DecodeRow(s, 0, 1)) Put(into, Text(s, 2), *v);
  });
}

class SqlitePrefStore final : public PrefStore {
 public:
  SqlitePrefStore(fs::path file, PrefLog log) : file_(std::move(file)), log_(std::move(log)) {}

  ~SqlitePrefStore() override {
    if (Unsaved() && !TryFlush(Retry::Now))
      Log("prefs: closing with " + std::to_string(pending_.size() + (cleared_ ? 1 : 0)) +
          " change(s) of this session not saved to " + Quote(file_) + " (" + why_ + ")");
    // Closing checkpoints the log into the file and deletes it; a log found here later is not ours.
    const fs::path marked = c_.file;
    c_ = Connection{};
    std::error_code ec;
    if (!marked.empty() && !fs::exists(marked.string() + "-wal", ec) && !ec) WriteWalMark(marked, WalMark{});
  }

  // On failure the store must not be used, except through StartKept.
  std::optional<OpenProblem> Open() {
    std::string notice;
    auto problem = OpenConnection(file_, c_, log_, &notice);
    if (!notice.empty()) Tell(notice);
    if (!problem && sqlite3_db_readonly(c_.db.get(), "main") == 1) Detach("the save file is read-only");
    return problem;
  }

  // The file could not be opened for writing at all: the session runs on `values` (what could
  // be read of it) and the file is opened again, on a backoff and whenever the game asks,
  // until it takes the session's changes.
  void StartKept(std::unique_ptr<PrefStore> values, bool read, const OpenProblem& problem) {
    c_ = Connection{};
    kept_ = std::move(values);
    why_ = problem.foreignLog        ? "a journal that is not this save's own lies beside it"
           : problem.rc != SQLITE_OK ? WriteFailureReason(problem.rc)
                                     : "the save file can't be written";
    Log("prefs: cannot open " + Quote(file_) + " for writing (" + problem.reason + "); " +
        (read ? "read its values for this session" : "this session starts from defaults") +
        ", changes stay in memory and are saved once the file can be written");
    toldCannot_ = true;
    Tell(read ? CannotSaveNotice(why_)
              : "Your saved progress can't be read or written right now (" + why_ +
                    "). This session is kept while the game runs and saved as soon as that is possible again.");
    Backoff();
  }

  bool Save(bool force) override { return TryFlush(force ? Retry::Now : Retry::WhenDue); }

  std::string UnsavedNotice() override {
    if (!Unsaved()) return {};
    return "This session's progress could not be saved (" + why_ + "). It is lost when the game closes.";
  }

  int32_t GetInt(const std::string& key, int32_t def) override {
    return kept_ ? kept_->GetInt(key, def) : Get<int32_t>(key, def, "GetInt");
  }
  float GetFloat(const std::string& key, float def) override {
    return kept_ ? kept_->GetFloat(key, def) : Get<float>(key, def, "GetFloat");
  }
  std::string GetString(const std::string& key, const std::string& def) override {
    return kept_ ? kept_->GetString(key, def) : Get<std::string>(key, def, "GetString");
  }

  void SetInt(const std::string& key, int32_t v) override { Set("SetInt", key, v); }
  void SetFloat(const std::string& key, float v) override { Set("SetFloat", key, v); }
  void SetString(const std::string& key, const std::string& v) override { Set("SetString", key, v); }

  bool HasKey(const std::string& key) override {
    if (kept_) return kept_->HasKey(key);
    bool found = false;
    Lookup(key, "HasKey", [&](sqlite3_stmt*) { found = true; });
    return found;
  }

  PrefKind KindOf(const std::string& key) override {
    if (kept_) return kept_->KindOf(key);
    PrefKind kind = PrefKind::None;
    Lookup(key, "KindOf", [&](sqlite3_stmt* s) {
      if (auto v = Decode(key, s)) kind = static_cast<PrefKind>(v->index() + 1);
    });
    return kind;
  }

  void DeleteKey(const std::string& key) override {
    kindWarned_.erase(key);
    if (!kept_ && Write("DeleteKey", key, c_.del.get(), [&](sqlite3_stmt* s) { return BindKey(s, key); })) return;
    Keep(key, std::nullopt);
  }

  void DeleteAll() override {
    kindWarned_.clear();
    if (!kept_ && Write("DeleteAll", "", c_.delAll.get(), [](sqlite3_stmt*) { return SQLITE_OK; })) return;
    const bool retry = kept_ != nullptr;
    if (!kept_) Detach(WriteFailureReason(lastError_));
    kept_->DeleteAll();
    pending_.clear();
    cleared_ = true;
    if (retry) TryFlush(Retry::Set);
  }

  std::vector<std::string> Keys() override {
    if (kept_) return kept_->Keys();
    std::vector<std::string> keys;
    sqlite3_stmt* s = c_.keys.get();
    StmtUse use{s};
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) keys.push_back(Text(s, 0));
    if (rc != SQLITE_DONE) LogError("Keys", "", rc);
    return keys;
  }

  std::string TakePlayerNotice() override {
    if (notices_.empty()) return {};
    std::string next = std::move(notices_.front());
    notices_.pop_front();
    return next;
  }

  // Queues a message for the player; each text is told once per store.
  void Tell(const std::string& text) {
    if (!toldTexts_.insert(text).second) return;
    notices_.push_back(text);
    Log("prefs: player notice: " + text);
  }

 private:
  void Log(const std::string& line) {
    if (log_) log_(line);
  }

  void LogError(const char* op, const std::string& key, int rc) {
    Log("prefs: " + std::string(op) + (key.empty() ? "" : " '" + key + "'") + " failed in " + Quote(file_) + ": " +
        sqlite3_errmsg(c_.db.get()) + " (" + sqlite3_errstr(rc) + ")");
  }

  static int BindKey(sqlite3_stmt* s, const std::string& key) {
    return sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  }

  // Calls onRow with the key's row if there is one; errors are logged and read as absent.
  template <typename F>
  void Lookup(const std::string& key, const char* op, F&& onRow) {
    sqlite3_stmt* s = c_.get.get();
    StmtUse use{s};
    int rc = BindKey(s, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      onRow(s);
    } else if (rc != SQLITE_DONE) {
      LogError(op, key, rc);
    }
  }

  // A row the game did not write this way (edited by hand, foreign tool) reads as unset.
  std::optional<Value> Decode(const std::string& key, sqlite3_stmt* s) {
    if (auto v = DecodeRow(s, 0, 1)) return v;
    Unreadable(key, "has an unreadable row (kind " + Text(s, 0) + ", value " + Text(s, 1) + "); using the default");
    return std::nullopt;
  }

  // A saved value this build cannot read: named in the log (once a key) and once on screen. It
  // stays in the file, and a write over it keeps it under another key first (SetAside).
  void Unreadable(const std::string& key, const std::string& what) {
    if (!unreadWarned_.insert(key).second) return;
    Log("prefs: key '" + key + "' in " + Quote(file_) + " " + what + "; the saved value is kept");
    if (!toldUnreadable_) {
      toldUnreadable_ = true;
      Tell("A saved value could not be read (" + key + "). It is kept in your save file as it was.");
    }
  }

  // Whether writing `v` over the key's row would lose a value that cannot be read back.
  bool AtRisk(const std::string& key, const Value& v) {
    bool risk = false;
    Lookup(key, "SetAside", [&](sqlite3_stmt* s) {
      const auto old = DecodeRow(s, 0, 1);
      const float* f = old ? std::get_if<float>(&*old) : nullptr;
      risk = !old || (f && std::holds_alternative<int32_t>(v) && !IntFromFloat(*f));
    });
    return risk;
  }

  // Copies the key's row, as it is, to the first free "<key>.unreadable-<N>"; inside the caller's
  // transaction.
  bool SetAside(const std::string& key) {
    std::string aside;
    for (int n = 1; aside.empty(); ++n) {
      const std::string name = key + ".unreadable-" + std::to_string(n);
      bool taken = false;
      Lookup(name, "SetAside", [&](sqlite3_stmt*) { taken = true; });
      if (!taken) aside = name;
    }
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(c_.db.get(),
                       "INSERT INTO prefs(key, kind, value) SELECT ?2, kind, value FROM prefs WHERE key = ?1", -1, &raw,
                       nullptr);
    StmtPtr copy(raw);
    if (!raw || !Step(raw, [&](sqlite3_stmt* st) {
          int rc = BindKey(st, key);
          if (rc == SQLITE_OK) rc = sqlite3_bind_text64(st, 2, aside.data(), aside.size(), SQLITE_STATIC, SQLITE_UTF8);
          return rc;
        })) {
      return false;
    }
    Log("prefs: key '" + key + "' in " + Quote(file_) + " held a value this build cannot read; kept it as '" + aside +
        "' before writing over it");
    return true;
  }

  template <typename T>
  T Get(const std::string& key, const T& def, const char* op) {
    T out = def;
    Lookup(key, op, [&](sqlite3_stmt* s) {
      if (auto v = Decode(key, s)) {
        const float* f = std::get_if<float>(&*v);
        if (const T* t = std::get_if<T>(&*v)) {
          out = *t;
        } else if constexpr (std::is_same_v<T, int32_t>) {
          // A whole number saved as a float reads as that number; any other is kept as it is.
          if (auto i = f ? IntFromFloat(*f) : std::nullopt) {
            out = *i;
          } else if (f) {
            Unreadable(key,
                       "holds the float " + std::to_string(*f) + ", which is not an int; " + op + " uses the default");
          } else if (kindWarned_.insert(key).second) {
            Log("prefs: key '" + key + "' in " + Quote(file_) + " holds " + KindName(v->index()) + ", not " +
                KindName(Value(T{}).index()) + "; " + op + " uses the default");
          }
        } else if (kindWarned_.insert(key).second)  // once: the game may read it every frame
          Log("prefs: key '" + key + "' in " + Quote(file_) + " holds " + KindName(v->index()) + ", not " +
              KindName(Value(T{}).index()) + "; " + op + " uses the default");
      }
    });
    return out;
  }

  static const char* KindName(size_t index) {
    static const char* const names[] = {"an int", "a float", "a string"};
    return names[index];
  }

  // Binds key, kind and value to the upsert statement.
  static int BindUpsert(sqlite3_stmt* s, const std::string& key, const Value& v) {
    int rc = BindKey(s, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, static_cast<int>(v.index()) + 1);
    if (rc != SQLITE_OK) return rc;
    if (const auto* i = std::get_if<int32_t>(&v)) return sqlite3_bind_int(s, 3, *i);
    // Floats go in as their bit pattern: REAL would turn NaN into NULL and -0 into 0.
    if (const auto* f = std::get_if<float>(&v)) {
      uint32_t bits = 0;
      std::memcpy(&bits, f, sizeof bits);
      return sqlite3_bind_int64(s, 3, bits);
    }
    const auto& t = std::get<std::string>(v);
    return sqlite3_bind_text64(s, 3, t.data(), t.size(), SQLITE_STATIC, SQLITE_UTF8);
  }

  void Set(const char* op, const std::string& key, Value v) {
    kindWarned_.erase(key);
    if (!kept_ && AtRisk(key, v)) {
      // Rare: the old row goes aside and the new value in, in one transaction.
      bool ok = !Exec(c_.db.get(), "BEGIN IMMEDIATE") && SetAside(key) &&
                Step(c_.upsert.get(), [&](sqlite3_stmt* s) { return BindUpsert(s, key, v); }) &&
                !Exec(c_.db.get(), "COMMIT");
      if (!ok && !sqlite3_get_autocommit(c_.db.get())) Exec(c_.db.get(), "ROLLBACK");
      if (ok) {
        unreadWarned_.erase(key);
        NoteWal(c_, log_);
        return;
      }
      lastError_ = sqlite3_errcode(c_.db.get());
      LogError(op, key, lastError_);
    } else if (!kept_ && Write(op, key, c_.upsert.get(), [&](sqlite3_stmt* s) { return BindUpsert(s, key, v); })) {
      return;
    }
    Keep(key, std::move(v));
  }

  // One autocommit statement: the write is committed, hence durable, when step returns.
  template <typename Bind>
  bool Write(const char* op, const std::string& key, sqlite3_stmt* s, Bind&& bind) {
    {
      StmtUse use{s};
      int rc = bind(s);
      if (rc == SQLITE_OK) rc = sqlite3_step(s);
      if (rc != SQLITE_DONE) {
        lastError_ = rc;
        LogError(op, key, rc);
        return false;
      }
    }
    RestoreIfMoved(op, key);
    NoteWal(c_, log_);
    return true;
  }

  // The file stopped taking writes: from now on this session's values live in memory (so the
  // screens stay truthful) and go to the file only all together, never one by one.
  void Keep(const std::string& key, std::optional<Value> v) {
    const bool retry = kept_ != nullptr;
    if (!kept_) Detach(WriteFailureReason(lastError_));
    if (v) {
      Put(*kept_, key, *v);
    } else {
      kept_->DeleteKey(key);
    }
    pending_[key] = std::move(v);
    if (retry) TryFlush(Retry::Set);
  }

  void Detach(const std::string& why) {
    kept_ = MakeMemoryPrefStore();
    why_ = why;
    if (!LoadRows(c_.db.get(), *kept_))
      Log("prefs: cannot read " + Quote(file_) + " either; this session starts from defaults");
    Log("prefs: cannot write " + Quote(file_) + " (" + why +
        "); keeping this session's changes in memory until the file takes writes again");
    if (!toldCannot_) Tell(CannotSaveNotice(why));
    toldCannot_ = true;
    Backoff();
  }

  // Set: a write came in; WhenDue: the game's frame; Now: a pause, a quit, a level's end.
  enum class Retry { Set, WhenDue, Now };

  bool Unsaved() const { return kept_ && (!pending_.empty() || cleared_); }
  bool Writable() const { return c_.db && sqlite3_db_readonly(c_.db.get(), "main") == 0; }

  // Counted in the game's frames, not on a clock, so a scripted run logs the same every time:
  // one second at 60 frames a second, doubling up to a minute.
  bool Backoff() {
    framesToTry_ = backoffFrames_;
    backoffFrames_ = std::min(backoffFrames_ * 2, 3600);
    return false;
  }

  // A connection that takes no writes (read-only, or none at all) is opened again from scratch.
  bool Reopen() {
    c_ = Connection{};
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    std::string notice;
    auto problem = OpenConnection(file_, c_, log_, &notice);
    if (!notice.empty()) Tell(notice);
    if (!problem && Writable()) return true;
    const std::string reason = problem ? problem->reason : "the save file is read-only";
    if (reason != lastReopenProblem_) Log("prefs: still cannot open " + Quote(file_) + " for writing: " + reason);
    lastReopenProblem_ = reason;
    c_ = Connection{};
    return false;
  }

  // Writes every change kept in memory in one transaction over what the file holds now; on
  // success the file is used again. A write that finds a usable connection tries at once (it
  // costs one failed BEGIN); reopening waits for its backoff unless the game asks for it.
  bool TryFlush(Retry when) {
    if (!kept_) return true;
    if (when == Retry::WhenDue && framesToTry_ > 0) --framesToTry_;
    const bool due = when == Retry::Now || framesToTry_ <= 0;
    if (!Unsaved()) {
      // Nothing of the session to save: the file is only used again once it takes writes.
      if (!due) return true;
    } else if (!due && (when == Retry::WhenDue || !Writable())) {
      return false;
    }
    if (!Writable() && !Reopen()) return Backoff() || !Unsaved();
    sqlite3* db = c_.db.get();
    sqlite3_busy_timeout(db, 0);  // the game must not stall a second on every Set while locked
    bool ok = !Exec(db, "BEGIN IMMEDIATE");
    if (ok && cleared_) ok = Step(c_.delAll.get(), [](sqlite3_stmt*) { return SQLITE_OK; });
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
      const std::string& key = it->first;
      const std::optional<Value>& v = it->second;
      if (v && AtRisk(key, *v)) ok = SetAside(key);
      ok = ok && (v ? Step(c_.upsert.get(), [&](sqlite3_stmt* s) { return BindUpsert(s, key, *v); })
                    : Step(c_.del.get(), [&](sqlite3_stmt* s) { return BindKey(s, key); }));
    }
    ok = ok && !Exec(db, "COMMIT");
    if (!ok && !sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    sqlite3_busy_timeout(db, 1000);
    if (!ok) return Backoff();
    NoteWal(c_, log_);
    const bool hadChanges = Unsaved();
    Log("prefs: " + Quote(file_) + " takes writes again; saved the " +
        std::to_string(pending_.size() + (cleared_ ? 1 : 0)) + " change(s) kept in memory");
    kept_.reset();
    pending_.clear();
    cleared_ = false;
    backoffFrames_ = 60;
    lastReopenProblem_.clear();
    if (hadChanges) Tell("Progress saved: this session's changes are in your save file now.");
    return true;
  }

  template <typename Bind>
  static bool Step(sqlite3_stmt* s, Bind&& bind) {
    StmtUse use{s};
    int rc = bind(s);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    return rc == SQLITE_DONE;
  }

  // With WAL, writes to a file deleted under us still "succeed" into the unlinked inode and would
  // be gone at the next start, so put the whole store back at its path.
  void RestoreIfMoved(const char* op, const std::string& key) {
    int moved = 0;
    if (sqlite3_file_control(c_.db.get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || !moved) return;
    Log("prefs: " + Quote(file_) + " was deleted or moved (noticed at " + op + (key.empty() ? "" : " '" + key + "'") +
        "); writing the store there again");
    const fs::path copy = file_.string() + ".restore";
    std::error_code ec;
    fs::remove(copy, ec);
    // A file moved away keeps its data whole without the journal left at our path.
    Exec(c_.db.get(), "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(c_.db.get(), "VACUUM INTO ?1", -1, &raw, nullptr);
    StmtPtr vacuum(raw);
    sqlite3_bind_text(raw, 1, copy.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(raw) != SQLITE_DONE) {
      LogError("restore", key, sqlite3_errcode(c_.db.get()));
      return;  // keep the old connection: values still hold for this session
    }
    vacuum.reset();
    // The old connection must be gone before a new one looks at the path's -wal.
    c_ = Connection{};
    // Its -wal and -shm may still sit at the path; opened beside the copy they would be replayed
    // onto it, page numbers of another file, and damage it.
    bool clear = true;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      const fs::path stale = file_.string() + suffix;
      if (fs::remove(stale, ec); ec) {
        Log("prefs: cannot remove the stale " + Quote(stale) + ": " + ec.message());
        clear = false;
      }
    }
    if (clear) fs::rename(copy, file_, ec);
    if (!clear || ec)
      Log("prefs: cannot move " + Quote(copy) + " to " + Quote(file_) + (ec ? ": " + ec.message() : ""));
    const bool renamed = clear && !ec;
    if (auto p = OpenConnection(renamed ? file_ : copy, c_, log_)) {
      Log("prefs: cannot reopen " + Quote(file_) + ": " + p->reason + "; keeping settings in memory");
      c_ = Connection{};
      OpenConnection(":memory:", c_, log_);
    }
  }

  fs::path file_;
  PrefLog log_;
  std::set<std::string> kindWarned_;    // keys already reported as read with the wrong getter
  std::set<std::string> unreadWarned_;  // keys already reported as holding a value that cannot be read
  bool toldUnreadable_ = false;
  Connection c_;
  // While the file takes no writes: the session's view, and what it changed since then.
  std::unique_ptr<PrefStore> kept_;
  std::map<std::string, std::optional<Value>> pending_;
  bool cleared_ = false;
  int lastError_ = SQLITE_OK;
  std::string why_;  // why the file takes no writes, while it does not
  int framesToTry_ = 0, backoffFrames_ = 60;
  std::string lastReopenProblem_;
  bool toldCannot_ = false;
  std::set<std::string> toldTexts_;
  std::deque<std::string> notices_;
};

constexpr const char* NoFileNotice =
    "Your progress can't be loaded or saved on this device; this session starts fresh and won't be kept.";
constexpr const char* DamagedNotice =
    "Your saved progress was damaged and could not be read. It has been set aside, and the game starts fresh.";
constexpr const char* NewerNotice =
    "Your saved progress comes from a newer version of the game. This version shows it but won't change it: "
    "what you do now is not kept. Update the game to go on where you left off.";

std::unique_ptr<PrefStore> Fallback(const PrefLog& log, const std::string& why) {
  if (log) {
    log("prefs: " + why + "; settings will not be kept after this session");
    log(std::string("prefs: player notice: ") + NoFileNotice);
  }
  return MakeMemoryPrefStore(NoFileNotice);
}

// Reads the values of a file no read-write connection can use (a read-only mount has no room
// for the -shm). `immutable` promises SQLite nobody writes it, so it needs no journal at all.
bool ReadOnlyCopy(const fs::path& file, PrefStore& into, bool withLog) {
  if (std::error_code ec; !fs::is_regular_file(file, ec)) return false;
  std::string name;  // the path as a URI's: the characters a URI gives meaning to, escaped
  for (char ch : file.string()) {
    if (ch == '%' || ch == '?' || ch == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(ch));
      name += buf;
    } else {
      name += ch;
    }
  }
  for (const char* query : {"?mode=ro", "?immutable=1"}) {
    if (!withLog && query[1] == 'm') continue;  // a foreign journal beside it would be replayed
    const std::string full = "file:" + name + query;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(full.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    DbPtr db(raw);
    bool fresh = false;
    if (rc == SQLITE_OK && !CheckFile(db.get(), fresh) && !fresh && LoadRows(db.get(), into)) return true;
  }
  return false;
}

// A later build's file: its values, read through a read-only connection, in a memory store, so
// this build never writes a format it does not know.
std::unique_ptr<PrefStore> ReadNewer(const fs::path& file, const PrefLog& log, const std::string& format) {
  auto store = MakeMemoryPrefStore(NewerNotice);
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  DbPtr db(raw);
  const bool read = rc == SQLITE_OK && LoadRows(db.get(), *store);
  if (log) {
    log("prefs: " + Quote(file) + " was written by a newer version of the game (" + format + "); " +
        (read ? "using its values for this session" : "cannot read its values, starting on defaults") +
        " and leaving the file as it is");
    log(std::string("prefs: player notice: ") + NewerNotice);
  }
  return store;
}

}  // namespace

std::unique_ptr<PrefStore> OpenSqlitePrefStore(const std::filesystem::path& file, PrefLog log) {
  try {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    // An empty file where the mark says a store ran (a disk that lost it, a copy cut short): the
    // progress is gone, and the player must hear so rather than find a fresh game.
    std::string emptied;
    if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec && ReadWalMark(file)) {
      std::string error;
      const auto aside = MoveAside(file, {"-wal", "-shm"}, error);
      if (log)
        log("prefs: " + Quote(file) + " is empty, though a store ran here before; " +
            (aside ? "moved it to " + Quote(*aside) : "cannot move it aside: " + error) + " and started on defaults");
      emptied = "Your saved progress was found empty on the disk and could not be recovered; the game starts fresh.";
    }
    auto store = std::make_unique<SqlitePrefStore>(file, log);
    auto problem = store->Open();
    if (!emptied.empty()) store->Tell(emptied);
    if (!problem) return store;
    store.reset();  // release the file before moving it
    if (problem->newer) return ReadNewer(file, log, problem->reason);
    if (!problem->damaged) {
      auto kept = MakeMemoryPrefStore();
      const bool read = ReadOnlyCopy(file, *kept, !problem->foreignLog);
      store = std::make_unique<SqlitePrefStore>(file, log);
      store->StartKept(std::move(kept), read, *problem);
      return store;
    }

    std::string error;
    // SQLite's journal files belong to the damaged file and must not be replayed onto a fresh one.
    const auto aside = MoveAside(file, {"-wal", "-shm", "-journal"}, error);
    if (!aside) {
      return Fallback(log, Quote(file) + " is damaged (" + problem->reason + ") and " + error);
    }
    if (log) {
      log("prefs: " + Quote(file) + " is damaged (" + problem->reason + "); moved it to " + Quote(*aside) +
          " and started on defaults");
    }
    store = std::make_unique<SqlitePrefStore>(file, log);
    if (auto again = store->Open()) {
      store.reset();
      return Fallback(log, "cannot create " + Quote(file) + ": " + again->reason);
    }
    store->Tell(DamagedNotice);
    return store;
  } catch (const std::exception& e) {
    return Fallback(log, "cannot open " + Quote(file) + ": " + e.what());
  }
}

}  // namespace sky
