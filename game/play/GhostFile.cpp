/*
 * Stores a level's ghost through the codec and reads it back, sorting failures into two kinds: a
 * file that is itself bad, and a sound one that does not fit the course or vehicle asked for. Load
 * tests existence, type and size before it allocates, then decodes, then compares names.
 */
#include "GhostFile.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "engine/app/SafeFile.h"

namespace ghost {
namespace {

// A ghost is a few hundred kilobytes an hour; anything far larger is not ours.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

}  // namespace

std::filesystem::path PathFor(const std::filesystem::path& dataDir, int level) {
  char name[32];
  std::snprintf(name, sizeof name, "level%02d.ghost", level);
  return dataDir / "ghosts" / name;
}

std::string Save(const std::filesystem::path& file, const GhostRun& run) {
  const std::vector<uint8_t> bytes = Encode(run);
  return sky::WriteFileSafely(file, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

Loaded Load(const std::filesystem::path& file, const std::string& course, const std::string& vehicle) {
  Loaded out;
  std::error_code ec;
  // A failed existence query also gives false here, so it too counts as having no ghost.
  if (!std::filesystem::exists(file, ec)) return out;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || !std::filesystem::is_regular_file(file, ec)) {
    out.problem = "not a readable file";
    out.damaged = true;
    return out;
  }
  if (size > kMaxFileBytes) {
    out.problem = "too large (" + std::to_string(size) + " bytes)";
    out.damaged = true;
    return out;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // A file that shrank after its size was taken fails here, because a short read sets the stream's
  // fail state.
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
    out.problem = "cannot be read";
    out.damaged = true;
    return out;
  }
  GhostDecoded d = Decode(bytes);
  if (!d.ok)
    out.problem = d.problem;
  else if (d.run.course != course)
    out.problem = "recorded on " + d.run.course + ", not " + course;
  else if (!vehicle.empty() && d.run.vehicle != vehicle)
    out.problem = "recorded with " + d.run.vehicle + ", not " + vehicle;
  else if (d.run.poses.empty())
    out.problem = "holds no poses";
  else
    out.run = std::move(d.run);
  // Decoding decides this, not the match: a checksum mismatch gives true, while a sound Course02
  // ghost asked for as Course01 sets `problem` but leaves this false.
  out.damaged = !out.run && !d.ok;
  return out;
}

}  // namespace ghost
