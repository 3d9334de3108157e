/*
 * Gives the store tests a second way into a database file and a way to break its writes. Install()
 * puts a shim in front of SQLite's default VFS; Open then wraps each file so that calls go through
 * the shim's method table to the real file stored right behind it. Write and Sync count steps on
 * the way, and can end the process or refuse a write. Switches and counters belong to the whole
 * process, so they carry over between tests until Reset(). The raw helpers use the default VFS
 * too, so once the shim is installed its faults and counts reach them as well.
 */
#include "TestSupport.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace skytest {
namespace fs = std::filesystem;

std::vector<std::string> ListDir(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Opens without the create flag, so a missing file is an error and not a new empty database. Rows
// "a" and NULL come back as "a; NULL".
std::string RawQuery(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string result;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    result = std::string("error: ") + sqlite3_errmsg(db);
  }
  // If open or prepare failed, s is null and the loop is skipped; rc must then already be
  // SQLITE_DONE, or the check below would replace the message.
  int rc = SQLITE_DONE;
  while (s && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    if (!result.empty()) result += "; ";
    const auto* text = sqlite3_column_text(s, 0);
    result += text ? reinterpret_cast<const char*>(text) : "NULL";
  }
  // An error partway through drops the rows gathered so far, so a partial result can't pass for a
  // whole one.
  if (rc != SQLITE_DONE) result = std::string("error: ") + sqlite3_errmsg(db);
  sqlite3_finalize(s);
  sqlite3_close(db);
  return result;
}

std::string RawExec(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string result;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    result = sqlite3_errmsg(db);
  } else {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) result = err ? err : "?";
    sqlite3_free(err);
  }
  sqlite3_close(db);
  return result;
}

namespace {

sqlite3_vfs* real = nullptr;
sqlite3_vfs shim;
std::atomic<long> steps{0};
std::atomic<long> killAt{0};
std::atomic<bool> failWrites{false};
std::atomic<bool> readOnlyOpens{false};
std::atomic<bool> readOnlyMedium{false};
std::atomic<long> mainSyncs{0}, walSyncs{0}, journalSyncs{0};

enum class FileRole { Main, Wal, Journal };

// Any other name counts as Main, and so does the null name SQLite passes for temporary files.
FileRole RoleOf(const char* name) {
  const std::string n = name ? name : "";
  auto ends = [&](const std::string& tail) {
    return n.size() >= tail.size() && n.compare(n.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (ends("-wal")) return FileRole::Wal;
  if (ends("-journal")) return FileRole::Journal;
  return FileRole::Main;
}

// SQLite allocates this block and knows it only as a sqlite3_file, so base must stay the first
// member. The real VFS's own file object starts right after the struct, in the same allocation.
struct ShimFile {
  sqlite3_file base;
  FileRole role;
  sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* Inner(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->inner(); }

// Runs before the real call: with killAt at 3, steps 1 and 2 were passed on and the third never
// reaches the file. SIGKILL can't be caught, so no destructor or SQLite cleanup runs.
void Step() {
  const long n = ++steps;
  if (killAt != 0 && n >= killAt) ::kill(::getpid(), SIGKILL);
}

int Close(sqlite3_file* f) { return Inner(f)->pMethods->xClose(Inner(f)); }
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Inner(f)->pMethods->xRead(Inner(f), b, n, o); }
// A refused write still counts as a step. Truncate isn't counted or refused.
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  Step();
  if (failWrites) return SQLITE_FULL;
  return Inner(f)->pMethods->xWrite(Inner(f), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 s) { return Inner(f)->pMethods->xTruncate(Inner(f), s); }
int Sync(sqlite3_file* f, int fl) {
  Step();
  switch (reinterpret_cast<ShimFile*>(f)->role) {
    case FileRole::Main: ++mainSyncs; break;
    case FileRole::Wal: ++walSyncs; break;
    case FileRole::Journal: ++journalSyncs; break;
  }
  return Inner(f)->pMethods->xSync(Inner(f), fl);
}
int FileSize(sqlite3_file* f, sqlite3_int64* s) { return Inner(f)->pMethods->xFileSize(Inner(f), s); }
int Lock(sqlite3_file* f, int l) { return Inner(f)->pMethods->xLock(Inner(f), l); }
int Unlock(sqlite3_file* f, int l) { return Inner(f)->pMethods->xUnlock(Inner(f), l); }
int CheckReserved(sqlite3_file* f, int* r) { return Inner(f)->pMethods->xCheckReservedLock(Inner(f), r); }
int FileControl(sqlite3_file* f, int op, void* a) { return Inner(f)->pMethods->xFileControl(Inner(f), op, a); }
int SectorSize(sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); }
int DeviceChars(sqlite3_file* f) { return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f)); }
int ShmMap(sqlite3_file* f, int i, int sz, int ext, void volatile** p) {
  return Inner(f)->pMethods->xShmMap(Inner(f), i, sz, ext, p);
}
int ShmLock(sqlite3_file* f, int o, int n, int fl) { return Inner(f)->pMethods->xShmLock(Inner(f), o, n, fl); }
void ShmBarrier(sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); }
int ShmUnmap(sqlite3_file* f, int d) { return Inner(f)->pMethods->xShmUnmap(Inner(f), d); }
int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Inner(f)->pMethods->xFetch(Inner(f), o, n, p); }
int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return Inner(f)->pMethods->xUnfetch(Inner(f), o, p); }

