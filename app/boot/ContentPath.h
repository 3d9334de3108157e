// Where a binary finds the game's content: the folder the player names, the installed one beside
// the binary (bin/../share/skyline-stunts), or the source tree's when run from a build folder.
#pragma once
#include <filesystem>

namespace sky {

// The installed layout, relative to the folder that holds the binary.
inline constexpr const char* kInstalledContent = "../share/skyline-stunts";

// `given` (from --content) wins when set; then the installed folder beside `exeDir` (it counts
// when it holds scenes/); then `sourceTree`, only for a binary that runs from `buildBinDir`, so an
// installed copy never reads a source tree that happens to be on the machine. With none found,
// the installed path is returned and the loader names what is missing there.
std::filesystem::path FindContentRoot(const std::filesystem::path& given, const std::filesystem::path& exeDir,
                                      const std::filesystem::path& buildBinDir,
                                      const std::filesystem::path& sourceTree);

// The folder of the running binary (empty where the system does not say).
std::filesystem::path ExecutableDir();

}  // namespace sky
