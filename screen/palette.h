#pragma once

#include <array>
#include <cstdint>

namespace tarn {

// 0x00RRGGBB values of the VGA default 256-colour palette; its first 16 are the text colours.
const std::array<std::uint32_t, 256>& vgaPalette();

}  // namespace tarn
