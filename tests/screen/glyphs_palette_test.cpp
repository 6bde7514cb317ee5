// The glyph tables rasterised from the PC fonts, and the VGA default palette.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "screen/glyphs.h"
#include "screen/palette.h"
#include "screen_fixture.h"

namespace tarn::testing {
namespace {

template <std::size_t Height>
bool blank(const std::array<std::uint8_t, Height>& glyph) {
  return std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t row) { return row == 0; });
}

// On the PC only the null character, the space and the non-breaking space at 255 are blank.
TEST(Glyphs, EveryCodeButThreeIsDrawn) {
  for (int code = 0; code < 256; ++code) {
    const bool expectBlank = code == 0 || code == ' ' || code == 255;
    EXPECT_EQ(blank(kGraphicsGlyphs[code]), expectBlank) << "8 x 8, code " << code;
    EXPECT_EQ(blank(kTextGlyphs[code]), expectBlank) << "8 x 16, code " << code;
  }
  EXPECT_FALSE(blank(kGraphicsGlyphs[kCursorGlyph]));
  EXPECT_FALSE(blank(kGraphicsGlyphs['A']));
}

TEST(Glyphs, EveryDrawnCodeReadsBackFromThePixels) {
  GraphicsScreen g;
  for (int code = 1; code < 255; ++code) {
    g.screen.moveTo(1, 1);
    g.screen.printText(std::string(1, static_cast<char>(code)));
    EXPECT_EQ(characterAt(g.screen.frame(), 1, 1), code);
  }
}

TEST(Palette, FollowsTheVgaDefaultStructure) {
  const auto& palette = vgaPalette();
  EXPECT_EQ(palette[0], 0x000000u);
  EXPECT_EQ(palette[1], 0x0000AAu);
  EXPECT_EQ(palette[6], 0xAA5500u);
  EXPECT_EQ(palette[10], 0x55FF55u);
  EXPECT_EQ(palette[15], 0xFFFFFFu);
  EXPECT_EQ(palette[16], 0x000000u);
  EXPECT_EQ(palette[31], 0xFFFFFFu);
  // The menu frame's colours 20 to 29 are greys, each lighter than the one before.
  for (int i = 20; i <= 29; ++i) {
    const std::uint32_t grey = palette[i] & 0xFF;
    EXPECT_EQ(palette[i], grey * 0x010101u) << i;
    EXPECT_GT(palette[i], palette[i - 1]) << i;
  }
  EXPECT_EQ(palette[20], 0x383838u);
  EXPECT_EQ(palette[29], 0xCBCBCBu);
  EXPECT_EQ(palette[32], 0x0000FFu);
  EXPECT_EQ(palette[40], 0xFF0000u);
  EXPECT_EQ(palette[44], 0xFFFF00u);
  for (int i = 248; i < 256; ++i) {
    EXPECT_EQ(palette[i], 0x000000u) << i;
  }
}

}  // namespace
}  // namespace tarn::testing
