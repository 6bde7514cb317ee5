#include "shell/file_dialogs.h"

#include "formats/load_save_state.h"
#include "formats/write_save_state.h"

namespace tarn {

bool loadSaveState(Screen& screen, SaveStateModel& model, std::string_view path) {
  const FileError error = readSaveStateFile(model, path);
  screen.printLine(error == FileError::none ? "File loaded. " : errorText(error));
  if (error == FileError::none && !model.container.empty()) {
    screen.printLine("(" + model.container + ")");  // the editor understood the emulator's file
  }
  screen.printLine("Press any key to continue");
  screen.waitAnyKey();
  return error == FileError::none;
}

void writeSaveState(Screen& screen, const SaveStateModel& model) {
  const FileError error = writeSaveStateFile(model);
  screen.moveTo(13, 13);
  screen.printLine(error == FileError::none ? "File saved!!!" : errorText(error));
  screen.moveTo(14, 7);
  screen.printLine("Press any key to continue");
  screen.waitAnyKey();
}

}  // namespace tarn
