#include "formats/write_save_state.h"

#include <algorithm>
#include <new>
#include <span>
#include <vector>

#include "files/safe_save.h"
#include "formats/containers/containers.h"
#include "formats/load_save_state.h"
#include "formats/recognise_file.h"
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

// A container is rewritten whole around its edited work RAM, from the file as it is now, so that
// everything the emulator keeps beside the work RAM stays as the file has it. `written` is the
// new file.
FileError containerPlan(const SaveStateModel& model, FileCalls& calls, WritePlan& plan,
                        std::vector<std::uint8_t>& written) {
  LoadedBytes now;
  if (const FileError error = readWholeFile(model.path, now, kSaveStateRead, calls);
      error != FileError::none) {
    return error;
  }
  OpenedContainer container;
  const ContainerError found = openContainer(now.bytes, container);
  if (found == ContainerError::notAContainer ||
      (found == ContainerError::none && container.kindName != model.container)) {
    return FileError::changedKind;
  }
  if (found != ContainerError::none) {
    return fileErrorOf(found);
  }
  encodeSaveState(model, std::span(container.workRam).first<layout::kFileExtent>());
  written = rewriteContainer(container, container.workRam);
  // One range over the old file and the new alike, so that the journal keeps every old byte.
  FileBytes whole{0, written};
  whole.bytes.resize(std::max(written.size(), now.bytes.size()));
  plan.ranges.push_back(std::move(whole));
  plan.cutTo = static_cast<off_t>(written.size());
  return FileError::none;
}

}  // namespace

FileError saveSaveStateFile(const SaveStateModel& model, FileRecord& record,
                            const SaveChoices& choices, FileCalls& calls) {
  try {
    // Only the runs of the write order go to the file; the other bytes of the image are unused.
    SaveStateImage image{};
    encodeSaveState(model, image);
    const bool raw = model.container.empty();
    WritePlan plan;
    std::vector<std::uint8_t> written;  // a container's new file
    if (raw) {
      plan = rawFilePlan(image);
    } else if (const FileError error = containerPlan(model, calls, plan, written);
               error != FileError::none) {
      return error;
    }
    const bool known = !record.path.empty() && record.path == model.path;
    ExpectedContent expected;
    SaveGuards guards;
    if (known) {
      expected.length = static_cast<off_t>(record.length);
      expected.ranges = raw ? bytesAt(layout::kReadOrder, record.fields)
                            : std::vector<FileBytes>{{0, record.container}};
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
      record.length =
          raw ? std::max<std::uint64_t>(record.length, layout::kFileExtent) : written.size();
      record.fields = image;
      record.container = std::move(written);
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
