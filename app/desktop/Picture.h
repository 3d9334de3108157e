// Pictures on disk: the generated billboard and icon images (binary PPM "P6" or PAM "P7" with
// RGB or RGB_ALPHA, 8 bits; uncompressed 24/32-bit BMP), and PNG output for screenshots. No GL
// or SDL here.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sky::desktop {

// RGBA, 8 bits a channel, rows top to bottom.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// Reads a PPM, PAM or BMP file. False with `error` naming the file and what is wrong.
bool LoadPicture(const std::filesystem::path& file, Picture& out, std::string& error);
bool ParsePicture(const std::string& bytes, const std::string& name, Picture& out, std::string& error);

// A PNG of the picture (RGBA, unfiltered rows deflated by zlib at level 6).
std::string EncodePng(const Picture& picture);
// Written to a temporary file beside `file`, then renamed, so a reader never sees half a PNG.
bool SavePng(const std::filesystem::path& file, const Picture& picture, std::string& error);

std::uint32_t Crc32(const std::uint8_t* data, size_t size, std::uint32_t crc = 0);

}  // namespace sky::desktop
