/*
 * Wraps a ghost file in an envelope that ties it to one level and to the exact bytes of that
 * level's course file, and unwraps it again. Export reads the player's ghost, proves it decodes,
 * and hands it to EncodeTrade with the course identity. Import goes through ReadTrade and
 * DecodeTrade, and writes the rival file only once both have accepted the input. Failures travel
 * as message text; an empty string from Export means success.
 */
#include "GhostTrade.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/app/Crc32.h"
#include "engine/app/SafeFile.h"
#include "game/play/GhostFile.h"
#include "game/play/Medals.h"

// File layout, little-endian:
//   "SKYTRADE", u32 trade version, u32 level, u8 + content identity, u32 ghost bytes, the ghost
//   file (GhostCodec's layout), u32 CRC-32 of all before.

namespace ghost {
namespace {

constexpr char kMagic[8] = {'S', 'K', 'Y', 'T', 'R', 'A', 'D', 'E'};
// The start of a plain ghost file, known here just so that DecodeTrade can give it a refusal
// message of its own.
constexpr char kGhostMagic[8] = {'S', 'K', 'Y', 'G', 'H', 'O', 'S', 'T'};
// A traded ghost is a run of this game: a few hundred kilobytes at the most.
constexpr std::uintmax_t kMaxTradeBytes = 16u << 20;

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Does no bounds check: the caller must already know that four bytes are there.
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

Traded Refuse(std::string why) {
  Traded t;
  t.problem = std::move(why);
  return t;
}

// Returns the whole file, or nullopt with the reason in `why`. The size is tested before the
// buffer is allocated, so an oversized file costs no memory.
std::optional<std::vector<uint8_t>> ReadSmallFile(const std::filesystem::path& file, std::uintmax_t limit,
                                                  std::string& why) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    why = "no such file";
    return std::nullopt;
  }
  if (!std::filesystem::is_regular_file(file, ec)) {
    why = "not a readable file";
    return std::nullopt;
  }
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    why = "not a readable file";
    return std::nullopt;
  }
  if (size > limit) {
    why = "too large (" + std::to_string(size) + " bytes)";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
    why = "cannot be read";
    return std::nullopt;
  }
  return bytes;
}

// Levels count from 0 in code and from 1 in messages. Widening before the addition keeps the
// largest int from overflowing.
std::string LevelName(int level) { return "level " + std::to_string(int64_t(level) + 1); }

}  // namespace

// Level 0 maps to courses/course01.json. The checksum covers the raw bytes, so even a change of
// whitespace in the course file gives a new identity, and ghosts exported before it are then
// refused.
std::string CourseIdentity(const std::filesystem::path& contentRoot, int level) {
  char name[48];
  std::snprintf(name, sizeof name, "courses/course%02d.json", level + 1);
  std::string why;
  const auto bytes = ReadSmallFile(contentRoot / name, 64u << 20, why);
  if (!bytes) return "";
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08x", unsigned(sky::Crc32(*bytes)));
  return std::string(name) + ":" + crc;
}

// Ghost files carry the zero-based level, unlike the course files: level 0 is level00 here but
// course01 there.
std::filesystem::path RivalPathFor(const std::filesystem::path& dataDir, int level) {
  char name[32];
  std::snprintf(name, sizeof name, "level%02d.rival.ghost", level);
  return dataDir / "ghosts" / name;
}

std::filesystem::path ExportPathFor(const std::filesystem::path& dataDir, int level) {
  char name[32];
  std::snprintf(name, sizeof name, "level%02d.ghost", level);
  return dataDir / "exports" / name;
}

std::vector<uint8_t> EncodeTrade(int level, const std::string& identity, std::span<const uint8_t> ghostFile) {
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  Put32(out, kTradeVersion);
  Put32(out, uint32_t(level));
  // The length is stored in one byte, hence the cut at 255.
  const size_t n = std::min<size_t>(identity.size(), 255);
  out.push_back(uint8_t(n));
  out.insert(out.end(), identity.begin(), identity.begin() + std::ptrdiff_t(n));
  Put32(out, uint32_t(ghostFile.size()));
  out.insert(out.end(), ghostFile.begin(), ghostFile.end());
  // The checksum is computed before Put32 appends to `out`, so it covers everything but itself.
  // With a 30-character identity the envelope adds 55 bytes: 51 before the ghost and 4 after.
  Put32(out, sky::Crc32(out));
  return out;
}

