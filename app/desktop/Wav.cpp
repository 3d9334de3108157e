/*
 * Turns RIFF/WAVE bytes into mono floats and caches them by file name. ClipBank::Get reads a whole
 * file, passes it to ParseWav and keeps the samples, or null after a failure, so a repeated
 * request is only a map lookup. ParseWav writes to `out` only once it reaches a usable data chunk.
 */
#include "app/desktop/Wav.h"

#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>

namespace sky::desktop {

namespace {

// Little-endian on any host. The uint8_t casts stop bytes of 0x80 and above from sign-extending,
// and the caller must know that four bytes are there.
std::uint32_t U32(const std::string& s, size_t at) {
  return std::uint32_t(std::uint8_t(s[at])) | std::uint32_t(std::uint8_t(s[at + 1])) << 8 |
         std::uint32_t(std::uint8_t(s[at + 2])) << 16 | std::uint32_t(std::uint8_t(s[at + 3])) << 24;
}
std::uint16_t U16(const std::string& s, size_t at) {
  return std::uint16_t(std::uint8_t(s[at]) | std::uint8_t(s[at + 1]) << 8);
}

}  // namespace

bool ParseWav(const std::string& s, const std::string& name, Pcm& out, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = name + ": " + why;
    return false;
  };
  if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0)
    return fail("not a RIFF/WAVE file");
  int channels = 0, rate = 0, bits = 0;
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= s.size();) {
    std::string id = s.substr(at, 4);
    std::uint32_t size = U32(s, at + 4);
    size_t body = at + 8;
    // The loop condition keeps body within the file, so this subtraction cannot wrap.
    if (size > s.size() - body) return fail("chunk '" + id + "' runs past the end of the file");
    if (id == "fmt ") {
      // The fields read below end at body + 16.
      if (size < 16) return fail("format chunk too short");
      if (U16(s, body) != 1) return fail("not PCM (format " + std::to_string(U16(s, body)) + ")");
      channels = U16(s, body + 2);
      rate = int(U32(s, body + 4));
      bits = U16(s, body + 14);
      if (bits != 16) return fail("only 16-bit samples are played, not " + std::to_string(bits));
      if (channels < 1 || channels > 2) return fail(std::to_string(channels) + " channels (1 or 2 are played)");
      if (rate < 1000 || rate > 192000) return fail("sample rate " + std::to_string(rate) + " out of range");
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return fail("data before the format chunk");
      // A partial last frame is dropped: 10 bytes of stereo make 2 frames.
      size_t frames = size / (2u * unsigned(channels));
      out.rate = rate;
      out.samples.resize(frames);
      for (size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
          sum += float(std::int16_t(U16(s, body + (f * size_t(channels) + size_t(c)) * 2))) / 32768.f;
        // Stereo is averaged, not summed, to stay within -1..1: 0.5 and 0.25 give 0.375.
        out.samples[f] = sum / float(channels);
      }
      return true;
    }
    // A 5-byte chunk moves on by 6; without the pad byte the next id would be read one byte early.
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return fail(haveFormat ? "no data chunk" : "no format chunk");
}

std::shared_ptr<const Pcm> ClipBank::Get(const std::string& file) {
  if (file.empty()) return nullptr;
  // The null entry goes in before loading, so a file that fails is neither read nor reported
  // again.
  auto [it, added] = loaded_.try_emplace(file);
  if (!added) return it->second;
  std::filesystem::path path = root_ / file;
  std::ifstream in(path, std::ios::binary);
  std::string error;
  if (!in) {
    std::cerr << "skyline-stunts: sound " << path.string() << " cannot be read; playing its tone\n";
    return nullptr;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  auto pcm = std::make_shared<Pcm>();
  if (!ParseWav(bytes.str(), path.string(), *pcm, error)) {
    std::cerr << "skyline-stunts: " << error << "; playing its tone\n";
    return nullptr;
  }
  it->second = pcm;
  return pcm;
}

}  // namespace sky::desktop
