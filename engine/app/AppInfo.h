// What the app knows about itself: product, platform, build kind, device id, quit request.
#pragma once

#include <string>

namespace sky {

enum class Platform { Android, IPhonePlayer, Editor, Desktop };

const char* PlatformName(Platform platform);

struct AppInfo {
  std::string productName = "Skyline Stunts";
  std::string companyName = "Quillfen Games";
  Platform platform = Platform::Android;
  bool isDevelopmentBuild = false;
  std::string deviceUniqueIdentifier = "sim-device-0001";
  std::string locale = "en-US";  // number formatting, e.g. price texts
  bool quitRequested = false;

  void RequestQuit() { quitRequested = true; }
};

// Outcome of reading or creating the stored device id; `warning` says what went wrong, if anything.
struct DeviceIdResult {
  std::string id;
  std::string warning;
};

// The device id kept in <dataDir>/device-id: read if present and well-formed (32 lowercase hex
// digits), else created from random bytes and written. If it cannot be stored, falls back to a
// hash of /etc/machine-id (never the raw id), so the value stays stable between runs.
DeviceIdResult LoadOrCreateDeviceId(const std::string& dataDir);

// $XDG_DATA_HOME/Skyline Stunts, else ~/.local/share/Skyline Stunts; empty if neither is known.
std::string UserDataDir();

}  // namespace sky
