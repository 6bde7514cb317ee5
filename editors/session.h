#pragma once

#include "catalogue/item_catalogue.h"
#include "model/save_state_model.h"

namespace tarn {

// Where the item picker's list stands: kept for the whole run and shared by all its callers.
struct PickerPosition {
  int firstShownId = 1;  // the id on the first line of the list, 1 to 187
  int pickerLine = 1;    // the line carrying the marker, 1 to 5
};

// What the editors share for the whole run: the game's values and where their screens stand.
struct Session {
  SaveStateModel model;
  ItemCatalogue catalogue;
  PickerPosition picker;
  int currentMember = 0;  // whose stats screen was drawn last; 0 while the inventory is edited
};

}  // namespace tarn
