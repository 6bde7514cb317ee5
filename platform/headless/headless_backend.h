#pragma once

#include "screen/backend.h"

namespace tarn {

// The display lives in memory only; keys come from the key script alone. It counts what the
// program asked of it, for tests.
class HeadlessBackend : public Backend {
 public:
  void present(const Frame&) override { ++presents; }
  void beep() override { ++beeps; }

  int presents = 0;
  int beeps = 0;
};

}  // namespace tarn
