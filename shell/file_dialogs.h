#pragma once

#include <string_view>

#include "model/file_record.h"
#include "model/save_state_model.h"
#include "screen/screen.h"

namespace tarn {

// The main menu's load, at the text cursor the file-name entry left: reads the file into the
// model and `record`, says "File loaded. " or why it could not (and that an interrupted save was
// undone first, when one was), and waits for a key. Returns whether the file was loaded.
bool loadSaveState(Screen& screen, SaveStateModel& model, FileRecord& record,
                   std::string_view path);

// The main menu's save, over the main menu: writes the file, asking first when another program
// has changed it since `record` was taken, says "File saved!!!" or why it could not, and waits
// for a key; a save declined at the question returns at once. Neither `loaded` nor `path`
// changes. `keepBackup`: the first save into the loaded file keeps it in NAME.bak.
void writeSaveState(Screen& screen, SaveStateModel& model, FileRecord& record,
                    bool keepBackup = true);

}  // namespace tarn
