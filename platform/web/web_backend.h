#pragma once

#include <memory>

#include "screen/backend.h"

namespace tarn {

// The page's backend: the picture on the page's canvas, keys from the page, the beep through Web
// Audio, the title, the files the user opens and the saves handed back (tarn-page.js does the
// page's part).
std::unique_ptr<Backend> openWebPage();

}  // namespace tarn
