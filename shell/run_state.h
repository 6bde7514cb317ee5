#pragma once

#include <string>

#include "editors/session.h"
#include "formats/known_file.h"

namespace tarn {

// The run-wide values the shell owns: the editors' session, and the file or the running game
// its values came from.
struct RunState {
  // The model holds edits that were neither loaded nor saved.
  bool hasUnsavedEdits() const { return loaded && !(session.model == file.last.stored); }

  Session session;
  KnownFile file;          // the loaded file as the run knows it (kind live: the running game)
  bool loaded = false;     // a file or the running game was read, and not closed since
  bool keepBackup = true;  // the first save into the loaded file keeps NAME.bak
  std::string liveGame;    // the game edited live ("RetroArch on 127.0.0.1:55355"), or empty
};

}  // namespace tarn
