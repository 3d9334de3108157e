// PNG output for screenshots: unfiltered RGBA rows deflated by zlib (the desktop only; the
// browser build reads pictures but writes none).
#include <zlib.h>

#include <fstream>

#include "app/desktop/Picture.h"

namespace sky::desktop {

namespace {

void Put32(std::string& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(char((v >> s) & 0xff));
}

void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, std::uint32_t(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  Put32(out, Crc32(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
}

}  // namespace

std::string EncodePng(const Picture& p) {
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  Put32(ihdr, std::uint32_t(p.width));
  Put32(ihdr, std::uint32_t(p.height));
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter choice, no interlace
  Chunk(out, "IHDR", ihdr);

  std::string raw;
  const size_t row = size_t(p.width) * 4;
  raw.reserve((row + 1) * size_t(p.height));
  for (int y = 0; y < p.height; ++y) {
    raw.push_back('\0');  // filter: none
    raw.append(reinterpret_cast<const char*>(p.rgba.data()) + size_t(y) * row, row);
  }
  // Rows stay unfiltered: zlib alone takes a screenshot from megabytes to a few hundred
  // kilobytes, and any reader can sample the rows straight after inflating.
  uLongf size = compressBound(uLong(raw.size()));
  std::string z(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                uLong(raw.size()), 6) != Z_OK)
    return {};
  z.resize(size);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", "");
  return out;
}

bool SavePng(const std::filesystem::path& file, const Picture& picture, std::string& error) {
  std::filesystem::path tmp = file;
  tmp += ".part";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    std::string png = EncodePng(picture);
    f.write(png.data(), std::streamsize(png.size()));
    f.flush();
    if (!f) {
      error = tmp.string() + ": cannot be written";
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    error = file.string() + ": " + ec.message();
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace sky::desktop
