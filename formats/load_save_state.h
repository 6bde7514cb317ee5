#pragma once

#include <string_view>

#include "formats/file_access.h"
#include "model/save_state_model.h"

namespace tarn {

// Reads the save state at `path` into `model`, storing `path` and setting `loaded`. On failure
// `model` is left exactly as it was.
FileError readSaveStateFile(SaveStateModel& model, std::string_view path,
                            FileCalls& calls = hostFileCalls());

}  // namespace tarn
