/*
 * Turns the bytes of a picture file into RGBA pixels. The file is read whole into memory, its
 * first bytes choose between the bitmap reader and the PPM/PAM reader, and both check sizes before
 * they touch a pixel. The output picture is filled only after every check has passed, so a refused
 * file leaves it as it was and sets the error text instead.
 */
#include "app/desktop/Picture.h"

#include <array>
#include <fstream>
#include <sstream>

#include "engine/app/Crc32.h"

namespace sky::desktop {

namespace {

constexpr int kMaxSide = 8192;

// Reads the next whitespace-separated header word, skipping '#' comments (PPM only).
bool Word(const std::string& s, size_t& at, std::string& word) {
  // Blanks and comments may follow each other in any number, so both are skipped in one loop. A
  // comment's newline is left for the next turn, which takes it as a blank.
  while (at < s.size()) {
    if (s[at] == '#') {
      while (at < s.size() && s[at] != '\n') ++at;
    } else if (std::isspace(static_cast<unsigned char>(s[at]))) {
      ++at;
    } else {
      break;
    }
  }
  size_t start = at;
  while (at < s.size() && !std::isspace(static_cast<unsigned char>(s[at]))) ++at;
  word = s.substr(start, at - start);
  // The position stays on the whitespace after the word, which ParsePicture relies on to find the
  // first pixel byte. An empty word means the text has run out.
  return !word.empty();
}

bool Number(const std::string& w, int& v) {
  // Six digits at most keep std::stoi from overflowing: 999999 still fits an int. Signs are
  // refused too, so the result is never negative.
  if (w.empty() || w.size() > 6 || w.find_first_not_of("0123456789") != std::string::npos) return false;
  v = std::stoi(w);
  return true;
}

}  // namespace

std::uint32_t Crc32(const std::uint8_t* data, size_t size, std::uint32_t crc) {
  // The sky:: is needed: a plain Crc32 here would find this function's own name first and hide the
  // engine's.
  return sky::Crc32(std::span<const std::uint8_t>(data, size), crc);
}

namespace {

std::uint32_t Le32(const std::string& s, size_t at) {
  return std::uint32_t(std::uint8_t(s[at])) | std::uint32_t(std::uint8_t(s[at + 1])) << 8 |
         std::uint32_t(std::uint8_t(s[at + 2])) << 16 | std::uint32_t(std::uint8_t(s[at + 3])) << 24;
}

// Uncompressed 24- or 32-bit Windows bitmaps, bottom-up or top-down (the cross-promotion art).
bool ParseBmp(const std::string& s, const std::string& name, Picture& out, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = name + ": " + why;
    return false;
  };
  // The fixed offsets read below end at byte 33, so this one test covers them all.
  if (s.size() < 54) return fail("bitmap header is cut short");
  std::uint32_t offset = Le32(s, 10);
  auto width = std::int32_t(Le32(s, 18)), height = std::int32_t(Le32(s, 22));
  int bits = std::uint8_t(s[28]) | std::uint8_t(s[29]) << 8;
  std::uint32_t compression = Le32(s, 30);
  if (compression != 0 && !(compression == 3 && bits == 32)) return fail("compressed bitmaps are not read");
  if (bits != 24 && bits != 32) return fail("only 24- and 32-bit bitmaps are read, not " + std::to_string(bits));
  bool topDown = height < 0;
  // INT_MIN has no positive twin: the size is read in 64 bits before it is turned round.
  const std::int64_t tall = topDown ? -std::int64_t(height) : std::int64_t(height);
  if (width <= 0 || tall <= 0 || width > kMaxSide || tall > kMaxSide)
    return fail("size " + std::to_string(width) + " x " + std::to_string(height) + " out of range");
  int h = int(tall);
  // Bitmap rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 15 bytes, and (15 +
  // 3) with the low two bits cleared gives 16.
  size_t bytes = size_t(bits / 8), row = (size_t(width) * bytes + 3) & ~size_t(3);
  // The offset is compared first because the subtraction is unsigned and would wrap to a huge
  // number if the offset lay past the end.
  if (offset > s.size() || s.size() - offset < row * size_t(h)) return fail("pixel data is cut short");
  out.width = width;
  out.height = h;
  out.rgba.assign(size_t(width) * size_t(h) * 4, 255);
  for (int y = 0; y < h; ++y) {
    // Output rows run top to bottom. In a bottom-up file of 10 rows, output row 0 is therefore
    // read from stored row 9.
    size_t src = offset + row * size_t(topDown ? y : h - 1 - y);
    for (int x = 0; x < width; ++x) {
      const char* p = s.data() + src + size_t(x) * bytes;
      std::uint8_t* d = out.rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
      // Bitmap pixels are stored blue, green, red. A fourth byte is not read, so alpha keeps the
      // 255 it was filled with.
      d[0] = std::uint8_t(p[2]);
      d[1] = std::uint8_t(p[1]);
      d[2] = std::uint8_t(p[0]);
    }
  }
  return true;
}

}  // namespace

