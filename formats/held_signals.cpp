#include "formats/held_signals.h"

#include <csignal>
#include <cstddef>

namespace tarn {
namespace {

// One flag a held signal; a handler may only touch lock-free atomic objects.
volatile std::sig_atomic_t arrived[HeldSignals::kHeld.size()] = {};

void noteArrival(int signal) {
  for (std::size_t index = 0; index < HeldSignals::kHeld.size(); ++index) {
    if (HeldSignals::kHeld[index] == signal) {
      arrived[index] = 1;
    }
  }
}

}  // namespace

HeldSignals::HeldSignals() {
  struct sigaction holding {};
  holding.sa_handler = noteArrival;
  sigfillset(&holding.sa_mask);
  holding.sa_flags = SA_RESTART;  // the save's calls go on as if nothing had come
  for (std::size_t index = 0; index < kHeld.size(); ++index) {
    arrived[index] = 0;
    sigaction(kHeld[index], &holding, &before_[index]);
  }
}

HeldSignals::~HeldSignals() {
  for (std::size_t index = 0; index < kHeld.size(); ++index) {
    sigaction(kHeld[index], &before_[index], nullptr);
  }
  for (std::size_t index = 0; index < kHeld.size(); ++index) {
    if (arrived[index] != 0) {
      arrived[index] = 0;
      std::raise(kHeld[index]);
    }
  }
}

}  // namespace tarn
