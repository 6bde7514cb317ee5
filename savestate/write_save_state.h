#pragma once

#include "savestate/file_access.h"
#include "savestate/save_state_model.h"
#include "screen/screen.h"

namespace tarn {

// Writes every field of `model` into the file at its `path`, the stats also into their mirror;
// every other byte of the file stays. On failure the file is as it was before.
FileError writeSaveStateFile(const SaveStateModel& model, FaultPlan faults = {});

// The main menu's save, over the main menu: writes the file, says "File saved!!!" or why it
// could not, and waits for a key. Neither `loaded` nor `path` changes.
void writeSaveState(Screen& screen, const SaveStateModel& model);

}  // namespace tarn
