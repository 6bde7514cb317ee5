#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/sdl_beep.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/window/present_trace.h"
#include "platform/window/window_icon.h"
#include "screen/render.h"

namespace tarn {
namespace {

// While a beep sounds the wait wakes this often to shut the audio down once it has played;
// otherwise it waits for the next event, as nothing on the screen changes without one.
constexpr int kBeepWaitMs = 50;

// renderRgb's 0x00RRGGBB pixels.
constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_RGB888;
constexpr int kPixelBytes = sizeof(std::uint32_t);

// The size of the icon the window hands to the window manager, which scales it for its uses.
constexpr int kWindowIconSize = 64;

// Stretches picture rows `rows` over `area` of `target` (0x00RRGGBB, `pitch` pixels a row),
// nearest neighbour: pixel (x, y) of the area shows picture pixel (x * width / area.width,
// y * height / area.height), the same whichever rows are drawn. Returns the target rows written.
RowRange stretchRows(const RgbImage& picture, RowRange rows, const PictureRect& area,
                     std::uint32_t* target, int pitch) {
  if (rows.empty() || area.width <= 0 || area.height <= 0) {
    return {};
  }
  const int top = (rows.first * area.height + picture.height - 1) / picture.height;
  const int bottom = ((rows.last + 1) * area.height - 1) / picture.height;
  const std::size_t rowBytes = static_cast<std::size_t>(area.width) * kPixelBytes;
  for (int y = top; y <= bottom; ++y) {
    std::uint32_t* out = target + static_cast<std::ptrdiff_t>(area.y + y) * pitch + area.x;
    const int sourceRow = y * picture.height / area.height;
    if (y > top && (y - 1) * picture.height / area.height == sourceRow) {
      std::memcpy(out, out - pitch, rowBytes);  // the row above shows the same picture row
      continue;
    }
    const std::uint32_t* in = &picture.pixels[static_cast<std::size_t>(sourceRow) * picture.width];
    // x * picture.width / area.width, stepped without a division for every pixel
    int sourceColumn = 0;
    int remainder = 0;
    for (int x = 0; x < area.width; ++x) {
      out[x] = in[sourceColumn];
      remainder += picture.width;
      while (remainder >= area.width) {
        remainder -= area.width;
        ++sourceColumn;
      }
    }
  }
  return {area.y + top, area.y + bottom};
}

// Without a display SDL falls back to its drivers that draw into memory, where nobody would see
// the window; they serve only when asked for by name, as the tests do.
bool showsOnADisplay(const char* videoDriver) {
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const bool drawsIntoMemory =
      SDL_strcmp(videoDriver, "offscreen") == 0 || SDL_strcmp(videoDriver, "dummy") == 0;
  return !drawsIntoMemory || (requested != nullptr && SDL_strcasecmp(requested, videoDriver) == 0);
}

// The scale of the window on the display's usable area (see windowScale).
int fittingScale(int wanted) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    return std::max(wanted, kSmallestScale);
  }
  return windowScale(wanted, usable.w, usable.h);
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
    const RowRange changed = presentRows(frame, picture_, next_);
    showPicture(changed);
  }

  void collectKeys(std::deque<KeyPress>& buffer, bool mayWait) override {
    SDL_Event event;
    bool pending = false;
    if (!mayWait || closed_) {
      pending = SDL_PollEvent(&event) != 0;
    } else if (beep_.sounding()) {
      pending = SDL_WaitEventTimeout(&event, kBeepWaitMs) != 0;
    } else {
      pending = SDL_WaitEvent(&event) != 0;
    }
    while (pending) {
      const std::size_t keysBefore = buffer.size();
      handle(event, buffer);
      if (buffer.size() > keysBefore) {
        trace_.keyArrived();
      }
      pending = SDL_PollEvent(&event) != 0;
    }
    beep_.stopWhenPlayed();
  }

  void beep() override { beep_.play(); }

  bool closed() const override { return closed_; }

  void keepOpen() override { closed_ = false; }

  void setTitle(std::string_view title) override {
    SDL_SetWindowTitle(window_, std::string(title).c_str());
  }

  bool hasKeyboard() const override { return true; }

  std::optional<std::string> takeOpenedFile() override { return std::exchange(dropped_, {}); }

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
          drawnWidth_ = 0;  // draw the whole window again
          showPicture(allRows(picture_));
        }
        break;
      case SDL_DROPBEGIN:
        firstOfDrop_ = true;
        break;
      case SDL_DROPFILE:
        // Of several files dropped at once the first is opened; a later drop replaces it.
        if (firstOfDrop_ && event.drop.file != nullptr) {
          dropped_ = event.drop.file;
          firstOfDrop_ = false;
        }
        SDL_free(event.drop.file);
        break;
      case SDL_DROPCOMPLETE:
        firstOfDrop_ = true;
        break;
      default:
        keys_.translate(event, buffer);
        break;
    }
  }

  // Shows rows `rows` of the picture in the window's 4:3 picture area and sends only the window
  // rows that show them to the display: a key that moves a marker costs a strip, not the window.
  // A window of a new size, whose surface SDL has replaced, is drawn whole, black bars included.
  void showPicture(RowRange rows) {
    SDL_Surface* window = SDL_GetWindowSurface(window_);
    if (window == nullptr) {
      return;
    }
    const bool whole = window->w != drawnWidth_ || window->h != drawnHeight_;
    if (whole) {
      SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
      stretched_.clear();  // so that its bars are black too once it is resized
      rows = allRows(picture_);
      drawnWidth_ = window->w;
      drawnHeight_ = window->h;
    }
    const RowRange windowRows = drawRows(*window, rows);
    if (whole) {
      SDL_UpdateWindowSurface(window_);
    } else if (!windowRows.empty()) {
      const SDL_Rect strip{0, windowRows.first, window->w, windowRows.last - windowRows.first + 1};
      SDL_UpdateWindowSurfaceRects(window_, &strip, 1);
    }
    if (!windowRows.empty()) {
      trace_.presented();
    }
  }

  // Stretches the rows straight into the window surface when it holds the picture's own pixel
  // format, as on an X11 display of depth 24; any other format is stretched into a copy of the
  // window first and converted from there.
  RowRange drawRows(SDL_Surface& window, RowRange rows) {
    const PictureRect area = fitPicture(window.w, window.h);
    if (window.format->format == kPictureFormat) {
      return stretchRows(picture_, rows, area, static_cast<std::uint32_t*>(window.pixels),
                         window.pitch / kPixelBytes);
    }
    stretched_.resize(static_cast<std::size_t>(window.w) * window.h);
    const RowRange windowRows = stretchRows(picture_, rows, area, stretched_.data(), window.w);
    if (!windowRows.empty()) {
      SDL_ConvertPixels(window.w, windowRows.last - windowRows.first + 1, kPictureFormat,
                        &stretched_[static_cast<std::size_t>(windowRows.first) * window.w],
                        window.w * kPixelBytes, window.format->format,
                        static_cast<std::uint8_t*>(window.pixels) + windowRows.first * window.pitch,
                        window.pitch);
    }
    return windowRows;
  }

  SdlShutdown shutdown_;
  SDL_Window* window_;
  SdlBeep beep_;
  KeyEventTranslator keys_;
  RgbImage picture_;  // the last frame presented, at its native size
  RgbImage next_;     // the frame before it, into which the next one is rendered and compared
  std::vector<std::uint32_t> stretched_;  // the window's pixels, for a window of another format
  int drawnWidth_ = 0;                    // the window size last drawn whole
  int drawnHeight_ = 0;
  PresentTrace trace_;
  bool closed_ = false;
  std::optional<std::string> dropped_;  // the file dropped on the window, until it is taken
  bool firstOfDrop_ = true;
};

