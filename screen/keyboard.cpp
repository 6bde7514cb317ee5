#include "screen/keyboard.h"

#include <utility>

#include "screen/program_end.h"

namespace tarn {

Keyboard::Keyboard(Backend& backend, std::vector<KeyPress> script)
    : backend_(backend), script_(std::move(script)) {}

KeyPress Keyboard::poll() {
  const bool scriptLeft = nextScripted_ < script_.size();
  // The first poll after one that delivered a key never waits: the screens draw what a key did
  // (a marker, a picker just opened) on the poll that finds no key, and the backend presents it
  // only if that poll returns.
  backend_.collectKeys(buffer_, buffer_.empty() && !scriptLeft && !delivered_);
  delivered_ = false;
  if (buffer_.empty() && scriptLeft) {
    buffer_.push_back(script_[nextScripted_++]);
  }
  if (buffer_.empty()) {
    if (!backend_.hasKeyboard() && ++emptyPollsInARow_ >= 2) {
      throw ProgramEnd{kExitScriptUsedUp};
    }
    return {};
  }
  emptyPollsInARow_ = 0;
  delivered_ = true;
  const KeyPress key = buffer_.front();
  buffer_.pop_front();
  return key;
}

void Keyboard::discardTyped() {
  backend_.collectKeys(buffer_, false);
  buffer_.clear();
}

}  // namespace tarn
