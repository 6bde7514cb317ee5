#include "files/held_signals.h"

#include <signal.h>

#include <array>
#include <csignal>
#include <cstddef>

namespace tarn {
namespace {

// A handler rather than a signal mask, because a mask would hold only the calling thread, and
// the kernel hands a process's signal to any thread that does not block it.
constexpr std::array<int, 4> kHeld = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// One flag a held signal; a handler may only touch lock-free atomic objects.
volatile std::sig_atomic_t arrived[kHeld.size()] = {};
std::array<struct sigaction, kHeld.size()> before{};
int depth = 0;  // held scopes open; saves run on one thread

void noteArrival(int signal) {
  for (std::size_t index = 0; index < kHeld.size(); ++index) {
    if (kHeld[index] == signal) {
      arrived[index] = 1;
    }
  }
}

}  // namespace

HeldSignals::HeldSignals() {
  if (depth++ > 0) {
    return;
  }
  struct sigaction holding {};
  holding.sa_handler = noteArrival;
  sigfillset(&holding.sa_mask);
  holding.sa_flags = SA_RESTART;  // the save's calls go on as if nothing had come
  for (std::size_t index = 0; index < kHeld.size(); ++index) {
    arrived[index] = 0;
    sigaction(kHeld[index], &holding, &before[index]);
  }
}

HeldSignals::~HeldSignals() {
  if (--depth > 0) {
    return;
  }
  for (std::size_t index = 0; index < kHeld.size(); ++index) {
    sigaction(kHeld[index], &before[index], nullptr);
  }
  for (std::size_t index = 0; index < kHeld.size(); ++index) {
    if (arrived[index] != 0) {
      arrived[index] = 0;
      std::raise(kHeld[index]);
    }
  }
}

}  // namespace tarn
