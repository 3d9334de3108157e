/*
 * Works out per-user folders from environment variables, taking the first source that gives an
 * absolute path. ConfigHome serves both the user-dirs.dirs lookup and ConfigFolder. An empty path
 * means "not known", so callers have to test for it. Nothing here creates a folder.
 */
#include "app/desktop/UserFolders.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/app/AppInfo.h"

namespace sky::desktop {

namespace {

// Unset, empty and relative values all come back as an empty path.
std::filesystem::path Env(const char* name) {
  const char* v = std::getenv(name);
  return v && v[0] == '/' ? std::filesystem::path(v) : std::filesystem::path();
}

std::filesystem::path ConfigHome() {
  if (auto p = Env("XDG_CONFIG_HOME"); !p.empty()) return p;
  if (auto home = Env("HOME"); !home.empty()) return home / ".config";
  return {};
}

// The XDG_PICTURES_DIR line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures".
std::filesystem::path PicturesFromUserDirs() {
  std::filesystem::path config = ConfigHome();
  if (config.empty()) return {};
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=\"";
  while (std::getline(in, line)) {
    // The prefix test comes first, so back() is not called on an empty line.
    if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.rfind("$HOME", 0) == 0) {
      std::filesystem::path home = Env("HOME");
      if (home.empty()) return {};
      // Drops the five characters of "$HOME": with HOME=/home/me, "$HOME/Pictures" becomes
      // /home/me/Pictures.
      value = home.string() + value.substr(5);
    }
    return value.empty() || value[0] != '/' ? std::filesystem::path() : std::filesystem::path(value);
  }
  return {};
}

}  // namespace

std::filesystem::path ScreenshotFolder() {
  if (auto p = Env("XDG_PICTURES_DIR"); !p.empty()) return p;
  std::error_code ec;
  // With `ec`, a failed lookup counts as "no such folder" instead of throwing.
  if (auto p = PicturesFromUserDirs(); !p.empty() && std::filesystem::is_directory(p, ec)) return p;
  std::string data = UserDataDir();
  return data.empty() ? std::filesystem::path() : std::filesystem::path(data) / "screenshots";
}

std::filesystem::path NextScreenshotFile(const std::filesystem::path& folder, std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = std::string("skyline-stunts-") + stamp;
  std::error_code ec;
  std::filesystem::path file = folder / (base + ".png");
  // The plain name is tried first, then "-2" and up. An error from exists reads as false and ends
  // the search.
  for (int n = 2; std::filesystem::exists(file, ec); ++n) file = folder / (base + "-" + std::to_string(n) + ".png");
  return file;
}

std::filesystem::path ConfigFolder() {
  std::filesystem::path config = ConfigHome();
  return config.empty() ? config : config / "skyline-stunts";
}

}  // namespace sky::desktop
