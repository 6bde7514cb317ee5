#include "files/journal.h"

#include <fcntl.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "files/file_io.h"
#include "text/little_endian.h"

namespace tarn {
namespace {

using namespace fileio;

constexpr std::array<std::uint8_t, 8> kMagic = {'t', 'a', 'r', 'n', 'j', 'n', 'l', 1};
constexpr std::array<std::uint8_t, kCommitMarkSize> kCommitMark = {'c', 'o', 'm', 'm',
                                                                   'i', 't', 't', 'd'};
// magic, old length + 1 (0: no file), body length, range count, checksum
constexpr std::size_t kOldLengthAt = 8;
constexpr std::size_t kBodyLengthAt = 16;
constexpr std::size_t kCountAt = 24;
constexpr std::size_t kChecksumAt = 28;
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kRangeHeaderSize = 16;  // offset, length
// A journal is a few KiB; one far larger than any save state is nobody's journal.
constexpr std::uint64_t kMostJournalBytes = 256u << 20;

std::uint32_t checksum(std::span<const std::uint8_t> header, std::span<const std::uint8_t> body) {
  uLong sum = crc32(0L, Z_NULL, 0);
  sum = crc32(sum, header.data(), static_cast<uInt>(header.size()));
  // crc32 takes at most 4 GiB a call; the body is bounded far below that.
  sum = crc32(sum, body.data(), static_cast<uInt>(body.size()));
  return static_cast<std::uint32_t>(sum);
}

}  // namespace

std::vector<std::uint8_t> encodeJournal(const JournalRecord& record) {
  std::size_t bodyLength = 0;
  for (const FileBytes& range : record.oldBytes) {
    bodyLength += kRangeHeaderSize + range.bytes.size();
  }
  std::vector<std::uint8_t> bytes(kHeaderSize + bodyLength + kCommitMarkSize);
  std::copy(kMagic.begin(), kMagic.end(), bytes.begin());
  writeLittleEndian(bytes, kOldLengthAt, 8,
                    record.oldLength ? static_cast<std::uint64_t>(*record.oldLength) + 1 : 0);
  writeLittleEndian(bytes, kBodyLengthAt, 8, bodyLength);
  writeU32(bytes, kCountAt, static_cast<std::uint32_t>(record.oldBytes.size()));
  std::size_t at = kHeaderSize;
  for (const FileBytes& range : record.oldBytes) {
    writeLittleEndian(bytes, at, 8, static_cast<std::uint64_t>(range.offset));
    writeLittleEndian(bytes, at + 8, 8, range.bytes.size());
    std::copy(range.bytes.begin(), range.bytes.end(), bytes.begin() + at + kRangeHeaderSize);
    at += kRangeHeaderSize + range.bytes.size();
  }
  const std::span<const std::uint8_t> all(bytes);
  writeU32(bytes, kChecksumAt,
           checksum(all.first(kChecksumAt), all.subspan(kHeaderSize, bodyLength)));
  std::copy(kCommitMark.begin(), kCommitMark.end(), bytes.end() - kCommitMarkSize);
  return bytes;
}

std::optional<JournalRecord> decodeJournal(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderSize + kCommitMarkSize ||
      !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
    return std::nullopt;
  }
  const std::uint64_t bodyLength = readLittleEndian(bytes, kBodyLengthAt, 8);
  if (bodyLength != bytes.size() - kHeaderSize - kCommitMarkSize ||
      !std::equal(kCommitMark.begin(), kCommitMark.end(), bytes.end() - kCommitMarkSize) ||
      readU32(bytes, kChecksumAt) !=
          checksum(bytes.first(kChecksumAt), bytes.subspan(kHeaderSize, bodyLength))) {
    return std::nullopt;
  }
  JournalRecord record;
  if (const std::uint64_t length = readLittleEndian(bytes, kOldLengthAt, 8); length != 0) {
    record.oldLength = static_cast<off_t>(length - 1);
  }
  const std::uint32_t count = readU32(bytes, kCountAt);
  std::size_t at = kHeaderSize;
  for (std::uint32_t index = 0; index < count; ++index) {
    if (bytes.size() - kCommitMarkSize - at < kRangeHeaderSize) {
      return std::nullopt;
    }
    const std::uint64_t offset = readLittleEndian(bytes, at, 8);
    const std::uint64_t length = readLittleEndian(bytes, at + 8, 8);
    at += kRangeHeaderSize;
    if (length > bytes.size() - kCommitMarkSize - at) {
      return std::nullopt;
    }
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(at);
    record.oldBytes.push_back(
        {static_cast<off_t>(offset), {first, first + static_cast<std::ptrdiff_t>(length)}});
    at += length;
  }
  if (at != bytes.size() - kCommitMarkSize) {
    return std::nullopt;
  }
  return record;
}

