#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace tarn {

// The line entry's beep: a short square-wave tone through SDL audio. SDL's audio is started for
// each tone and shut down again once the tone has played, so that no audio thread runs while
// the program idles. Without an audio device the beep is silent; it never fails and never waits
// for the tone.
class SdlBeep {
 public:
  SdlBeep();
  SdlBeep(const SdlBeep&) = delete;
  SdlBeep& operator=(const SdlBeep&) = delete;
  ~SdlBeep();

  // Starts the tone, unless one is still sounding.
  void play();

  // Shuts the audio down once the tone has played; called while the program polls for keys.
  void stopWhenPlayed();

  // True from play() until stopWhenPlayed() has shut the audio down.
  bool sounding() const { return device_ != 0; }

 private:
  void stop();

  std::vector<std::int16_t> sound_;
  SDL_AudioDeviceID device_ = 0;  // open while a tone sounds
  bool audioUnavailable_ = false;
};

}  // namespace tarn
