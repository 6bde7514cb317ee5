#pragma once

#include <signal.h>

namespace tarn {

// Holds back the signals that end a program from a terminal or a session (SIGTERM, SIGINT,
// SIGHUP, SIGQUIT) for its lifetime: one that arrives meanwhile is delivered, with its usual
// effect, once the save or the rollback it would have cut short is over.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t before_;
};

}  // namespace tarn
