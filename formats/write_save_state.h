#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_access.h"
#include "files/file_calls.h"
#include "formats/known_file.h"
#include "formats/state_error.h"
#include "model/save_state_model.h"

namespace tarn {

struct SaveChoices {
  bool keepBackup = true;  // the first save of the run into the loaded file writes NAME.bak
  // Asked when the file changed on disk since it was read or last saved: true saves anyway.
  std::function<bool()> saveChangedFile;
  // Asked then, with the fields that both the user and the other program changed (to different
  // values), when there are any: true writes the user's values, false writes nothing (declined).
  std::function<bool(const std::vector<std::string>& fields)> saveOverConflicts = nullptr;
};

// Writes every field of `model` into the file at `file.path`, the stats also into their mirror;
// every other byte of the file stays. When `file` is known (read or written), the save first checks
// that the file still holds what tarn read or last wrote (else it asks), and the first save of
// the run keeps the file as the save found it in NAME.bak. A file that changed and is saved
// anyway gets only the fields the user changed since the load (or the last save) over what it
// holds now (model/save_rule.h), and `model` takes the other program's values of the others. A save
// that went through makes what it wrote the new reference of `file`. On failure the file is as it
// was before and `model` is unchanged.
StateError saveSaveStateFile(SaveStateModel& model, KnownFile& file, const SaveChoices& choices,
                             FileCalls& calls = hostFileCalls());

// The same with neither check nor backup, for a file of `kind` at `path` that tarn never read.
StateError writeSaveStateFile(const SaveStateModel& model, std::string_view path,
                              FileKind kind = FileKind::raw, FileCalls& calls = hostFileCalls());

}  // namespace tarn
