#include "formats/load_save_state.h"

#include <string>
#include <utility>

#include "model/save_state_codec.h"

namespace tarn {

FileError readSaveStateFile(SaveStateModel& model, std::string_view path, FileCalls& calls) {
  SaveStateImage image{};
  if (const FileError error = readFileRuns(path, layout::kReadOrder, image, calls);
      error != FileError::none) {
    return error;
  }
  // Every field comes from this file: nothing of an earlier load survives.
  SaveStateModel next;
  next.path = std::string(path);
  next.loaded = true;
  decodeSaveState(image, next);
  model = std::move(next);
  return FileError::none;
}

}  // namespace tarn