// Filled by position, so the order must match sqlite3_io_methods. The leading 3 is the interface
// version that covers the shared-memory calls WAL needs and the Fetch pair.
const sqlite3_io_methods methods = {3,       Close,      Read,          Write,       Truncate,   Sync,        FileSize,
                                    Lock,    Unlock,     CheckReserved, FileControl, SectorSize, DeviceChars, ShmMap,
                                    ShmLock, ShmBarrier, ShmUnmap,      Fetch,       Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* sf = reinterpret_cast<ShimFile*>(f);
  sf->base.pMethods = nullptr;
  sf->role = RoleOf(name);
  const bool forced = readOnlyMedium || (readOnlyOpens && (flags & SQLITE_OPEN_MAIN_DB));
  // Create has to go along with read-write, as SQLite allows it only there: 0x106 (main file,
  // read-write, create) becomes 0x101. The switches are read only here, so a file already open
  // keeps its mode.
  if (forced && (flags & SQLITE_OPEN_READWRITE)) {
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  const int rc = real->xOpen(real, name, sf->inner(), flags, outFlags);
  // SQLite calls xClose even after a failed open if pMethods is set, so the shim's table goes in
  // only when the real file has one to forward to.
  if (sf->inner()->pMethods) sf->base.pMethods = &methods;
  return rc;
}

}  // namespace

void FaultVfs::Install() {
  // A second run would find the shim itself as the default, and Open would then call itself
  // without end.
  if (real) return;
  real = sqlite3_vfs_find(nullptr);
  if (!real || real->iVersion < 3) throw std::runtime_error("no usable default VFS");
  shim = *real;
  shim.zName = "sky-fault";
  // Each file needs room for the shim's part plus the real one; too small a size would let the
  // real VFS write past the block.
  shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + real->szOsFile;
  shim.xOpen = Open;
  sqlite3_vfs_register(&shim, 1);
}

// n counts from the last Reset(), not from this call. If 50 steps have run and n is 10, the very
// next step kills.
void FaultVfs::KillBeforeStep(long n) { killAt = n; }
void FaultVfs::FailWrites(bool on) { failWrites = on; }
void FaultVfs::ReadOnlyOpens(bool on) { readOnlyOpens = on; }
void FaultVfs::ReadOnlyMedium(bool on) { readOnlyMedium = on; }
long FaultVfs::Steps() { return steps; }
long FaultVfs::Syncs(const std::string& suffix) {
  if (suffix == "-wal") return walSyncs;
  if (suffix == "-journal") return journalSyncs;
  return mainSyncs;
}
void FaultVfs::Reset() {
  steps = 0;
  killAt = 0;
  failWrites = false;
  readOnlyOpens = false;
  readOnlyMedium = false;
  mainSyncs = 0;
  walSyncs = 0;
  journalSyncs = 0;
}

}  // namespace skytest
