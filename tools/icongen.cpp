// Build-time tool: writes the program's icon (drawIcon, the one the windows show) as a PNG of one
// size, as a Windows icon file holding PNG images of the sizes Windows shows (Windows Vista and
// later read PNG inside an icon), or as a scalable SVG of its pixels.
//
// usage: icongen SIZE OUT.png | icongen --ico OUT.ico | icongen --svg OUT.svg

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/png_writer.h"
#include "platform/window/window_icon.h"

namespace {

constexpr int kLargestIconFileSize = 256;
constexpr std::array kIconFileSizes{16, 24, 32, 48, 64, 128, 256};
// The scalable icon is the pixels of this size, each a square of the picture.
constexpr int kScalableGrid = 64;

bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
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
    images.push_back(tarn::encodePng(tarn::drawIcon(size), tarn::PngChannels::rgbaOpaque));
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
  return writeFile(path, std::string(file.begin(), file.end()));
}

// The icon's pixels as rectangles of one colour: each row's runs, a run joined with the one of
// the same place and colour in the row above, so that the rings are a few long rectangles.
bool writeSvg(const std::string& path) {
  const tarn::RgbImage icon = tarn::drawIcon(kScalableGrid);
  struct Run {
    int x, width, top, height;
    std::uint32_t colour;
  };
  std::vector<Run> done;
  std::vector<Run> open;
  for (int y = 0; y <= icon.height; ++y) {
    std::vector<Run> row;
    for (int x = 0; y < icon.height && x < icon.width;) {
      const std::uint32_t colour = icon.pixels[static_cast<std::size_t>(y) * icon.width + x];
      int end = x + 1;
      while (end < icon.width &&
             icon.pixels[static_cast<std::size_t>(y) * icon.width + end] == colour) {
        ++end;
      }
      row.push_back({x, end - x, y, 1, colour});
      x = end;
    }
    for (const Run& above : open) {
      auto same = std::find_if(row.begin(), row.end(), [&](const Run& run) {
        return run.x == above.x && run.width == above.width && run.colour == above.colour;
      });
      if (same != row.end()) {
        same->top = above.top;
        same->height = above.height + 1;
      } else {
        done.push_back(above);
      }
    }
    open = std::move(row);
  }
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    std::to_string(kScalableGrid) + "\" height=\"" + std::to_string(kScalableGrid) +
                    "\" viewBox=\"0 0 " + std::to_string(kScalableGrid) + " " +
                    std::to_string(kScalableGrid) + "\" shape-rendering=\"crispEdges\">\n";
  for (const Run& run : done) {
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%06x", static_cast<unsigned>(run.colour));
    svg += "<rect x=\"" + std::to_string(run.x) + "\" y=\"" + std::to_string(run.top) +
           "\" width=\"" + std::to_string(run.width) + "\" height=\"" + std::to_string(run.height) +
           "\" fill=\"" + colour + "\"/>\n";
  }
  svg += "</svg>\n";
  return writeFile(path, svg);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && (std::string(argv[1]) == "--ico" || std::string(argv[1]) == "--svg")) {
    if (!(std::string(argv[1]) == "--ico" ? writeIconFile(argv[2]) : writeSvg(argv[2]))) {
      std::fprintf(stderr, "icongen: cannot write %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  const int size = argc == 3 ? std::stoi(argv[1]) : 0;
  if (size < tarn::kSmallestIconSize) {
    std::fprintf(stderr,
                 "usage: icongen SIZE OUT.png (SIZE at least %d) | icongen --ico OUT.ico | "
                 "icongen --svg OUT.svg\n",
                 tarn::kSmallestIconSize);
    return 2;
  }
  if (const std::string error = tarn::writePng(argv[2], tarn::drawIcon(size)); !error.empty()) {
    std::fprintf(stderr, "icongen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
