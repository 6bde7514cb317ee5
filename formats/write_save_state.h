#pragma once

#include <functional>

#include "files/file_access.h"
#include "files/file_calls.h"
#include "model/file_record.h"
#include "model/save_state_model.h"

namespace tarn {

struct SaveChoices {
  bool keepBackup = true;  // the first save of the run into the loaded file writes NAME.bak
  // Asked when the file changed on disk since it was read or last saved: true saves anyway.
  std::function<bool()> saveChangedFile;
};

// Writes every field of `model` into the file at its `path`, the stats also into their mirror;
// every other byte of the file stays. When `record` describes that file, the save first checks
// that the file still holds what tarn read or last wrote (else it asks), and the first save of
// the run keeps the file as the save found it in NAME.bak. A file that changed and is saved
// anyway gets only the fields the user changed since the load (or the last save) over what it
// holds now, and `model` takes the other program's values of the others. A save that went
// through makes what it wrote the new reference of `record`. On failure the file is as it was
// before and `model` is unchanged.
FileError saveSaveStateFile(SaveStateModel& model, FileRecord& record, const SaveChoices& choices,
                            FileCalls& calls = hostFileCalls());

// The same with neither check nor backup, for a file that tarn never read.
FileError writeSaveStateFile(const SaveStateModel& model, FileCalls& calls = hostFileCalls());

}  // namespace tarn
