/*
 * Puts the ghost trade calls behind the command line: both commands refuse an empty data folder
 * before touching any file, then turn the call's result into one line of text and an exit code.
 */
#include "GhostCommands.h"

#include <ostream>

#include "game/play/GhostTrade.h"

namespace sky {

int ExportGhostCommand(const std::filesystem::path& contentRoot, const std::filesystem::path& dataDir, int level,
                       const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  if (dataDir.empty()) {
    err << "ghost not exported: no user data folder (set HOME or XDG_DATA_HOME)\n";
    return 1;
  }
  // An empty string is the success answer; anything else is the reason to print.
  if (std::string why = ghost::Export(contentRoot, dataDir, level, file); !why.empty()) {
    err << "ghost not exported: " << why << "\n";
    return 1;
  }
  // Levels count from 0 in code and from 1 for the player, so level 0 prints as 1.
  out << "ghost of level " << level + 1 << " written to " << file.string() << "\n";
  return 0;
}

int ImportGhostCommand(const std::filesystem::path& contentRoot, const std::filesystem::path& dataDir,
                       const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  if (dataDir.empty()) {
    err << "ghost not imported: no user data folder (set HOME or XDG_DATA_HOME)\n";
    return 1;
  }
  const ghost::Imported r = ghost::Import(contentRoot, dataDir, file);
  (r.ok ? out : err) << r.message << "\n";
  return r.ok ? 0 : 1;
}

}  // namespace sky
