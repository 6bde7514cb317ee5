#include "formats/load_save_state.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "formats/containers/containers.h"
#include "model/save_state_codec.h"

namespace tarn {

FileError fileErrorOf(ContainerError error) {
  switch (error) {
    case ContainerError::noWorkRam:
      return FileError::noWorkRam;
    case ContainerError::damaged:
      return FileError::damagedState;
    case ContainerError::foreignArchive:
      return FileError::foreignArchive;
    default:
      return FileError::none;
  }
}

FileError readSaveStateFile(SaveStateModel& model, std::string_view path, FileCalls& calls) {
  std::vector<std::uint8_t> file;
  if (const FileError error = readWholeFile(path, kMaxDecodedSize, file, calls);
      error != FileError::none) {
    return error;
  }
  // Every field comes from this file: nothing of an earlier load survives.
  SaveStateModel next;
  next.path = std::string(path);
  next.loaded = true;
  SaveStateImage image{};
  OpenedContainer container;
  const ContainerError found = openContainer(file, container);
  if (found == ContainerError::none) {
    std::copy_n(container.workRam.begin(), image.size(), image.begin());
    next.container = container.kindName;
  } else if (found == ContainerError::notAContainer) {
    // A raw file holds the work RAM from its first byte; beyond its end every byte reads as 0.
    std::copy_n(file.begin(), std::min(file.size(), image.size()), image.begin());
  } else {
    return fileErrorOf(found);
  }
  decodeSaveState(image, next);
  model = std::move(next);
  return FileError::none;
}

}  // namespace tarn
