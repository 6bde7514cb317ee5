#pragma once

#include <functional>
#include <string>

#include "game/edited_game.h"
#include "model/save_state_model.h"
#include "screen/screen.h"
#include "shell/run_state.h"

namespace tarn {

// The main menu's load of the edited game. A file, at the text cursor the file-name entry left:
// says "File loaded. " or why it could not (the file's kind, and that an interrupted save was
// undone first, when one was). The running game, over the main menu where the file-name prompt
// stands: names it, then "Game loaded. " or why not. Then waits for a key. Returns whether the
// game was read into `model`; a game read is told to `read`, if any, before the wait, so that
// the title names it while the message shows.
bool loadGame(Screen& screen, EditedGame& game, SaveStateModel& model,
              const std::function<void()>& read = {});

// The main menu's save, over the main menu: saves by the save rule, asking first when another
// program changed the file, when the player and the other side changed the same fields (naming
// them), or when the running game is another session than the one read; says "File saved!!!"
// ("Game saved!!!") or why it could not, the fields the game put back among it, and waits for a
// key. A save declined at a question returns at once, the edits kept. A file saved is told to
// `fileSaved`, if any, before the save is reported.
void saveGame(Screen& screen, EditedGame& game, SaveStateModel& model,
              const std::function<void(const std::string& path)>& fileSaved = {});

// The line at the foot of the main menu that names the game edited live; the text cursor stays
// where it was.
void drawLiveGameLine(Screen& screen, const RunState& run);

// The running game read again, before an editor screen opens: the fields the player left alone
// take the game's values. Nothing for a file, or when nothing has been read.
void refreshGame(RunState& run);

}  // namespace tarn
