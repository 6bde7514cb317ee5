#include "formats/write_save_state.h"

#include <algorithm>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "files/safe_save.h"
#include "files/stream_path.h"
#include "formats/containers/containers.h"
#include "formats/containers/zlib_streams.h"
#include "formats/load_save_state.h"
#include "formats/recognise_file.h"
#include "model/field_table.h"
#include "model/layout.h"
#include "model/save_rule.h"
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

// What one save writes: the model as the file will hold it, and the bytes of it.
struct Written {
  SaveStateModel model;
  SaveStateImage image{};
  std::vector<std::uint8_t> container;  // a container's new file
  std::size_t length = 0;
};

// The values the file holds now, with the fields the user changed since `last` over them (the
// save rule); when the user and the other program changed the same fields, the user is asked
// first, and a no is `declined`.
bool mergedOver(std::span<const std::uint8_t, layout::kFileExtent> now, const LastRead& last,
                const SaveChoices& choices, SaveStateModel& model) {
  SaveStateImage image{};
  std::copy(now.begin(), now.end(), image.begin());
  SaveMerge merge = mergeForSave(last, model, image);
  if (!merge.conflicts.empty()) {
    if (!choices.saveOverConflicts || !choices.saveOverConflicts(fieldNames(merge.conflicts))) {
      return false;
    }
  }
  model = std::move(merge.merged);
  return true;
}

// A raw file gets its field runs in the write order, a short file first made long enough to hold
// them all.
StateError rawFilePlan(std::span<const std::uint8_t> current, bool changed, const LastRead& last,
                       const SaveChoices& choices, Written& written, WritePlan& plan) {
  if (changed) {
    SaveStateImage now{};
    std::copy_n(current.begin(), std::min(current.size(), now.size()), now.begin());
    if (!mergedOver(now, last, choices, written.model)) {
      return FileError::declined;
    }
  }
  encodeSaveState(written.model, written.image);
  written.length = std::max<std::size_t>(current.size(), layout::kFileExtent);
  plan.extendTo = static_cast<off_t>(layout::kFileExtent);
  plan.ranges = bytesAt(layout::kWriteOrder, written.image);
  return {};
}

// A container is rewritten whole around its edited work RAM, from the file as the save read it,
// so that everything the emulator keeps beside the work RAM stays as the file has it.
StateError containerPlan(std::span<const std::uint8_t> current, const ContainerWinner& winner,
                         bool changed, const LastRead& last, const SaveChoices& choices,
                         FileKind kind, Written& written, WritePlan& plan) {
  OpenedContainer container;
  const ContainerError found = openContainer(current, winner, container);
  if (found == ContainerError::notAContainer ||
      (found == ContainerError::none && container.kind != kind)) {
    return StateRefusal::changedKind;
  }
  if (found != ContainerError::none) {
    return refusalOf(found);
  }
  const auto fields = std::span(container.workRam).first<layout::kFileExtent>();
  if (changed && !mergedOver(fields, last, choices, written.model)) {
    return FileError::declined;
  }
  encodeSaveState(written.model, fields);
  std::copy(fields.begin(), fields.end(), written.image.begin());
  written.container = rewriteContainer(container, container.workRam);
  written.length = written.container.size();
  // One range over the old file and the new alike, so that the journal keeps every old byte.
  FileBytes whole{0, written.container};
  whole.bytes.resize(std::max(written.container.size(), current.size()));
  plan.ranges.push_back(std::move(whole));
  plan.cutTo = static_cast<off_t>(written.container.size());
  return {};
}

}  // namespace

StateError saveSaveStateFile(SaveStateModel& model, KnownFile& file, const SaveChoices& choices,
                             FileCalls& calls) {
  try {
    if (isStreamPath(file.path)) {
      // Before anything is written, beside the path too.
      return FileResult(FileError::accessError, 0, "a stream or a device");
    }
    const bool raw = file.kind == FileKind::raw;
    const bool known = file.known;
    Written written;
    // The head's decision, made as the save reads the file, and the plan's refusal.
    Recognition recognition;
    StateError refusal;
    const PlanMaker makePlan = [&](std::span<const std::uint8_t> current, bool changed,
                                   WritePlan& plan) {
      written.model = model;
      if (raw) {
        refusal = rawFilePlan(current, changed, file.last, choices, written, plan);
        return !refusal.failed();
      }
      try {
        refusal = containerPlan(current, recognition.container, changed, file.last, choices,
                                file.kind, written, plan);
      } catch (const containers::ZlibFailure&) {
        refusal = StateRefusal::compressionFailed;  // before anything is written
      }
      return !refusal.failed();
    };
    ExpectedContent expected;
    SaveGuards guards;
    guards.bound = saveStateRead(recognition);
    if (known) {
      // Every byte tarn wrote (the stats' mirror too) or read, and the file's length.
      expected.length = static_cast<off_t>(file.length);
      expected.ranges = raw ? bytesAt(layout::kWriteOrder, file.last.fields)
                            : std::vector<FileBytes>{{0, file.container}};
      guards.expected = &expected;
      guards.saveChangedFile = choices.saveChangedFile;
      guards.keepBackup = choices.keepBackup && !file.backedUp;
    }
    const SaveReport report = applyWritePlan(file.path, makePlan, guards, calls);
    const StateError error = report.error != FileError::refused ? StateError(report.error)
                             : recognition.refusal.failed()     ? recognition.refusal
                                                                : refusal;
    if (!known) {
      return error;
    }
    file.backedUp = file.backedUp || report.backupWritten;
    // A failing close comes after the new bytes are on disk: they are the file's now.
    if (report.error == FileError::none || report.error == FileError::savedButCloseFailed) {
      file.length = written.length;
      file.last.fields = written.image;
      file.container = std::move(written.container);
      file.last.stored = written.model;
      model = std::move(written.model);
    }
    return error;
  } catch (const std::bad_alloc&) {
    return FileError::outOfMemory;
  }
}

StateError writeSaveStateFile(const SaveStateModel& model, std::string_view path, FileKind kind,
                              FileCalls& calls) {
  KnownFile unknown;
  unknown.path = std::string(path);
  unknown.kind = kind;
  SaveStateModel written = model;
  return saveSaveStateFile(written, unknown, {}, calls);
}

}  // namespace tarn
