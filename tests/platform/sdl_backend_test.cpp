#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl_events.h"
#include "screen/palette.h"

namespace tarn {
namespace {

TEST(FitPictureTest, KeepsTheFourToThreeShapeCentred) {
  const struct {
    int width;
    int height;
    PictureRect expected;
  } cases[] = {
      {960, 720, {0, 0, 960, 720}},        // the window as opened, scale 3
      {320, 240, {0, 0, 320, 240}},        // scale 1
      {1920, 1080, {240, 0, 1440, 1080}},  // a wide full screen: bars left and right
      {800, 800, {0, 100, 800, 600}},      // a tall window: bars above and below
      {641, 480, {0, 0, 640, 480}},        // an odd pixel is left over, not stretched into
  };
  for (const auto& test : cases) {
    EXPECT_EQ(fitPicture(test.width, test.height), test.expected)
        << test.width << " x " << test.height;
  }
}

// The real backend on SDL's dummy video driver, which needs no display: its window surface is
// memory that the test reads back.
class SdlBackendTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(openSdlWindow(WindowOptions{.scale = 2}, backend_), "");
  }

  // The backend's one window; SDL numbers windows from 1.
  static SDL_Surface* windowSurface() {
    SDL_Window* window = SDL_GetWindowFromID(1);
    return window == nullptr ? nullptr : SDL_GetWindowSurface(window);
  }

  static std::uint32_t windowPixel(int x, int y) {
    SDL_Surface* surface = windowSurface();
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    Uint8 r, g, b;
    SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], surface->format, &r, &g, &b);
    return (r << 16) | (g << 8) | b;
  }

  static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  std::vector<KeyPress> collect() {
    std::deque<KeyPress> buffer;
    backend_->collectKeys(buffer, false);
    return {buffer.begin(), buffer.end()};
  }

  std::unique_ptr<Backend> backend_;
};

// A graphics frame with a mark in two opposite corners, on colour 1.
Frame cornerMarkedFrame() {
  Frame frame;
  frame.mode = DisplayMode::graphics;
  frame.pixels.fill(1);
  frame.pixels[0] = 15;
  frame.pixels[kGraphicsWidth * kGraphicsHeight - 1] = 4;
  return frame;
}

TEST_F(SdlBackendTest, StretchesThePictureOverTheFourToThreeWindow) {
  backend_->present(cornerMarkedFrame());
  ASSERT_NE(windowSurface(), nullptr);
  ASSERT_EQ(windowSurface()->w, 640);
  ASSERT_EQ(windowSurface()->h, 480);
  const auto& rgb = vgaPalette();
  // 320 x 200 becomes 640 x 480: each pixel two wide and 2.4 high.
  EXPECT_EQ(windowPixel(0, 0), rgb[15]);
  EXPECT_EQ(windowPixel(1, 1), rgb[15]);
  EXPECT_EQ(windowPixel(2, 0), rgb[1]);
  EXPECT_EQ(windowPixel(0, 3), rgb[1]);
  EXPECT_EQ(windowPixel(638, 478), rgb[4]);
  EXPECT_EQ(windowPixel(639, 479), rgb[4]);
  EXPECT_EQ(windowPixel(637, 479), rgb[1]);
}

TEST_F(SdlBackendTest, TextModeFillsTheSameWindow) {
  Frame frame;
  for (TextCell& cell : frame.cells) {
    cell.background = 2;
  }
  frame.cells.back().background = 4;
  backend_->present(frame);
  const auto& rgb = vgaPalette();
  EXPECT_EQ(windowPixel(0, 0), rgb[2]);
  EXPECT_EQ(windowPixel(639, 479), rgb[4]);
}

TEST_F(SdlBackendTest, ResizedWindowShowsTheLastFrameAgainWithBlackBars) {
  backend_->present(cornerMarkedFrame());
  SDL_SetWindowSize(SDL_GetWindowFromID(1), 800, 480);
  collect();
  ASSERT_EQ(windowSurface()->w, 800);
  const auto& rgb = vgaPalette();
  EXPECT_EQ(windowPixel(79, 0), 0u);
  EXPECT_EQ(windowPixel(80, 0), rgb[15]);
  EXPECT_EQ(windowPixel(719, 479), rgb[4]);
  EXPECT_EQ(windowPixel(720, 479), 0u);
}

