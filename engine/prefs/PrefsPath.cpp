// Where the game keeps its preference file on a desktop/simulator build.
#include <cstdlib>

#include "engine/prefs/PrefStore.h"

namespace sky {
namespace {

// A product name is one folder name; never let it climb out of the data directory.
std::string FolderName(const std::string& productName) {
  std::string name = productName;
  for (char& c : name) {
    if (c == '/' || c == '\\') c = '_';
  }
  if (name.empty() || name == "." || name == "..") name = "_" + name;
  return name;
}

// XDG paths must be absolute; a relative one is ignored.
const char* AbsoluteEnv(const char* var) {
  const char* v = std::getenv(var);
  return (v && v[0] == '/') ? v : nullptr;
}

}  // namespace

std::filesystem::path DefaultPrefsPath(const std::string& productName) {
  std::filesystem::path base;
  if (const char* xdg = AbsoluteEnv("XDG_DATA_HOME")) {
    base = xdg;
  } else if (const char* home = AbsoluteEnv("HOME")) {
    base = std::filesystem::path(home) / ".local" / "share";
  }
  return base / FolderName(productName) / "prefs.sqlite";
}

}  // namespace sky
