#include <windows.h>

#include <atomic>

#include "files/held_signals.h"

namespace tarn {
namespace {

std::atomic<int> depth{0};  // held scopes open

// Windows runs a console's control handler in a thread of its own. While a save is held, the
// handler waits for it to end, then lets the default handling end the program; Windows allows a
// close, logoff or shutdown some seconds for this, more than a save takes.
BOOL WINAPI holdUntilSaved(DWORD /*event*/) {
  while (depth.load() > 0) {
    Sleep(10);
  }
  return FALSE;
}

}  // namespace

HeldSignals::HeldSignals() {
  if (depth++ == 0) {
    SetConsoleCtrlHandler(holdUntilSaved, TRUE);
  }
}

HeldSignals::~HeldSignals() {
  if (--depth == 0) {
    SetConsoleCtrlHandler(holdUntilSaved, FALSE);
  }
}

}  // namespace tarn
