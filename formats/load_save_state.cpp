#include "formats/load_save_state.h"

#include <algorithm>
#include <cerrno>
#include <istream>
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
    case JournalOutcome::shownAsBefore:
      return "Last save was interrupted; shown as it was before (the file cannot be written here)";
    default:
      return "";
  }
}

namespace {

// Opens the bytes of a whole save state read from `path` into `model` and `file`; on failure
// both are left as they were.
StateError openSaveState(SaveStateModel& model, KnownFile& file, std::string_view path,
                         std::vector<std::uint8_t>& bytes, const Recognition& recognition,
                         std::string& detail) {
  try {
    SaveStateImage image{};
    // Every field comes from this file: nothing of an earlier load survives.
    SaveStateModel next;
    KnownFile nextFile;
    nextFile.path = std::string(path);
    nextFile.known = true;
    OpenedContainer container;
    const ContainerError found = openContainer(bytes, recognition.container, container);
    if (found == ContainerError::none) {
      std::copy_n(container.workRam.begin(), image.size(), image.begin());
      nextFile.kind = container.kind;
      nextFile.container = bytes;
    } else if (found == ContainerError::notAContainer && bytes.size() < image.size()) {
      // Shorter than the fields it would hold: an empty file or a few bytes of text, not work
      // RAM, and a save would grow it into one.
      detail = std::to_string(bytes.size()) + " bytes";
      return StateRefusal::tooShort;
    } else if (found == ContainerError::notAContainer) {
      // A raw file holds the work RAM from its first byte.
      std::copy_n(bytes.begin(), image.size(), image.begin());
    } else {
      return refusalOf(found);
    }
    decodeSaveState(image, next);
    nextFile.length = bytes.size();
    nextFile.last.fields = image;
    nextFile.last.stored = next;
    model = std::move(next);
    file = std::move(nextFile);
  } catch (const std::bad_alloc&) {
    return FileError::outOfMemory;
  } catch (const containers::ZlibFailure&) {
    return StateRefusal::compressionFailed;
  }
  return {};
}

}  // namespace

std::string_view lockText(bool lockFileUsed) {
  return lockFileUsed ? "No locks on this file system; a lock file beside the file stands in" : "";
}

LoadReport loadSaveStateFile(SaveStateModel& model, KnownFile& file, std::string_view path,
                             FileCalls& calls) {
  LoadedBytes loaded;
  LoadReport report;
  Recognition recognition;
  const FileResult read = readWholeFile(path, loaded, saveStateRead(recognition), calls);
  if (read.failed()) {
    report.error = read == FileError::refused ? recognition.refusal : StateError(read);
    return report;
  }
  report.journal = loaded.journal;
  report.lockFileUsed = loaded.lockFileUsed;
  report.error = openSaveState(model, file, path, loaded.bytes, recognition, report.detail);
  return report;
}

LoadReport loadSaveStateStream(SaveStateModel& model, KnownFile& file, std::istream& in,
                               std::string_view name) {
  LoadReport report;
  try {
    // Read as it comes, up to one byte more than any save state (which shows a longer stream).
    constexpr std::size_t kChunk = 64 * 1024;
    std::vector<std::uint8_t> bytes;
    while (in && bytes.size() <= kLargestContainerFile) {
      const std::size_t done = bytes.size();
      const std::size_t wanted =
          std::min<std::size_t>(kChunk, kLargestContainerFile + 1 - bytes.size());
      bytes.resize(done + wanted);
      in.read(reinterpret_cast<char*>(bytes.data() + done), static_cast<std::streamsize>(wanted));
      bytes.resize(done + static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
      report.error = FileResult(FileError::accessError, EIO);
      return report;
    }
    const std::size_t head = std::min(bytes.size(), kRecognitionHead);
    const Recognition recognition = recogniseFile({bytes.data(), head}, bytes.size());
    report.error = recognition.refusal;
    if (!report.error.failed()) {
      report.error = openSaveState(model, file, name, bytes, recognition, report.detail);
    }
  } catch (const std::bad_alloc&) {
    report.error = FileError::outOfMemory;
  }
  return report;
}

StateError readSaveStateFile(SaveStateModel& model, std::string_view path, FileCalls& calls) {
  KnownFile file;
  return loadSaveStateFile(model, file, path, calls).error;
}

}  // namespace tarn
