#include "files/backup.h"

#include <fcntl.h>

#include <cerrno>
#include <random>

#include "files/descriptor.h"
#include "files/file_io.h"
#include "files/side_names.h"

namespace tarn {
namespace {

using namespace fileio;

constexpr int kNameTries = 16;

// A new file beside the backup, NAME.bak-XXXXXX, created exclusively: never a link, never a file
// that someone else had put there.
int createTemporary(FileCalls& calls, const std::string& backup, mode_t mode,
                    std::string& temporary) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::minstd_rand random(seed());
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::string tag = "-";
    for (int letter = 0; letter < 6; ++letter) {
      tag += kLetters[random() % (sizeof kLetters - 1)];
    }
    temporary = sideName(backup, tag);
    const int descriptor =
        openFile(calls, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    if (descriptor >= 0 || errno != EEXIST) {
      return descriptor;
    }
  }
  return -1;
}

// A NAME.bak that is there already must be this user's own (or a link this user made).
bool mayReplace(FileCalls& calls, const std::string& backup) {
  FileStatus status;
  if (!statPath(calls, backup, status, /*followLinks=*/false)) {
    return errno == ENOENT;
  }
  return status.owner == calls.user();
}

}  // namespace

FileResult writeBackup(FileCalls& calls, const std::string& filePath,
                       std::span<const std::uint8_t> bytes, mode_t mode) {
  const std::string backup = sideName(filePath, kBackupSuffix);
  if (!mayReplace(calls, backup)) {
    return FileError::backupFailed;
  }
  std::string temporary;
  Descriptor written(calls, createTemporary(calls, backup, mode, temporary));
  if (!written.valid()) {
    return FileError::backupFailed;
  }
  bool done =
      writeAt(calls, written.get(), 0, bytes) == FileError::none && syncFile(calls, written.get());
  done = written.close() && done;
  done = done && renameFile(calls, temporary, backup);
  if (!done) {
    unlinkFile(calls, temporary);
    return FileError::backupFailed;
  }
  return syncFolder(calls, folderOf(filePath)) ? FileError::none : FileError::backupFailed;
}

}  // namespace tarn
