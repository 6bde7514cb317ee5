#pragma once

namespace tarn {

// Holds back what ends a program from outside for its lifetime: on POSIX hosts the signals of a
// terminal or a session (SIGTERM, SIGINT, SIGHUP, SIGQUIT), on Windows the console's Ctrl+C,
// Ctrl+Break, close, logoff and shutdown. One that arrives meanwhile, in whichever thread, takes
// its usual effect once the save or the rollback it would have cut short is over. Scopes may
// nest; the outermost one holds.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
};

}  // namespace tarn
