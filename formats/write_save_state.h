#pragma once

#include "formats/file_access.h"
#include "model/save_state_model.h"

namespace tarn {

// Writes every field of `model` into the file at its `path`, the stats also into their mirror;
// every other byte of the file stays. On failure the file is as it was before.
FileError writeSaveStateFile(const SaveStateModel& model, FileCalls& calls = hostFileCalls());

}  // namespace tarn
