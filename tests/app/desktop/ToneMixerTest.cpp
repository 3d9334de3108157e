// The tone mixer: pitch, level, fades, a steady phase across callbacks, panning, and a bus that
// never reaches full scale.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

#include "app/desktop/ToneMixer.h"
#include "tests/support/TempDir.h"

namespace sky::desktop {
namespace {

// Shared by the mixers and by the clips from Clip(), so at speed 1 one clip sample lasts one
// output frame, and 4800 frames are 0.1 s.
constexpr int kRate = 48000;

struct Stereo {
  std::vector<float> left, right;
};

Stereo MixedStereo(ToneMixer& m, int frames) {
  std::vector<float> out(size_t(2 * frames), 9.f);
  m.Mix(out.data(), frames);
  Stereo s;
  for (int i = 0; i < frames; ++i) {
    s.left.push_back(out[size_t(2 * i)]);
    s.right.push_back(out[size_t(2 * i + 1)]);
  }
  return s;
}

// The left channel, where the tests of level and timing look; a centred voice is the same in both.
std::vector<float> Mixed(ToneMixer& m, int frames) {
  Stereo s = MixedStereo(m, frames);
  EXPECT_EQ(s.left, s.right) << "a centred voice sounds the same in both ears";
  return s.left;
}

ToneVoice Tone(std::uint64_t id, float hz, float gain) {
  ToneVoice v;
  v.id = id;
  v.hz = hz;
  v.gain = gain;
  return v;
}

float Peak(const std::vector<float>& s, size_t from = 0) {
  float p = 0;
  for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::abs(s[i]));
  return p;
}

TEST(ToneMixer, SilentWithoutVoices) {
  ToneMixer m(kRate);
  EXPECT_EQ(Peak(Mixed(m, 512)), 0.f);
}

TEST(ToneMixer, PlaysAtThePitchAndLevelGiven) {
  ToneMixer m(kRate);
  m.SetVoices({Tone(1, 440, 0.5f)});
  std::vector<float> s = Mixed(m, kRate);  // one second
  int rising = 0;
  for (size_t i = 1; i < s.size(); ++i) rising += (s[i - 1] < 0 && s[i] >= 0);
  EXPECT_NEAR(rising, 440, 1);
  EXPECT_NEAR(Peak(s, kRate / 10), 0.5f * 0.2f * 0.5f, 1e-3f);  // tone gain, bus headroom
}

TEST(ToneMixer, FadesOutWhenTheSourceStopsAndKeepsItsPhase) {
  ToneMixer m(kRate);
  m.SetVoices({Tone(7, 300, 1)});
  std::vector<float> a = Mixed(m, 1000), b = Mixed(m, 1000);
  // No jump between two callbacks of the same voice.
  EXPECT_LT(std::abs(b.front() - a.back()), 0.02f);
  m.SetVoices({});
  std::vector<float> fade = Mixed(m, 2000);
  EXPECT_GT(Peak(fade), 0.f);  // ramps down instead of cutting
  EXPECT_EQ(Peak(std::vector<float>(fade.begin() + 1000, fade.end())), 0.f);
  EXPECT_EQ(Peak(Mixed(m, 100)), 0.f);
}

// Forty voices at +20 dB: the limiter holds the bus under full scale in both channels, and once
// they stop a quiet voice comes back at its own level.
TEST(ToneMixer, ManyLoudVoicesNeverReachFullScaleAndTheLimiterLetsGo) {
  ToneMixer m(kRate);
  std::vector<ToneVoice> v;
  for (std::uint64_t i = 0; i < 40; ++i) {
    v.push_back(Tone(i, 200.f + float(i), 10));
    v.back().pan = i % 2 ? 1.f : -1.f;
  }
  m.SetVoices(v);
  Stereo loud = MixedStereo(m, 9600);
  EXPECT_LT(std::max(Peak(loud.left), Peak(loud.right)), 0.9f);
  EXPECT_GT(std::min(Peak(loud.left, 4800), Peak(loud.right, 4800)), 0.8f) << "limited, not silenced";
  // Turned down ahead of its peaks, not flattened on them: hardly a sample sits on the ceiling.
  int flat = 0;
  for (float x : loud.left) flat += std::abs(x) >= 0.889f;
  EXPECT_LT(flat, 96) << "of 9600";
  m.SetVoices({Tone(99, 440, 0.5f)});
  MixedStereo(m, kRate);  // the limiter recovers
  EXPECT_NEAR(Peak(Mixed(m, 4800)), 0.5f * 0.2f * 0.5f, 1e-3f);
}

TEST(ToneMixer, PansBetweenTheEarsAtEqualPower) {
  struct Case {
    float pan, left, right;  // of the centred level
  };
  const Case cases[] = {{0, 1, 1}, {-1, 1.41421f, 0}, {1, 0, 1.41421f}, {0.5f, 0.54120f, 1.30656f}};
  for (const Case& c : cases) {
    ToneMixer m(kRate);
    ToneVoice t = Tone(1, 300, 0.5f);
    t.pan = c.pan;
    m.SetVoices({t});
    Stereo s = MixedStereo(m, 4800);
    const float centred = 0.5f * 0.2f * 0.5f;
    EXPECT_NEAR(Peak(s.left, 1000), c.left * centred, 1e-3f) << c.pan;
    EXPECT_NEAR(Peak(s.right, 1000), c.right * centred, 1e-3f) << c.pan;
  }
}

// A sound to the camera's right pans right, behind-left pans left, straight ahead plays in the
// middle, and a sound at the camera itself has no bearing.
TEST(ToneMixer, PanFollowsTheBearingFromTheCamera) {
  const Vec3 cam(10, 5, 0), right(1, 0, 0);
  struct Case {
    Vec3 source;
    float pan;
  };
  const Case cases[] = {
      {{20, 5, 0}, 0.8f}, {{10, 5, 30}, 0}, {{0, 5, -10}, -0.56569f}, {{10, 5, 0}, 0}, {{10, 25, 0}, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(PanFrom(cam, right, c.source), c.pan, 1e-4f) << c.source.x;
}

// A clip of `seconds` at a steady 0.5, at the mixer's own rate.
ToneVoice Clip(std::uint64_t id, double seconds, float speed, bool loop) {
  auto pcm = std::make_shared<Pcm>();
  pcm->rate = kRate;
  // A constant level lets a test read the gain straight from any sample, and a zero can only mean
  // that the clip is not sounding.
  pcm->samples.assign(size_t(seconds * kRate), 0.5f);
  ToneVoice v = Tone(id, 440, 1);
  v.pcm = pcm;
  v.speed = speed;
  v.loop = loop;
  return v;
}

TEST(ClipMixer, PlaysTheFileAtItsLevelAndEndsWithIt) {
  struct Case {
    const char* what;
    float speed;
    bool loop;
    int soundingFrames;  // of 9600 mixed; -1: all of them
  };
  const Case cases[] = {
      {"once", 1, false, 4800},
      {"twice as fast", 2, false, 2400},
      {"half as fast", 0.5f, false, -1},
      {"looping", 1, true, -1},
  };
  for (const Case& c : cases) {
    ToneMixer m(kRate);
    m.SetVoices({Clip(3, 0.1, c.speed, c.loop)});
    std::vector<float> s = Mixed(m, 9600);
    // After the fade-in the level is the clip's times the sample gain.
    EXPECT_NEAR(s[1000], 0.5f * 0.9f * 0.5f, 1e-4f) << c.what;  // sample gain, headroom
    int last = 0;
    for (int i = 0; i < 9600; ++i)
      if (s[size_t(i)] != 0) last = i + 1;
    // 47 frames (1 ms) late: the limiter's look-ahead.
    if (c.soundingFrames < 0)
      EXPECT_EQ(last, 9600) << c.what;
    else
      EXPECT_NEAR(last, c.soundingFrames + 47, 2) << c.what;
  }
}

TEST(ClipMixer, ASoundAlreadyPlayingStartsWhereItsSourceIs) {
  ToneMixer m(kRate);
  ToneVoice v = Clip(4, 0.1, 1, false);
  v.startAt = 0.075;  // three quarters in
  m.SetVoices({v});
  std::vector<float> s = Mixed(m, 4800);
  // 47 frames (1 ms) late, the limiter's look-ahead; then at once at full level, no fade-in.
  EXPECT_EQ(s[46], 0.f);
  EXPECT_NEAR(s[47], 0.5f * 0.9f * 0.5f, 1e-4f);
  EXPECT_NE(s[1190 + 47], 0.f);
  EXPECT_EQ(s[1210 + 47], 0.f);
}

// Builds a WAV file in memory. The header takes the arguments as given while the data is written
// as 16-bit samples regardless, so a test can make a header that disagrees with its data.
std::string Wav(int format, int channels, int rate, int bits, const std::vector<std::int16_t>& data) {
  // Appends the low `n` bytes of `v`, least significant first, as RIFF stores its numbers.
  auto le = [](std::string& o, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) o.push_back(char((v >> (8 * i)) & 0xff));
  };
  std::string fmt, out = "RIFF";
  le(fmt, std::uint32_t(format), 2);
  le(fmt, std::uint32_t(channels), 2);
  le(fmt, std::uint32_t(rate), 4);
  le(fmt, std::uint32_t(rate * channels * bits / 8), 4);
  le(fmt, std::uint32_t(channels * bits / 8), 2);
  le(fmt, std::uint32_t(bits), 2);
  std::string body = "WAVEfmt ";
  le(body, 16, 4);
  body += fmt + "data";
  le(body, std::uint32_t(data.size() * 2), 4);
  for (std::int16_t d : data) le(body, std::uint16_t(d), 2);
  // The RIFF size counts from "WAVE" onwards, without the eight bytes of the tag and the size
  // itself.
  le(out, std::uint32_t(body.size()), 4);
  return out + body;
}

TEST(WavFile, ReadsMonoAndFoldsStereoToMono) {
  Pcm p;
  std::string error;
  ASSERT_TRUE(ParseWav(Wav(1, 1, 22050, 16, {16384, -32768, 0}), "a.wav", p, error)) << error;
  EXPECT_EQ(p.rate, 22050);
  // Samples are scaled by 1/32768: 16384 gives 0.5 and -32768 gives exactly -1.
  EXPECT_EQ(p.samples, (std::vector<float>{0.5f, -1.f, 0.f}));
  ASSERT_TRUE(ParseWav(Wav(1, 2, 44100, 16, {16384, 0, -16384, -16384}), "b.wav", p, error)) << error;
  // Each stereo frame becomes the mean of its two channels: (0.5 + 0) / 2 = 0.25. `p` is reused,
  // so parsing must replace the earlier samples, not append to them.
  EXPECT_EQ(p.samples, (std::vector<float>{0.25f, -0.5f}));
}

TEST(WavFile, BrokenFilesAreRefusedNamingTheFileAndTheFault) {
  // 48 bytes: 12 of RIFF header, 24 of fmt chunk, 8 of data header and 4 of samples. Keeping 36
  // stops just before the data chunk; dropping 3 leaves one byte where the header promises four.
  std::string good = Wav(1, 1, 48000, 16, {1, 2});
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"text", "hello there, not a sound", "not a RIFF/WAVE file"},
      {"float samples", Wav(3, 1, 48000, 32, {1, 2}), "not PCM (format 3)"},
      {"8-bit", Wav(1, 1, 48000, 8, {1}), "only 16-bit samples"},
      {"six channels", Wav(1, 6, 48000, 16, {1, 2, 3, 4, 5, 6}), "6 channels"},
      {"silly rate", Wav(1, 1, 5, 16, {1}), "sample rate 5"},
      {"cut short", good.substr(0, good.size() - 3), "runs past the end"},
      {"no data", good.substr(0, 36), "no data chunk"},
  };
  for (const Case& c : cases) {
    Pcm p;
    std::string error;
    EXPECT_FALSE(ParseWav(c.bytes, "sounds/x.wav", p, error)) << c.what;
    // Searching backwards from position 0 can only match at the start, so the message must begin
    // with the file's name.
    EXPECT_EQ(error.rfind("sounds/x.wav: ", 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

TEST(WavFile, TheBankLoadsEachFileOnceAndFallsBackToTheTone) {
  skytest::TempDir dir;
  const std::filesystem::path root = dir.Path();
  std::filesystem::create_directories(root / "sounds");
  std::ofstream(root / "sounds/ok.wav", std::ios::binary) << Wav(1, 1, 48000, 16, {100, 200, 300});
  std::ofstream(root / "sounds/bad.wav", std::ios::binary) << "RIFF junk";
  ClipBank bank(root);
  auto ok = bank.Get("sounds/ok.wav");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->samples.size(), 3u);
  EXPECT_EQ(bank.Get("sounds/ok.wav"), ok);  // the same samples, not read again
  // A file that does not parse, one that does not exist and an empty name each give a null
  // pointer, not an exception.
  EXPECT_EQ(bank.Get("sounds/bad.wav"), nullptr);
  EXPECT_EQ(bank.Get("sounds/missing.wav"), nullptr);
  EXPECT_EQ(bank.Get(""), nullptr);
}

}  // namespace
}  // namespace sky::desktop
