#include "platform/headless/png_writer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include "platform/headless/output_file.h"

namespace tarn {
namespace {

constexpr int kRgbBytes = 3;

void appendBytes(void* context, void* data, int size) {
  auto& png = *static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  png.insert(png.end(), bytes, bytes + size);
}

}  // namespace

// stb's own deflate makes the same bytes on every host, so that the screenshots of two builds
// can be compared file for file.
std::vector<std::uint8_t> encodePng(const RgbImage& image) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(image.width) * image.height * kRgbBytes);
  for (std::size_t index = 0; index < image.pixels.size(); ++index) {
    const std::uint32_t pixel = image.pixels[index];
    rgb[index * kRgbBytes] = static_cast<std::uint8_t>(pixel >> 16);
    rgb[index * kRgbBytes + 1] = static_cast<std::uint8_t>(pixel >> 8);
    rgb[index * kRgbBytes + 2] = static_cast<std::uint8_t>(pixel);
  }
  std::vector<std::uint8_t> png;
  if (stbi_write_png_to_func(appendBytes, &png, image.width, image.height, kRgbBytes, rgb.data(),
                             image.width * kRgbBytes) == 0) {
    png.clear();
  }
  return png;
}

std::string writePng(const std::string& path, const RgbImage& image) {
  const std::vector<std::uint8_t> png = encodePng(image);
  if (png.empty()) {
    return path + ": cannot encode the image";
  }
  if (const std::string reason = writeOutputFile(path, png); !reason.empty()) {
    return path + ": " + reason;
  }
  return {};
}

}  // namespace tarn
