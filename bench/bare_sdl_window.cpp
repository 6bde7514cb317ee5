// The floor that scripts/window_cost.sh measures the editor's window against: a bare SDL2 window
// of the editor's default size that presents through the window surface only when its picture
// changed (each key changes its shade) and waits for the next event with SDL_WaitEvent, as the
// editor does. It writes the same TARN_TRACE_PRESENTS trace.

#include <SDL.h>

#include <cstdio>

#include "platform/window/present_trace.h"

namespace {

constexpr int kWidth = 960;  // the editor's window at its default scale, 3
constexpr int kHeight = 720;
constexpr Uint8 kShadeStep = 40;

}  // namespace

int main() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_sdl_window: %s\n", SDL_GetError());
    return 2;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kWidth, kHeight, SDL_WINDOW_RESIZABLE);
  if (window == nullptr) {
    std::fprintf(stderr, "bare_sdl_window: %s\n", SDL_GetError());
    SDL_Quit();
    return 2;
  }
  int status = 0;
  {
    tarn::PresentTrace trace;
    Uint8 shade = 0;
    bool changed = true;
    bool running = true;
    while (running) {
      if (changed) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface == nullptr) {
          std::fprintf(stderr, "bare_sdl_window: %s\n", SDL_GetError());
          status = 1;
          break;
        }
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, shade, shade, shade));
        SDL_UpdateWindowSurface(window);
        trace.presented();
        changed = false;
      }
      SDL_Event event;
      bool pending = SDL_WaitEvent(&event) != 0;
      while (pending) {
        if (event.type == SDL_QUIT) {
          running = false;
        } else if (event.type == SDL_KEYDOWN) {
          trace.keyArrived();
          shade = static_cast<Uint8>(shade + kShadeStep);
          changed = true;
        } else if (event.type == SDL_WINDOWEVENT &&
                   (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
          changed = true;
        }
        pending = SDL_PollEvent(&event) != 0;
      }
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}
