#include "formats/load_save_state.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "formats/safe_save.h"
#include "model/save_state_codec.h"

namespace tarn {

LoadReport loadSaveStateFile(SaveStateModel& model, FileRecord& record, std::string_view path,
                             FileCalls& calls) {
  LoadedBytes loaded;
  LoadReport report;
  report.error = readWholeFile(path, loaded, calls);
  if (report.error != FileError::none) {
    return report;
  }
  report.saveUndone = loaded.saveUndone;
  try {
    // Bytes at or beyond the end of a short file read as 0.
    SaveStateImage image{};
    std::copy_n(loaded.bytes.begin(), std::min(loaded.bytes.size(), image.size()), image.begin());
    // Every field comes from this file: nothing of an earlier load survives.
    SaveStateModel next;
    next.path = std::string(path);
    next.loaded = true;
    decodeSaveState(image, next);
    FileRecord nextRecord;
    nextRecord.path = next.path;
    nextRecord.length = loaded.bytes.size();
    nextRecord.fields = image;
    nextRecord.atLoad = std::move(loaded.bytes);
    nextRecord.stored = next;
    model = std::move(next);
    record = std::move(nextRecord);
  } catch (const std::bad_alloc&) {
    report.error = FileError::outOfMemory;
  }
  return report;
}

FileError readSaveStateFile(SaveStateModel& model, std::string_view path, FileCalls& calls) {
  FileRecord record;
  return loadSaveStateFile(model, record, path, calls).error;
}

}  // namespace tarn
