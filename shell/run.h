#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/edited_game.h"
#include "screen/screen.h"

namespace tarn {

struct EditorOptions {
  bool keepBackup = true;                    // --no-backup turns it off
  std::optional<std::string> saveStatePath;  // named on the command line: a host path
  // --live: makes the game running there, which is then the file. Made by the caller, so that a
  // program without --live (the page) holds none of the running game's code.
  std::function<std::unique_ptr<EditedGame>()> startGame;
  // For a host that keeps the user's file elsewhere (the page): told that the file at the host
  // path was saved, so that it hands the saved bytes back; the save is reported once it returns.
  std::function<void(const std::string& path)> fileSaved;
  // For a host that cannot ask its own question when it is closed (the page), which warns with
  // this: told at a key poll whenever whether the model holds unsaved edits changes.
  std::function<void(bool unsaved)> unsavedEdits;
};

// The program from start-up to its end: clears the text screen, shows the welcome screen,
// fills the item catalogue, waits for a key, loads the save state at `saveStatePath` if one is
// given (see loadNamedFile) and runs the main menu. With `startGame`, the running game is read
// instead (see loadLiveGameAtStart), and the main menu's load and save read and write it (see
// runMainMenu). Returns the exit status.
int runEditor(Screen& screen, const EditorOptions& options = {});

}  // namespace tarn
