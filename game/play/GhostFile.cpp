#include "GhostFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace ghost {
namespace {

// A ghost is a few hundred kilobytes an hour; anything far larger is not ours.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

bool WriteAll(int fd, const uint8_t* data, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= size_t(w);
  }
  return true;
}

}  // namespace

std::filesystem::path PathFor(const std::filesystem::path& dataDir, int level) {
  char name[32];
  std::snprintf(name, sizeof name, "level%02d.ghost", level);
  return dataDir / "ghosts" / name;
}

std::string Save(const std::filesystem::path& file, const GhostRun& run) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return "cannot make " + file.parent_path().string() + ": " + ec.message();
  const std::vector<uint8_t> bytes = Encode(run);
  std::filesystem::path temp = file;
  temp += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Errno("cannot write " + temp.string());
  const bool written = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  const std::string why = written ? "" : Errno("cannot write " + temp.string());
  ::close(fd);
  if (!written) {
    std::filesystem::remove(temp, ec);
    return why;
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return "cannot replace " + file.string() + ": " + ec.message();
  }
  // The rename itself is durable only once the folder is synced.
  if (const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

Loaded Load(const std::filesystem::path& file, const std::string& course, const std::string& vehicle) {
  Loaded out;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return out;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || !std::filesystem::is_regular_file(file, ec)) {
    out.problem = "not a readable file";
    return out;
  }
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
  GhostDecoded d = Decode(bytes);
  if (!d.ok) out.problem = d.problem;
  else if (d.run.course != course) out.problem = "recorded on " + d.run.course + ", not " + course;
  else if (d.run.vehicle != vehicle) out.problem = "recorded with " + d.run.vehicle + ", not " + vehicle;
  else if (d.run.poses.empty()) out.problem = "holds no poses";
  else out.run = std::move(d.run);
  return out;
}

}  // namespace ghost
