/*
 * Checks the application's identity: platform names, product defaults, the stored device id and
 * the user data folder. The device id tests work in a scratch folder named after the process id,
 * which the fixture clears before and after each test. They call the same function twice to show
 * that an id lasts, first with a writable folder, then with a damaged file and last with a folder
 * that cannot be made.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "engine/app/AppInfo.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

TEST(AppInfo, PlatformNames) {
  EXPECT_STREQ(PlatformName(Platform::Android), "Android");
  EXPECT_STREQ(PlatformName(Platform::IPhonePlayer), "IPhonePlayer");
  EXPECT_STREQ(PlatformName(Platform::Editor), "Editor");
  EXPECT_STREQ(PlatformName(Platform::Desktop), "Desktop");
}

TEST(AppInfo, DefaultsAndQuit) {
  AppInfo info;
  EXPECT_EQ(info.productName, "Skyline Stunts");
  EXPECT_EQ(info.companyName, "Quillfen Games");
  EXPECT_FALSE(info.quitRequested);
  info.RequestQuit();
  EXPECT_TRUE(info.quitRequested);
}

class DeviceIdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("sky-deviceid-" + std::to_string(getpid()));
    fs::remove_all(root_);
    // Built as a path but not created, so the first test also shows that the folder is made on
    // demand.
    dir_ = (root_ / "Skyline Stunts").string();
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
  std::string dir_;
};

TEST_F(DeviceIdTest, CreatedOnceThenStable) {
  DeviceIdResult first = LoadOrCreateDeviceId(dir_);
  EXPECT_EQ(first.warning, "");
  EXPECT_EQ(first.id.size(), 32u);
  EXPECT_EQ(first.id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_TRUE(fs::exists(fs::path(dir_) / "device-id"));
  // No temporary file may be left beside the finished one.
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "device-id.tmp"));
  EXPECT_EQ(LoadOrCreateDeviceId(dir_).id, first.id);
}

TEST_F(DeviceIdTest, DamagedFileIsReplacedWithAWarning) {
  fs::create_directories(dir_);
  std::ofstream(fs::path(dir_) / "device-id") << "not-an-id";
  DeviceIdResult result = LoadOrCreateDeviceId(dir_);
  EXPECT_NE(result.warning.find("device-id: damaged device id"), std::string::npos) << result.warning;
  EXPECT_EQ(result.id.size(), 32u);
  // The second call returning the same id shows that the replacement was saved, not just handed
  // back.
  EXPECT_EQ(LoadOrCreateDeviceId(dir_).id, result.id);
}

TEST_F(DeviceIdTest, UnwritableFolderStillGivesAStableIdNotTheMachineId) {
  // A plain file where the folder should be defeats even root.
  fs::create_directories(root_);
  std::ofstream(root_ / "blocker") << "x";
  std::string dir = (root_ / "blocker" / "Skyline Stunts").string();
  DeviceIdResult a = LoadOrCreateDeviceId(dir);
  DeviceIdResult b = LoadOrCreateDeviceId(dir);
  EXPECT_NE(a.warning.find("device id not stored"), std::string::npos) << a.warning;
  EXPECT_EQ(a.id.size(), 32u);
  std::ifstream machine("/etc/machine-id");
  std::string machineId;
  // Machines without this file skip both checks: that the id repeats, and that it does not give
  // away the machine id.
  if (machine >> machineId) {
    EXPECT_EQ(a.id, b.id);
    EXPECT_NE(a.id, machineId);
  }
}

TEST(UserDataDir, FollowsXdgDataHome) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  // Copied before setenv runs, since changing the variable can invalidate the pointer getenv
  // returned.
  std::string keep = saved ? saved : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(UserDataDir(), "/tmp/xdg-test/Skyline Stunts");
  // A relative value is not valid per XDG and falls back to HOME.
  setenv("XDG_DATA_HOME", "relative", 1);
  EXPECT_EQ(UserDataDir().find("relative"), std::string::npos);
  if (saved)
    setenv("XDG_DATA_HOME", keep.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace sky
