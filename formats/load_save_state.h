#pragma once

#include <string_view>

#include "formats/containers/containers.h"
#include "formats/file_access.h"
#include "model/save_state_model.h"

namespace tarn {

// Reads the save state at `path` into `model`, storing `path` and setting `loaded`. On failure
// `model` is left exactly as it was.
// The file error that stands for a container refused.
FileError fileErrorOf(ContainerError error);

FileError readSaveStateFile(SaveStateModel& model, std::string_view path,
                            FileCalls& calls = hostFileCalls());

}  // namespace tarn
