#pragma once

#include <istream>
#include <string>
#include <string_view>

#include "files/file_access.h"
#include "files/file_calls.h"
#include "files/journal.h"
#include "formats/containers/containers.h"
#include "formats/known_file.h"
#include "formats/state_error.h"
#include "model/save_state_model.h"

namespace tarn {

// The refusal that stands for a container refused.
StateRefusal refusalOf(ContainerError error);

struct LoadReport {
  StateError error;
  // What the load did with a journal beside the file: an interrupted save rolled back first, or
  // a journal that is not this file's kept aside.
  JournalOutcome journal = JournalOutcome::none;
  // What the error's text leaves out, for a batch line: the length of a file too short.
  std::string detail;
  bool lockFileUsed = false;  // the file system has no locks: a lock file beside stood in
};

// The line that tells the user what the load did with a journal; empty when there was none.
std::string_view journalText(JournalOutcome outcome);
// The line that tells the user, once, that a lock file stood in for the file system's locks.
std::string_view lockText(bool lockFileUsed);

// Reads the save state at `path` into `model`, and the file (its path, kind and what it held)
// into `file`. On failure `model` and `file` are left exactly as they were.
LoadReport loadSaveStateFile(SaveStateModel& model, KnownFile& file, std::string_view path,
                             FileCalls& calls = hostFileCalls());

// The same from a stream (standard input for `show -`), named `name`: at most the largest save
// state is read, and the stream's bytes are judged as a file's are. The file it gives is to be
// shown, never saved.
LoadReport loadSaveStateStream(SaveStateModel& model, KnownFile& file, std::istream& in,
                               std::string_view name);

// The same, for callers that keep nothing of the file.
StateError readSaveStateFile(SaveStateModel& model, std::string_view path,
                             FileCalls& calls = hostFileCalls());

}  // namespace tarn
