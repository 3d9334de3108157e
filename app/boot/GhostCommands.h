// --export-ghost and --import-ghost, the same on both binaries: a level's best ghost to a file to
// send, and a sent file taken in to race. They print what they did (stdout) or why not (stderr)
// and give the exit code: 0 done, 1 refused.
#pragma once
#include <filesystem>
#include <iosfwd>

namespace sky {

int ExportGhostCommand(const std::filesystem::path& contentRoot, const std::filesystem::path& dataDir, int level,
                       const std::filesystem::path& file, std::ostream& out, std::ostream& err);
int ImportGhostCommand(const std::filesystem::path& contentRoot, const std::filesystem::path& dataDir,
                       const std::filesystem::path& file, std::ostream& out, std::ostream& err);

}  // namespace sky