FileError writeJournal(FileCalls& calls, const std::string& path, const std::string& folder,
                       std::span<const std::uint8_t> encoded, bool& folderRefused) {
  const int descriptor = openFile(calls, path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  folderRefused = descriptor < 0 && (errno == EACCES || errno == EPERM || errno == EROFS);
  if (descriptor < 0) {
    return errorFromErrno(errno);
  }
  const std::size_t markAt = encoded.size() - kCommitMarkSize;
  FileError error = writeAt(calls, descriptor, 0, encoded.first(markAt));
  if (error == FileError::none && !syncFile(calls, descriptor)) {
    error = errorFromErrno(errno);
  }
  if (error == FileError::none) {
    error = writeAt(calls, descriptor, static_cast<off_t>(markAt), encoded.subspan(markAt));
  }
  if (error == FileError::none && !syncFile(calls, descriptor)) {
    error = errorFromErrno(errno);
  }
  if (!closeFile(calls, descriptor) && error == FileError::none) {
    error = errorFromErrno(errno);
  }
  if (error == FileError::none && !syncFolder(calls, folder)) {
    error = errorFromErrno(errno);
  }
  return error;
}

FileError applyJournal(FileCalls& calls, int descriptor, const JournalRecord& record) {
  for (const FileBytes& range : record.oldBytes) {
    if (const FileError error = writeAt(calls, descriptor, range.offset, range.bytes);
        error != FileError::none) {
      return error;
    }
  }
  if (!truncateFile(calls, descriptor, record.oldLength.value_or(0)) ||
      !syncFile(calls, descriptor)) {
    return errorFromErrno(errno);
  }
  return FileError::none;
}

FileError removeJournal(FileCalls& calls, const std::string& path, const std::string& folder) {
  if (!unlinkFile(calls, path) && errno != ENOENT) {
    return errorFromErrno(errno);
  }
  return syncFolder(calls, folder) ? FileError::none : errorFromErrno(errno);
}

FileError recoverJournal(FileCalls& calls, const std::string& path, const std::string& folder,
                         int descriptor, const std::string& filePath, JournalRecovery& recovery) {
  recovery = {};
  const int journal = openFile(calls, path, O_RDONLY);
  if (journal < 0) {
    return errno == ENOENT ? FileError::none : errorFromErrno(errno);
  }
  FileStatus status;
  std::vector<std::uint8_t> bytes;
  FileError error = statFile(calls, journal, status);
  if (error == FileError::none && status.regular &&
      static_cast<std::uint64_t>(status.length) <= kMostJournalBytes) {
    bytes.resize(static_cast<std::size_t>(status.length));
    error = readAt(calls, journal, 0, bytes);
  }
  closeFile(calls, journal);
  if (error != FileError::none) {
    return error;
  }
  if (const std::optional<JournalRecord> record =
          descriptor >= 0 ? decodeJournal(bytes) : std::nullopt) {
    if (const FileError applied = applyJournal(calls, descriptor, *record);
        applied != FileError::none) {
      return applied;
    }
    if (!record->oldLength && !unlinkFile(calls, filePath)) {
      return errorFromErrno(errno);
    }
    recovery.rolledBack = true;
    recovery.fileRemoved = !record->oldLength;
  }
  return removeJournal(calls, path, folder);
}

}  // namespace tarn
