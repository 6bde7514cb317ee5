#pragma once

#include "live/live_game.h"
#include "screen/screen.h"
#include "shell/run_state.h"

namespace tarn {

// The main menu's load when the running game is the file, over the main menu where the file-name
// prompt stands: names the game, reads its work RAM into the model, says "File loaded. " or why
// it could not, and waits for a key. Returns whether it was read.
bool loadLiveGame(Screen& screen, RunState& run, LiveGame& game);

// The same at the start of a run with --live, as loadNamedFile loads a file named on the command
// line: the main menu with its choice "1" under the dialog.
void loadLiveGameAtStart(Screen& screen, RunState& run, LiveGame& game);

// The main menu's save into the running game: writes the fields changed since the last read,
// says "File saved!!!" when they all read back as written, else which did not or why nothing
// was written, and waits for a key.
void saveLiveGame(Screen& screen, RunState& run, LiveGame& game);

// The line at the foot of the main menu that names the game edited live; the text cursor stays
// where it was.
void drawLiveGameLine(Screen& screen, const RunState& run);

}  // namespace tarn
