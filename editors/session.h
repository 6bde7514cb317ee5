#pragma once

#include <string>

#include "catalogue/item_catalogue.h"
#include "model/file_record.h"
#include "model/save_state_model.h"

namespace tarn {

// Where the item picker's list stands: kept for the whole run and shared by all its callers.
struct PickerPosition {
  int firstShownId = 1;  // the id on the first line of the list, 1 to 187
  int pickerLine = 1;    // the line carrying the marker, 1 to 5
};

// The run-wide values the shell owns and hands to the editors.
struct Session {
  // The model holds edits that were neither loaded nor saved.
  bool hasUnsavedEdits() const { return model.loaded && !(model == file.stored); }

  SaveStateModel model;
  ItemCatalogue catalogue;
  PickerPosition picker;
  int currentMember = 0;   // whose stats screen was drawn last; 0 while the inventory is edited
  FileRecord file;         // the loaded file as the run knows it
  bool keepBackup = true;  // the first save into the loaded file keeps NAME.bak
  std::string liveGame;    // the game edited live ("RetroArch on 127.0.0.1:55355"), or empty
};

}  // namespace tarn
