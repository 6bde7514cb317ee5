// Nestopia's states (the desktop program's .nst and its libretro core's blob): one chunk tree,
// each chunk a u32 id, a u32 payload length and the payload; a container's length counts its
// nested chunks with their headers. The work RAM is NST\x1a / IMG / MPR / WRM, whose payload is
// a compression byte (0 stored, 1 zlib) and the RAM.

#include <zlib.h>

#include <array>
#include <string_view>

#include "formats/containers/container_codecs.h"
#include "formats/containers/zlib_streams.h"
#include "text/little_endian.h"

namespace tarn::containers {
namespace {

constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::uint8_t kStored = 0;
constexpr std::uint8_t kZlib = 1;
constexpr std::size_t kLargestWorkRam = 32768;
// The path from the outer chunk down to the work RAM; ids are three letters and a NUL.
constexpr std::array<std::string_view, 4> kPath = {
    std::string_view("NST\x1a", 4), std::string_view("IMG\0", 4), std::string_view("MPR\0", 4),
    std::string_view("WRM\0", 4)};

// The offsets of the chunk headers along kPath.
using ChunkPath = std::array<std::size_t, kPath.size()>;

std::size_t payloadLength(std::span<const std::uint8_t> tree, std::size_t header) {
  return readU32(tree, header + 4);
}

// Walks every chunk on the levels that lead to WRM, as Nestopia's loader checks each length
// against what is left of its container.
ContainerError findWrm(std::span<const std::uint8_t> tree, ChunkPath& path) {
  if (tree.size() < kChunkHeaderSize || payloadLength(tree, 0) > tree.size() - kChunkHeaderSize) {
    return ContainerError::damaged;
  }
  path[0] = 0;
  for (std::size_t level = 1; level < kPath.size(); ++level) {
    const std::size_t parent = path[level - 1];
    const std::size_t end = parent + kChunkHeaderSize + payloadLength(tree, parent);
    bool found = false;
    for (std::size_t at = parent + kChunkHeaderSize; at < end;) {
      if (end - at < kChunkHeaderSize || payloadLength(tree, at) > end - at - kChunkHeaderSize) {
        return ContainerError::damaged;
      }
      if (!found && startsWith(tree.subspan(at), kPath[level])) {
        found = true;
        path[level] = at;
      }
      at += kChunkHeaderSize + payloadLength(tree, at);
    }
    if (!found) {
      return ContainerError::noWorkRam;
    }
  }
  return ContainerError::none;
}

// The tree with WRM's payload replaced, the lengths of WRM and of the chunks around it changed
// by the same amount.
std::vector<std::uint8_t> withWrmPayload(std::span<const std::uint8_t> tree, const ChunkPath& path,
                                         std::span<const std::uint8_t> payload) {
  const std::size_t wrm = path.back();
  const std::size_t oldLength = payloadLength(tree, wrm);
  std::vector<std::uint8_t> out = spliced(tree, wrm + kChunkHeaderSize, oldLength, payload);
  for (const std::size_t header : path) {
    const std::size_t length = payloadLength(out, header) - oldLength + payload.size();
    writeU32(out, header + 4, static_cast<std::uint32_t>(length));
  }
  return out;
}

int bid(std::span<const std::uint8_t> bytes) { return magicBid(bytes, kPath[0]); }

// The decoded content is the tree with WRM stored, so the work RAM sits at a fixed place in it.
ContainerError open(std::span<const std::uint8_t> bytes, ContainerLayer& layer) {
  ChunkPath path{};
  if (const ContainerError error = findWrm(bytes, path); error != ContainerError::none) {
    return error;
  }
  const std::size_t payload = path.back() + kChunkHeaderSize;
  const std::size_t length = payloadLength(bytes, path.back());
  if (length == 0) {
    return ContainerError::damaged;
  }
  std::size_t workRamSize = length - 1;
  if (bytes[payload] == kStored) {
    layer.compressed = false;
    layer.decoded.assign(bytes.begin(), bytes.end());
  } else if (bytes[payload] == kZlib) {
    Inflated ram;
    if (!inflateStream(bytes.subspan(payload + 1, length - 1), StreamFormat::zlib, kLargestWorkRam,
                       ram)) {
      return ContainerError::damaged;
    }
    layer.compressed = true;
    workRamSize = ram.bytes.size();
    ram.bytes.insert(ram.bytes.begin(), kStored);
    layer.decoded = withWrmPayload(bytes, path, ram.bytes);
  } else {
    return ContainerError::damaged;
  }
  std::size_t battery = 0;
  if (!batteryPart(workRamSize, battery)) {
    return ContainerError::noWorkRam;
  }
  layer.innerOffset = payload + 1 + battery;
  layer.innerSize = kWorkRamSize;
  return ContainerError::none;
}

std::vector<std::uint8_t> rewrite(const ContainerLayer& layer,
                                  std::span<const std::uint8_t> inner) {
  std::vector<std::uint8_t> tree =
      spliced(layer.decoded, layer.innerOffset, layer.innerSize, inner);
  if (!layer.compressed) {
    return tree;
  }
  ChunkPath path{};
  findWrm(tree, path);
  const std::size_t payload = path.back() + kChunkHeaderSize;
  const std::span<const std::uint8_t> ram = std::span<const std::uint8_t>(tree).subspan(
      payload + 1, payloadLength(tree, path.back()) - 1);
  // Nestopia compresses with compress2 at the best level.
  std::vector<std::uint8_t> compressed = deflateStream(ram, StreamFormat::zlib, Z_BEST_COMPRESSION);
  compressed.insert(compressed.begin(), kZlib);
  return withWrmPayload(tree, path, compressed);
}

}  // namespace

const ContainerCodec kNestopiaCodec{
    LayerKind::nestopia, FileKind::nestopia, false, bid, open, rewrite};

}  // namespace tarn::containers
