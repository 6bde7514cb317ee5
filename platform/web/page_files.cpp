#include "platform/web/page_files.h"

#include <emscripten.h>

// clang-format off
EM_ASYNC_JS(void, tarnPageFileSaved, (const char* path), {
  await tarnPage.fileSaved(UTF8ToString(path));
});
EM_JS(void, tarnPageSetUnsaved, (int unsaved), { tarnPage.setUnsaved(unsaved !== 0); });
// clang-format on

namespace tarn {

// Nothing here may make a temporary with a destructor: that would put the call behind the
// trampoline of JavaScript's exceptions, through which the wait does not return.
void handBackSavedFile(const std::string& path) { tarnPageFileSaved(path.c_str()); }

void setPageUnsavedEdits(bool unsaved) { tarnPageSetUnsaved(unsaved ? 1 : 0); }

}  // namespace tarn
