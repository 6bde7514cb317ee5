#pragma once

#include <string_view>

#include "model/save_state_model.h"
#include "screen/screen.h"

namespace tarn {

// The main menu's load, at the text cursor the file-name entry left: reads the file, says
// "File loaded. " or why it could not, and waits for a key. Returns whether the file was loaded.
bool loadSaveState(Screen& screen, SaveStateModel& model, std::string_view path);

// The main menu's save, over the main menu: writes the file, says "File saved!!!" or why it
// could not, and waits for a key. Neither `loaded` nor `path` changes.
void writeSaveState(Screen& screen, const SaveStateModel& model);

}  // namespace tarn
