#pragma once

#include <string_view>

#include "formats/known_file.h"
#include "model/save_state_model.h"
#include "screen/screen.h"

namespace tarn {

// The main menu's load, at the text cursor the file-name entry left: reads the file into the
// model and `file`, says "File loaded. " or why it could not (and that an interrupted save was
// undone first, when one was), and waits for a key. Returns whether the file was loaded.
bool loadSaveState(Screen& screen, SaveStateModel& model, KnownFile& file, std::string_view path);

// The main menu's save, over the main menu: writes the file, asking first when another program
// has changed it since `file` was read or last saved, says "File saved!!!" or why it could not,
// and waits for a key; a save declined at the question returns at once. The file's path does
// not change. `keepBackup`: the first save into the loaded file keeps it in NAME.bak.
void writeSaveState(Screen& screen, SaveStateModel& model, KnownFile& file, bool keepBackup = true);

}  // namespace tarn
