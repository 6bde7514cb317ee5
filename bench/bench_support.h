#pragma once

// What the benchmarks share: keys written in the key-script syntax, the demo party as a session,
// and two headless backends.

#include <cstddef>
#include <deque>
#include <string_view>
#include <utility>
#include <vector>

#include "editors/session.h"
#include "platform/headless/headless_backend.h"
#include "screen/key_press.h"
#include "screen/render.h"

namespace tarn::bench {

// The keys of a key script; a script with an error ends the benchmark run.
std::vector<KeyPress> keysOf(std::string_view script);

// The keys of `script` typed over and over until there are `count` of them.
std::vector<KeyPress> repeatedKeys(std::string_view script, std::size_t count);

// A session as after start-up and a load of the demo save state.
Session demoSession();

// A headless display whose presents cost what the window's do before its blit: the frame is
// converted to RGB.
class RenderingBackend : public HeadlessBackend {
 public:
  void present(const Frame& frame) override {
    HeadlessBackend::present(frame);
    renderRgb(frame, image_);
  }

 private:
  RgbImage image_;
};

// A headless keyboard that types the same keys over and over, as often as the program polls.
class RepeatingKeysBackend : public HeadlessBackend {
 public:
  explicit RepeatingKeysBackend(std::vector<KeyPress> keys) : keys_(std::move(keys)) {}

  void collectKeys(std::deque<KeyPress>& buffer, bool) override {
    if (buffer.empty()) {
      buffer.push_back(keys_[next_]);
      next_ = (next_ + 1) % keys_.size();
    }
  }
  bool hasKeyboard() const override { return true; }

 private:
  std::vector<KeyPress> keys_;
  std::size_t next_ = 0;
};

}  // namespace tarn::bench
