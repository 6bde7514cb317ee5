#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "screen/frame.h"
#include "screen/key_press.h"

namespace tarn {

// The one seam between the program and the host: present a picture, deliver typed keys, beep,
// and say whether the user closed the window. The defaults make the base class a backend with
// no display and no keyboard, which is what a headless run is.
class Backend {
 public:
  Backend() = default;
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;
  virtual ~Backend() = default;

  // Shows the frame. Called only when something in it changed.
  virtual void present(const Frame&) {}

  // Appends the keys the user has typed since the last call to `buffer`, in order. When
  // `mayWait` is set and nothing has been typed, the backend may block until something happens
  // (the window waits for its next event), so that polling loops do not spin. The keyboard never
  // sets it on the first poll after one that delivered a key, so that what the key drew is
  // presented before the wait; a backend blocks only when it is set.
  virtual void collectKeys(std::deque<KeyPress>& /*buffer*/, bool /*mayWait*/) {}

  virtual void beep() {}

  // True once the user has closed the window (asked it to close).
  virtual bool closed() const { return false; }

  // The program goes on after all: the window stays, and closed() is false until the next close.
  virtual void keepOpen() {}

  // The window's title, UTF-8.
  virtual void setTitle(std::string_view /*title*/) {}

  // True when keys can arrive from a device (a window). A run without a keyboard ends once its
  // key script is used up.
  virtual bool hasKeyboard() const { return false; }

  // The path of a file the user handed to the program since the last call (the page's Open
  // control, a drop), once; the host has put it where the path names. Nothing when none was.
  virtual std::optional<std::string> takeOpenedFile() { return std::nullopt; }
};

}  // namespace tarn
