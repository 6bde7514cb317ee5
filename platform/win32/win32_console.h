#pragma once

namespace tarn {

// Started from Explorer, a console program gets a console window of its own beside the editor's
// window; the editor lets go of it, so that it closes. A console shared with the shell that
// started the program (a command prompt) stays, with what the program writes to it.
void releaseOwnConsole();

// What the program prints is UTF-8. A console shows it in its own code page, which garbles every
// character beyond ASCII of a path; so std::cout and std::cerr, where they are a console, write
// through the console's wide-character calls instead. Redirected to a file or a pipe, they keep
// writing the UTF-8 bytes, the same as on other hosts.
void printToConsolesInUtf16();

}  // namespace tarn
