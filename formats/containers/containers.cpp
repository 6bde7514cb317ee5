#include "formats/containers/containers.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "formats/containers/container_codecs.h"

namespace tarn {
namespace containers {

bool batteryPart(std::size_t size, std::size_t& offset) {
  if (size != kWorkRamSize && size != 2 * kWorkRamSize && size != 4 * kWorkRamSize) {
    return false;
  }
  offset = size - kWorkRamSize;
  return true;
}

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view magic) {
  return bytes.size() >= magic.size() &&
         std::equal(magic.begin(), magic.end(), bytes.begin(),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

std::vector<std::uint8_t> copied(std::span<const std::uint8_t> bytes, std::size_t begin,
                                 std::size_t end) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(begin),
          bytes.begin() + static_cast<std::ptrdiff_t>(end)};
}

int magicBid(std::span<const std::uint8_t> bytes, std::string_view magic) {
  return startsWith(bytes, magic) ? static_cast<int>(8 * magic.size()) : 0;
}

std::vector<std::uint8_t> spliced(std::span<const std::uint8_t> decoded, std::size_t offset,
                                  std::size_t size, std::span<const std::uint8_t> inner) {
  std::vector<std::uint8_t> out;
  out.reserve(decoded.size() - size + inner.size());
  out.insert(out.end(), decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(offset));
  out.insert(out.end(), inner.begin(), inner.end());
  out.insert(out.end(), decoded.begin() + static_cast<std::ptrdiff_t>(offset + size),
             decoded.end());
  return out;
}

namespace {

// The codecs that bid for a whole file, each on its first bytes. Mednafen's also takes every
// gzip file and calls the ones that hold no Mednafen state foreign.
constexpr std::array<const ContainerCodec*, 8> kOuterCodecs = {
    &kFceuxCodec,    &kFceuBlobCodec, &kMednafenCodec, &kNestopiaCodec,
    &kQuickNesCodec, &kRzipCodec,     &kRastateCodec,  &kMesenCodec};
// What RetroArch's RZIP may hold: RASTATE blocks or a core's blob (FCEUmm, Nestopia, QuickNES),
// and, when none of them bids, its battery file of exactly 8 KiB (openLayers).
constexpr std::array<const ContainerCodec*, 4> kRzipContent = {&kRastateCodec, &kFceuBlobCodec,
                                                               &kNestopiaCodec, &kQuickNesCodec};
constexpr std::array<const ContainerCodec*, 3> kCoreBlobs = {&kFceuBlobCodec, &kNestopiaCodec,
                                                             &kQuickNesCodec};

const ContainerCodec& codecOf(LayerKind kind) {
  for (const ContainerCodec* codec : kOuterCodecs) {
    if (codec->kind == kind) {
      return *codec;
    }
  }
  return kFceuxCodec;  // every LayerKind has a codec in kOuterCodecs
}

FileKind retroArchKind(const ContainerCodec& core) {
  switch (core.kind) {
    case LayerKind::nestopia:
      return FileKind::retroArchNestopia;
    case LayerKind::quickNes:
      return FileKind::retroArchQuickNes;
    default:
      return FileKind::retroArchFceumm;
  }
}

// The codec that bids highest for `bytes`, or none when no codec bids.
template <std::size_t N>
const ContainerCodec* recognised(std::span<const std::uint8_t> bytes,
                                 const std::array<const ContainerCodec*, N>& codecs) {
  const ContainerCodec* best = nullptr;
  int bestBid = 0;
  for (const ContainerCodec* codec : codecs) {
    if (const int bid = codec->bid(bytes); bid > bestBid) {
      best = codec;
      bestBid = bid;
    }
  }
  return best;
}

// Opens `bytes` as `codec` and, when it wraps a RetroArch core's blob, the layers inside it.
// At most three layers: RZIP, RASTATE, a core blob.
ContainerError openLayers(std::span<const std::uint8_t> bytes, const ContainerCodec& codec,
                          OpenedContainer& out) {
  ContainerLayer& layer = out.layers.emplace_back();
  layer.kind = codec.kind;
  if (const ContainerError error = codec.open(bytes, layer); error != ContainerError::none) {
    return error;
  }
  if (!codec.wrapsLayer) {
    const auto ram = layer.decoded.begin() + static_cast<std::ptrdiff_t>(layer.innerOffset);
    std::copy(ram, ram + kWorkRamSize, out.workRam.begin());
    return ContainerError::none;
  }
  const std::span<const std::uint8_t> inner =
      std::span<const std::uint8_t>(out.layers.back().decoded)
          .subspan(layer.innerOffset, layer.innerSize);
  const ContainerCodec* next = codec.kind == LayerKind::rzip ? recognised(inner, kRzipContent)
                                                             : recognised(inner, kCoreBlobs);
  if (next == nullptr && codec.kind == LayerKind::rzip && inner.size() == kWorkRamSize) {
    // RetroArch's save file compression: the battery file itself, compressed.
    out.kind = FileKind::retroArchBattery;
    std::copy(inner.begin(), inner.end(), out.workRam.begin());
    return ContainerError::none;
  }
  if (next == nullptr) {
    return ContainerError::noWorkRam;  // a core this code does not know
  }
  if (next->kind != LayerKind::rastate) {
    out.kind = retroArchKind(*next);
  }
  // `inner` stays valid while the layer vector grows: a moved vector keeps its buffer.
  return openLayers(inner, *next, out);
}

}  // namespace
}  // namespace containers

ContainerWinner bestContainer(std::span<const std::uint8_t> head) {
  const containers::ContainerCodec* codec = containers::recognised(head, containers::kOuterCodecs);
  return {codec, codec == nullptr ? 0 : codec->bid(head)};
}

ContainerError openContainer(std::span<const std::uint8_t> file, OpenedContainer& out) {
  return openContainer(file, bestContainer(file), out);
}

ContainerError openContainer(std::span<const std::uint8_t> file, const ContainerWinner& winner,
                             OpenedContainer& out) {
  using namespace containers;
  out = OpenedContainer{};
  const ContainerCodec* codec = winner.codec;
  if (codec == nullptr) {
    return ContainerError::notAContainer;
  }
  out.kind = codec->fileKind;
  out.layers.reserve(3);
  const ContainerError error = openLayers(file, *codec, out);
  if (error == ContainerError::foreignArchive) {
    out.kind = FileKind::gzipArchive;
  }
  if (error != ContainerError::none) {
    const FileKind kind = out.kind;
    out = OpenedContainer{};
    out.kind = kind;
  }
  return error;
}

std::vector<std::uint8_t> rewriteContainer(const OpenedContainer& opened,
                                           std::span<const std::uint8_t, kWorkRamSize> workRam) {
  using namespace containers;
  std::vector<std::uint8_t> inner(workRam.begin(), workRam.end());
  for (auto layer = opened.layers.rbegin(); layer != opened.layers.rend(); ++layer) {
    inner = codecOf(layer->kind).rewrite(*layer, inner);
  }
  return inner;
}

}  // namespace tarn
