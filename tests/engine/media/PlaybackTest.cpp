// Play-heads of sounds, videos and effects: which clock they follow and what holds them.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/media/AudioListener.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/VideoPlayer.h"

namespace sky {
namespace {

// Advances an engine in fixed frames and checks when sounds, videos and particle effects stop.
// Frames drives the clock and Source returns a sound already told to play; the tests then change
// time scale, pauses or visibility between frames. Sounds and videos run on unscaled time,
// particles on scaled time. Many checks come in pairs, one frame before the end and then at it, so
// stopping early fails as well as stopping late.
constexpr int64_t kFrameNs = 16'666'667;  // the headless runner's 1/60 s

class PlaybackTest : public ::testing::Test {
 protected:
  // The listener's pause and volume are static and would outlive a test, so they are reset on both
  // sides of it.
  void SetUp() override { ResetAudioListener(); }
  void TearDown() override { ResetAudioListener(); }
  void Frames(int n) {
    for (int k = 0; k < n; ++k) engine.Tick(kFrameNs);
  }
  // A source on a fresh object, playing a one-second clip.
  AudioSource* Source(double length = 1, bool loop = false) {
    // Sources share this one clip, so a later call with another length also changes the clip that
    // earlier ones refer to.
    clip.length = length;
    GameObject* go = engine.CreateObject("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = Ref<AudioClip>(&clip);
    s->loop = loop;
    s->Play();
    return s;
  }
  Engine engine;
  AudioClip clip;
};

TEST_F(PlaybackTest, SoundEndsAfterItsLengthOfUnscaledTime) {
  for (float scale : {1.f, 0.f, 2.f}) {
    SCOPED_TRACE(scale);
    engine.timeScale = scale;
    AudioSource* s = Source();
    // 59 frames make 983,333,353 ns and 60 make 1,000,000,020, just past one second because the
    // frame length is rounded up.
    Frames(59);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying()) << "60 frames of 1/60 s end a one-second clip whatever the time scale";
    EXPECT_EQ(s->time(), 0);
  }
}

TEST_F(PlaybackTest, ListenerPauseHoldsPlayback) {
  AudioSource* s = Source();
  Frames(30);
  AudioListener::pause = true;
  Frames(600);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.5, 1e-6) << "held where it was";
  AudioListener::pause = false;
  Frames(29);
  EXPECT_TRUE(s->isPlaying());
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(PlaybackTest, PauseAndUnPauseHoldTheSourceAlone) {
  AudioSource* s = Source();
  AudioSource* other = Source();
  Frames(30);
  s->Pause();
  // A paused source reports that it is not playing, whereas under a listener pause it still
  // reports true.
  EXPECT_FALSE(s->isPlaying());
  Frames(60);
  EXPECT_FALSE(other->isPlaying());
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  Frames(29);
  EXPECT_TRUE(s->isPlaying());
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(PlaybackTest, LoopingPlaysOnAndStopEnds) {
  AudioSource* s = Source(0.5, true);
  // 200 frames are about 3.33 s, more than six rounds of the half-second clip.
  Frames(200);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_LT(s->time(), 0.5);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(PlaybackTest, NoClipNoSound) {
  auto* s = engine.CreateObject("Mute")->AddComponent<AudioSource>();
  s->Play();
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(PlaybackTest, PlayOnAwakeStartsWhenShownAndHidingStops) {
  clip.length = 1;
  GameObject* go = engine.CreateObject("Jingle");
  go->SetActive(false);
  auto* s = go->AddComponent<AudioSource>();
  // Set while the object is hidden, so the clip is in place when showing the object starts
  // playback.
  s->clip = Ref<AudioClip>(&clip);
  EXPECT_FALSE(s->isPlaying());
  go->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  go->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(PlaybackTest, SettersClampVolumeAndPitch) {
  AudioSource* s = Source();
  s->SetVolume(3);
  EXPECT_EQ(s->volume(), 1);
  s->SetVolume(-1);
  EXPECT_EQ(s->volume(), 0);
  // A plain static with nothing to clamp it on writing, so Gain limits the value when it is read.
  AudioListener::volume = 4;
  EXPECT_EQ(AudioListener::Gain(), 1);
  ResetAudioListener();
  EXPECT_EQ(AudioListener::volume, 1);
}

TEST_F(PlaybackTest, VideoRunsOnUnscaledTimeToItsEnd) {
  engine.timeScale = 0;
  GameObject* go = engine.CreateObject("Splash");
  auto* v = go->AddComponent<VideoPlayer>();
  v->length = 2;
  ASSERT_TRUE(v->isPlaying()) << "plays on awake";
  Frames(119);
  EXPECT_TRUE(v->isPlaying());
  Frames(1);
  EXPECT_FALSE(v->isPlaying());
  // The play-head stays exactly at the length, not at the 2.00000004 s that have passed; a
  // finished sound goes back to 0 instead.
  EXPECT_DOUBLE_EQ(v->time(), 2);

  v->isLooping = true;
  v->Play();
  // 2.5 s from a fresh start: one full round of 2 s and half a second of the next.
  Frames(150);
  EXPECT_TRUE(v->isPlaying());
  EXPECT_NEAR(v->time(), 0.5, 1e-6);
}

TEST_F(PlaybackTest, ParticlesFollowScaledTime) {
  GameObject* go = engine.CreateObject("Smoke");
  auto* p = go->AddComponent<ParticleSystem>();
  p->loop = false;
  p->duration = 1;
  p->Play();
  engine.timeScale = 0;
  Frames(120);
  EXPECT_TRUE(p->isPlaying()) << "a halted game holds its effects";
  // Each frame now counts for 1/30 s, so 30 frames fill the one-second duration; the 120 frames at
  // scale 0 added nothing.
  engine.timeScale = 2;
  Frames(29);
  EXPECT_TRUE(p->isPlaying());
  Frames(1);
  EXPECT_FALSE(p->isPlaying());

  p->loop = true;
  p->Play();
  Frames(300);
  EXPECT_TRUE(p->isPlaying());
}

}  // namespace
}  // namespace sky
