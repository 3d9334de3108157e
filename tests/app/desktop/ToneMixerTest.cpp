// The tone mixer: pitch, level, fades and a steady phase across callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <vector>

#include "app/desktop/ToneMixer.h"
#include "tests/support/TempDir.h"

namespace sky::desktop {
namespace {

// Shared by the mixers and by the clips from Clip(), so at speed 1 one clip sample lasts one
// output frame, and 4800 frames are 0.1 s.
constexpr int kRate = 48000;

// The buffer starts at 9, far outside the audio range, so frames that Mix left unwritten would
// show up in Peak. Successive calls on one mixer stand for successive audio callbacks.
std::vector<float> Mixed(ToneMixer& m, int frames) {
  std::vector<float> out(size_t(frames), 9.f);
  m.Mix(out.data(), frames);
  return out;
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
  // Counts upward zero crossings, one per cycle, so one second of 440 Hz gives about 440; the
  // tolerance of 1 covers a cycle cut by the ends of the buffer.
  for (size_t i = 1; i < s.size(); ++i) rising += (s[i - 1] < 0 && s[i] >= 0);
  EXPECT_NEAR(rising, 440, 1);
  // Skips the first 4800 frames so that the fade-in has no part in the measured level.
  EXPECT_NEAR(Peak(s, kRate / 10), 0.5f * ToneMixer::kMasterGain, 1e-3f);
}

TEST(ToneMixer, FadesOutWhenTheSourceStopsAndKeepsItsPhase) {
  ToneMixer m(kRate);
  m.SetVoices({Tone(7, 300, 1)});
  // The declarators run left to right, so `b` continues `a`. 1000 frames hold 1000 * 300 / 48000 =
  // 6.25 cycles, so the boundary falls inside a cycle, where a restarted phase would show as a
  // jump.
  std::vector<float> a = Mixed(m, 1000), b = Mixed(m, 1000);
  // No jump between two callbacks of the same voice.
  EXPECT_LT(std::abs(b.front() - a.back()), 0.02f);
  // Leaving a voice out of the list is what stops it. The fade must then be over within 1000
  // frames, about 21 ms.
  m.SetVoices({});
  std::vector<float> fade = Mixed(m, 2000);
  EXPECT_GT(Peak(fade), 0.f);                          // ramps down instead of cutting
  EXPECT_EQ(Peak(std::vector<float>(fade.begin() + 1000, fade.end())), 0.f);
  EXPECT_EQ(Peak(Mixed(m, 100)), 0.f);
}

TEST(ToneMixer, ManyLoudVoicesStayInRange) {
  ToneMixer m(kRate);
  std::vector<ToneVoice> v;
  for (std::uint64_t i = 0; i < 40; ++i) v.push_back(Tone(i, 200.f + float(i), 1));
  m.SetVoices(v);
  EXPECT_LE(Peak(Mixed(m, 4800)), 1.f);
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
  // The clip is 0.1 s, or 4800 frames. Speed 2 uses it up in 2400; speed 0.5 stretches it to 9600,
  // which fills the whole mix and so counts as -1, like the loop.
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
    EXPECT_NEAR(s[1000], 0.5f * ToneMixer::kSampleGain, 1e-4f) << c.what;
    // Ends as one past the last nonzero frame, which is the sounding length because the clip
    // starts at frame 0.
    int last = 0;
    for (int i = 0; i < 9600; ++i)
      if (s[size_t(i)] != 0) last = i + 1;
    if (c.soundingFrames < 0) EXPECT_EQ(last, 9600) << c.what;
    else EXPECT_NEAR(last, c.soundingFrames, 2) << c.what;
  }
}

TEST(ClipMixer, ASoundAlreadyPlayingStartsWhereItsSourceIs) {
  ToneMixer m(kRate);
  ToneVoice v = Clip(4, 0.1, 1, false);
  v.startAt = 0.075;  // three quarters in
  m.SetVoices({v});
  std::vector<float> s = Mixed(m, 4800);
  EXPECT_NEAR(s[0], 0.5f * ToneMixer::kSampleGain, 1e-4f);  // no fade-in from silence
  // 0.075 s is frame 3600 of 4800, leaving 1200 to play; the two checks sit ten frames either side
  // of that end.
  EXPECT_NE(s[1190], 0.f);
  EXPECT_EQ(s[1210], 0.f);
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
