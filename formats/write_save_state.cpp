#include "formats/write_save_state.h"

#include <algorithm>
#include <new>

#include "formats/safe_save.h"
#include "model/layout.h"
#include "model/save_state_codec.h"

namespace tarn {
namespace {

// The bytes of `image` at `runs`, each at its offset.
std::vector<FileBytes> bytesAt(std::span<const layout::ByteRun> runs, const SaveStateImage& image) {
  std::vector<FileBytes> ranges;
  for (const layout::ByteRun& run : runs) {
    const auto first = image.begin() + static_cast<std::ptrdiff_t>(run.offset);
    ranges.push_back(
        {static_cast<off_t>(run.offset), {first, first + static_cast<std::ptrdiff_t>(run.length)}});
  }
  return ranges;
}

// A raw file gets its field runs in the write order, a short file first made long enough to hold
// them all.
WritePlan rawFilePlan(const SaveStateImage& image) {
  WritePlan plan;
  plan.extendTo = static_cast<off_t>(layout::kFileExtent);
  plan.ranges = bytesAt(layout::kWriteOrder, image);
  return plan;
}

}  // namespace

FileError saveSaveStateFile(const SaveStateModel& model, FileRecord& record,
                            const SaveChoices& choices, FileCalls& calls) {
  try {
    // Only the runs of the write order go to the file; the other bytes of the image are unused.
    SaveStateImage image{};
    encodeSaveState(model, image);
    const WritePlan plan = rawFilePlan(image);
    const bool known = !record.path.empty() && record.path == model.path;
    ExpectedContent expected;
    SaveGuards guards;
    if (known) {
      expected.length = static_cast<off_t>(record.length);
      expected.ranges = bytesAt(layout::kReadOrder, record.fields);
      guards.expected = &expected;
      guards.saveChangedFile = choices.saveChangedFile;
      if (choices.keepBackup && !record.backedUp) {
        guards.backup = &record.atLoad;
      }
    }
    const SaveReport report = applyWritePlan(model.path, plan, guards, calls);
    if (!known) {
      return report.error;
    }
    record.backedUp = record.backedUp || report.backupWritten;
    if (report.error == FileError::none) {
      record.length = std::max<std::uint64_t>(record.length, layout::kFileExtent);
      record.fields = image;
      record.stored = model;
    }
    return report.error;
  } catch (const std::bad_alloc&) {
    return FileError::outOfMemory;
  }
}

FileError writeSaveStateFile(const SaveStateModel& model, FileCalls& calls) {
  FileRecord none;
  return saveSaveStateFile(model, none, {}, calls);
}

}  // namespace tarn
