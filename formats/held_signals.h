#pragma once

#include <signal.h>

#include <array>

namespace tarn {

// Holds back the signals that end a program from a terminal or a session (SIGTERM, SIGINT,
// SIGHUP, SIGQUIT) for its lifetime: one that arrives meanwhile, in whichever thread, is only
// noted, and raised again with its usual effect once the save or the rollback it would have cut
// short is over. A handler rather than a signal mask, because a mask would hold only the calling
// thread, and the kernel hands a process's signal to any thread that does not block it.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  static constexpr std::array<int, 4> kHeld = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

 private:
  std::array<struct sigaction, kHeld.size()> before_{};
};

}  // namespace tarn
