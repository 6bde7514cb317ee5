// RetroArch's state files: optionally compressed as RZIP (a header, then chunks that are each a
// u32 compressed size and one zlib stream), holding either a "RASTATE" block list, whose "MEM "
// block is the core's own blob, or (older versions) the core's blob bare.

#include <algorithm>
#include <string_view>

#include "formats/containers/container_codecs.h"
#include "formats/containers/zlib_streams.h"
#include "text/little_endian.h"

namespace tarn::containers {
namespace {

constexpr std::string_view kRzipMagic = std::string_view("#RZIPv\x01#", 8);
constexpr std::size_t kRzipHeaderSize = 20;
constexpr std::size_t kRzipChunkSizeAt = 8;
constexpr std::size_t kRzipTotalSizeAt = 12;
constexpr std::size_t kRzipChunkHeaderSize = 4;
constexpr int kRzipLevel = 6;  // RetroArch's RZIP_COMPRESSION_LEVEL

constexpr std::string_view kRastateMagic = std::string_view("RASTATE\x01", 8);
constexpr std::size_t kBlockHeaderSize = 8;
constexpr std::size_t kBlockAlignment = 8;

std::size_t aligned(std::size_t size) {
  return (size + kBlockAlignment - 1) / kBlockAlignment * kBlockAlignment;
}

int bidRzip(std::span<const std::uint8_t> bytes) { return magicBid(bytes, kRzipMagic); }

// The chunks are read until the header's total size is reached, as RetroArch's reader does;
// bytes after that chunk are kept as they are.
ContainerError openRzip(std::span<const std::uint8_t> bytes, ContainerLayer& layer) {
  if (bytes.size() < kRzipHeaderSize) {
    return ContainerError::damaged;
  }
  const std::size_t chunkSize = readU32(bytes, kRzipChunkSizeAt);
  const std::uint64_t total = readLittleEndian(bytes, kRzipTotalSizeAt, 8);
  if (chunkSize == 0 || total == 0 || total > kMaxDecodedSize) {
    return ContainerError::damaged;
  }
  layer.compressed = true;
  layer.decoded.clear();
  std::size_t at = kRzipHeaderSize;
  while (layer.decoded.size() < total) {
    if (bytes.size() - at < kRzipChunkHeaderSize) {
      return ContainerError::damaged;
    }
    const std::size_t compressedSize = readU32(bytes, at);
    at += kRzipChunkHeaderSize;
    const std::size_t limit =
        std::min<std::size_t>(chunkSize, static_cast<std::size_t>(total) - layer.decoded.size());
    Inflated chunk;
    if (compressedSize == 0 || compressedSize > bytes.size() - at ||
        !inflateStream(bytes.subspan(at, compressedSize), StreamFormat::zlib, limit, chunk) ||
        chunk.bytes.empty()) {
      return ContainerError::damaged;
    }
    layer.decoded.insert(layer.decoded.end(), chunk.bytes.begin(), chunk.bytes.end());
    at += compressedSize;
  }
  layer.head = copied(bytes, 0, kRzipHeaderSize);
  layer.tail = copied(bytes, at, bytes.size());
  layer.innerOffset = 0;
  layer.innerSize = layer.decoded.size();
  return ContainerError::none;
}

// The content in chunks of the header's chunk size, each compressed at RetroArch's level, as
// RetroArch writes them; the total size in the header follows the content. zlib gives the same
// stream for the same chunk, so chunks left alone come out as they were written.
std::vector<std::uint8_t> rewriteRzip(const ContainerLayer& layer,
                                      std::span<const std::uint8_t> inner) {
  const std::size_t chunkSize = readU32(layer.head, kRzipChunkSizeAt);
  std::vector<std::uint8_t> out = layer.head;
  writeLittleEndian(out, kRzipTotalSizeAt, 8, inner.size());
  for (std::size_t done = 0; done < inner.size(); done += chunkSize) {
    const std::vector<std::uint8_t> stream =
        deflateStream(inner.subspan(done, std::min(chunkSize, inner.size() - done)),
                      StreamFormat::zlib, kRzipLevel);
    out.resize(out.size() + kRzipChunkHeaderSize);
    writeU32(out, out.size() - kRzipChunkHeaderSize, static_cast<std::uint32_t>(stream.size()));
    out.insert(out.end(), stream.begin(), stream.end());
  }
  out.insert(out.end(), layer.tail.begin(), layer.tail.end());
  return out;
}

int bidRastate(std::span<const std::uint8_t> bytes) { return magicBid(bytes, kRastateMagic); }

// Blocks: a 4-byte id, a u32 size (the exact payload size), the payload, zero padding to a
// multiple of 8; "END " closes the list.
ContainerError openRastate(std::span<const std::uint8_t> bytes, ContainerLayer& layer) {
  std::size_t at = kRastateMagic.size();
  while (bytes.size() - at >= kBlockHeaderSize) {
    const std::size_t size = readU32(bytes, at + 4);
    if (size > bytes.size() - at - kBlockHeaderSize) {
      return ContainerError::damaged;
    }
    if (startsWith(bytes.subspan(at), "MEM ")) {
      layer.decoded.assign(bytes.begin(), bytes.end());
      layer.innerOffset = at + kBlockHeaderSize;
      layer.innerSize = size;
      return ContainerError::none;
    }
    if (startsWith(bytes.subspan(at), "END ")) {
      break;
    }
    at += kBlockHeaderSize + std::min(aligned(size), bytes.size() - at - kBlockHeaderSize);
  }
  return ContainerError::noWorkRam;
}

std::vector<std::uint8_t> rewriteRastate(const ContainerLayer& layer,
                                         std::span<const std::uint8_t> inner) {
  const std::span<const std::uint8_t> old = layer.decoded;
  const std::size_t header = layer.innerOffset - kBlockHeaderSize;
  const std::size_t oldEnd = std::min(layer.innerOffset + aligned(layer.innerSize), old.size());
  std::vector<std::uint8_t> out(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(header));
  out.insert(out.end(), old.begin() + static_cast<std::ptrdiff_t>(header),
             old.begin() + static_cast<std::ptrdiff_t>(layer.innerOffset));
  writeU32(out, header + 4, static_cast<std::uint32_t>(inner.size()));
  out.insert(out.end(), inner.begin(), inner.end());
  out.resize(out.size() + aligned(inner.size()) - inner.size(), 0);
  out.insert(out.end(), old.begin() + static_cast<std::ptrdiff_t>(oldEnd), old.end());
  return out;
}

}  // namespace

const ContainerCodec kRzipCodec{LayerKind::rzip, FileKind::retroArch, true, bidRzip,
                                openRzip,        rewriteRzip};
const ContainerCodec kRastateCodec{LayerKind::rastate, FileKind::retroArch, true,
                                   bidRastate,         openRastate,         rewriteRastate};

}  // namespace tarn::containers
