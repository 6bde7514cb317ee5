#include "screen/palette.h"

namespace tarn {
namespace {

// The VGA DAC holds 6 bits a channel; its 0..63 scale is widened to 0..255.
constexpr std::uint32_t rgb6(int r, int g, int b) {
  auto widen = [](int v) { return static_cast<std::uint32_t>((v << 2) | (v >> 4)); };
  return (widen(r) << 16) | (widen(g) << 8) | widen(b);
}

// A block of 24 hues walks the colour wheel from blue through magenta, red, yellow, green and
// cyan back to blue, ramping one channel at a time through the five levels of the block.
void fillHueBlock(std::array<std::uint32_t, 256>& palette, int first, const int (&level)[5]) {
  // Each step names which level each channel takes, as indexes into `level`.
  static constexpr int kSteps[24][3] = {
      {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
      {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
      {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
  };
  for (int step = 0; step < 24; ++step) {
    palette[first + step] =
        rgb6(level[kSteps[step][0]], level[kSteps[step][1]], level[kSteps[step][2]]);
  }
}

std::array<std::uint32_t, 256> buildPalette() {
  std::array<std::uint32_t, 256> palette{};
  // The 16 colours of the text modes.
  static constexpr int kText[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
  };
  for (int i = 0; i < 16; ++i) {
    palette[i] = rgb6(kText[i][0], kText[i][1], kText[i][2]);
  }
  // 16 greys from black to white.
  static constexpr int kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) {
    palette[16 + i] = rgb6(kGreys[i], kGreys[i], kGreys[i]);
  }
  // Nine hue blocks: high, medium and low intensity, each at high, medium and low saturation.
  static constexpr int kLevels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
  };
  for (int block = 0; block < 9; ++block) {
    fillHueBlock(palette, 32 + 24 * block, kLevels[block]);
  }
  // 248 to 255 stay black.
  return palette;
}

}  // namespace

const std::array<std::uint32_t, 256>& vgaPalette() {
  static const std::array<std::uint32_t, 256> palette = buildPalette();
  return palette;
}

}  // namespace tarn
