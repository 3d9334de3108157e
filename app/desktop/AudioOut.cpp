/*
 * Opens a stereo float device and links two threads through the mixer: the main thread hands in
 * voices with Submit, and SDL's audio thread pulls samples through Callback.
 */
#include "app/desktop/AudioOut.h"

namespace sky::desktop {

bool AudioOut::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("audio: ") + SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioOut::Callback;
  want.userdata = this;
  // The mixer must exist before the callback can run.
  mixer_ = std::make_unique<ToneMixer>(want.freq);
  // The final 0 allows no format changes, so SDL converts for the hardware and Callback can count
  // on stereo floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    error = std::string("audio: ") + SDL_GetError();
    mixer_.reset();
    return false;
  }
  // SDL opens devices paused; this starts the callbacks.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

AudioOut::~AudioOut() {
  // Must come before mixer_ is destroyed, since the callback uses it until the device closes.
  if (device_) SDL_CloseAudioDevice(device_);
}

void AudioOut::Submit(std::vector<ToneVoice> voices) {
  if (mixer_) mixer_->SetVoices(std::move(voices));
}

void AudioOut::Callback(void* self, Uint8* stream, int bytes) {
  auto* out = static_cast<AudioOut*>(self);
  out->mixer_->Mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

}  // namespace sky::desktop
