#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "formats/containers/containers.h"
#include "formats/containers/magic_bytes.h"

// The seam between the file kinds: one codec per kind, chosen by the file's content.
namespace tarn::containers {

struct ContainerCodec {
  LayerKind kind;
  FileKind fileKind;
  // The codec's inner part is another layer (a RetroArch core blob) rather than the work RAM.
  bool wrapsLayer;
  // How many bits of the file's first bytes are as this kind's files have them (its magic, and
  // any fixed field it checks); 0: not this kind. Always above kRawWorkRamBid when not 0, so
  // that a state is never taken for raw work RAM.
  int (*bid)(std::span<const std::uint8_t> bytes);
  // Fills `layer` (all but `kind`) from the bytes: the decoded content and where
  // the inner part sits in it. For a codec that does not wrap a layer, the inner part is the
  // battery work RAM, kWorkRamSize bytes.
  ContainerError (*open)(std::span<const std::uint8_t> bytes, ContainerLayer& layer);
  // The layer's new bytes with `inner` in place of the inner part: lengths and checksums
  // recomputed, compressed again where the layer was.
  std::vector<std::uint8_t> (*rewrite)(const ContainerLayer& layer,
                                       std::span<const std::uint8_t> inner);
};

extern const ContainerCodec kFceuxCodec;
extern const ContainerCodec kFceuBlobCodec;
extern const ContainerCodec kMednafenCodec;
extern const ContainerCodec kNestopiaCodec;
extern const ContainerCodec kQuickNesCodec;
extern const ContainerCodec kRzipCodec;
extern const ContainerCodec kRastateCodec;
extern const ContainerCodec kMesenCodec;

// Where the battery 8 KiB starts inside a work RAM of `size` bytes: 0 for 8 KiB, the upper
// 8 KiB of a 16 or 32 KiB one. False for any other size.
bool batteryPart(std::size_t size, std::size_t& offset);

// The bytes of [begin, end) as a vector of their own.
std::vector<std::uint8_t> copied(std::span<const std::uint8_t> bytes, std::size_t begin,
                                 std::size_t end);

// `decoded` with [offset, offset + size) replaced by `inner`.
std::vector<std::uint8_t> spliced(std::span<const std::uint8_t> decoded, std::size_t offset,
                                  std::size_t size, std::span<const std::uint8_t> inner);

}  // namespace tarn::containers
