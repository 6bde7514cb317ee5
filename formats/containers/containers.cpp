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

// The order files are tried in; each codec only looks at the first bytes. Mednafen's also
// takes every gzip file and calls the ones that hold no Mednafen state foreign.
constexpr std::array<const ContainerCodec*, 7> kOuterCodecs = {
    &kFceuxCodec, &kFceuBlobCodec, &kMednafenCodec, &kNestopiaCodec,
    &kRzipCodec,  &kRastateCodec,  &kMesenCodec};
// What RetroArch's layers may hold: RASTATE blocks or a core's blob (FCEUmm, Nestopia).
constexpr std::array<const ContainerCodec*, 3> kRzipContent = {&kRastateCodec, &kFceuBlobCodec,
                                                               &kNestopiaCodec};
constexpr std::array<const ContainerCodec*, 2> kCoreBlobs = {&kFceuBlobCodec, &kNestopiaCodec};

struct Archive {
  std::string_view magic;
  const char* name;
};
// Archives of anything else, for the message; gzip is told apart by Mednafen's codec.
constexpr std::array<Archive, 9> kArchives = {{
    {std::string_view("PK\x03\x04", 4), "zip archive"},
    {std::string_view("PK\x05\x06", 4), "zip archive"},
    {std::string_view("7z\xBC\xAF\x27\x1C", 6), "7z archive"},
    {std::string_view("\xFD"
                      "7zXZ\x00",
                      6),
     "xz archive"},
    {std::string_view("Rar!\x1A\x07", 6), "rar archive"},
    {std::string_view("\x28\xB5\x2F\xFD", 4), "zstd archive"},
    {std::string_view("LZIP", 4), "lzip archive"},
    {std::string_view("\x1F\x9D", 2), "compress archive"},
    {std::string_view("BZh", 3), "bzip2 archive"},
}};

bool isArchive(std::span<const std::uint8_t> file, const char*& name) {
  for (const Archive& archive : kArchives) {
    if (startsWith(file, archive.magic)) {
      // bzip2 names its block size next, '1' to '9'.
      if (archive.magic == "BZh" && (file.size() < 4 || file[3] < '1' || file[3] > '9')) {
        continue;
      }
      name = archive.name;
      return true;
    }
  }
  return false;
}

const ContainerCodec& codecOf(LayerKind kind) {
  for (const ContainerCodec* codec : kOuterCodecs) {
    if (codec->kind == kind) {
      return *codec;
    }
  }
  return kFceuxCodec;  // every LayerKind has a codec in kOuterCodecs
}

std::string retroArchName(const ContainerCodec& core) {
  return core.kind == LayerKind::nestopia ? "RetroArch state (Nestopia core)"
                                          : "RetroArch state (FCEUmm core)";
}

template <std::size_t N>
const ContainerCodec* recognised(std::span<const std::uint8_t> bytes,
                                 const std::array<const ContainerCodec*, N>& codecs) {
  for (const ContainerCodec* codec : codecs) {
    if (codec->recognise(bytes)) {
      return codec;
    }
  }
  return nullptr;
}

// Opens `bytes` as `codec` and, when it wraps a RetroArch core's blob, the layers inside it.
// At most three layers: RZIP, RASTATE, a core blob.
ContainerError openLayers(std::span<const std::uint8_t> bytes, const ContainerCodec& codec,
                          OpenedContainer& out) {
  ContainerLayer& layer = out.layers.emplace_back();
  layer.kind = codec.kind;
  layer.encoded.assign(bytes.begin(), bytes.end());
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
  if (next == nullptr) {
    return ContainerError::noWorkRam;  // a core this code does not know
  }
  if (next->kind != LayerKind::rastate) {
    out.kindName = retroArchName(*next);
  }
  // The layer vector may grow below; the inner bytes are copied into the new layer first.
  const std::vector<std::uint8_t> innerBytes(inner.begin(), inner.end());
  return openLayers(innerBytes, *next, out);
}

}  // namespace
}  // namespace containers

ContainerError openContainer(std::span<const std::uint8_t> file, OpenedContainer& out) {
  using namespace containers;
  out = OpenedContainer{};
  const ContainerCodec* codec = recognised(file, kOuterCodecs);
  if (codec == nullptr) {
    const char* archive = nullptr;
    if (isArchive(file, archive)) {
      out.kindName = archive;
      return ContainerError::foreignArchive;
    }
    return ContainerError::notAContainer;
  }
  out.kindName = codec->kindName;
  const ContainerError error = openLayers(file, *codec, out);
  if (error == ContainerError::foreignArchive) {
    out.kindName = "gzip archive";
  }
  if (error != ContainerError::none) {
    const std::string name = std::move(out.kindName);
    out = OpenedContainer{};
    out.kindName = name;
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
