/*
 * Supplies platform names, the per-user data folder and a device id that stays the same between
 * runs where it can. The id is read from its file if well-formed; otherwise a random one is
 * written there, and if that fails a hash of the machine id stands in. Every id produced here is
 * 32 lowercase hex digits, the same form the reader checks. Failures travel as warning text beside
 * a usable id.
 */
#include "engine/app/AppInfo.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace sky {

namespace {

constexpr size_t DeviceIdLength = 32;

bool IsWellFormedId(const std::string& id) {
  if (id.size() != DeviceIdLength) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Emits the highest four bits first and keeps leading zeros, so each word gives 16 digits and the
// pair matches DeviceIdLength.
std::string Hex(uint64_t a, uint64_t b) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (uint64_t word : {a, b})
    for (int shift = 60; shift >= 0; shift -= 4) out += digits[(word >> shift) & 0xF];
  return out;
}

// The starting hash is a parameter so that two passes over one text give two different halves of
// an id. Overflow in the multiply wraps, as the hash expects.
uint64_t Fnv1a(const std::string& text, uint64_t hash) {
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001B3ull;
  }
  return hash;
}

std::string RandomId() {
  std::random_device device;
  uint64_t words[2];
  // Each draw is widened before the shift, because shifting a 32-bit value by 32 is undefined.
  for (uint64_t& w : words) w = (static_cast<uint64_t>(device()) << 32) ^ device();
  return Hex(words[0], words[1]);
}

// Salted so the stored value cannot be matched against the machine id other programs see.
std::string IdFromMachineId() {
  std::ifstream in("/etc/machine-id");
  std::string machineId;
  if (!(in >> machineId) || machineId.empty()) return {};
  std::string salted = "Quillfen Games/Skyline Stunts/" + machineId;
  return Hex(Fnv1a(salted, 0xCBF29CE484222325ull), Fnv1a(salted, 0x84222325CBF29CE4ull));
}

}  // namespace

const char* PlatformName(Platform platform) {
  switch (platform) {
    case Platform::Android: return "Android";
    case Platform::IPhonePlayer: return "IPhonePlayer";
    case Platform::Editor: return "Editor";
    case Platform::Desktop: return "Desktop";
  }
  return "Android";
}

std::string UserDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Only an absolute path counts; a relative one such as "data" is ignored and HOME is tried.
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/Skyline Stunts";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/Skyline Stunts";
  return {};
}

DeviceIdResult LoadOrCreateDeviceId(const std::string& dataDir) {
  namespace fs = std::filesystem;
  DeviceIdResult result;
  fs::path file = fs::path(dataDir) / "device-id";
  std::error_code ec;
  // An empty dataDir would turn the path into a plain "device-id" in the working directory, so it
  // is ruled out first.
  if (!dataDir.empty() && fs::exists(file, ec)) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string stored = text.str();
    while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) stored.pop_back();
    if (IsWellFormedId(stored)) {
      result.id = stored;
      return result;
    }
    result.warning = file.string() + ": damaged device id, making a new one";
  }

  std::string fresh = RandomId();
  bool stored = false;
  if (!dataDir.empty()) {
    fs::create_directories(dataDir, ec);
    // Write beside and rename, so a crash never leaves half an id.
    fs::path temp = file;
    temp += ".tmp";
    {
      // The inner block closes the stream before the rename, and the flush brings out write errors
      // while they can still be noticed.
      std::ofstream out(temp, std::ios::trunc);
      out << fresh << '\n';
      stored = static_cast<bool>(out.flush());
    }
    if (stored) {
      fs::rename(temp, file, ec);
      stored = !ec;
    }
    if (!stored) fs::remove(temp, ec);
  }
  if (stored) {
    result.id = fresh;
    return result;
  }

  std::string reason = dataDir.empty() ? "no user data folder" : "cannot write " + file.string();
  result.id = IdFromMachineId();
  // The machine hash is preferred because a fresh id that was not stored would differ on the next
  // run.
  if (result.id.empty()) result.id = fresh;  // stable for this run at least
  if (!result.warning.empty()) result.warning += "; ";
  result.warning += reason + ", device id not stored";
  return result;
}

}  // namespace sky
