// Sound files for the window's audio: 16-bit PCM WAV (mono or stereo, any rate), read into
// mono floats, and a bank that loads each clip's file once.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sky::desktop {

struct Pcm {
  int rate = 48000;            // samples per second
  std::vector<float> samples;  // mono, -1..1
  double Seconds() const { return rate > 0 ? double(samples.size()) / rate : 0; }
};

// False with `error` naming `name` and what is wrong (not RIFF/WAVE, not 16-bit PCM, no data).
bool ParseWav(const std::string& bytes, const std::string& name, Pcm& out, std::string& error);

class ClipBank {
 public:
  explicit ClipBank(std::filesystem::path contentRoot) : root_(std::move(contentRoot)) {}
  // The clip's samples, or null when its file is missing or broken (reported once on stderr;
  // the clip then plays as its tone).
  std::shared_ptr<const Pcm> Get(const std::string& file);

 private:
  std::filesystem::path root_;
  std::map<std::string, std::shared_ptr<const Pcm>> loaded_;
};

}  // namespace sky::desktop
