// GhostTrade: a level's best ghost as one file to send to a friend, and the friend's ghost taken
// in to race as a second ghost. The file says what it is: the level, the content identity of its
// course (a checksum of the course file), and the ghost itself (course, vehicle, time, poses,
// with its own checksum), all under a checksum of the whole. An import is checked through and
// through before anything is written, lands in a file of its own ("levelNN.rival.ghost") and
// never touches the player's own ghost.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/play/GhostCodec.h"

namespace ghost {

inline constexpr uint32_t kTradeVersion = 1;
inline constexpr int kTradeLevels = 20;

// "courses/course01.json:1a2b3c4d": which course file, as this content has it; empty when the
// file cannot be read.
std::string CourseIdentity(const std::filesystem::path& contentRoot, int level);

// "<data>/ghosts/level00.rival.ghost": the imported ghost raced on level 0.
std::filesystem::path RivalPathFor(const std::filesystem::path& dataDir, int level);
// "<data>/exports/level00.ghost": where the game's own export button writes.
std::filesystem::path ExportPathFor(const std::filesystem::path& dataDir, int level);

std::vector<uint8_t> EncodeTrade(int level, const std::string& identity, std::span<const uint8_t> ghostFile);

struct Traded {
  bool ok = false;
  std::string problem;  // why it is refused
  int level = -1;
  std::string identity;
  GhostRun run;
  std::vector<uint8_t> bytes;  // the whole file, as read
};
// Checks a traded file against this content: the level exists, the course is the same, the
// ghost is whole and its poses are the course's.
Traded DecodeTrade(std::span<const uint8_t> bytes, const std::filesystem::path& contentRoot);
// The same from a file, refusing what is not a small regular file first.
Traded ReadTrade(const std::filesystem::path& file, const std::filesystem::path& contentRoot);

// Writes the level's best ghost (the player's own) to `file`. Empty on success, else why not.
std::string Export(const std::filesystem::path& contentRoot, const std::filesystem::path& dataDir, int level,
                   const std::filesystem::path& file);

struct Imported {
  bool ok = false;
  int level = -1;
  std::string message;  // for the player: what was imported, or why the file was refused
};
Imported Import(const std::filesystem::path& contentRoot, const std::filesystem::path& dataDir,
                const std::filesystem::path& file);

}  // namespace ghost
