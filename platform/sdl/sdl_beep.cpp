#include "platform/sdl/sdl_beep.h"

namespace tarn {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kToneHz = 800;
constexpr int kToneMs = 150;
// Queued after the tone: the audio is shut down when its queue is empty, and what the device
// still holds in its own buffers by then is only this silence.
constexpr int kTrailingSilenceMs = 150;
constexpr std::int16_t kAmplitude = 4000;  // an eighth of full scale; a square wave is loud
constexpr Uint16 kDeviceBufferSamples = 512;

std::vector<std::int16_t> toneWithSilence() {
  const int toneSamples = kSampleRate * kToneMs / 1000;
  std::vector<std::int16_t> samples(toneSamples + kSampleRate * kTrailingSilenceMs / 1000, 0);
  for (int i = 0; i < toneSamples; ++i) {
    const bool firstHalfOfPeriod = (i * 2 * kToneHz / kSampleRate) % 2 == 0;
    samples[i] = firstHalfOfPeriod ? kAmplitude : -kAmplitude;
  }
  return samples;
}

}  // namespace

SdlBeep::SdlBeep() : sound_(toneWithSilence()) {}

SdlBeep::~SdlBeep() {
  if (device_ != 0) {
    stop();
  }
}

void SdlBeep::play() {
  if (audioUnavailable_ || device_ != 0) {
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    audioUnavailable_ = true;
    return;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kDeviceBufferSamples;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device_ == 0) {
    audioUnavailable_ = true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  if (SDL_QueueAudio(device_, sound_.data(),
                     static_cast<Uint32>(sound_.size() * sizeof(sound_[0]))) != 0) {
    stop();
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

void SdlBeep::stopWhenPlayed() {
  if (device_ != 0 && SDL_GetQueuedAudioSize(device_) == 0) {
    stop();
  }
}

void SdlBeep::stop() {
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace tarn
