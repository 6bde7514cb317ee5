#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "screen/backend.h"
#include "screen/key_press.h"

namespace tarn {

// The keyboard buffer of keys typed ahead, fed by the backend and by a key script. A scripted
// key enters the buffer only when the program polls and the buffer is empty, like a person who
// types ahead only while the program waits; so emptying the buffer never loses a scripted key.
class Keyboard {
 public:
  Keyboard(Backend& backend, std::vector<KeyPress> script);

  // The oldest key typed, or the empty KeyPress. Throws ProgramEnd (status 3) when a run
  // without a keyboard has used up its script and polls twice in a row without a key.
  KeyPress poll();

  // Empties the buffer of keys typed ahead, those the backend still holds included.
  void discardTyped();

  bool windowClosed() const { return backend_.closed(); }

 private:
  Backend& backend_;
  std::deque<KeyPress> buffer_;
  std::vector<KeyPress> script_;
  std::size_t nextScripted_ = 0;
  int emptyPollsInARow_ = 0;
  bool delivered_ = false;  // the last poll returned a key
};

}  // namespace tarn
