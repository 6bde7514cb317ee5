// Build-time tool: draws the program's icon from its own glyphs and palette: the marker glyph
// (the sun, code 15, that points at the value being edited) in yellow inside the grey rings of
// the menu frame, on black, and writes it as a PNG.
//
// usage: icongen SIZE OUT.png

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/headless/png_writer.h"
#include "screen/glyphs.h"
#include "screen/palette.h"

namespace {

constexpr int kMarkerCode = 15;
constexpr int kYellow = 14;           // text colour 14
constexpr int kFirstRingColour = 29;  // the menu frame's rings, grey 29 outward to grey 20
constexpr int kRingsMost = 10;
constexpr int kSmallestSize = 16;
constexpr int kGlyphCells = 8;

}  // namespace

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::stoi(argv[1]) : 0;
  if (size < kSmallestSize) {
    std::fprintf(stderr, "usage: icongen SIZE OUT.png (SIZE at least %d)\n", kSmallestSize);
    return 2;
  }
  const int rings = std::min(kRingsMost, size / 10 + 1);
  const auto& palette = tarn::vgaPalette();
  tarn::RgbImage icon{
      size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size, palette[0])};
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
  const int origin = (size - scale * kGlyphCells) / 2;
  const auto& glyph = tarn::kGraphicsGlyphs[kMarkerCode];
  for (int y = 0; y < kGlyphCells * scale; ++y) {
    for (int x = 0; x < kGlyphCells * scale; ++x) {
      if ((glyph[y / scale] >> (7 - x / scale) & 1) != 0) {
        put(origin + x, origin + y, kYellow);
      }
    }
  }
  if (const std::string error = tarn::writePng(argv[2], icon); !error.empty()) {
    std::fprintf(stderr, "icongen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
