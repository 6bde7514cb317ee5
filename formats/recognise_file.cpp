#include "formats/recognise_file.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "formats/containers/magic_bytes.h"
#include "text/little_endian.h"

namespace tarn {
namespace {

struct OtherKind {
  StateRefusal refusal;
  std::string_view magic;
};

// Files that say by their first bytes what they are. Every magic counts 8 bits a byte; the
// two-byte ones bid below raw work RAM, so that they name only a file too long to be raw.
constexpr std::array<OtherKind, 18> kOtherKinds = {{
    {StateRefusal::nesRom, std::string_view("NES\x1A", 4)},  // iNES and NES 2.0
    {StateRefusal::pngPicture, std::string_view("\x89PNG\r\n\x1A\n", 8)},
    {StateRefusal::jpegPicture, std::string_view("\xFF\xD8\xFF", 3)},
    {StateRefusal::gifPicture, "GIF87a"},
    {StateRefusal::gifPicture, "GIF89a"},
    {StateRefusal::elfProgram,
     "\x7F"
     "ELF"},
    {StateRefusal::windowsProgram, "MZ"},  // a DOS header; the PE header behind it counts apart
    {StateRefusal::pdfDocument, "%PDF-"},
    {StateRefusal::zipArchive, std::string_view("PK\x03\x04", 4)},
    {StateRefusal::zipArchive, std::string_view("PK\x05\x06", 4)},  // an empty one
    {StateRefusal::zipArchive, std::string_view("PK\x07\x08", 4)},  // one of a spanned set
    {StateRefusal::sevenZipArchive, std::string_view("7z\xBC\xAF\x27\x1C", 6)},
    {StateRefusal::rarArchive, std::string_view("Rar!\x1A\x07", 6)},
    {StateRefusal::xzArchive, std::string_view("\xFD"
                                               "7zXZ\x00",
                                               6)},
    {StateRefusal::bzip2Archive, "BZh"},  // then the block size, '1' to '9'
    {StateRefusal::zstdArchive, std::string_view("\x28\xB5\x2F\xFD", 4)},
    {StateRefusal::lzipArchive, "LZIP"},
    {StateRefusal::compressArchive, std::string_view("\x1F\x9D", 2)},
}};

constexpr std::size_t kPeOffsetAt = 0x3C;
constexpr std::string_view kPeSignature = std::string_view("PE\0\0", 4);

// The bits a kind's bid counts beyond its magic: the PE signature where the DOS header points.
// -1 where the bytes break the kind's rules.
int bitsBeyondMagic(const OtherKind& kind, std::span<const std::uint8_t> head) {
  if (kind.refusal == StateRefusal::windowsProgram && head.size() >= kPeOffsetAt + 4) {
    const std::size_t pe = readU32(head, kPeOffsetAt);
    if (pe <= head.size() - kPeSignature.size() &&
        containers::startsWith(head.subspan(pe), kPeSignature)) {
      return static_cast<int>(8 * kPeSignature.size());
    }
  }
  if (kind.refusal == StateRefusal::bzip2Archive &&
      (head.size() < 4 || head[3] < '1' || head[3] > '9')) {
    return -1;
  }
  return 0;
}

struct Bid {
  StateRefusal refusal = StateRefusal::none;
  int bits = 0;
};

Bid bestOtherKind(std::span<const std::uint8_t> head) {
  Bid best;
  for (const OtherKind& kind : kOtherKinds) {
    const int magic = containers::magicBid(head, kind.magic);
    const int beyond = magic == 0 ? -1 : bitsBeyondMagic(kind, head);
    if (beyond >= 0 && magic + beyond > best.bits) {
      best = {kind.refusal, magic + beyond};
    }
  }
  return best;
}

}  // namespace

Recognition recogniseFile(std::span<const std::uint8_t> head, std::uint64_t length) {
  const Bid other = bestOtherKind(head);
  const ContainerWinner container = bestContainer(head);
  const int raw = length <= kLargestRawFile ? kRawWorkRamBid : 0;
  if (other.bits > std::max(container.bid, raw)) {
    return {other.refusal, {}};
  }
  if (container.bid > 0) {
    return {length <= kLargestContainerFile ? StateError() : FileError::tooLarge, container};
  }
  return {raw > 0 ? StateError() : FileError::tooLarge, {}};
}

StateError refusalByHead(std::span<const std::uint8_t> head, std::uint64_t length) {
  return recogniseFile(head, length).refusal;
}

ReadBound saveStateRead(Recognition& recognition) {
  return {kRecognitionHead,
          [&recognition](std::span<const std::uint8_t> head, std::uint64_t length) {
            recognition = recogniseFile(head, length);
            return recognition.refusal.failed();
          }};
}

}  // namespace tarn
