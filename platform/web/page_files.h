#pragma once

#include <string>

namespace tarn {

// What the page hears of a run beside its display (tarn-page.js does the page's part).

// Hands the saved file at `path` back to the user (written in place, or downloaded); returns once
// it is, so that the program says "File saved!!!" only then.
void handBackSavedFile(const std::string& path);

// Whether the model holds edits not yet saved, with which the page warns when it is closed.
void setPageUnsavedEdits(bool unsaved);

}  // namespace tarn