// A present redraws only the rows that changed; the window must then be exactly what drawing the
// new frame whole gives (an expose event draws it whole), rows 2.4 window rows high included.
TEST_F(SdlBackendTest, APresentOfChangedRowsLeavesTheWindowAsAWholeDrawing) {
  auto windowPixels = [] {
    SDL_Surface* surface = windowSurface();
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    return std::vector<std::uint8_t>(pixels, pixels + surface->h * surface->pitch);
  };
  Frame textFrame;
  textFrame.cells[12 * kTextColumns + 40] = TextCell{'A', 14, 1};
  const struct {
    const char* name;
    Frame before;
    Frame after;
  } cases[] = {
      {"a graphics row in the middle", cornerMarkedFrame(),
       [] {
         Frame frame = cornerMarkedFrame();
         for (int x = 0; x < kGraphicsWidth; ++x) {
           frame.pixels[100 * kGraphicsWidth + x] = static_cast<std::uint8_t>(x);
         }
         return frame;
       }()},
      {"the last graphics row", cornerMarkedFrame(),
       [] {
         Frame frame = cornerMarkedFrame();
         frame.pixels[kGraphicsWidth * kGraphicsHeight - 2] = 9;
         return frame;
       }()},
      {"a text cell", Frame{}, textFrame},
  };
  SDL_Event expose{};
  expose.type = SDL_WINDOWEVENT;
  expose.window.event = SDL_WINDOWEVENT_EXPOSED;
  expose.window.windowID = 1;
  for (const auto& test : cases) {
    backend_->present(test.before);
    const std::vector<std::uint8_t> before = windowPixels();
    backend_->present(test.after);
    const std::vector<std::uint8_t> changed = windowPixels();
    EXPECT_NE(changed, before) << test.name;
    push(expose);
    collect();
    EXPECT_EQ(windowPixels(), changed) << test.name;
  }
}

TEST_F(SdlBackendTest, DeliversTypedKeysInOrderThenTheClose) {
  EXPECT_TRUE(backend_->hasKeyboard());
  collect();  // the window's own events of opening
  push(keyDownEvent(keysym(SDL_SCANCODE_UP, SDLK_UP)));
  push(keyDownEvent(keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT)));
  push(textEvent("A"));
  push(keyDownEvent(keysym(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL)));
  push(keyDownEvent(keysym(SDL_SCANCODE_RETURN, SDLK_RETURN)));
  EXPECT_EQ(collect(), (std::vector<KeyPress>{KeyPress::extended(0x48), KeyPress::character('A'),
                                              KeyPress::character(3), KeyPress::character(13)}));
  EXPECT_FALSE(backend_->closed());

  // A wait ends at the next event; one that is no key leaves the buffer empty.
  push(mouseMotionEvent());
  std::deque<KeyPress> buffer;
  backend_->collectKeys(buffer, true);
  EXPECT_TRUE(buffer.empty());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  collect();
  EXPECT_TRUE(backend_->closed());
}

TEST_F(SdlBackendTest, ClosingTheWindowClosesTheBackend) {
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = 1;
  push(close);
  collect();
  EXPECT_TRUE(backend_->closed());
}

// SDL would fall back to drawing into memory; the window is refused instead, so that the caller
// can point to --headless.
TEST(SdlWindowTest, WithoutADisplayThereIsNoWindow) {
  if (access("/dev/dri", F_OK) == 0) {
    GTEST_SKIP() << "a display on the console may be reachable here";
  }
  unsetenv("SDL_VIDEODRIVER");
  setenv("DISPLAY", ":65000", 1);
  setenv("WAYLAND_DISPLAY", "tarn-test-no-such-display", 1);
  std::unique_ptr<Backend> window;
  EXPECT_NE(openSdlWindow(WindowOptions{}, window), "");
  EXPECT_EQ(window, nullptr);
}

// The dummy audio driver plays into nothing; a driver that is not there stands for a machine
// without sound. Either way the beep must neither fail nor wait.
TEST(SdlBeepTest, BeepsWithAndWithoutAnAudioDevice) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  for (const char* audioDriver : {"dummy", "no-such-driver"}) {
    setenv("SDL_AUDIODRIVER", audioDriver, 1);
    std::unique_ptr<Backend> backend;
    ASSERT_EQ(openSdlWindow(WindowOptions{}, backend), "");
    backend->beep();
    backend->beep();
    SDL_Event motion = mouseMotionEvent();
    SDL_PushEvent(&motion);  // the wait's end when no tone sounds
    std::deque<KeyPress> buffer;
    backend->collectKeys(buffer, true);
    EXPECT_FALSE(backend->closed());
  }
}

}  // namespace
}  // namespace tarn
