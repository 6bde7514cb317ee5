// The SDL window driven through the whole editor: what it shows when the program waits is what a
// headless run of the same keys shows, also when the last key opened a screen.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl_events.h"
#include "platform/window_run.h"
#include "support/program_run.h"
#include "support/save_state_file.h"

namespace tarn::testing {
namespace {

// The window surface of SDL's dummy driver, which needs no display, as 0x00RRGGBB.
RgbImage windowSurface() {
  SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(1));
  RgbImage image{surface->w, surface->h, {}};
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(
        static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      Uint8 r, g, b;
      SDL_GetRGB(row[x], surface->format, &r, &g, &b);
      image.pixels.push_back(std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b);
    }
  }
  return image;
}

// A key pressed and released at once, as one batch of events.
std::function<void()> pressed(SDL_Scancode scancode, SDL_Keycode sym) {
  return [=] {
    SDL_Event down = keyDownEvent(keysym(scancode, sym));
    SDL_Event up = keyUpEvent(keysym(scancode, sym));
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
  };
}

// A file dropped on the window, as SDL reports a drop of one file.
std::function<void()> drop(const std::string& path) {
  return [=] {
    SDL_Event event{};
    event.drop.windowID = 1;
    for (const Uint32 type : {SDL_DROPBEGIN, SDL_DROPFILE, SDL_DROPCOMPLETE}) {
      event.type = type;
      event.drop.file = type == SDL_DROPFILE ? SDL_strdup(path.c_str()) : nullptr;
      SDL_PushEvent(&event);
    }
  };
}

TEST(SdlWindowRun, WhatTheLastKeyDrewIsShownBeforeTheProgramWaits) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SaveStateFile file;
  const std::string stats = file.openStats(1);
  const WindowRunCase cases[] = {
      {"the last scripted key opens a screen with a marker", stats, {}, ""},
      {"the last scripted key opens the item picker", stats + "{Down*8}{Enter}", {}, ""},
      {"the last scripted key moves the marker", stats + "{Down*3}", {}, ""},
      {"a typed key opens the item picker",
       stats + "{Down*8}",
       {pressed(SDL_SCANCODE_RETURN, SDLK_RETURN)},
       "{Enter}"},
      {"a typed key moves the marker", stats, {pressed(SDL_SCANCODE_DOWN, SDLK_DOWN)}, "{Down}"},
  };
  for (const WindowRunCase& test : cases) {
    std::unique_ptr<Backend> window;
    ASSERT_EQ(openSdlWindow(WindowOptions{.scale = 2}, window), "");
    const RgbImage shown = shownAtTheEnd(*window, test.script, test.typing, windowSurface);
    window.reset();
    const ProgramRun headless = runEditorWithKeys(test.script + test.sameAsScript);
    EXPECT_EQ(differingPixels(shown, asAWindowShows(headless.frame, 640, 480)), 0u) << test.what;
  }
}

TEST(SdlWindowRun, AFileDroppedOnTheWindowIsLoadedAsAFileTheHostHandsOver) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SaveStateFile loaded;
  SaveStateFile dropped;
  for (const DroppedFileCase& test : droppedFileCases(loaded, dropped.path)) {
    std::unique_ptr<Backend> window;
    ASSERT_EQ(openSdlWindow(WindowOptions{.scale = 2}, window), "");
    const RgbImage shown = shownAtTheEnd(*window, test.script, {drop(dropped.path)}, windowSurface);
    window.reset();
    const ProgramRun headless = handedOver(test, dropped.path);
    EXPECT_EQ(differingPixels(shown, asAWindowShows(headless.frame, 640, 480)), 0u) << test.what;
  }
}

}  // namespace
}  // namespace tarn::testing
