#include "files/backup.h"

#include <fcntl.h>

#include <cerrno>
#include <string>
#include <vector>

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
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    temporary = taggedSideName(backup, "");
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

// Removes this user's NAME.bak-XXXXXX that earlier saves left (killed while writing one, or
// kept beside another user's NAME.bak), but `kept`. Backups are written under the file's lock
// only, so none of them is being written now.
void removeLeftovers(FileCalls& calls, const std::string& backup, const std::string& kept) {
  std::vector<std::string> names;
  const std::string folder = folderOf(backup);
  if (calls.listFolder(folder.c_str(), names) != 0) {
    return;
  }
  const std::string prefix = backup.substr(0, backup.size() - entryName(backup).size());
  for (const std::string& name : names) {
    FileStatus status;
    const std::string path = prefix + name;
    if (isTaggedSideName(backup, "", name) && path != kept &&
        statPath(calls, path, status, /*followLinks=*/false) && status.regular &&
        status.owner == calls.user()) {
      unlinkFile(calls, path);
    }
  }
}

}  // namespace

FileResult writeBackup(FileCalls& calls, const std::string& filePath,
                       std::span<const std::uint8_t> bytes, mode_t mode, std::string& writtenTo) {
  const std::string backup = sideName(filePath, kBackupSuffix);
  // Another user's NAME.bak stays, and this save's backup keeps its own new name beside it.
  const bool replace = mayReplace(calls, backup);
  std::string temporary;
  Descriptor written(calls, createTemporary(calls, backup, mode, temporary));
  if (!written.valid()) {
    return FileError::backupFailed;
  }
  bool done =
      writeAt(calls, written.get(), 0, bytes) == FileError::none && syncFile(calls, written.get());
  done = written.close() && done;
  done = done && (!replace || renameFile(calls, temporary, backup));
  if (!done) {
    unlinkFile(calls, temporary);
    return FileError::backupFailed;
  }
  if (!syncFolder(calls, folderOf(filePath))) {
    return FileError::backupFailed;
  }
  writtenTo = replace ? backup : temporary;
  removeLeftovers(calls, backup, writtenTo);
  return FileError::none;
}

}  // namespace tarn
