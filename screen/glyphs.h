#pragma once

#include <array>
#include <cstdint>

namespace tarn {

// The PC character set as pixel rows: bit 7 of a row byte is the leftmost pixel.
// Generated at build time from the TrueType PC fonts (tools/fontgen.cpp).
extern const std::array<std::array<std::uint8_t, 8>, 256> kGraphicsGlyphs;  // 8 x 8 cells
extern const std::array<std::array<std::uint8_t, 16>, 256> kTextGlyphs;     // 8 x 16 cells

constexpr int kGlyphWidth = 8;

}  // namespace tarn
