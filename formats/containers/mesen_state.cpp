// Mesen 2's states: "MSS", versions and console type, a compressed screenshot, the ROM name,
// then the emulator's key/value store, zlib-compressed or stored. Each record is a key of
// printable ASCII ended by NUL, a u32 value size and the value; a battery board keeps its work
// RAM under a key ending in ".saveRam".

#include <zlib.h>

#include <string_view>

#include "formats/containers/container_codecs.h"
#include "formats/containers/zlib_streams.h"
#include "text/little_endian.h"

namespace tarn::containers {
namespace {

constexpr std::string_view kMagic = "MSS";
constexpr std::size_t kFormatVersionAt = 7;
constexpr std::size_t kAfterVersions = 11;
constexpr std::uint32_t kLastVersionWithHash = 3;
constexpr std::size_t kHashSize = 40;
constexpr std::size_t kScreenshotFieldsSize = 20;  // size, width, height, scale, compressed size
constexpr std::size_t kLargestScreenshot = std::size_t{2} << 20;
constexpr std::size_t kLargestState = std::size_t{10} << 20;  // Mesen's own limit, exclusive
constexpr std::uint8_t kStored = 0;
constexpr std::uint8_t kCompressed = 1;
constexpr std::string_view kWorkRamKeyEnd = ".saveRam";

// Where the state part begins: past the header, the screenshot and the ROM name.
bool stateStart(std::span<const std::uint8_t> bytes, std::size_t& at) {
  if (bytes.size() < kAfterVersions) {
    return false;
  }
  at = kAfterVersions;
  if (readU32(bytes, kFormatVersionAt) <= kLastVersionWithHash) {
    at += kHashSize;
  }
  at += 4;  // console type
  if (bytes.size() < at + kScreenshotFieldsSize) {
    return false;
  }
  const std::size_t screenshot = readU32(bytes, at + 16);
  at += kScreenshotFieldsSize;
  if (screenshot > kLargestScreenshot || bytes.size() - at < screenshot + 4) {
    return false;
  }
  at += screenshot;
  const std::size_t name = readU32(bytes, at);
  at += 4;
  if (name > bytes.size() - at) {
    return false;
  }
  at += name;
  return at < bytes.size();
}

// Walks the records as Mesen's loader does; the value of the first key ending in ".saveRam"
// that holds 8 KiB is the work RAM.
ContainerError findWorkRam(std::span<const std::uint8_t> data, std::size_t& offset) {
  bool found = false;
  std::size_t at = 0;
  while (at < data.size()) {
    std::size_t keyEnd = at;
    while (keyEnd < data.size() && data[keyEnd] > ' ' && data[keyEnd] < 127) {
      ++keyEnd;
    }
    // Mesen's loader wants more than the four bytes of the size after the key.
    if (keyEnd == at || keyEnd >= data.size() || data[keyEnd] != 0 ||
        data.size() - keyEnd - 1 <= 4) {
      return ContainerError::damaged;
    }
    const std::string_view key(reinterpret_cast<const char*>(data.data()) + at, keyEnd - at);
    const std::size_t valueSize = readU32(data, keyEnd + 1);
    const std::size_t value = keyEnd + 5;
    if (valueSize > data.size() - value) {
      return ContainerError::damaged;
    }
    if (!found && key.ends_with(kWorkRamKeyEnd) && valueSize == kWorkRamSize) {
      found = true;
      offset = value;
    }
    at = value + valueSize;
  }
  return found ? ContainerError::none : ContainerError::noWorkRam;
}

int bid(std::span<const std::uint8_t> bytes) { return magicBid(bytes, kMagic); }

ContainerError open(std::span<const std::uint8_t> bytes, ContainerLayer& layer) {
  std::size_t at = 0;
  if (!stateStart(bytes, at)) {
    return ContainerError::damaged;
  }
  const std::size_t headEnd = at + 1;  // everything up to and with the compression byte
  layer.head = copied(bytes, 0, headEnd);
  if (bytes[at] == kStored) {
    layer.compressed = false;
    layer.decoded = copied(bytes, headEnd, bytes.size());
  } else if (bytes[at] == kCompressed) {
    layer.compressed = true;
    if (bytes.size() - headEnd < 8) {
      return ContainerError::damaged;
    }
    const std::size_t size = readU32(bytes, headEnd);
    const std::size_t compressedSize = readU32(bytes, headEnd + 4);
    const std::size_t stream = headEnd + 8;
    Inflated data;
    if (size >= kLargestState || compressedSize >= kLargestState ||
        compressedSize > bytes.size() - stream ||
        !inflateStream(bytes.subspan(stream, compressedSize), StreamFormat::zlib, size, data) ||
        data.bytes.size() != size) {
      return ContainerError::damaged;
    }
    layer.decoded = std::move(data.bytes);
    layer.tail = copied(bytes, stream + compressedSize, bytes.size());
  } else {
    return ContainerError::damaged;
  }
  layer.innerSize = kWorkRamSize;
  return findWorkRam(layer.decoded, layer.innerOffset);
}

std::vector<std::uint8_t> rewrite(const ContainerLayer& layer,
                                  std::span<const std::uint8_t> inner) {
  const std::vector<std::uint8_t> data =
      spliced(layer.decoded, layer.innerOffset, layer.innerSize, inner);
  std::vector<std::uint8_t> out = layer.head;
  if (layer.compressed) {
    const std::vector<std::uint8_t> stream =
        deflateStream(data, StreamFormat::zlib, Z_DEFAULT_COMPRESSION);
    out.resize(out.size() + 8);
    writeU32(out, layer.head.size(), static_cast<std::uint32_t>(data.size()));
    writeU32(out, layer.head.size() + 4, static_cast<std::uint32_t>(stream.size()));
    out.insert(out.end(), stream.begin(), stream.end());
  } else {
    out.insert(out.end(), data.begin(), data.end());
  }
  out.insert(out.end(), layer.tail.begin(), layer.tail.end());
  return out;
}

}  // namespace

const ContainerCodec kMesenCodec{LayerKind::mesen, FileKind::mesen, false, bid, open, rewrite};

}  // namespace tarn::containers
