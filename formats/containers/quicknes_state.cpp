// QuickNES's states (its libretro core's blob, which RetroArch puts in RASTATE's MEM block): a
// file of tagged blocks, each a 4-character tag in reading order, a little-endian u32 size and
// that many bytes, unpadded. The file is one group: "NESS" with the size 0xFFFFFFFF opens it and
// a "gend" block of size 0 closes it; a group nested in it is skipped whole by the core's reader.
// The battery work RAM is the group's "SRAM" block, stored; the core loads the last one.

#include <string_view>

#include "formats/containers/container_codecs.h"
#include "text/little_endian.h"

namespace tarn::containers {
namespace {

constexpr std::string_view kFileTag = "NESS";
constexpr std::string_view kGroupEndTag = "gend";
constexpr std::string_view kWorkRamTag = "SRAM";
constexpr std::uint32_t kGroupBeginSize = 0xFFFFFFFF;
constexpr std::size_t kBlockHeaderSize = 8;

bool opensGroup(std::span<const std::uint8_t> bytes, std::size_t at) {
  return readU32(bytes, at + 4) == kGroupBeginSize;
}

int bid(std::span<const std::uint8_t> bytes) {
  if (!startsWith(bytes, kFileTag) || bytes.size() < kBlockHeaderSize || !opensGroup(bytes, 0)) {
    return 0;
  }
  return static_cast<int>(8 * kBlockHeaderSize);
}

// Walks every block down to the file's closing "gend", so that a size running past the bytes or
// a group left open shows as damage wherever it is. Bytes after the file are kept as they are.
ContainerError open(std::span<const std::uint8_t> bytes, ContainerLayer& layer) {
  bool found = false;
  std::size_t depth = 1;
  std::size_t at = kBlockHeaderSize;
  while (depth > 0) {
    if (bytes.size() - at < kBlockHeaderSize) {
      return ContainerError::damaged;
    }
    const std::span<const std::uint8_t> block = bytes.subspan(at);
    const std::size_t size = readU32(bytes, at + 4);
    at += kBlockHeaderSize;
    if (opensGroup(bytes, at - kBlockHeaderSize)) {
      ++depth;
      continue;
    }
    if (startsWith(block, kGroupEndTag)) {
      if (size != 0) {
        return ContainerError::damaged;
      }
      --depth;
      continue;
    }
    if (size > bytes.size() - at) {
      return ContainerError::damaged;
    }
    if (depth == 1 && startsWith(block, kWorkRamTag)) {
      found = size == kWorkRamSize;
      layer.innerOffset = at;
    }
    at += size;
  }
  if (!found) {
    return ContainerError::noWorkRam;
  }
  layer.decoded.assign(bytes.begin(), bytes.end());
  layer.innerSize = kWorkRamSize;
  return ContainerError::none;
}

std::vector<std::uint8_t> rewrite(const ContainerLayer& layer,
                                  std::span<const std::uint8_t> inner) {
  return spliced(layer.decoded, layer.innerOffset, layer.innerSize, inner);
}

}  // namespace

const ContainerCodec kQuickNesCodec{
    LayerKind::quickNes, FileKind::quickNes, false, bid, open, rewrite};

}  // namespace tarn::containers