// Gives the window the program's icon, as the window manager and the task bar show it.
void setWindowIcon(SDL_Window* window) {
  RgbImage icon = drawIcon(kWindowIconSize);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon.pixels.data(), icon.width, icon.height, 32, icon.width * kPixelBytes, kPictureFormat);
  if (surface != nullptr) {
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
  }
}

}  // namespace

std::string openSdlWindow(const WindowOptions& options, std::unique_ptr<Backend>& window) {
  // The window surface is SDL's software path: no renderer, no OpenGL context.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // An editor that waits for keys has no reason to keep the screen saver away.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::string error = SDL_GetError();
    SDL_Quit();
    return error;
  }
  if (!showsOnADisplay(SDL_GetCurrentVideoDriver())) {
    SDL_Quit();
    return "No available video device";
  }
  const int scale = fittingScale(options.scale);
  int width = kWindowUnitWidth * scale;
  int height = kWindowUnitHeight * scale;
  // A full-screen window is made as large as the desktop from the start: where no window
  // manager carries out the switch, SDL hands out a surface of the desktop's size for a window
  // that keeps its first size, and the picture would be cut at the right and the bottom.
  SDL_DisplayMode desktop;
  if (options.fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    width = desktop.w;
    height = desktop.h;
  }
  const Uint32 flags =
      SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_Window* sdlWindow = SDL_CreateWindow("tarn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                           width, height, flags);
  if (sdlWindow == nullptr) {
    std::string error = SDL_GetError();
    SDL_Quit();
    return error;
  }
  if (width >= kSmallestWindowWidth && height >= kSmallestWindowHeight) {
    SDL_SetWindowMinimumSize(sdlWindow, kSmallestWindowWidth, kSmallestWindowHeight);
  }
  setWindowIcon(sdlWindow);
  SDL_StartTextInput();
  window = std::make_unique<SdlBackend>(sdlWindow);
  return {};
}

}  // namespace tarn
