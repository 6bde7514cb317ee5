/*
 * Converts a journal's identity to and from a fixed 48-byte mark. The identity joins what the file
 * system reports with the length and CRC-32 of the journal's content, and the mark ends in a
 * CRC-32 of its own, which decoding checks before it hands out any field.
 */
#include "files/undone_mark.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#include "text/little_endian.h"

namespace tarn {
namespace {

constexpr std::array<std::uint8_t, 8> kMagic = {'t', 'a', 'r', 'n', 'u', 'n', 'd', 1};
// magic, device, inode, change time, length, checksum of the journal, checksum of all before it
constexpr std::size_t kDeviceAt = 8;
constexpr std::size_t kInodeAt = 16;
constexpr std::size_t kChangedAt = 24;
constexpr std::size_t kLengthAt = 32;
constexpr std::size_t kJournalChecksumAt = 40;
constexpr std::size_t kChecksumAt = 44;
// The mark's own checksum fills bytes 44 to 47; moving a field means moving the offsets after it
// and this size.
constexpr std::size_t kMarkSize = 48;

std::uint32_t crcOf(std::span<const std::uint8_t> bytes) {
  // crc32 takes at most 4 GiB a call; a journal is bounded far below that.
  return static_cast<std::uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

}  // namespace

JournalIdentity identityOf(const FileStatus& status, std::span<const std::uint8_t> bytes) {
  // The length is that of the bytes given, not the status's, so it always matches the checksum
  // beside it.
  return {status.device, status.inode, status.changed, bytes.size(), crcOf(bytes)};
}

// Length and checksum are left out, so a match here does not compare content.
bool sameEntry(const JournalIdentity& identity, const FileStatus& status) {
  return identity.device == status.device && identity.inode == status.inode &&
         identity.changed == status.changed;
}

std::vector<std::uint8_t> encodeMark(const JournalIdentity& identity) {
  std::vector<std::uint8_t> bytes(kMarkSize);
  std::copy(kMagic.begin(), kMagic.end(), bytes.begin());
  writeLittleEndian(bytes, kDeviceAt, 8, identity.device);
  writeLittleEndian(bytes, kInodeAt, 8, identity.inode);
  writeLittleEndian(bytes, kChangedAt, 8, static_cast<std::uint64_t>(identity.changed));
  writeLittleEndian(bytes, kLengthAt, 8, identity.length);
  writeU32(bytes, kJournalChecksumAt, identity.checksum);
  // Must come after the other fields are written, since it covers bytes 0 to 43.
  writeU32(bytes, kChecksumAt, crcOf(std::span(bytes).first(kChecksumAt)));
  return bytes;
}

bool decodeMark(std::span<const std::uint8_t> bytes, JournalIdentity& identity) {
  // The size is tested first, so the reads after it stay in bounds; on failure `identity` is left
  // untouched.
  if (bytes.size() != kMarkSize || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()) ||
      readU32(bytes, kChecksumAt) != crcOf(bytes.first(kChecksumAt))) {
    return false;
  }
  identity.device = readLittleEndian(bytes, kDeviceAt, 8);
  identity.inode = readLittleEndian(bytes, kInodeAt, 8);
  identity.changed = static_cast<std::int64_t>(readLittleEndian(bytes, kChangedAt, 8));
  identity.length = readLittleEndian(bytes, kLengthAt, 8);
  identity.checksum = readU32(bytes, kJournalChecksumAt);
  return true;
}

}  // namespace tarn
