#pragma once

#include <string>

#include "screen/frame.h"

namespace tarn::testing {

// Compares what the frame shows with the reviewed picture tests/goldens/NAME.png. With the
// environment variable TARN_UPDATE_GOLDENS=1 it writes the picture instead, for review.
void expectMatchesGolden(const Frame& frame, const std::string& name);

}  // namespace tarn::testing
