/*
 * Turns the record of a save into checksummed bytes and back, puts those bytes on disk in an order
 * that survives a power cut, and undoes the save from them. encodeJournal lays out header, ranges
 * and commit mark; writeJournal flushes the mark last, and decodeJournal uses its absence to tell
 * an unfinished journal from a damaged one. After decoding, holdsOldOrNew checks that a file's
 * content fits the record, and applyInMemory or applyJournal restores the old bytes and length.
 * The functions share no state beyond the fixed layout, which encoder and decoder must keep alike.
 */
#include "files/journal.h"

#include <fcntl.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "files/descriptor.h"
#include "files/side_names.h"
#include "text/little_endian.h"

namespace tarn {
namespace {

using namespace fileio;

constexpr std::array<std::uint8_t, 8> kMagic = {'t', 'a', 'r', 'n', 'j', 'n', 'l', 2};
constexpr std::size_t kCommitMarkSize = 8;
constexpr std::array<std::uint8_t, kCommitMarkSize> kCommitMark = {'c', 'o', 'm', 'm',
                                                                   'i', 't', 't', 'd'};
// magic, device, inode, old, grown and new length, untouched checksum, range count, body length,
// checksum of all before it and of the body
constexpr std::size_t kDeviceAt = 8;
constexpr std::size_t kInodeAt = 16;
constexpr std::size_t kOldLengthAt = 24;
constexpr std::size_t kGrownLengthAt = 32;
constexpr std::size_t kNewLengthAt = 40;
// This field and the count take four bytes each, so 48 + 4 = 52 and 52 + 4 = 56. Widening one
// moves the offsets after it and kHeaderSize.
constexpr std::size_t kUntouchedAt = 48;
constexpr std::size_t kCountAt = 52;
constexpr std::size_t kBodyLengthAt = 56;
constexpr std::size_t kChecksumAt = 64;
constexpr std::size_t kHeaderSize = 68;
constexpr std::size_t kRangeHeaderSize = 16;  // offset, length; then the old bytes and the new

// Chains the two parts into one sum, as if they lay side by side. The checksum field between them
// is left out because it cannot cover itself.
std::uint32_t checksum(std::span<const std::uint8_t> header, std::span<const std::uint8_t> body) {
  uLong sum = crc32(0L, Z_NULL, 0);
  sum = crc32(sum, header.data(), static_cast<uInt>(header.size()));
  // crc32 takes at most 4 GiB a call; the body is bounded far below that.
  sum = crc32(sum, body.data(), static_cast<uInt>(body.size()));
  return static_cast<std::uint32_t>(sum);
}

// Ranges are half open: offset 3 with 2 bytes covers 3 and 4. The first comparison keeps the
// unsigned subtraction from wrapping.
bool inRange(std::span<const JournalRange> ranges, std::size_t at) {
  return std::any_of(ranges.begin(), ranges.end(), [&](const JournalRange& range) {
    return at >= static_cast<std::size_t>(range.offset) &&
           at - static_cast<std::size_t>(range.offset) < range.oldBytes.size();
  });
}

}  // namespace

// Leaves room for the headers of 64 ranges besides the doubled bytes: for a file of 1000 bytes, 68
// + 8 + 2000 + 1024 = 3100.
std::uint64_t mostJournalBytes(std::uint64_t mostFileBytes) {
  return kHeaderSize + kCommitMarkSize + 2 * mostFileBytes + kRangeHeaderSize * 64;
}

std::uint32_t untouchedChecksum(const JournalRecord& record, std::span<const std::uint8_t> file) {
  uLong sum = crc32(0L, Z_NULL, 0);
  const auto end = std::min(static_cast<std::size_t>(record.oldLength), file.size());
  std::size_t at = 0;
  while (at < end) {
    // The longest run from `at` that no range covers.
    std::size_t next = at;
    while (next < end && !inRange(record.ranges, next)) {
      ++next;
    }
    sum = crc32(sum, file.data() + at, static_cast<uInt>(next - at));
    // Steps over the covered byte that ended the run. With oldLength 10 and a range at 3 of 2
    // bytes, the runs are 0 to 2, an empty one at 4, which leaves the sum as it is, and 5 to 9.
    at = next + 1;
  }
  return static_cast<std::uint32_t>(sum);
}

// Needs newBytes as long as oldBytes in each range: the buffer is sized from oldBytes alone and
// one length is stored for both. A single range of 3 bytes gives 68 + (16 + 6) + 8 = 98 bytes.
std::vector<std::uint8_t> encodeJournal(const JournalRecord& record) {
  std::size_t bodyLength = 0;
  for (const JournalRange& range : record.ranges) {
    bodyLength += kRangeHeaderSize + 2 * range.oldBytes.size();
  }
  std::vector<std::uint8_t> bytes(kHeaderSize + bodyLength + kCommitMarkSize);
  std::copy(kMagic.begin(), kMagic.end(), bytes.begin());
  writeLittleEndian(bytes, kDeviceAt, 8, record.device);
  writeLittleEndian(bytes, kInodeAt, 8, record.inode);
  writeLittleEndian(bytes, kOldLengthAt, 8, static_cast<std::uint64_t>(record.oldLength));
  writeLittleEndian(bytes, kGrownLengthAt, 8, static_cast<std::uint64_t>(record.grownLength));
  writeLittleEndian(bytes, kNewLengthAt, 8, static_cast<std::uint64_t>(record.newLength));
  writeU32(bytes, kUntouchedAt, record.untouchedChecksum);
  writeU32(bytes, kCountAt, static_cast<std::uint32_t>(record.ranges.size()));
  writeLittleEndian(bytes, kBodyLengthAt, 8, bodyLength);
  std::size_t at = kHeaderSize;
  for (const JournalRange& range : record.ranges) {
    writeLittleEndian(bytes, at, 8, static_cast<std::uint64_t>(range.offset));
    writeLittleEndian(bytes, at + 8, 8, range.oldBytes.size());
    at += kRangeHeaderSize;
    at = static_cast<std::size_t>(
        std::copy(range.oldBytes.begin(), range.oldBytes.end(), bytes.begin() + at) -
        bytes.begin());
    at = static_cast<std::size_t>(
        std::copy(range.newBytes.begin(), range.newBytes.end(), bytes.begin() + at) -
        bytes.begin());
  }
  const std::span<const std::uint8_t> all(bytes);
  // Comes after the header fields and the body are filled in, since it covers both. The commit
  // mark stays outside the sum.
  writeU32(bytes, kChecksumAt,
           checksum(all.first(kChecksumAt), all.subspan(kHeaderSize, bodyLength)));
  std::copy(kCommitMark.begin(), kCommitMark.end(), bytes.end() - kCommitMarkSize);
  return bytes;
}

JournalState decodeJournal(std::span<const std::uint8_t> bytes, std::uint64_t mostFileBytes,
                           JournalRecord& record) {
  if (bytes.size() < kHeaderSize || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
    return JournalState::foreign;
  }
  const std::uint64_t bodyLength = readLittleEndian(bytes, kBodyLengthAt, 8);
  // The size test comes first so that the subtraction below cannot wrap. Subtracting from the real
  // size, rather than adding to the stored length, keeps a huge stored length from overflowing.
  if (bytes.size() < kHeaderSize + kCommitMarkSize ||
      bodyLength != bytes.size() - kHeaderSize - kCommitMarkSize ||
      !std::equal(kCommitMark.begin(), kCommitMark.end(), bytes.end() - kCommitMarkSize)) {
    return JournalState::unfinished;
  }
  if (readU32(bytes, kChecksumAt) !=
      checksum(bytes.first(kChecksumAt), bytes.subspan(kHeaderSize, bodyLength))) {
    return JournalState::foreign;
  }
  JournalRecord read;
  read.device = readLittleEndian(bytes, kDeviceAt, 8);
  read.inode = readLittleEndian(bytes, kInodeAt, 8);
  const std::uint64_t lengths[] = {readLittleEndian(bytes, kOldLengthAt, 8),
                                   readLittleEndian(bytes, kGrownLengthAt, 8),
                                   readLittleEndian(bytes, kNewLengthAt, 8)};
  // Compared while still unsigned: a huge value cast to off_t first could turn negative and pass.
  if (std::any_of(std::begin(lengths), std::end(lengths),
                  [&](std::uint64_t length) { return length > mostFileBytes; })) {
    return JournalState::foreign;
  }
  read.oldLength = static_cast<off_t>(lengths[0]);
  read.grownLength = static_cast<off_t>(lengths[1]);
  read.newLength = static_cast<off_t>(lengths[2]);
  read.untouchedChecksum = readU32(bytes, kUntouchedAt);
  const std::uint32_t count = readU32(bytes, kCountAt);
  const std::size_t end = bytes.size() - kCommitMarkSize;
  std::size_t at = kHeaderSize;
  for (std::uint32_t index = 0; index < count; ++index) {
    if (end - at < kRangeHeaderSize) {
      return JournalState::foreign;
    }
    const std::uint64_t offset = readLittleEndian(bytes, at, 8);
    const std::uint64_t length = readLittleEndian(bytes, at + 8, 8);
    at += kRangeHeaderSize;
    // Each test guards the next: the offset is bounded before it is subtracted, and the length is
    // held to half of what remains because old and new bytes both follow. With 50 bytes left, a
    // length of 25 passes and 26 does not.
    if (offset > mostFileBytes || length > mostFileBytes - offset || length > (end - at) / 2) {
      return JournalState::foreign;
    }
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(at);
    const auto middle = first + static_cast<std::ptrdiff_t>(length);
    read.ranges.push_back({static_cast<off_t>(offset),
                           {first, middle},
                           {middle, middle + static_cast<std::ptrdiff_t>(length)}});
    at += 2 * length;
  }
  // The counted ranges must fill the body exactly; leftover bytes mean the count and the body
  // disagree.
  if (at != end) {
    return JournalState::foreign;
  }
  // Assigned only once everything has passed, so a refused journal leaves the caller's record as
  // it was.
  record = std::move(read);
  return JournalState::committed;
}

bool holdsOldOrNew(const JournalRecord& record, std::span<const std::uint8_t> file) {
  const auto length = static_cast<off_t>(file.size());
  if (length != record.oldLength && length != record.grownLength && length != record.newLength) {
    return false;
  }
  for (const JournalRange& range : record.ranges) {
    for (std::size_t index = 0; index < range.oldBytes.size(); ++index) {
      const std::size_t at = static_cast<std::size_t>(range.offset) + index;
      const std::uint8_t now = at < file.size() ? file[at] : 0;  // beyond the end: cut or unmade
      // Each byte is judged alone, so a write cut off midway still fits: with old 1 2 3 and new 7
      // 8 9, a file holding 7 8 3 passes and 7 5 3 fails.
      if (now != range.oldBytes[index] && now != range.newBytes[index]) {
        return false;
      }
    }
  }
  return untouchedChecksum(record, file) == record.untouchedChecksum;
}

bool isCreateRefusal(const FileResult& result) {
  return result.hostError == EACCES || result.hostError == EPERM || result.hostError == EROFS;
}

// The mode is masked, so a file of 0664 gives a journal of 0644 and one of 0600 keeps 0600.
// `encoded` must end with the commit mark, as encodeJournal leaves it. A failure after the create
// leaves the file at `path`; it is not unlinked here.
FileResult writeJournal(FileCalls& calls, const std::string& path, const std::string& folder,
                        std::span<const std::uint8_t> encoded, const fileio::OpenFile& file) {
  // Readable by whoever may read the file, so that their loads can undo it; writable by this
  // user alone, so that it is trusted.
  Descriptor journal(calls, openFile(calls, path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW,
                                     file.status.mode & 0644));
  if (!journal.valid()) {
    return errorFromErrno(errno);
  }
  // The mode reaches only this user's group and the others: the file's owner, its group and
  // each user and group its access list lets read it are named in the journal's list. Where that
  // cannot be done, the mode alone stands: the journal is whole and trusted all the same.
  calls.shareReading(journal.get(), file.descriptor.get(), file.status);
  const std::size_t markAt = encoded.size() - kCommitMarkSize;
  FileResult error = writeAt(calls, journal.get(), 0, encoded.first(markAt));
  // Without this flush the mark could reach the disk before the body, and decodeJournal would find
  // a full-length journal with a wrong checksum: foreign, not unfinished.
  if (error == FileError::none && !syncFile(calls, journal.get())) {
    error = errorFromErrno(errno);
  }
  if (error == FileError::none) {
    error = writeAt(calls, journal.get(), static_cast<off_t>(markAt), encoded.subspan(markAt));
  }
  if (error == FileError::none && !syncFile(calls, journal.get())) {
    error = errorFromErrno(errno);
  }
  // Closed here rather than left to the destructor so that a failing close is reported; an earlier
  // error takes precedence.
  if (!journal.close() && error == FileError::none) {
    error = errorFromErrno(errno);
  }
  if (error == FileError::none && !syncFolder(calls, folder)) {
    error = errorFromErrno(errno);
  }
  return error;
}

void applyInMemory(const JournalRecord& record, std::vector<std::uint8_t>& bytes) {
  // Grows the buffer to the furthest range end before copying, since the save may have cut the
  // file. With 10 bytes read and a range at 8 of 4 bytes, it becomes 12.
  std::size_t end = bytes.size();
  for (const JournalRange& range : record.ranges) {
    end = std::max(end, static_cast<std::size_t>(range.offset) + range.oldBytes.size());
  }
  bytes.resize(end, 0);
  for (const JournalRange& range : record.ranges) {
    std::copy(range.oldBytes.begin(), range.oldBytes.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(range.offset));
  }
  bytes.resize(static_cast<std::size_t>(record.oldLength));
}

// Writes fixed bytes at fixed offsets, so a rollback that was interrupted can be run again from
// the start with the same result. The journal must stay until this succeeds.
FileResult applyJournal(FileCalls& calls, int descriptor, const JournalRecord& record) {
  for (const JournalRange& range : record.ranges) {
    if (const FileResult error = writeAt(calls, descriptor, range.offset, range.oldBytes);
        error != FileError::none) {
      return error;
    }
  }
  // The length is set after the writes because a range that ends beyond oldLength would lengthen
  // the file again.
  if (!truncateFile(calls, descriptor, record.oldLength) || !syncFile(calls, descriptor)) {
    return errorFromErrno(errno);
  }
  return FileError::none;
}

FileResult removeJournal(FileCalls& calls, const std::string& path, const std::string& folder) {
  // A journal already gone counts as removed, and the folder is still flushed, so a call repeated
  // after a failed flush can finish the work.
  if (!unlinkFile(calls, path) && errno != ENOENT) {
    return errorFromErrno(errno);
  }
  return syncFolder(calls, folder) ? FileError::none : errorFromErrno(errno);
}

}  // namespace tarn
