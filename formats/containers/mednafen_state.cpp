// Mednafen's states: a gzip stream (or, as its loader also takes, the plain data) holding a
// 32-byte header, a preview picture and sections of variables. The work RAM is variable "WRAM"
// of section "MAPR" (boards with their own state) or "iNES" (boards the iNES loader gives it).

#include <algorithm>
#include <array>
#include <string_view>

#include "formats/containers/container_codecs.h"
#include "formats/containers/zlib_streams.h"
#include "text/little_endian.h"

namespace tarn::containers {
namespace {

constexpr std::string_view kMagic = "MDFNSVST";
constexpr std::string_view kOldMagic = "MEDNAFENSVESTATE";
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kTotalLengthAt = 20;
constexpr std::uint32_t kBigEndianFlag = 0x80000000;
constexpr std::size_t kPreviewWidthAt = 24;
constexpr std::size_t kPreviewHeightAt = 28;
constexpr std::size_t kSectionNameSize = 32;
constexpr std::size_t kSectionHeaderSize = kSectionNameSize + 4;
constexpr std::array<std::string_view, 2> kWorkRamSections = {"MAPR", "iNES"};

bool hasMagic(std::span<const std::uint8_t> bytes) {
  return startsWith(bytes, kMagic) || startsWith(bytes, kOldMagic);
}

// Whether a 32-byte NUL-padded section name is `name`.
bool sectionNamed(std::span<const std::uint8_t> field, std::string_view name) {
  return startsWith(field, name) &&
         std::all_of(field.begin() + static_cast<std::ptrdiff_t>(name.size()), field.end(),
                     [](std::uint8_t byte) { return byte == 0; });
}

// Finds variable "WRAM" in the variables of one section; false with `damaged` set when a
// variable runs past the section.
bool findVariable(std::span<const std::uint8_t> section, std::size_t& offset, std::size_t& size,
                  bool& damaged) {
  std::size_t at = 0;
  while (at < section.size()) {
    const std::size_t nameLength = section[at];
    if (section.size() - at < 1 + nameLength + 4) {
      damaged = true;
      return false;
    }
    const std::span<const std::uint8_t> name = section.subspan(at + 1, nameLength);
    const std::size_t dataSize = readU32(section, at + 1 + nameLength);
    const std::size_t data = at + 1 + nameLength + 4;
    if (dataSize > section.size() - data) {
      damaged = true;
      return false;
    }
    if (nameLength == 4 && startsWith(name, "WRAM")) {
      offset = data;
      size = dataSize;
      return true;
    }
    at = data + dataSize;
  }
  return false;
}

// The battery work RAM inside the plain state data.
ContainerError findWorkRam(std::span<const std::uint8_t> data, std::size_t& offset) {
  if (data.size() < kHeaderSize) {
    return ContainerError::damaged;
  }
  const std::size_t total = readU32(data, kTotalLengthAt) & ~kBigEndianFlag;
  const std::uint64_t preview =
      std::uint64_t{readU32(data, kPreviewWidthAt)} * readU32(data, kPreviewHeightAt) * 3;
  if (total < kHeaderSize || total > data.size() || preview > total - kHeaderSize) {
    return ContainerError::damaged;
  }
  const std::span<const std::uint8_t> sections = data.first(total);
  std::array<std::size_t, kWorkRamSections.size()> found{};
  std::array<bool, kWorkRamSections.size()> present{};
  std::size_t at = kHeaderSize + static_cast<std::size_t>(preview);
  while (at < sections.size()) {
    if (sections.size() - at < kSectionHeaderSize) {
      return ContainerError::damaged;
    }
    const std::size_t size = readU32(sections, at + kSectionNameSize);
    const std::size_t begin = at + kSectionHeaderSize;
    if (size > sections.size() - begin) {
      return ContainerError::damaged;
    }
    for (std::size_t kind = 0; kind < kWorkRamSections.size(); ++kind) {
      std::size_t variable = 0;
      std::size_t variableSize = 0;
      std::size_t battery = 0;
      bool damaged = false;
      if (!present[kind] &&
          sectionNamed(sections.subspan(at, kSectionNameSize), kWorkRamSections[kind])) {
        if (findVariable(sections.subspan(begin, size), variable, variableSize, damaged) &&
            batteryPart(variableSize, battery)) {
          present[kind] = true;
          found[kind] = begin + variable + battery;
        }
        if (damaged) {
          return ContainerError::damaged;
        }
      }
    }
    at = begin + size;
  }
  for (std::size_t kind = 0; kind < kWorkRamSections.size(); ++kind) {
    if (present[kind]) {
      offset = found[kind];
      return ContainerError::none;
    }
  }
  return ContainerError::noWorkRam;
}

// Mednafen's own magic, or any gzip member with deflate (its loader reads the state through
// gzip): which of them holds a state only the content can say.
int bid(std::span<const std::uint8_t> bytes) {
  return std::max({magicBid(bytes, kMagic), magicBid(bytes, kOldMagic),
                   magicBid(bytes, std::string_view("\x1F\x8B\x08", 3))});
}

// A gzip member whose content is not a Mednafen state is someone else's archive; one that does
// not inflate is damaged.
ContainerError open(std::span<const std::uint8_t> bytes, ContainerLayer& layer) {
  if (hasMagic(bytes)) {
    layer.compressed = false;
    layer.decoded.assign(bytes.begin(), bytes.end());
  } else {
    GzipMember member;
    const GzipResult result = readGzipMember(bytes, kMaxDecodedSize, member);
    // Data that breaks off before the magic could be a damaged state.
    const bool looksLikeState = hasMagic(member.content) || (result == GzipResult::damaged &&
                                                             member.content.size() < kMagic.size());
    if (!looksLikeState) {
      return ContainerError::foreignArchive;
    }
    if (result != GzipResult::ok) {
      return ContainerError::damaged;
    }
    layer.compressed = true;
    layer.head = std::move(member.header);
    layer.tail = copied(bytes, member.end, bytes.size());
    layer.decoded = std::move(member.content);
  }
  layer.innerSize = kWorkRamSize;
  return findWorkRam(layer.decoded, layer.innerOffset);
}

// The gzip header stays as read (time, name, flags); bytes after the member stay as well.
std::vector<std::uint8_t> rewrite(const ContainerLayer& layer,
                                  std::span<const std::uint8_t> inner) {
  std::vector<std::uint8_t> data =
      spliced(layer.decoded, layer.innerOffset, layer.innerSize, inner);
  if (!layer.compressed) {
    return data;
  }
  std::vector<std::uint8_t> out = writeGzipMember(layer.head, data);
  out.insert(out.end(), layer.tail.begin(), layer.tail.end());
  return out;
}

}  // namespace

const ContainerCodec kMednafenCodec{
    LayerKind::mednafen, FileKind::mednafen, false, bid, open, rewrite};

}  // namespace tarn::containers
