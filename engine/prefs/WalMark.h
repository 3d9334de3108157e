// Telling the store's own write-ahead log from another's before SQLite replays it. SQLite takes
// any "-wal" beside a file as that file's and copies its pages in, so a log copied in from
// another save, or an old one of this save, would silently replace the player's progress.
// Beside the file, "<file>-walmark" says which log the store runs on: at each open, before its
// first write, a fresh session id (which that write puts into page 1, as the application_id,
// so a log the session starts opens with it); after each write the log's header; after a clean
// close (the log checkpointed and gone), "closed". A log is the store's own when it matches the
// mark, follows it by one restart, or opens with the session's page 1.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace sky {

struct WalHeader {
  uint32_t checkpoint = 0, salt1 = 0, salt2 = 0;
  bool operator==(const WalHeader&) const = default;
};

struct WalMark {
  uint32_t session = 0;  // 0: closed cleanly, no log should follow
  WalHeader wal;
};

// What a "-wal" holds, read with SQLite's own checksums: only frames up to the last valid
// commit count, as only those would be replayed.
struct WalContents {
  WalHeader header;
  int committedFrames = 0;
  // The application_id of page 1 when the first committed frame carries page 1, else 0.
  uint32_t firstPageId = 0;
};

std::filesystem::path WalMarkPath(const std::filesystem::path& db);
// The log's header as it stands (checked by its own checksum); nothing when there is none.
std::optional<WalHeader> ReadWalHeader(const std::filesystem::path& wal);
// Nothing when the log is absent, empty or holds no committed frame.
std::optional<WalContents> ReadWal(const std::filesystem::path& wal);
// The application_id in the database header; 0 when the file is missing, empty or the id unset;
// nothing when the file is not a database (its log goes wherever the damaged file goes).
std::optional<uint32_t> ReadStoreId(const std::filesystem::path& db);
std::optional<WalMark> ReadWalMark(const std::filesystem::path& db);
// Empty on success, else why not.
std::string WriteWalMark(const std::filesystem::path& db, const WalMark& mark);

// True when `wal` may be replayed onto the store `mark` describes (none: a store from before the
// mark, where nothing can be told).
bool WalBelongs(const WalContents& wal, const std::optional<WalMark>& mark);

}  // namespace sky
