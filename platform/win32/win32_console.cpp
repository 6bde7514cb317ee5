#include "platform/win32/win32_console.h"

#include <windows.h>

namespace tarn {

void releaseOwnConsole() {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) == 1) {  // only this program uses it
    FreeConsole();
  }
}

}  // namespace tarn
