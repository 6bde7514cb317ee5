#include "savestate/write_save_state.h"

#include "savestate/save_state_codec.h"

namespace tarn {

FileError writeSaveStateFile(const SaveStateModel& model, FaultPlan faults) {
  // Only the runs of the write order go to the file; the other bytes of the image are unused.
  SaveStateImage image{};
  encodeSaveState(model, image);
  return writeFileRuns(model.path, layout::kWriteOrder, image, faults);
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
