#include "formats/load_save_state.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "files/safe_save.h"
#include "formats/containers/zlib_streams.h"
#include "formats/recognise_file.h"
#include "model/save_state_codec.h"

namespace tarn {

StateRefusal refusalOf(ContainerError error) {
  switch (error) {
    case ContainerError::noWorkRam:
      return StateRefusal::noWorkRam;
    case ContainerError::damaged:
      return StateRefusal::damagedState;
    case ContainerError::foreignArchive:
      return StateRefusal::gzipArchive;
    default:
      return StateRefusal::none;
  }
}

std::string_view journalText(JournalOutcome outcome) {
  switch (outcome) {
    case JournalOutcome::rolledBack:
      return "Last save was interrupted, undone";
    case JournalOutcome::keptAside:
      return "Journal not of this file, kept aside";
    case JournalOutcome::leftAlone:
      return "Journal not of this file, not applied";
    default:
      return "";
  }
}

LoadReport loadSaveStateFile(SaveStateModel& model, KnownFile& file, std::string_view path,
                             FileCalls& calls) {
  LoadedBytes loaded;
  LoadReport report;
  StateError refusal;
  const FileResult read = readWholeFile(path, loaded, saveStateRead(refusal), calls);
  if (read.failed()) {
    report.error = read == FileError::refused ? refusal : StateError(read);
    return report;
  }
  report.journal = loaded.journal;
  try {
    SaveStateImage image{};
    // Every field comes from this file: nothing of an earlier load survives.
    SaveStateModel next;
    KnownFile nextFile;
    nextFile.path = std::string(path);
    nextFile.known = true;
    OpenedContainer container;
    const ContainerError found = openContainer(loaded.bytes, container);
    if (found == ContainerError::none) {
      std::copy_n(container.workRam.begin(), image.size(), image.begin());
      nextFile.kind = container.kind;
      nextFile.container = loaded.bytes;
    } else if (found == ContainerError::notAContainer && loaded.bytes.size() < image.size()) {
      // Shorter than the fields it would hold: an empty file or a few bytes of text, not work
      // RAM, and a save would grow it into one.
      report.error = StateRefusal::tooShort;
      report.detail = std::to_string(loaded.bytes.size()) + " bytes";
      return report;
    } else if (found == ContainerError::notAContainer) {
      // A raw file holds the work RAM from its first byte.
      std::copy_n(loaded.bytes.begin(), image.size(), image.begin());
    } else {
      report.error = refusalOf(found);
      return report;
    }
    decodeSaveState(image, next);
    nextFile.length = loaded.bytes.size();
    nextFile.last.fields = image;
    nextFile.last.stored = next;
    model = std::move(next);
    file = std::move(nextFile);
  } catch (const std::bad_alloc&) {
    report.error = FileError::outOfMemory;
  } catch (const containers::ZlibFailure&) {
    report.error = StateRefusal::compressionFailed;
  }
  return report;
}

StateError readSaveStateFile(SaveStateModel& model, std::string_view path, FileCalls& calls) {
  KnownFile file;
  return loadSaveStateFile(model, file, path, calls).error;
}

}  // namespace tarn
