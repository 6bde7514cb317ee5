#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "live/live_target.h"
#include "model/save_state_model.h"

namespace tarn {

// The exit statuses of the batch commands.
constexpr int kBatchDone = 0;
constexpr int kBatchRefused = 1;  // a value or the file refused; nothing written
constexpr int kBatchUsage = 2;    // set --json given something that is not JSON, or too much

// `tarn show SAVESTATE [--json]`: prints every value the editor can change to `out`, as text or
// as one JSON object. A file that cannot be loaded is one line on `errors`.
int runShow(const std::string& path, bool json, std::ostream& out, std::ostream& errors);

struct SetOptions {
  bool backup = true;  // false for --no-backup: keep no NAME.bak at the first save
};

// `tarn set SAVESTATE NAME=VALUE...`: checks every assignment, then loads the file, sets the
// values and saves it once through the editor's own save. The first bad assignment or a file
// that cannot be loaded or saved is one line on `errors` and leaves the file as it was.
int runSet(const std::string& path, std::span<const std::string> assignments,
           const SetOptions& options, std::ostream& errors);

// `tarn set --json SAVESTATE [JSON|-]`: the same from an object in show --json's shape (see
// readJsonAssignments), all or nothing; `source` is the object's text, or kJsonFromInput for the
// text of `in`. Text that is not JSON, or beyond the bounds of json_input.h, is bad usage.
inline constexpr std::string_view kJsonFromInput = "-";
int runSetJson(const std::string& path, const std::string& source, std::istream& in,
               const SetOptions& options, std::ostream& errors);

// `tarn show --live EMULATOR` and `tarn set --live EMULATOR NAME=VALUE...`: the same on the
// game running in the emulator. set writes only the fields it names (the game keeps the rest),
// reads them back and fails, naming them, when some did not land. Nothing is written when the
// emulator does not answer, answers something else or its addresses do not hold this game.
int runShowLive(const LiveTarget& target, bool json, std::ostream& out, std::ostream& errors);
int runSetLive(const LiveTarget& target, std::span<const std::string> assignments,
               std::ostream& errors);

}  // namespace tarn
