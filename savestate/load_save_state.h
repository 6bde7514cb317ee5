#pragma once

#include <string_view>

#include "savestate/file_access.h"
#include "savestate/save_state_model.h"
#include "screen/screen.h"

namespace tarn {

// Reads the save state at `path` into `model`, storing `path` and setting `loaded`. On failure
// `model` is left exactly as it was.
FileError readSaveStateFile(SaveStateModel& model, std::string_view path, FaultPlan faults = {});

// The main menu's load, at the text cursor the file-name entry left: reads the file, says
// "File loaded. " or why it could not, and waits for a key. Returns whether the file was loaded.
bool loadSaveState(Screen& screen, SaveStateModel& model, std::string_view path);

}  // namespace tarn
