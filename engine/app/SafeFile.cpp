#include "engine/app/SafeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace sky {

namespace {

WriteStepHook gHook;

// Small chunks, so a test can stop the process with part of the data written.
constexpr size_t kChunk = 64;

void Step(WriteStep s, size_t written) {
  if (gHook) gHook(s, written);
}

std::string Quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

std::string Errno(const std::string& what, const std::filesystem::path& p) {
  return what + " " + p.string() + ": " + std::strerror(errno);
}

}  // namespace

void SetWriteStepHook(WriteStepHook hook) { gHook = std::move(hook); }

std::filesystem::path TemporaryFor(const std::filesystem::path& file) {
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  return tmp;
}

std::string WriteFileSafely(const std::filesystem::path& file, std::string_view contents) {
  std::error_code ec;
  std::filesystem::path folder = file.parent_path();
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return "cannot create " + folder.string() + ": " + ec.message();
  }
  const std::filesystem::path tmp = TemporaryFor(file);
  Step(WriteStep::Open, 0);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Errno("cannot create", tmp);
  auto failWith = [&](const std::string& why) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return why;
  };
  size_t done = 0;
  while (done < contents.size()) {
    Step(WriteStep::Write, done);
    size_t n = std::min(kChunk, contents.size() - done);
    ssize_t w = ::write(fd, contents.data() + done, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return failWith(Errno("cannot write", tmp));
    }
    done += size_t(w);
  }
  Step(WriteStep::Sync, done);
  if (::fsync(fd) != 0) return failWith(Errno("cannot sync", tmp));
  Step(WriteStep::Close, done);
  if (::close(fd) != 0) {
    ::unlink(tmp.c_str());
    return Errno("cannot close", tmp);
  }
  Step(WriteStep::Rename, done);
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    std::string why = Errno("cannot replace", file);
    ::unlink(tmp.c_str());
    return why;
  }
  Step(WriteStep::SyncFolder, done);
  // The rename is durable only once the folder's entry is on disk.
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

// A hard link refuses to replace an existing name, so nothing moved aside earlier is ever overwritten,
// even by another process taking the same N between the check and the move.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::initializer_list<std::string_view> companions, std::string& error) {
  namespace fs = std::filesystem;
  const std::string base = file.string();
  std::vector<std::string_view> suffixes{""};  // the file itself, then its companions
  suffixes.insert(suffixes.end(), companions.begin(), companions.end());
  for (int n = 1; n < 10000; ++n) {
    const std::string aside = base + ".damaged-" + std::to_string(n);
    std::error_code ec;
    bool taken = false;
    for (std::string_view suf : suffixes) taken = taken || fs::exists(aside + std::string(suf), ec);
    if (taken) continue;
    bool clash = false;
    for (std::string_view suf : suffixes) {
      const fs::path from = base + std::string(suf);
      const fs::path to = aside + std::string(suf);
      if (!fs::exists(from, ec)) continue;
      fs::create_hard_link(from, to, ec);
      if (ec == std::errc::file_exists) {
        clash = true;
        break;
      }
      if (ec) {
        // No hard links on this file system; the name was free a moment ago.
        ec.clear();
        fs::rename(from, to, ec);
      } else {
        fs::remove(from, ec);
      }
      if (ec) {
        error = "cannot move " + Quote(from) + " to " + Quote(to) + ": " + ec.message();
        return std::nullopt;
      }
    }
    if (!clash) return fs::path(aside);
  }
  error = "no free name for " + Quote(file) + ".damaged-<N>";
  return std::nullopt;
}

}  // namespace sky
