/*
 * Stores encoded runs in one folder per level and reads them back with a reason for each refusal.
 * SaveRun encodes once, writes the bytes under the next free number and, for a best run, under the
 * best name too, and only then prunes old runs. List finds the files again from their names alone,
 * so the name format shared by RunFile and RunNumber is the whole index. Load checks size before
 * content, and Mismatch is the caller's separate check before playing.
 */
#include "ReplayFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/app/SafeFile.h"

#ifndef SKY_VERSION
#define SKY_VERSION "0"
#endif

namespace replay {
namespace {

// Ten hours of input runs at their largest is under 30 MB; anything far larger is not ours.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// "run000012.replay" -> 12; anything else -> 0.
int RunNumber(const std::string& name) {
  // The length test comes first: it keeps compare(9, ...) from throwing and name[3] to name[8] in
  // range.
  if (name.size() != 16 || name.compare(0, 3, "run") != 0 || name.compare(9, 7, ".replay") != 0) return 0;
  int n = 0;
  for (size_t i = 3; i < 9; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

// A missing folder sets ec and gives an empty list, which SaveRun takes as "start at 1". Directory
// order is unspecified, so the sort is what makes back() the newest and the front the oldest.
std::vector<int> RunNumbers(const std::filesystem::path& folder) {
  std::vector<int> out;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (int n = RunNumber(it->path().filename().string()); n > 0) out.push_back(n);
  std::sort(out.begin(), out.end());
  return out;
}

// Inverse of RunNumber for 1 to 999999. At 1000000 the name would grow to 17 characters and
// RunNumber would no longer see it, hence the limit in SaveRun.
std::filesystem::path RunFile(const std::filesystem::path& folder, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "run%06d.replay", n);
  return folder / name;
}

}  // namespace

const char* GameVersion() { return SKY_VERSION; }

std::filesystem::path FolderFor(const std::filesystem::path& dataDir, int level) {
  char name[32];
  std::snprintf(name, sizeof name, "level%02d", level);
  return dataDir / "replays" / name;
}

std::filesystem::path BestFile(const std::filesystem::path& dataDir, int level) {
  return FolderFor(dataDir, level) / "best.replay";
}

std::string SaveRun(const std::filesystem::path& dataDir, int level, const ReplayRun& run, bool best) {
  const std::vector<uint8_t> bytes = Encode(run);
  const std::string_view data{reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  const std::filesystem::path folder = FolderFor(dataDir, level);
  std::vector<int> numbers = RunNumbers(folder);
  // Counts on from the highest number, not from how many files there are: with runs 3 to 12 on
  // disk the next is 13, so number order stays driving order.
  const int next = numbers.empty() ? 1 : numbers.back() + 1;
  if (next > 999999) return "the run numbers of " + folder.string() + " are used up";
  if (std::string why = sky::WriteFileSafely(RunFile(folder, next), data); !why.empty()) return why;
  // If this write fails, the numbered run is already on disk and no old run has been removed.
  if (best)
    if (std::string why = sky::WriteFileSafely(BestFile(dataDir, level), data); !why.empty()) return why;
  // Only once the new one is safely down does the oldest go.
  numbers.push_back(next);
  std::error_code ec;
  // With eleven numbers only i = 0 passes (0 + 10 < 11). Written as a sum because size() -
  // kKeptRuns would wrap around below ten. A file that cannot be removed is found again and
  // retried at the next save.
  for (size_t i = 0; i + kKeptRuns < numbers.size(); ++i) std::filesystem::remove(RunFile(folder, numbers[i]), ec);
  return {};
}

std::vector<Listed> List(const std::filesystem::path& dataDir, int level) {
  std::vector<Listed> out;
  std::error_code ec;
  if (std::filesystem::is_regular_file(BestFile(dataDir, level), ec))
    out.push_back({BestFile(dataDir, level), true, 0});
  const std::filesystem::path folder = FolderFor(dataDir, level);
  std::vector<int> numbers = RunNumbers(folder);
  for (auto it = numbers.rbegin(); it != numbers.rend() && out.size() < size_t(kKeptRuns) + 1; ++it)
    out.push_back({RunFile(folder, *it), false, *it});
  return out;
}

Loaded Load(const std::filesystem::path& file) {
  Loaded out;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    out.problem = "not a readable file";
    return out;
  }
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    out.problem = "not a readable file";
    return out;
  }
  // Tested before the buffer is allocated, so an enormous file costs no memory.
  if (size > kMaxFileBytes) {
    out.problem = "too large (" + std::to_string(size) + " bytes)";
    return out;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
    out.problem = "cannot be read";
    return out;
  }
  ReplayDecoded d = Decode(bytes);
  if (!d.ok)
    out.problem = d.problem;
  else
    out.run = std::move(d.run);
  return out;
}

std::string Mismatch(const ReplayRun& run, const std::string& version, uint64_t contentHash) {
  if (run.gameVersion != version)
    return "recorded with game version " + run.gameVersion + ", this is " + version + ": not played";
  if (run.contentHash != contentHash) {
    char buf[96];
    // The longest text is 87 characters with both hashes at 16 digits, so it fits the buffer
    // whole.
    std::snprintf(buf, sizeof buf, "recorded on other content (hash %016llx, this is %016llx): not played",
                  (unsigned long long)run.contentHash, (unsigned long long)contentHash);
    return buf;
  }
  return {};
}

}  // namespace replay
