#include "formats/write_save_state.h"

#include <span>
#include <vector>

#include "formats/containers/containers.h"
#include "formats/load_save_state.h"
#include "model/save_state_codec.h"

namespace tarn {
namespace {

// A container is read again and rewritten whole around its edited work RAM, so that everything
// the emulator keeps beside it stays as the file has it now.
FileError writeIntoContainer(const SaveStateModel& model, FileCalls& calls) {
  std::vector<std::uint8_t> file;
  if (const FileError error = readWholeFile(model.path, kMaxDecodedSize, file, calls);
      error != FileError::none) {
    return error;
  }
  OpenedContainer container;
  const ContainerError found = openContainer(file, container);
  if (found == ContainerError::notAContainer ||
      (found == ContainerError::none && container.kindName != model.container)) {
    return FileError::changedKind;
  }
  if (found != ContainerError::none) {
    return fileErrorOf(found);
  }
  encodeSaveState(model, std::span(container.workRam).first<layout::kFileExtent>());
  return rewriteWholeFile(model.path, rewriteContainer(container, container.workRam), calls);
}

}  // namespace

FileError writeSaveStateFile(const SaveStateModel& model, FileCalls& calls) {
  if (!model.container.empty()) {
    return writeIntoContainer(model, calls);
  }
  // Only the runs of the write order go to the file; the other bytes of the image are unused.
  SaveStateImage image{};
  encodeSaveState(model, image);
  return writeFileRuns(model.path, layout::kWriteOrder, image, calls);
}

}  // namespace tarn