// Checks run from the outside in: magic, version, lengths, checksum, then level, course identity
// and the ghost itself. Fields are not interpreted until the checksum has matched, apart from the
// version and the lengths needed to find it.
Traded DecodeTrade(std::span<const uint8_t> bytes, const std::filesystem::path& contentRoot) {
  if (bytes.size() >= sizeof kGhostMagic && std::memcmp(bytes.data(), kGhostMagic, sizeof kGhostMagic) == 0)
    return Refuse("a ghost kept by the game, not an exported one (it does not say which course it is for)");
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return Refuse("not a ghost file");
  size_t at = sizeof kMagic;
  auto take = [&](size_t n) -> const uint8_t* {
    // `at` never passes the end, so the subtraction cannot wrap.
    if (bytes.size() - at < n) return nullptr;
    const uint8_t* p = bytes.data() + at;
    at += n;
    return p;
  };
  const uint8_t* p = take(4);
  if (!p) return Refuse("damaged (cut short)");
  // Tested before the rest is parsed, since another format version may lay out the following
  // fields differently.
  if (const uint32_t version = Get32(p); version != kTradeVersion)
    return Refuse("format version " + std::to_string(version) + ", this game reads " + std::to_string(kTradeVersion));
  Traded t;
  const uint8_t* levelAt = take(4);
  // A null from one step carries through the rest, so the single test of `ghostLength` covers all
  // four fields.
  const uint8_t* idLength = levelAt ? take(1) : nullptr;
  const uint8_t* id = idLength ? take(*idLength) : nullptr;
  const uint8_t* ghostLength = id ? take(4) : nullptr;
  if (!ghostLength) return Refuse("damaged (cut short)");
  const uint32_t ghostBytes = Get32(ghostLength);
  if (bytes.size() - at < size_t(ghostBytes) + 4) return Refuse("damaged (cut short)");
  // For a 1000-byte ghost and a 30-character identity, `at` is 51, the checksum starts at 1051 and
  // the file must be exactly 1055 bytes long.
  const size_t crcAt = at + ghostBytes;
  if (bytes.size() != crcAt + 4) return Refuse("damaged (trailing bytes)");
  if (Get32(bytes.data() + crcAt) != sky::Crc32(bytes.first(crcAt))) return Refuse("damaged (checksum mismatch)");

  const uint32_t level = Get32(levelAt);
  // Compared unsigned, before the cast to int, so a huge stored value cannot turn into a negative
  // level.
  if (level >= uint32_t(kTradeLevels))
    return Refuse("for level " + std::to_string(uint64_t(level) + 1) + ", which this game does not have");
  t.level = int(level);
  t.identity.assign(reinterpret_cast<const char*>(id), *idLength);
  // Recomputed from the local course file rather than taken from the envelope; the match needs
  // both the same file name and the same checksum.
  const std::string ours = CourseIdentity(contentRoot, t.level);
  if (ours.empty()) return Refuse("this game cannot read the course of " + LevelName(t.level));
  if (t.identity != ours) return Refuse("recorded on another version of the course of " + LevelName(t.level));

  GhostDecoded d = Decode(bytes.subspan(at, ghostBytes));
  if (!d.ok) return Refuse("its ghost is " + d.problem);
  // Ties the inner ghost to the envelope's level: level 0 must hold a run of "Course01".
  char course[32];
  std::snprintf(course, sizeof course, "Course%02d", t.level + 1);
  if (d.run.course != course) return Refuse("says " + LevelName(t.level) + " but holds a ghost of " + d.run.course);
  if (d.run.poses.empty()) return Refuse("holds no poses");
  // Decode restores the time from its raw bits without judging them, so NaN, infinity and negative
  // values are turned away here.
  if (!std::isfinite(d.run.time) || d.run.time < 0) return Refuse("damaged (its time is not a time)");
  t.run = std::move(d.run);
  // The envelope is kept along with the run, because Import writes these bytes out as they came.
  t.bytes.assign(bytes.begin(), bytes.end());
  t.ok = true;
  return t;
}

Traded ReadTrade(const std::filesystem::path& file, const std::filesystem::path& contentRoot) {
  std::string why;
  const auto bytes = ReadSmallFile(file, kMaxTradeBytes, why);
  if (!bytes) return Refuse(why);
  return DecodeTrade(*bytes, contentRoot);
}

std::string Export(const std::filesystem::path& contentRoot, const std::filesystem::path& dataDir, int level,
                   const std::filesystem::path& file) {
  if (level < 0 || level >= kTradeLevels) return "there is no level " + std::to_string(int64_t(level) + 1);
  const std::filesystem::path own = PathFor(dataDir, level);
  std::string why;
  const auto bytes = ReadSmallFile(own, kMaxTradeBytes, why);
  if (!bytes) return "no best-run ghost of " + LevelName(level) + " to export (" + why + ")";
  // Decoded only as a check; the file's own bytes go into the envelope, not a re-encoding.
  const GhostDecoded d = Decode(*bytes);
  if (!d.ok) return "the best-run ghost of " + LevelName(level) + " is " + d.problem;
  const std::string identity = CourseIdentity(contentRoot, level);
  if (identity.empty()) return "the course of " + LevelName(level) + " cannot be read";
  const std::vector<uint8_t> out = EncodeTrade(level, identity, *bytes);
  return sky::WriteFileSafely(file, {reinterpret_cast<const char*>(out.data()), out.size()});
}

Imported Import(const std::filesystem::path& contentRoot, const std::filesystem::path& dataDir,
                const std::filesystem::path& file) {
  Imported r;
  const Traded t = ReadTrade(file, contentRoot);
  if (!t.ok) {
    r.message = "Ghost " + file.filename().string() + " refused: " + t.problem;
    return r;
  }
  const std::filesystem::path rival = RivalPathFor(dataDir, t.level);
  // What lands here is the full trade file, despite the .ghost ending, so it has to be read with
  // ReadTrade: Load would refuse its magic. Reading it that way also repeats the course check,
  // should the course file change after the import.
  if (std::string why = sky::WriteFileSafely(rival, {reinterpret_cast<const char*>(t.bytes.data()), t.bytes.size()});
      !why.empty()) {
    r.message = "Ghost " + file.filename().string() + " not imported: " + why;
    return r;
  }
  r.ok = true;
  r.level = t.level;
  r.message = "Ghost of " + LevelName(t.level) + " imported (" + t.run.vehicle + ", " + FormatRaceTime(t.run.time) +
              "): it races you there";
  return r;
}

}  // namespace ghost
