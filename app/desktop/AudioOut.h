// SDL audio output: a stereo float device whose callback mixes the ToneMixer's latest snapshot.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "app/desktop/ToneMixer.h"

namespace sky::desktop {

class AudioOut {
 public:
  // False (with `error`) when no audio device opens; the game then runs silent.
  bool Open(std::string& error);
  ~AudioOut();
  // Main thread, once per frame.
  void Submit(std::vector<ToneVoice> voices);

 private:
  static void Callback(void* self, Uint8* stream, int bytes);
  SDL_AudioDeviceID device_ = 0;
  std::unique_ptr<ToneMixer> mixer_;
};

}  // namespace sky::desktop
