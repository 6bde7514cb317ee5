/*
 * Turns a rendered image into PNG bytes in memory and writes them through writeOutputFile.
 * stb_image_write is compiled here without its own file output, so its encoder hands its bytes to
 * a callback that collects them in a vector. An empty vector stands for a failed encoding, which
 * writePng reports as text.
 */
#include "platform/headless/png_writer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include "platform/headless/output_file.h"

namespace tarn {
namespace {

constexpr int kRgbBytes = 3;
constexpr int kRgbaBytes = 4;
constexpr std::uint8_t kOpaque = 0xFF;

// stb passes back the `context` pointer given to it, here the vector that encodePng returns.
void appendBytes(void* context, void* data, int size) {
  auto& png = *static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  png.insert(png.end(), bytes, bytes + size);
}

}  // namespace

// stb's own deflate makes the same bytes on every host, so that the screenshots of two builds
// can be compared file for file.
std::vector<std::uint8_t> encodePng(const RgbImage& image, PngChannels channels) {
  const int bytes = channels == PngChannels::rgb ? kRgbBytes : kRgbaBytes;
  // Filling with kOpaque sets the alpha bytes in advance: the loop below writes three bytes a
  // pixel, so a fourth stays 0xFF.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(image.width) * image.height * bytes,
                                   kOpaque);
  for (std::size_t index = 0; index < image.pixels.size(); ++index) {
    const std::uint32_t pixel = image.pixels[index];
    // 0x00123456 becomes the bytes 0x12, 0x34, 0x56.
    pixels[index * bytes] = static_cast<std::uint8_t>(pixel >> 16);
    pixels[index * bytes + 1] = static_cast<std::uint8_t>(pixel >> 8);
    pixels[index * bytes + 2] = static_cast<std::uint8_t>(pixel);
  }
  std::vector<std::uint8_t> png;
  if (stbi_write_png_to_func(appendBytes, &png, image.width, image.height, bytes, pixels.data(),
                             image.width * bytes) == 0) {
    // Drops a partial result, since callers know failure by emptiness.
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
