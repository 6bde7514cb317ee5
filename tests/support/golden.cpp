#include "support/golden.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/headless/png_writer.h"
#include "screen/render.h"

namespace tarn::testing {
namespace {

// Reads an 8-bit RGB PNG into 0x00RRGGBB pixels; false when it cannot.
bool readPng(const std::string& path, RgbImage& image) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB || png_get_bit_depth(png, info) != 8) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
  std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 3);
  for (int y = 0; y < image.height; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (int x = 0; x < image.width; ++x) {
      image.pixels[static_cast<std::size_t>(y) * image.width + x] =
          (row[x * 3] << 16) | (row[x * 3 + 1] << 8) | row[x * 3 + 2];
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

void expectMatchesGolden(const Frame& frame, const std::string& name) {
  const std::string path = std::string(TARN_SOURCE_DIR) + "/tests/goldens/" + name + ".png";
  RgbImage shown;
  renderRgb(frame, shown);
  const char* update = std::getenv("TARN_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    EXPECT_EQ(writePng(path, shown), "");
    return;
  }
  RgbImage golden;
  ASSERT_TRUE(readPng(path, golden)) << "no golden picture " << path;
  ASSERT_EQ(shown.width, golden.width) << name;
  ASSERT_EQ(shown.height, golden.height) << name;
  int differing = 0;
  int firstX = -1, firstY = -1;
  for (std::size_t i = 0; i < shown.pixels.size(); ++i) {
    if (shown.pixels[i] != golden.pixels[i]) {
      if (differing++ == 0) {
        firstX = static_cast<int>(i % shown.width);
        firstY = static_cast<int>(i / shown.width);
      }
    }
  }
  EXPECT_EQ(differing, 0) << name << ": " << differing << " pixels differ, the first at (" << firstX
                          << ", " << firstY << ")";
}

}  // namespace tarn::testing
