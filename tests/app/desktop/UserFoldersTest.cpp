// Where F12 puts its pictures and the options their file, from the XDG variables a desktop sets.
#include <stdlib.h>

#include <gtest/gtest.h>
#include <optional>

#include "app/desktop/UserFolders.h"
#include "tests/support/TempDir.h"

namespace sky::desktop {
namespace {

// Sets (or, with nullopt, unsets) an environment variable for one test and puts it back after.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }
  ~EnvVar() {
    old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_);
    tzset();  // in case it was TZ
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserFolders, PicturesComeFromTheVariableThenUserDirsThenTheDataFolder) {
  skytest::TempDir dir;
  std::filesystem::create_directories(dir / "home/Bilder");
  std::filesystem::create_directories(dir / "config");
  skytest::WriteBytes(dir / "config/user-dirs.dirs",
                      "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  EnvVar home("HOME", (dir / "home").string()), config("XDG_CONFIG_HOME", (dir / "config").string()),
      data("XDG_DATA_HOME", (dir / "data").string());
  {
    EnvVar pictures("XDG_PICTURES_DIR", (dir / "pics").string());
    EXPECT_EQ(ScreenshotFolder(), dir / "pics");
  }
  EnvVar pictures("XDG_PICTURES_DIR", std::nullopt);
  EXPECT_EQ(ScreenshotFolder(), dir / "home/Bilder");
  std::filesystem::remove(dir / "home/Bilder");  // named but gone: the data folder instead
  EXPECT_EQ(ScreenshotFolder(), dir / "data/Skyline Stunts/screenshots");
  EXPECT_EQ(ConfigFolder(), dir / "config/skyline-stunts");
}

TEST(UserFolders, AScreenshotNeverReplacesAnotherOfTheSameSecond) {
  skytest::TempDir dir;
  EnvVar tz("TZ", "UTC");
  tzset();
  const std::time_t when = 1798848000;  // 2027-01-02 00:00:00 UTC
  auto first = NextScreenshotFile(dir.Path(), when);
  EXPECT_EQ(first.filename(), "skyline-stunts-20270102-000000.png");
  skytest::WriteBytes(first, "x");
  EXPECT_EQ(NextScreenshotFile(dir.Path(), when).filename(), "skyline-stunts-20270102-000000-2.png");
  skytest::WriteBytes(dir / "skyline-stunts-20270102-000000-2.png", "x");
  EXPECT_EQ(NextScreenshotFile(dir.Path(), when).filename(), "skyline-stunts-20270102-000000-3.png");
}

}  // namespace
}  // namespace sky::desktop
