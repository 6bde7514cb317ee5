#include "formats/write_save_state.h"

#include "model/save_state_codec.h"

namespace tarn {

FileError writeSaveStateFile(const SaveStateModel& model, FileCalls& calls) {
  // Only the runs of the write order go to the file; the other bytes of the image are unused.
  SaveStateImage image{};
  encodeSaveState(model, image);
  return writeFileRuns(model.path, layout::kWriteOrder, image, calls);
}

}  // namespace tarn
