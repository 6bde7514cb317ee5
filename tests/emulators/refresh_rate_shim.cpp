// LD_PRELOAD shim for the Nestopia check: Xvfb has no refresh rate, SDL then reports 0 Hz, and
// Nestopia 1.52 divides its frame rate by it at start-up (SIGFPE). This reports 60 Hz instead
// whenever SDL_GetCurrentDisplayMode succeeds with 0.

#include <SDL.h>
#include <dlfcn.h>

extern "C" int SDL_GetCurrentDisplayMode(int displayIndex, SDL_DisplayMode* mode) {
  using Real = int (*)(int, SDL_DisplayMode*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_GetCurrentDisplayMode"));
  if (real == nullptr) {
    return -1;
  }
  const int result = real(displayIndex, mode);
  if (result == 0 && mode != nullptr && mode->refresh_rate == 0) {
    mode->refresh_rate = 60;
  }
  return result;
}
