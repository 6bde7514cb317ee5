#pragma once

#include <span>
#include <string>

#include "model/layout.h"

namespace tarn {

// Whether bytes read at the emulator's work-RAM addresses hold a save of this game, before
// anything is written there: every value within the field table's highest, the first member's
// maxima and statistics at least the lowest (the leader is always there), and each member's
// statistics equal to their mirror copy, which the game keeps. Returns nothing when they pass,
// else what is wrong ("gold 14011079 is over 9999999").
std::string workRamRefusal(std::span<const std::uint8_t, layout::kFileExtent> image);

}  // namespace tarn
