#pragma once

#include <functional>
#include <memory>
#include <string>

#include "editors/session.h"
#include "game/edited_game.h"

namespace tarn {

// The run-wide values the shell owns: the editors' session, and the edited game its values came
// from (a file once one is loaded; with --live the running game from the start).
struct RunState {
  // The model holds edits that were neither loaded nor saved.
  bool hasUnsavedEdits() const { return loaded && !(session.model == game->lastRead()); }

  Session session;
  std::unique_ptr<EditedGame> game;
  bool loaded = false;     // the game was read, and not closed since
  bool keepBackup = true;  // the first save into the loaded file keeps NAME.bak
  // Told the host path of each file saved, for a host that hands it back (EditorOptions).
  std::function<void(const std::string& path)> fileSaved;
};

}  // namespace tarn
