/*
 * Reads the header and frames of a SQLite write-ahead log straight from the file's bytes, and
 * keeps a one-line text mark beside the database to compare them with. ReadWal yields the log's
 * committed contents and ReadWalMark the recorded state; WalBelongs weighs the two without
 * touching the disk. The readers return an empty optional instead of throwing on malformed input.
 * Nothing is cached, so each call sees the files as they are at that moment.
 */
#include "engine/prefs/WalMark.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/app/SafeFile.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

uint32_t Be32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]);
}

// SQLite's log checksum: pairs of 32-bit words, in the byte order the log's magic names.
void Checksum(bool bigEndian, const unsigned char* data, size_t n, uint32_t& s1, uint32_t& s2) {
  // s2 takes in the s1 just updated, so the order of the two sums matters; both wrap modulo 2^32.
  // Callers pass lengths divisible by 8, since a shorter tail would be skipped.
  for (size_t i = 0; i + 8 <= n; i += 8) {
    const uint32_t a = bigEndian ? Be32(data + i) : Le32(data + i);
    const uint32_t b = bigEndian ? Be32(data + i + 4) : Le32(data + i + 4);
    s1 += a + s2;
    s2 += b + s1;
  }
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

fs::path WalMarkPath(const fs::path& db) { return db.string() + "-walmark"; }

std::optional<WalHeader> ReadWalHeader(const fs::path& wal) {
  std::ifstream in(wal, std::ios::binary);
  unsigned char b[32];
  if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return std::nullopt;
  const uint32_t magic = Be32(b);
  // The low bit is masked off because it only selects the checksum's byte order: ...82 is
  // little-endian, ...83 big-endian. The header fields themselves are big-endian either way.
  if ((magic & ~1u) != 0x377f0682u) return std::nullopt;
  uint32_t s1 = 0, s2 = 0;
  Checksum((magic & 1u) != 0, b, 24, s1, s2);
  if (s1 != Be32(b + 24) || s2 != Be32(b + 28)) return std::nullopt;
  return WalHeader{Be32(b + 12), Be32(b + 16), Be32(b + 20)};
}

std::optional<WalContents> ReadWal(const fs::path& wal) {
  const std::string bytes = ReadAll(wal);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  constexpr size_t HeaderSize = 32, FrameHeaderSize = 24;
  if (bytes.size() < HeaderSize) return std::nullopt;
  const uint32_t magic = Be32(b);
  if ((magic & ~1u) != 0x377f0682u) return std::nullopt;
  const bool bigEndian = (magic & 1u) != 0;
  // 65536 is stored as 1; any other size must be a power of two from 512 up.
  const uint32_t pageSize = Be32(b + 8) == 1 ? 65536 : Be32(b + 8);
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1))) return std::nullopt;
  uint32_t s1 = 0, s2 = 0;
  Checksum(bigEndian, b, 24, s1, s2);
  if (s1 != Be32(b + 24) || s2 != Be32(b + 28)) return std::nullopt;

  WalContents out;
  out.header = {Be32(b + 12), Be32(b + 16), Be32(b + 20)};
  uint32_t firstPageId = 0;
  int frames = 0;
  // With 4096-byte pages, frames start at 32, 4152, 8272 and so on; a partly written last frame
  // fails the bound and is ignored.
  for (size_t at = HeaderSize; at + FrameHeaderSize + pageSize <= bytes.size(); at += FrameHeaderSize + pageSize) {
    const unsigned char* f = b + at;
    // Frames left from before a log restart carry older salts, so the first mismatch ends the live
    // part.
    if (Be32(f) == 0 || Be32(f + 8) != out.header.salt1 || Be32(f + 12) != out.header.salt2) break;
    // The sums run on from the header through every earlier frame, covering only the first 8 bytes
    // of each frame header and then its page. One bad frame therefore ends the scan.
    Checksum(bigEndian, f, 8, s1, s2);
    Checksum(bigEndian, f + FrameHeaderSize, pageSize, s1, s2);
    if (s1 != Be32(f + 16) || s2 != Be32(f + 20)) break;
    if (frames == 0 && Be32(f) == 1) firstPageId = Be32(f + FrameHeaderSize + 68);
    ++frames;
    if (Be32(f + 4) != 0) {  // a commit: everything up to here would be replayed
      out.committedFrames = frames;
      out.firstPageId = firstPageId;
    }
  }
  if (out.committedFrames == 0) return std::nullopt;
  return out;
}

std::optional<uint32_t> ReadStoreId(const fs::path& db) {
  std::ifstream in(db, std::ios::binary);
  if (!in) return 0;
  unsigned char header[100];
  const bool whole = static_cast<bool>(in.read(reinterpret_cast<char*>(header), sizeof header));
  if (in.gcount() == 0) return 0;
  // The 16 bytes compared include the literal's terminating zero. A file of 1 to 99 bytes also
  // ends here.
  if (!whole || std::memcmp(header, "SQLite format 3", 16) != 0) return std::nullopt;
  return Be32(header + 68);
}

std::optional<WalMark> ReadWalMark(const fs::path& db) {
  std::istringstream in(ReadAll(WalMarkPath(db)));
  std::string tag;
  WalMark m;
  // A missing mark reads as empty text, so extraction fails and the result is nothing.
  if (!(in >> tag >> m.session >> m.wal.checkpoint >> m.wal.salt1 >> m.wal.salt2) || tag != "walmark1")
    return std::nullopt;
  return m;
}

std::string WriteWalMark(const fs::path& db, const WalMark& mark) {
  char text[96];
  std::snprintf(text, sizeof text, "walmark1 %u %u %u %u\n", mark.session, mark.wal.checkpoint, mark.wal.salt1,
                mark.wal.salt2);
  return WriteFileSafely(WalMarkPath(db), text);
}

bool WalBelongs(const WalContents& wal, const std::optional<WalMark>& mark) {
  if (!mark) return true;
  if (mark->session == 0) return false;  // closed cleanly: any log now beside it is not from it
  if (wal.header == mark->wal) return true;
  // SQLite restarts its log after a full checkpoint with the next sequence number and the first
  // salt counted up: the mark may lag by that one restart if the game stopped right after it.
  if (wal.header.checkpoint == mark->wal.checkpoint + 1 && wal.header.salt1 == mark->wal.salt1 + 1) return true;
  // The session is nonzero by now, so a firstPageId of 0 can't match.
  return wal.firstPageId == mark->session;
}

}  // namespace sky
