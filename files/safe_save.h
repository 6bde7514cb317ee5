#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "files/file_access.h"
#include "files/file_calls.h"
#include "files/write_plan.h"

namespace tarn {

inline constexpr const char* kBackupSuffix = ".bak";

// What a save checks and keeps before it writes.
struct SaveGuards {
  // What the file must still hold; none: not checked (a file tarn never read).
  const ExpectedContent* expected = nullptr;
  // Asked, with the file locked, when it no longer holds `expected` or is gone: true saves over
  // it anyway, false writes nothing.
  std::function<bool()> saveChangedFile;
  // When set, written to NAME.bak and flushed before the file is touched.
  const std::vector<std::uint8_t>* backup = nullptr;
};

struct SaveReport {
  FileError error = FileError::none;
  bool backupWritten = false;
};

// Carries out `plan` on the regular file at the typed `path`, creating it when it does not exist,
// so that at every moment, across a kill or a power cut too, the file holds either its old bytes
// or all the new ones: the old bytes of every range go to a journal beside the file (flushed with
// its folder) before the first write, and the journal is removed once the new bytes are flushed.
// The file keeps its identity (inode, links, owner, permissions). The terminating signals wait
// until the save is over, and the file is locked against other runs of tarn meanwhile.
// On failure the file is as it was, and nothing was written when the failure came before the
// first write; when the old bytes cannot all be put back, the error is saveUndoneAtNextLoad and
// the journal stays for the next load. The one exception is a failure once the new bytes are on
// disk and the journal is gone (flushing its folder, closing the file), reported while the new
// bytes stay.
SaveReport applyWritePlan(std::string_view path, const WritePlan& plan, const SaveGuards& guards,
                          FileCalls& calls = hostFileCalls());

// What a load read: every byte of the file, and whether an interrupted save was undone first.
struct LoadedBytes {
  std::vector<std::uint8_t> bytes;
  bool saveUndone = false;
};

// What a read takes of a file: its first `headSize` bytes (or all of a shorter file) are read
// first, and `refusal`, given them and the file's length, may refuse the file before the rest
// is read. No refusal: the whole file is read, however long.
struct ReadBound {
  std::size_t headSize = 0;
  FileError (*refusal)(std::span<const std::uint8_t> head, std::uint64_t length) = nullptr;
};

// Reads the whole regular file at the typed `path`, unless `bound` refuses it from its first
// bytes (its error is returned and nothing more is read). A journal left beside it by an
// interrupted save is rolled back into the file first (with the file locked); a torn or
// unfinished journal, which never let a save begin, is removed unused.
FileError readWholeFile(std::string_view path, LoadedBytes& loaded, const ReadBound& bound = {},
                        FileCalls& calls = hostFileCalls());

}  // namespace tarn
