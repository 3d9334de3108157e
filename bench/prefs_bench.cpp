// Preference store speed: a write-through Set and a Get on the SQLite store, each next to the
// same single-row statement on a default-configured SQLite database (rollback journal, autocommit).
#include <sqlite3.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <string>

#include "engine/prefs/PrefStore.h"

namespace {

namespace fs = std::filesystem;

// Both sides of each ratio run this many times, whatever iteration count the benchmark library
// picks for the timed loop.
constexpr int SampleCount = 300;

// Scratch directory named by process id, emptied first in case an earlier run left files under the
// same id. Each benchmark declares it before the stores, so it is destroyed last, once both
// databases are closed.
struct BenchDir {
  fs::path path = fs::temp_directory_path() / ("sky-prefs-bench-" + std::to_string(::getpid()));
  BenchDir() {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~BenchDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A plain database as sqlite3_open leaves it, with the same table and prepared statements.
class DefaultSqlite {
 public:
  explicit DefaultSqlite(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    sqlite3_exec(db_, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    // The table has to exist before this point, because SQLite compiles a statement against the
    // current schema.
    sqlite3_prepare_v2(db_,
                       "INSERT INTO prefs(key, kind, value) VALUES(?1, 1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                       -1, &upsert_, nullptr);
    sqlite3_prepare_v2(db_, "SELECT kind, value FROM prefs WHERE key = ?1", -1, &select_, nullptr);
  }
  ~DefaultSqlite() {
    // Statements go before the connection: sqlite3_close refuses with SQLITE_BUSY while any is
    // unfinalized.
    sqlite3_finalize(upsert_);
    sqlite3_finalize(select_);
    sqlite3_close(db_);
  }
  // With no open transaction, each call commits on its own. SQLITE_STATIC makes SQLite keep the
  // pointer instead of copying the key, so the key must outlive the step; the next call binds
  // again before it steps.
  void Upsert(const std::string& key, int v) {
    sqlite3_bind_text(upsert_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, v);
    sqlite3_step(upsert_);
    // Without the reset, the next call's binds would be refused with SQLITE_MISUSE.
    sqlite3_reset(upsert_);
  }
  // Returns 0 when the key has no row. Column 0 is kind and column 1 is value, which must be read
  // before the reset ends the row.
  int Select(const std::string& key) {
    sqlite3_bind_text(select_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
    int v = sqlite3_step(select_) == SQLITE_ROW ? sqlite3_column_int(select_, 1) : 0;
    sqlite3_reset(select_);
    return v;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
};

// Returns the total for all samples, not the time per call; the callers divide by SampleCount.
template <typename F>
double SecondsFor(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < SampleCount; ++i) f(i);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PrefsSetInt(benchmark::State& state) {
  BenchDir dir;
  auto store = sky::OpenSqlitePrefStore(dir.path / "prefs.sqlite", nullptr);
  DefaultSqlite plain(dir.path / "plain.sqlite");
  const std::string key = "best.lap.course-07";
  int32_t v = 0;
  for (auto _ : state) store->SetInt(key, ++v);

  // Measured after the timed loop and with equal counts, so dividing the totals gives the ratio
  // per call. A base of 0.03 s would report 0.03 / 300 * 1e6 = 100 microseconds.
  const double ours = SecondsFor([&](int i) { store->SetInt(key, i); });
  const double base = SecondsFor([&](int i) { plain.Upsert(key, i); });
  state.counters["ratio_to_sqlite_default"] = ours / base;
  state.counters["sqlite_default_us"] = base / SampleCount * 1e6;
}
BENCHMARK(BM_PrefsSetInt);

void BM_PrefsGetInt(benchmark::State& state) {
  BenchDir dir;
  auto store = sky::OpenSqlitePrefStore(dir.path / "prefs.sqlite", nullptr);
  DefaultSqlite plain(dir.path / "plain.sqlite");
  const std::string key = "best.lap.course-07";
  // Filler rows in both stores make the lookup search among 101 keys instead of a single one.
  for (int i = 0; i < 100; ++i) {
    store->SetInt("filler." + std::to_string(i), i);
    plain.Upsert("filler." + std::to_string(i), i);
  }
  store->SetInt(key, 42);
  plain.Upsert(key, 42);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt(key));

  // Summing the reads and handing the sum to DoNotOptimize keeps the compiler from dropping them.
  int64_t sink = 0;
  const double ours = SecondsFor([&](int) { sink += store->GetInt(key); });
  const double base = SecondsFor([&](int) { sink += plain.Select(key); });
  benchmark::DoNotOptimize(sink);
  state.counters["ratio_to_sqlite_default"] = ours / base;
  state.counters["sqlite_default_us"] = base / SampleCount * 1e6;
}
BENCHMARK(BM_PrefsGetInt);

}  // namespace
