/*
 * Tries the candidate folders in order and falls through when one does not fit. Errors from the
 * disk checks count as "no" and do not throw.
 */
#include "app/boot/ContentPath.h"

#include <system_error>

namespace sky {

namespace {
bool HoldsContent(const std::filesystem::path& dir) {
  std::error_code ec;
  return !dir.empty() && std::filesystem::is_directory(dir / "scenes", ec);
}
}  // namespace

std::filesystem::path FindContentRoot(const std::filesystem::path& given, const std::filesystem::path& exeDir,
                                      const std::filesystem::path& buildBinDir,
                                      const std::filesystem::path& sourceTree) {
  if (!given.empty()) return given;
  // /opt/sky/bin gives /opt/sky/share/skyline-stunts; the ".." is resolved as text, so the folder
  // need not exist.
  std::filesystem::path installed = (exeDir / kInstalledContent).lexically_normal();
  if (HoldsContent(installed)) return installed;
  std::error_code ec;
  // Compares the folders on disk, so a symlink or another spelling of the build folder still
  // matches.
  if (!exeDir.empty() && !buildBinDir.empty() && std::filesystem::equivalent(exeDir, buildBinDir, ec))
    return sourceTree;
  return installed;
}

std::filesystem::path ExecutableDir() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace sky
