#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

#include "files/file_access.h"
#include "files/file_calls.h"

namespace tarn {

inline constexpr const char* kBackupSuffix = ".bak";

// Keeps `bytes` in NAME.bak beside the file at `filePath`, with the file's `mode`: written to a
// new file created exclusively beside it, flushed, then renamed over NAME.bak and the folder
// flushed, so that a NAME.bak that was there stays whole until the new one replaces it, and no
// link at either name is followed. A NAME.bak of another user's is never replaced: the backup
// then stays at its new name, NAME.bak-XXXXXX. `writtenTo` gets the backup's path. This user's
// NAME.bak-XXXXXX left by earlier saves are removed. Any failure is FileError::backupFailed, and
// nothing of the new backup is left.
FileResult writeBackup(FileCalls& calls, const std::string& filePath,
                       std::span<const std::uint8_t> bytes, mode_t mode, std::string& writtenTo);

}  // namespace tarn
