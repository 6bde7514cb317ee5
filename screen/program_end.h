#pragma once

namespace tarn {

// Thrown to end the run: the entry catches it and exits with `status`.
// 0 after "(4) Quit" or a closed window, 255 after the error stop or a break,
// 3 when a headless run has typed its whole key script and the program waits for more.
struct ProgramEnd {
  int status;
};

constexpr int kExitQuit = 0;
constexpr int kExitUsage = 2;
constexpr int kExitScriptUsedUp = 3;
constexpr int kExitStopped = 255;

}  // namespace tarn
