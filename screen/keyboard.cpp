#include "screen/keyboard.h"

#include <utility>

#include "screen/program_end.h"

namespace tarn {

Keyboard::Keyboard(Backend& backend, std::vector<KeyPress> script)
    : backend_(backend), script_(std::move(script)) {}

KeyPress Keyboard::poll() {
  const bool scriptLeft = nextScripted_ < script_.size();
  backend_.collectKeys(buffer_, buffer_.empty() && !scriptLeft);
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
  const KeyPress key = buffer_.front();
  buffer_.pop_front();
  return key;
}

void Keyboard::discardTyped() {
  backend_.collectKeys(buffer_, false);
  buffer_.clear();
}

}  // namespace tarn
