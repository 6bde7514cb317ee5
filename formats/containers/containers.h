#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/containers/file_kind.h"

// The emulator save-state files that wrap the cartridge's 8 KiB battery work RAM: recognised by
// their content, decoded down to the work RAM, and encoded again around an edited one.
namespace tarn {

enum class ContainerError {
  none,
  notAContainer,   // no container this code knows: the caller reads the file as raw work RAM
  noWorkRam,       // a known container that holds no usable 8 KiB work RAM
  damaged,         // a known container whose structure or compressed data is broken
  foreignArchive,  // a gzip member of something else
};

inline constexpr std::size_t kWorkRamSize = 8192;

// What a file is, decided as libarchive decides between its readers: every kind bids the bits
// of the file's first bytes that it checked and found as its files have them, and the highest
// bid wins. Raw work RAM, which may begin with any bytes, bids this much for every file it may
// be; a kind known only by two bytes bids below it, and every container above it.
inline constexpr int kRawWorkRamBid = 20;

namespace containers {
struct ContainerCodec;
}  // namespace containers

// The container kind that bids highest for a file beginning with `head`, and its bid; no codec
// and 0 when none bids. The decision is made once and handed on to openContainer.
struct ContainerWinner {
  const containers::ContainerCodec* codec = nullptr;
  int bid = 0;
};
ContainerWinner bestContainer(std::span<const std::uint8_t> head);

// The highest bid of the containers for a file beginning with `head`; 0 when none bids.
inline int containerBid(std::span<const std::uint8_t> head) { return bestContainer(head).bid; }

// One wrapper of the file, outermost first. `decoded` is the layer's plain content (the
// inflated body where the layer compresses); the next layer's bytes, or in the innermost layer
// the battery work RAM, sit in it at [innerOffset, innerOffset + innerSize).
enum class LayerKind : std::uint8_t {
  fceux,     // "FCSX": header, zlib or stored body of sections and chunks
  fceuBlob,  // "FCS" + byte: the FCE Ultra / FCEUmm core layout, stored
  mednafen,  // "MDFNSVST", optionally inside gzip
  nestopia,  // "NST\x1a" chunk tree; the WRM chunk stored or zlib
  quickNes,  // "NESS": the QuickNES core's tagged blocks, stored
  rzip,      // "#RZIPv\x01#": RetroArch's chunked zlib
  rastate,   // "RASTATE\x01": RetroArch's blocks around the core's blob
  mesen,     // "MSS": Mesen 2's header and key/value store, zlib or stored
};

struct ContainerLayer {
  LayerKind kind = LayerKind::fceux;
  bool compressed = false;  // the layer's content (or Nestopia's WRM chunk) is zlib or gzip
  std::vector<std::uint8_t> decoded;
  std::size_t innerOffset = 0;
  std::size_t innerSize = 0;
  // The layer's bytes as read that a rewrite copies around the re-encoded content, where the
  // layer has them: its header before it (a gzip header, FCEUX's 16 bytes) and whatever the file
  // holds after it.
  std::vector<std::uint8_t> head;
  std::vector<std::uint8_t> tail;
};

struct OpenedContainer {
  // What the load message names (fileKindName). Set as soon as the kind is known, also when the
  // open fails later; for foreignArchive it is gzipArchive. raw: not a container.
  FileKind kind = FileKind::raw;
  // The battery 8 KiB: the whole work RAM, or the upper 8 KiB of a 16 or 32 KiB one.
  std::array<std::uint8_t, kWorkRamSize> workRam{};
  std::vector<ContainerLayer> layers;
};

// Recognises the file by its content only (the container that bids highest) and decodes it down
// to the work RAM. On an error `out` holds at most the kind's name. notAContainer: no container
// bids. Decoded sizes are bounded (kMaxDecodedSize), and every read is bounded by `file`, so any
// input is safe to pass.
ContainerError openContainer(std::span<const std::uint8_t> file, OpenedContainer& out);

// The same as the kind that `winner` names, which won for the file's first bytes: the file is not
// recognised again. No codec: notAContainer.
ContainerError openContainer(std::span<const std::uint8_t> file, const ContainerWinner& winner,
                             OpenedContainer& out);

// The whole new file around `workRam`: the same kind and layers, compressed layers compressed
// again and stored ones stored, every decoded byte outside the work RAM unchanged, every
// length, size and checksum recomputed. Deterministic: the same input gives the same bytes.
std::vector<std::uint8_t> rewriteContainer(const OpenedContainer& opened,
                                           std::span<const std::uint8_t, kWorkRamSize> workRam);

// The most any layer may inflate to; a larger one counts as damaged.
inline constexpr std::size_t kMaxDecodedSize = std::size_t{64} << 20;

}  // namespace tarn