bool ParsePicture(const std::string& s, const std::string& name, Picture& out, std::string& error) {
  if (s.compare(0, 2, "BM") == 0) return ParseBmp(s, name, out, error);
  auto fail = [&](const std::string& why) {
    error = name + ": " + why;
    return false;
  };
  size_t at = 0;
  std::string magic, w;
  if (!Word(s, at, magic) || (magic != "P6" && magic != "P7"))
    return fail("not a binary PPM (P6), PAM (P7) or BMP picture");
  // Depth starts at 3 for PPM, which has no such field, and for a PAM that leaves DEPTH out. The
  // zeros make a missing width, height or MAXVAL fail the tests below.
  int width = 0, height = 0, depth = 3, maxval = 0;
  if (magic == "P6") {
    std::string ws, hs, ms;
    if (!Word(s, at, ws) || !Word(s, at, hs) || !Word(s, at, ms) || !Number(ws, width) || !Number(hs, height) ||
        !Number(ms, maxval))
      return fail("bad PPM header");
  } else {
    std::string key, val;
    for (;;) {
      if (!Word(s, at, key)) return fail("PAM header has no ENDHDR");
      if (key == "ENDHDR") break;
      if (!Word(s, at, val)) return fail("PAM header key " + key + " has no value");
      bool ok = true;
      if (key == "WIDTH")
        ok = Number(val, width);
      else if (key == "HEIGHT")
        ok = Number(val, height);
      else if (key == "DEPTH")
        ok = Number(val, depth);
      else if (key == "MAXVAL")
        ok = Number(val, maxval);
      else if (key != "TUPLTYPE")
        return fail("PAM header has unknown key " + key);
      if (!ok) return fail("PAM header key " + key + " has a bad value '" + val + "'");
    }
  }
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return fail("size out of range");
  if (maxval != 255) return fail("only 8-bit pictures (MAXVAL 255) are read");
  if (depth != 3 && depth != 4) return fail("DEPTH must be 3 (RGB) or 4 (RGB_ALPHA)");
  ++at;  // the single whitespace byte that ends the header
  // With both sides at most 8192 and 4 bytes a pixel this is at most 268435456, so the product
  // cannot overflow.
  size_t need = size_t(width) * size_t(height) * size_t(depth);
  // A file that ends right after its last header word leaves the position one past the end, so
  // that is tested before the subtraction.
  if (at > s.size() || s.size() - at < need) return fail("pixel data is cut short");
  out.width = width;
  out.height = height;
  out.rgba.assign(size_t(width) * size_t(height) * 4, 255);
  // With three channels the alpha byte is skipped and stays 255; with four it is overwritten.
  for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i)
    for (int c = 0; c < depth; ++c) out.rgba[i * 4 + size_t(c)] = std::uint8_t(s[at + i * size_t(depth) + size_t(c)]);
  return true;
}

bool LoadPicture(const std::filesystem::path& file, Picture& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return ParsePicture(bytes.str(), file.string(), out, error);
}

}  // namespace sky::desktop
