// FCEUX's "FCSX" states and the older "FCS" layout that FCE Ultra and the FCEUmm core write.
// Both hold a body of sections (u8 type, u32 size, chunks) whose chunks are a 4-byte name, a u32
// size and the data; the work RAM is chunk "WRAM" of the cartridge section 0x10.

#include <zlib.h>

#include <algorithm>

#include "formats/containers/container_codecs.h"
#include "formats/containers/zlib_streams.h"
#include "text/little_endian.h"

namespace tarn::containers {
namespace {

constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kBodyLengthAt = 4;
constexpr std::size_t kCompressedLengthAt = 12;
constexpr std::uint32_t kStoredBody = 0xFFFFFFFF;
constexpr std::uint8_t kBlobVersionMarker = 0xFF;  // "FCS\xFF": the body length follows
constexpr std::size_t kSectionHeaderSize = 5;
constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::uint8_t kCartridgeSection = 0x10;

// Finds the battery part of chunk "WRAM" in section 0x10 of `body`, walking every section so
// that a size running past the body shows as damage wherever it is.
ContainerError findWorkRam(std::span<const std::uint8_t> body, std::size_t& offset) {
  bool found = false;
  std::size_t at = 0;
  while (at < body.size()) {
    if (body.size() - at < kSectionHeaderSize) {
      return ContainerError::damaged;
    }
    const std::uint8_t type = body[at];
    const std::size_t size = readU32(body, at + 1);
    const std::size_t begin = at + kSectionHeaderSize;
    if (size > body.size() - begin) {
      return ContainerError::damaged;
    }
    if (type == kCartridgeSection) {
      const std::span<const std::uint8_t> section = body.subspan(begin, size);
      std::size_t chunk = 0;
      while (chunk < section.size()) {
        if (section.size() - chunk < kChunkHeaderSize) {
          return ContainerError::damaged;
        }
        const std::size_t dataSize = readU32(section, chunk + 4);
        const std::size_t data = chunk + kChunkHeaderSize;
        if (dataSize > section.size() - data) {
          return ContainerError::damaged;
        }
        std::size_t battery = 0;
        if (!found && startsWith(section.subspan(chunk), "WRAM") &&
            batteryPart(dataSize, battery)) {
          found = true;
          offset = begin + data + battery;
        }
        chunk = data + dataSize;
      }
    }
    at = begin + size;
  }
  return found ? ContainerError::none : ContainerError::noWorkRam;
}

int bidFceux(std::span<const std::uint8_t> bytes) { return magicBid(bytes, "FCSX"); }

ContainerError openFceux(std::span<const std::uint8_t> bytes, ContainerLayer& layer) {
  if (bytes.size() < kHeaderSize) {
    return ContainerError::damaged;
  }
  const std::size_t bodyLength = readU32(bytes, kBodyLengthAt);
  const std::uint32_t compressedLength = readU32(bytes, kCompressedLengthAt);
  if (bodyLength > kMaxDecodedSize) {
    return ContainerError::damaged;
  }
  const std::span<const std::uint8_t> rest = bytes.subspan(kHeaderSize);
  layer.compressed = compressedLength != kStoredBody;
  if (layer.compressed) {
    Inflated body;
    if (compressedLength > rest.size() ||
        !inflateStream(rest.first(compressedLength), StreamFormat::zlib, bodyLength, body) ||
        body.bytes.size() != bodyLength) {
      return ContainerError::damaged;
    }
    layer.decoded = std::move(body.bytes);
    layer.tail = copied(bytes, kHeaderSize + compressedLength, bytes.size());
  } else {
    if (bodyLength > rest.size()) {
      return ContainerError::damaged;
    }
    layer.decoded = copied(rest, 0, bodyLength);
    layer.tail = copied(bytes, kHeaderSize + bodyLength, bytes.size());
  }
  layer.head = copied(bytes, 0, kHeaderSize);
  layer.innerSize = kWorkRamSize;
  return findWorkRam(layer.decoded, layer.innerOffset);
}

// The header stays, with the new compressed length; whatever followed the body stays too.
std::vector<std::uint8_t> rewriteFceux(const ContainerLayer& layer,
                                       std::span<const std::uint8_t> inner) {
  const std::vector<std::uint8_t> body =
      spliced(layer.decoded, layer.innerOffset, layer.innerSize, inner);
  // FCEUX's slot saves use compress2 at the default level.
  const std::vector<std::uint8_t> content =
      layer.compressed ? deflateStream(body, StreamFormat::zlib, Z_DEFAULT_COMPRESSION) : body;
  const std::span<const std::uint8_t> tail = layer.tail;
  // Sized whole before copying: g++ 12 at -O3 reports false overflows of a vector grown from
  // the 16-byte header by inserts.
  std::vector<std::uint8_t> out(kHeaderSize + content.size() + tail.size());
  std::copy_n(layer.head.begin(), kHeaderSize, out.begin());
  if (layer.compressed) {
    writeU32(out, kCompressedLengthAt, static_cast<std::uint32_t>(content.size()));
  }
  std::copy(content.begin(), content.end(), out.begin() + kHeaderSize);
  std::copy(tail.begin(), tail.end(),
            out.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + content.size()));
  return out;
}

// "FCS" and a version byte; FCEUmm's 0xFF counts as a fourth byte of magic.
int bidFceuBlob(std::span<const std::uint8_t> bytes) {
  if (!startsWith(bytes, "FCS") || bytes.size() < 4 || bytes[3] == 'X') {
    return 0;
  }
  return bytes[3] == kBlobVersionMarker ? 32 : 24;
}

// "FCS\xFF" gives the body length at offset 4 (FCE Ultra 0.98, the FCEUmm core); an older
// version byte means the body runs to the end.
ContainerError openFceuBlob(std::span<const std::uint8_t> bytes, ContainerLayer& layer) {
  if (bytes.size() < kHeaderSize) {
    return ContainerError::damaged;
  }
  std::size_t bodyLength = bytes.size() - kHeaderSize;
  if (bytes[3] == kBlobVersionMarker) {
    const std::size_t recorded = readU32(bytes, kBodyLengthAt);
    if (recorded > bodyLength) {
      return ContainerError::damaged;
    }
    bodyLength = recorded;
  }
  layer.decoded.assign(bytes.begin(), bytes.end());
  layer.innerSize = kWorkRamSize;
  const ContainerError error =
      findWorkRam(bytes.subspan(kHeaderSize, bodyLength), layer.innerOffset);
  layer.innerOffset += kHeaderSize;
  return error;
}

std::vector<std::uint8_t> rewriteFceuBlob(const ContainerLayer& layer,
                                          std::span<const std::uint8_t> inner) {
  return spliced(layer.decoded, layer.innerOffset, layer.innerSize, inner);
}

}  // namespace

const ContainerCodec kFceuxCodec{LayerKind::fceux, FileKind::fceux, false,
                                 bidFceux,         openFceux,       rewriteFceux};
const ContainerCodec kFceuBlobCodec{LayerKind::fceuBlob, FileKind::fceUltra, false,
                                    bidFceuBlob,         openFceuBlob,       rewriteFceuBlob};

}  // namespace tarn::containers
