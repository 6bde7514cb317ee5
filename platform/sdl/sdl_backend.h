#pragma once

#include <memory>
#include <string>

#include "screen/backend.h"

namespace tarn {

struct SdlOptions {
  int scale = 3;  // the window is 320 x 240 times this; at least 1
  bool fullscreen = false;
};

// Opens the program's window into `window`. Returns SDL's reason when no window can be opened,
// for example when there is no display, or nothing.
std::string openSdlWindow(const SdlOptions& options, std::unique_ptr<Backend>& window);

// Where the picture lies in a window of the given size: the largest rectangle of a VGA
// monitor's 4:3 shape, centred, with black bars beside or above and below it.
struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

PictureRect fitPicture(int windowWidth, int windowHeight);

}  // namespace tarn
