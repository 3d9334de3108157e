/*
 * Writes a drawn layout to disk as JSON: WriteLayout streams out the text LayoutJson builds, which
 * passes each label through Quoted so that it stays a valid string.
 */
#include "app/desktop/LayoutFile.h"

#include <cstdio>
#include <fstream>

namespace sky::desktop {

namespace {

void Quoted(std::string& out, const std::string& s) {
  out += '"';
  // Read as unsigned, so that the bytes of non-ASCII UTF-8 text, 0x80 and up, do not count as
  // control characters and pass through unchanged.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  out += '"';
}

}  // namespace

std::string LayoutJson(const DrawnLayout& layout, int width, int height) {
  std::string out =
      "{\"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) + ", \"items\": [";
  bool first = true;
  for (const DrawnLayout::Item& item : layout.items) {
    out += first ? "\n" : ",\n";
    first = false;
    out += item.kind == DrawnLayout::Kind::Text    ? "{\"kind\": \"text\", \"label\": "
           : item.kind == DrawnLayout::Kind::Cover ? "{\"kind\": \"cover\", \"label\": "
                                                   : "{\"kind\": \"shade\", \"label\": ";
    Quoted(out, item.label);
    const Rect& r = item.rect;
    char buf[128];
    // Item rectangles have y at the bottom edge, counted upwards: in a window 720 high, y 100 and
    // height 50 give a top edge of 570.0.
    std::snprintf(buf, sizeof buf, ", \"rect\": [%.1f, %.1f, %.1f, %.1f]}", r.x, double(height) - (r.y + r.height),
                  r.width, r.height);
    out += buf;
  }
  return out + "\n]}\n";
}

bool WriteLayout(const std::filesystem::path& file, const DrawnLayout& layout, int width, int height,
                 std::string& error) {
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  f << LayoutJson(layout, width, height);
  // Closing flushes the buffer, so a failed last write shows in the check below, as does a failed
  // open.
  f.close();
  if (!f) {
    error = file.string() + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace sky::desktop
