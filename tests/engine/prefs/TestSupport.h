// Helpers shared by the preference store tests: raw SQLite access beside the store, and a
// pass-through SQLite file layer that can stop the process or fail writes on cue. Temp folders
// and whole-file bytes come from tests/support/TempDir.h.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/PrefStore.h"
#include "tests/support/TempDir.h"

namespace skytest {

// Names in `dir`, sorted.
std::vector<std::string> ListDir(const std::filesystem::path& dir);
// First column of every row, joined by "; ", via a separate plain connection; errors come back
// as "error: ...".
std::string RawQuery(const std::filesystem::path& file, const std::string& sql);
// "ok" or SQLite's own complaint.
inline std::string IntegrityCheck(const std::filesystem::path& file) {
  return RawQuery(file, "PRAGMA integrity_check");
}
// Runs SQL on a plain connection; empty string on success, else the error.
std::string RawExec(const std::filesystem::path& file, const std::string& sql);

// Every file SQLite opens goes through this layer once Install() has run. It counts write
// steps (xWrite and xSync on any file) so a test can stop the process at an exact point.
struct FaultVfs {
  static void Install();
  // SIGKILL the process just before write step `n` (1-based); 0 = never.
  static void KillBeforeStep(long n);
  // While set, every xWrite fails as if the disk were full.
  static void FailWrites(bool on);
  // While set, main database files are opened read-only whatever the caller asks, as for a file
  // the user may not write.
  static void ReadOnlyOpens(bool on);
  // While set, every file (journals too) opens read-only and none can be made, as on a
  // read-only mount.
  static void ReadOnlyMedium(bool on);
  static long Steps();
  // xSync calls that reached a file whose name ends in `suffix` ("" counts the main files:
  // names that end in neither "-wal" nor "-shm" nor "-journal").
  static long Syncs(const std::string& suffix);
  static void Reset();
};

// Lines of `log` that contain `part`.
inline size_t LinesWith(const std::vector<std::string>& log, const std::string& part) {
  return static_cast<size_t>(
      std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

// A store file in a fresh folder, opened through FaultVfs (no fault armed until a test arms one)
// with its log lines kept for the test to read.
class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    FaultVfs::Install();
    FaultVfs::Reset();
  }
  void TearDown() override { FaultVfs::Reset(); }

  std::unique_ptr<sky::PrefStore> Open() {
    return sky::OpenSqlitePrefStore(file_, [this](const std::string& l) { log_.push_back(l); });
  }
  size_t LinesWith(const std::string& part) const { return skytest::LinesWith(log_, part); }
  std::string Log() const { return ::testing::PrintToString(log_); }

  TempDir dir_;
  std::filesystem::path file_ = dir_ / "prefs.sqlite";
  std::vector<std::string> log_;
};

}  // namespace skytest
