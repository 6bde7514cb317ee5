#pragma once

#include <memory>

#include "screen/backend.h"

namespace tarn {

// The page's backend: the picture on the page's canvas, keys from the page, the beep through Web
// Audio, the title and the files the user opens (tarn-page.js does the page's part).
std::unique_ptr<Backend> openWebPage();

}  // namespace tarn
