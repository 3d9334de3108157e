/*
 * Turns the channels and pending notifications into versioned JSON text and back. ReadPendingFile
 * checks that the file exists and is small enough, then gives its text to ParsePending, which
 * parses it, limits the nesting and calls Read. Read and its helpers throw Bad at the first wrong
 * key, and ParsePending turns that into a PendingError, so bad content comes back as a value. The
 * keys written by FormatPending and those asked for by Read have to stay in step.
 */
#include "PendingFile.h"

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/app/CivilTime.h"
#include "engine/json/JsonChecks.h"

namespace sky::notifications {

namespace {

// Read as plain JSON (what the depth guard walks); written in a fixed key order.
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

constexpr const char* kFormat = "skyline-notifications";
constexpr int kVersion = 1;
// A few reminders take a few hundred bytes; anything this large is not ours.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;
// FormatPending nests three containers, the root, a list and an entry, so its own output stays
// well within this.
constexpr int kMaxDepth = 8;

struct Bad {
  std::string where, what;
};

// `at` is the path so far, ending in a dot, or empty at the top: "pending[1]." and "id" are
// reported as "pending[1].id". The result points into the parsed tree and is valid only as long as
// that is.
const Json& Member(const Json& o, const std::string& at, const char* key) {
  auto it = o.find(key);
  if (it == o.end()) throw Bad{at + key, "missing"};
  return *it;
}

std::string String(const Json& o, const std::string& at, const char* key) {
  const Json& v = Member(o, at, key);
  if (!v.is_string()) throw Bad{at + key, "expected a string"};
  return v.get<std::string>();
}

int64_t Whole(const Json& o, const std::string& at, const char* key, int64_t lo, int64_t hi) {
  const Json& v = Member(o, at, key);
  // 5.0 parses as floating point and is refused, even though its value is whole.
  if (!v.is_number_integer()) throw Bad{at + key, "expected a whole number"};
  // An unsigned value above INT64_MAX would turn negative when converted, so it is held at
  // INT64_MAX. With `hi` at INT32_MAX, 9223372036854775808 then fails as too large, and the
  // message still shows the number as it was read.
  int64_t n = v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX) ? INT64_MAX : v.get<int64_t>();
  if (n < lo || n > hi) throw Bad{at + key, "out of range: " + v.dump()};
  return n;
}

const Json& Array(const Json& o, const char* key) {
  const Json& v = Member(o, "", key);
  if (!v.is_array()) throw Bad{key, "expected a list"};
  return v;
}

PendingState Read(const Json& root) {
  if (!root.is_object()) throw Bad{"(top)", "expected an object"};
  // Format and version come first, so a foreign or differently versioned file is reported as that
  // and not as a missing key further down.
  if (String(root, "", "format") != kFormat) throw Bad{"format", "not a notifications file"};
  if (Whole(root, "", "version", 0, INT32_MAX) != kVersion) throw Bad{"version", "unknown version"};
  PendingState s;
  s.nextId = int(Whole(root, "", "nextId", 1, INT32_MAX));
  const Json& channels = Array(root, "channels");
  for (size_t k = 0; k < channels.size(); ++k) {
    std::string at = "channels[" + std::to_string(k) + "].";
    const Json& c = channels[k];
    // The path's closing dot is cut off, as the entry itself is at fault: "channels[0]." becomes
    // "channels[0]".
    if (!c.is_object()) throw Bad{at.substr(0, at.size() - 1), "expected an object"};
    NotificationChannel ch;
    ch.id = String(c, at, "id");
    ch.name = String(c, at, "name");
    ch.description = String(c, at, "description");
    // 0 to 4 are exactly the values of the enum, so the cast gives a named level.
    ch.importance = Importance(Whole(c, at, "importance", 0, 4));
    s.channels.push_back(ch);
  }
  const Json& pending = Array(root, "pending");
  for (size_t k = 0; k < pending.size(); ++k) {
    std::string at = "pending[" + std::to_string(k) + "].";
    const Json& p = pending[k];
    if (!p.is_object()) throw Bad{at.substr(0, at.size() - 1), "expected an object"};
    PendingNotification n;
    n.id = int(Whole(p, at, "id", 1, INT32_MAX));
    n.channelId = String(p, at, "channel");
    n.notification.title = String(p, at, "title");
    n.notification.text = String(p, at, "text");
    n.notification.smallIcon = String(p, at, "smallIcon");
    n.notification.largeIcon = String(p, at, "largeIcon");
    n.notification.fireTimeLocal = Whole(p, at, "fireTicks", 0, MaxTicks);
    n.notification.repeatInterval = Whole(p, at, "repeatTicks", 0, MaxTicks);
    // New ids are taken from nextId upwards, so a stored id at or above it would be handed out a
    // second time. With nextId 5, id 4 passes and id 5 is refused.
    if (n.id >= s.nextId) throw Bad{at + "id", "not below nextId"};
    s.pending.push_back(std::move(n));
  }
  return s;
}

}  // namespace

std::string FormatPending(const PendingState& state) {
  OrderedJson root;
  root["format"] = kFormat;
  root["version"] = kVersion;
  root["nextId"] = state.nextId;
  root["channels"] = OrderedJson::array();
  for (const auto& c : state.channels)
    root["channels"].push_back(
        {{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", int(c.importance)}});
  root["pending"] = OrderedJson::array();
  for (const auto& p : state.pending) {
    const Notification& n = p.notification;
    // The readable time is for people looking at the file; the ticks are what is read back.
    root["pending"].push_back({{"id", p.id},
                               {"channel", p.channelId},
                               {"title", n.title},
                               {"text", n.text},
                               {"smallIcon", n.smallIcon},
                               {"largeIcon", n.largeIcon},
                               {"fireTime", FormatIsoLocal(n.fireTimeLocal)},
                               {"fireTicks", n.fireTimeLocal},
                               {"repeatTicks", n.repeatInterval}});
  }
  // Invalid UTF-8 in a title or text is written as the replacement character; the default handler
  // would throw and nothing would be saved.
  return root.dump(1, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

std::variant<PendingState, PendingError> ParsePending(const std::string& text, const std::string& sourceName) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& e) {
    return PendingError{sourceName + ": " + JsonErrorText(e)};
  }
  if (JsonDepth(root, kMaxDepth) > kMaxDepth) return PendingError{sourceName + ": nested too deeply"};
  try {
    return Read(root);
  } catch (const Bad& b) {
    return PendingError{sourceName + ": " + b.where + ": " + b.what};
  }
}

std::variant<PendingState, PendingError> ReadPendingFile(const std::filesystem::path& file) {
  std::error_code ec;
  // exists() also returns false when the check itself fails. The error code tells the two apart,
  // so only a file that is really absent counts as an empty state.
  if (!std::filesystem::exists(file, ec)) {
    if (ec) return PendingError{file.string() + ": " + ec.message()};
    return PendingState{};
  }
  std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) return PendingError{file.string() + ": " + ec.message()};
  // Checked before reading, so an oversized file is not loaded into memory.
  if (size > kMaxFileBytes) return PendingError{file.string() + ": too large (" + std::to_string(size) + " bytes)"};
  std::ifstream in(file, std::ios::binary);
  if (!in) return PendingError{file.string() + ": cannot be read"};
  std::ostringstream buf;
  buf << in.rdbuf();
  return ParsePending(buf.str(), file.string());
}

}  // namespace sky::notifications
