/*
 * Loads a save state by reading its runs into a zeroed image and decoding that into a fresh model,
 * which replaces the caller's only once the read has succeeded; the menu's load adds the message
 * and the key wait.
 */
#include "savestate/load_save_state.h"

#include <string>
#include <utility>

#include "savestate/save_state_codec.h"

namespace tarn {

FileError readSaveStateFile(SaveStateModel& model, std::string_view path, FaultPlan faults) {
  SaveStateImage image{};
  if (const FileError error = readFileRuns(path, layout::kReadOrder, image, faults);
      error != FileError::none) {
    return error;
  }
  // Every field comes from this file: nothing of an earlier load survives.
  SaveStateModel next;
  // Copied before `model` is replaced, because `path` may be a view of the model's own path.
  next.path = std::string(path);
  next.loaded = true;
  decodeSaveState(image, next);
  model = std::move(next);
  return FileError::none;
}

bool loadSaveState(Screen& screen, SaveStateModel& model, std::string_view path) {
  const FileError error = readSaveStateFile(model, path);
  screen.printLine(error == FileError::none ? "File loaded. " : errorText(error));
  screen.printLine("Press any key to continue");
  screen.waitAnyKey();
  return error == FileError::none;
}

}  // namespace tarn
