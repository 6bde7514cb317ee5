// Build-time tool: draws the program's icon from its own glyphs and palette: the marker glyph
// (the sun, code 15, that points at the value being edited) in yellow inside the grey rings of
// the menu frame, on black. Writes it as a PNG of one size, or as a Windows icon file holding
// PNG images of the sizes Windows shows (Windows Vista and later read PNG inside an icon).
//
// usage: icongen SIZE OUT.png | icongen --ico OUT.ico

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/png_writer.h"
#include "screen/glyphs.h"
#include "screen/palette.h"

namespace {

constexpr int kMarkerCode = 15;
constexpr int kYellow = 14;           // text colour 14
constexpr int kFirstRingColour = 29;  // the menu frame's rings, grey 29 outward to grey 20
constexpr int kRingsMost = 10;
constexpr int kSmallestSize = 16;
constexpr int kLargestIconFileSize = 256;
constexpr int kGlyphCells = 8;
constexpr std::array kIconFileSizes{16, 24, 32, 48, 64, 128, 256};

tarn::RgbImage drawIcon(int size) {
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
  return icon;
}

void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
}

// An icon file: its header, one directory entry per image, then the images, each a PNG.
bool writeIconFile(const std::string& path) {
  std::vector<std::vector<std::uint8_t>> images;
  for (const int size : kIconFileSizes) {
    images.push_back(tarn::encodePng(drawIcon(size), tarn::PngChannels::rgbaOpaque));
    if (images.back().empty()) {
      return false;
    }
  }
  constexpr std::uint32_t kHeaderBytes = 6;
  constexpr std::uint32_t kEntryBytes = 16;
  std::vector<std::uint8_t> file;
  putLittleEndian(file, 0, 2);  // reserved
  putLittleEndian(file, 1, 2);  // an icon, not a cursor
  putLittleEndian(file, static_cast<std::uint32_t>(images.size()), 2);
  auto offset = static_cast<std::uint32_t>(kHeaderBytes + kEntryBytes * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int size = kIconFileSizes[i];
    const std::uint32_t side = size == kLargestIconFileSize ? 0 : size;  // 0 stands for 256
    putLittleEndian(file, side, 1);
    putLittleEndian(file, side, 1);
    putLittleEndian(file, 0, 1);   // no palette
    putLittleEndian(file, 0, 1);   // reserved
    putLittleEndian(file, 1, 2);   // colour planes
    putLittleEndian(file, 32, 2);  // bits per pixel, as Windows lists a PNG image
    putLittleEndian(file, static_cast<std::uint32_t>(images[i].size()), 4);
    putLittleEndian(file, offset, 4);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images) {
    file.insert(file.end(), image.begin(), image.end());
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--ico") {
    if (!writeIconFile(argv[2])) {
      std::fprintf(stderr, "icongen: cannot write %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  const int size = argc == 3 ? std::stoi(argv[1]) : 0;
  if (size < kSmallestSize) {
    std::fprintf(stderr, "usage: icongen SIZE OUT.png (SIZE at least %d) | icongen --ico OUT.ico\n",
                 kSmallestSize);
    return 2;
  }
  if (const std::string error = tarn::writePng(argv[2], drawIcon(size)); !error.empty()) {
    std::fprintf(stderr, "icongen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
