/*
 * Paints the icon in layers, each over the last: a background of palette entry 0, one-pixel square
 * rings from the edge inward, then a single glyph enlarged by a whole factor.
 */
#include "platform/window/window_icon.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "screen/glyphs.h"
#include "screen/palette.h"

namespace tarn {
namespace {

constexpr int kMarkerCode = 15;
constexpr int kYellow = 14;           // text colour 14
constexpr int kFirstRingColour = 29;  // the menu frame's rings, grey 29 outward to grey 20
constexpr int kRingsMost = 10;
constexpr int kGlyphCells = 8;

}  // namespace

RgbImage drawIcon(int size) {
  // Size 16 gives 2 rings, 48 gives 5, and 90 or more gives all 10.
  const int rings = std::min(kRingsMost, size / 10 + 1);
  const auto& palette = vgaPalette();
  RgbImage icon{size, size,
                std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size, palette[0])};
  auto put = [&](int x, int y, int colour) {
    icon.pixels[static_cast<std::size_t>(y) * size + x] = palette[colour];
  };
  for (int ring = 0; ring < rings; ++ring) {
    const int colour = kFirstRingColour - ring;
    for (int along = ring; along < size - ring; ++along) {
      put(along, ring, colour);
      put(along, size - 1 - ring, colour);
      put(ring, along, colour);
      put(size - 1 - ring, along, colour);
    }
  }
  // The glyph as large as whole pixels allow inside the rings, centred.
  const int scale = (size - 2 * rings - 2) / kGlyphCells;
  // The 2 taken off above leaves at least one background pixel between rings and glyph: size 16
  // gives scale (16 - 4 - 2) / 8 = 1 and origin 4.
  const int origin = (size - scale * kGlyphCells) / 2;
  const auto& glyph = kGraphicsGlyphs[kMarkerCode];
  for (int y = 0; y < kGlyphCells * scale; ++y) {
    for (int x = 0; x < kGlyphCells * scale; ++x) {
      // Bit 7 is the leftmost pixel; the divisions repeat each bit over a scale x scale block.
      if ((glyph[y / scale] >> (7 - x / scale) & 1) != 0) {
        put(origin + x, origin + y, kYellow);
      }
    }
  }
  return icon;
}

}  // namespace tarn
