#pragma once

namespace tarn {

// Started from Explorer, a console program gets a console window of its own beside the editor's
// window; the editor lets go of it, so that it closes. A console shared with the shell that
// started the program (a command prompt) stays, with what the program writes to it.
void releaseOwnConsole();

}  // namespace tarn
