#pragma once

#include <string_view>

#include "files/file_access.h"
#include "files/file_calls.h"
#include "files/journal.h"
#include "formats/containers/containers.h"
#include "model/file_record.h"
#include "model/save_state_model.h"

namespace tarn {

// The file error that stands for a container refused.
FileError fileErrorOf(ContainerError error);

struct LoadReport {
  FileError error = FileError::none;
  // What the load did with a journal beside the file: an interrupted save rolled back first, or
  // a journal that is not this file's kept aside.
  JournalOutcome journal = JournalOutcome::none;
};

// The line that tells the user what the load did with a journal; empty when there was none.
std::string_view journalText(JournalOutcome outcome);

// Reads the save state at `path` into `model`, storing `path` and setting `loaded`, and what the
// file held into `record`. On failure `model` and `record` are left exactly as they were.
LoadReport loadSaveStateFile(SaveStateModel& model, FileRecord& record, std::string_view path,
                             FileCalls& calls = hostFileCalls());

// The same, for callers that keep no record.
FileError readSaveStateFile(SaveStateModel& model, std::string_view path,
                            FileCalls& calls = hostFileCalls());

}  // namespace tarn
