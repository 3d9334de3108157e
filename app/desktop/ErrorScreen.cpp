/*
 * Turns a loader's failure message into the lines of an error panel and lays out the panel and its
 * button for a given drawable size. Show picks a file and a key out of the message, searches that
 * file on disk for the key's line number, and stores the result with the wrapped message in
 * lines_. Panel takes its height from the number of stored lines and Button is placed inside
 * Panel, so both depend on the last Show.
 */
#include "app/desktop/ErrorScreen.h"

#include <algorithm>
#include <fstream>
#include <utility>

namespace sky::desktop {
namespace {

// Wraps `text` at spaces into lines of at most `width` characters.
void Wrap(const std::string& text, size_t width, std::vector<std::string>& out) {
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    while (word.size() > width) {  // a path longer than a line is cut where it must be
      if (!line.empty()) out.push_back(std::exchange(line, {}));
      out.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    // The 1 is the joining space: at width 70, a line of 64 still takes a word of 5 (64 + 1 + 5 =
    // 70) but not one of 6.
    if (!line.empty() && line.size() + 1 + word.size() > width) out.push_back(std::exchange(line, {}));
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) out.push_back(line);
}

}  // namespace

std::string ErrorScreen::FileOf(const std::string& failure) {
  // The last content file named: an include's own name comes after the scene that includes it.
  std::string found;
  for (size_t at = failure.find(".json"); at != std::string::npos; at = failure.find(".json", at + 5)) {
    size_t start = failure.find_last_of(" '(", at);
    start = start == std::string::npos ? 0 : start + 1;
    found = failure.substr(start, at + 5 - start);
  }
  return found;
}

std::string ErrorScreen::KeyOf(const std::string& failure) {
  // "...: Type.field: why" or "...: \"field\" must be ..." or "unknown key 'k'"
  for (const char* mark : {"unknown field '", "unknown key '"}) {
    if (size_t at = failure.find(mark); at != std::string::npos) {
      at += std::string(mark).size();
      return failure.substr(at, failure.find('\'', at) - at);
    }
  }
  size_t colon = failure.find(": ");
  std::string key;
  // Looks only at text between two ": " marks, and a later match replaces an earlier one. In
  // "Scene 'A' failed to load: courses/x.json: Course.timeBudget: too low" the first part is
  // passed over for its ".json", and the second gives "timeBudget".
  while (colon != std::string::npos) {
    size_t next = failure.find(": ", colon + 2);
    if (next == std::string::npos) break;
    std::string part = failure.substr(colon + 2, next - colon - 2);
    size_t dot = part.rfind('.');
    if (dot != std::string::npos && part.find(' ') == std::string::npos && part.find(".json") == std::string::npos) {
      key = part.substr(dot + 1);
      // An index is not part of the key as LineOf searches for it, so "gates[2]" becomes "gates".
      if (size_t bracket = key.find('['); bracket != std::string::npos) key.erase(bracket);
    }
    if (part.rfind("position", 0) == 0 || part.rfind("transform", 0) == 0) key = "position";
    colon = next;
  }
  if (key.empty() && failure.find(": position: ") != std::string::npos) key = "position";
  return key;
}

int ErrorScreen::LineOf(const std::filesystem::path& file, const std::string& key) {
  if (key.empty()) return 0;
  std::ifstream in(file);
  std::string text;
  // A file that cannot be opened fails the first getline, which also ends in 0, and Show then
  // leaves the line number out.
  for (int n = 1; std::getline(in, text); ++n)
    if (text.find("\"" + key + "\"") != std::string::npos) return n;
  return 0;
}

void ErrorScreen::Show(const std::string& failure, const std::filesystem::path& contentRoot) {
  lines_.clear();
  // The menu is the way back, unless the menu is what failed.
  backToMenu_ = failure.find("Scene 'Main Menu'") == std::string::npos;
  button_ = backToMenu_ ? "BACK TO MENU" : "QUIT";
  lines_.push_back("This part of the game could not be loaded");
  const std::string file = FileOf(failure), key = KeyOf(failure);
  std::string where = file.empty() ? "" : "File: " + file;
  if (int line = file.empty() ? 0 : LineOf(contentRoot / file, key); line > 0)
    where += ", line " + std::to_string(line);
  if (!key.empty()) where += (where.empty() ? "Key: " : ", key: ") + key;
  if (!where.empty()) lines_.push_back(where);
  std::vector<std::string> detail;
  Wrap(failure, 70, detail);
  if (detail.size() > 6) {
    detail.resize(6);
    detail.back() += " ...";
  }
  lines_.insert(lines_.end(), detail.begin(), detail.end());
}

Rect ErrorScreen::Panel(int w, int h) const {
  float s = float(std::max(h, 1)) / 1080.f;
  // Sizes are for a drawable 1080 high and scale with s. At 1920 x 1080 with four lines, the panel
  // is 1500 wide and 140 + 224 + 120 = 484 high.
  float pw = std::min(float(w) - 40 * s, 1500 * s), ph = (140 + 56 * float(lines_.size())) * s + 120 * s;
  return {(float(w) - pw) / 2, (float(h) - ph) / 2, pw, ph};
}

Rect ErrorScreen::Button(int w, int h) const {
  float s = float(std::max(h, 1)) / 1080.f;
  Rect p = Panel(w, h);
  float bw = 420 * s, bh = 90 * s;
  // With y up, p.y is the bottom edge; the gap of 30 and the height of 90 use up the 120 that
  // Panel adds last.
  return {p.x + (p.width - bw) / 2, p.y + 30 * s, bw, bh};
}

}  // namespace sky::desktop
