#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>

#include "platform/sdl/sdl_beep.h"
#include "platform/sdl/sdl_keys.h"
#include "screen/render.h"

namespace tarn {
namespace {

// A VGA monitor shows both 320 x 200 and 640 x 400 on the same 4:3 screen.
constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;
constexpr int kWindowUnitWidth = 320;
constexpr int kWindowUnitHeight = kWindowUnitWidth * kAspectHeight / kAspectWidth;
constexpr int kIdleWaitMs = 16;  // about a frame

// Without a display SDL falls back to its drivers that draw into memory, where nobody would see
// the window; they serve only when asked for by name, as the tests do.
bool showsOnADisplay(const char* videoDriver) {
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const bool drawsIntoMemory =
      SDL_strcmp(videoDriver, "offscreen") == 0 || SDL_strcmp(videoDriver, "dummy") == 0;
  return !drawsIntoMemory || (requested != nullptr && SDL_strcasecmp(requested, videoDriver) == 0);
}

// Shuts SDL down; the backend's first member, so that it goes after all the others.
struct SdlShutdown {
  ~SdlShutdown() { SDL_Quit(); }
};

class SdlBackend : public Backend {
 public:
  explicit SdlBackend(SDL_Window* window) : window_(window) {}
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;
  ~SdlBackend() override { SDL_DestroyWindow(window_); }

  void present(const Frame& frame) override {
    renderRgb(frame, picture_);
    showPicture();
  }

  void collectKeys(std::deque<KeyPress>& buffer, bool mayWait) override {
    SDL_Event event;
    bool pending = mayWait && !closed_ ? SDL_WaitEventTimeout(&event, kIdleWaitMs) != 0
                                       : SDL_PollEvent(&event) != 0;
    while (pending) {
      handle(event, buffer);
      pending = SDL_PollEvent(&event) != 0;
    }
    beep_.stopWhenPlayed();
  }

  void beep() override { beep_.play(); }

  bool closed() const override { return closed_; }

  bool hasKeyboard() const override { return true; }

 private:
  void handle(const SDL_Event& event, std::deque<KeyPress>& buffer) {
    switch (event.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
          closed_ = true;
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          showPicture();
        }
        break;
      default:
        keys_.translate(event, buffer);
        break;
    }
  }

  // Stretches the last frame presented over the window's 4:3 picture area, nearest neighbour.
  // The window surface is fetched each time, because a resize replaces it.
  void showPicture() {
    SDL_Surface* window = SDL_GetWindowSurface(window_);
    if (window == nullptr) {
      return;
    }
    SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
    if (!picture_.pixels.empty()) {
      SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
          picture_.pixels.data(), picture_.width, picture_.height, 32,
          picture_.width * static_cast<int>(sizeof(std::uint32_t)), SDL_PIXELFORMAT_RGB888);
      if (picture == nullptr) {
        return;
      }
      const PictureRect area = fitPicture(window->w, window->h);
      SDL_Rect target{area.x, area.y, area.width, area.height};
      SDL_BlitScaled(picture, nullptr, window, &target);
      SDL_FreeSurface(picture);
    }
    SDL_UpdateWindowSurface(window_);
  }

  SdlShutdown shutdown_;
  SDL_Window* window_;
  SdlBeep beep_;
  KeyEventTranslator keys_;
  RgbImage picture_;  // the last frame presented, at its native size
  bool closed_ = false;
};

}  // namespace

std::unique_ptr<Backend> openSdlWindow(const SdlOptions& options, std::string& error) {
  // The window surface is SDL's software path: no renderer, no OpenGL context.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // An editor that waits for keys has no reason to keep the screen saver away.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  if (!showsOnADisplay(SDL_GetCurrentVideoDriver())) {
    error = "No available video device";
    SDL_Quit();
    return nullptr;
  }
  const Uint32 flags =
      SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_Window* window =
      SDL_CreateWindow("tarn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       kWindowUnitWidth * options.scale, kWindowUnitHeight * options.scale, flags);
  if (window == nullptr) {
    error = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  SDL_StartTextInput();
  return std::make_unique<SdlBackend>(window);
}

PictureRect fitPicture(int windowWidth, int windowHeight) {
  const int width = std::min(windowWidth, windowHeight * kAspectWidth / kAspectHeight);
  const int height = width * kAspectHeight / kAspectWidth;
  return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

}  // namespace tarn
