#pragma once

// The whole editor on a real window backend, with the test as its user: each time the program
// may wait for a key, the user does the next thing (types into the window as a keyboard would);
// when nothing is left to do, what the window shows is taken and the run ends there, as a used-up
// script ends a headless run. So a picture the program drew but did not present before waiting
// is missing from what is taken.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/window/window_picture.h"
#include "screen/backend.h"
#include "screen/program_end.h"
#include "screen/render.h"
#include "screen/screen.h"
#include "shell/key_script.h"
#include "shell/run.h"
#include "support/program_run.h"
#include "support/save_state_file.h"

namespace tarn::testing {

class UserAtTheWindow : public Backend {
 public:
  UserAtTheWindow(Backend& window, std::vector<std::function<void()>> typing,
                  std::function<RgbImage()> capture)
      : window_(window), typing_(typing.begin(), typing.end()), capture_(std::move(capture)) {}

  void present(const Frame& frame) override { window_.present(frame); }

  void collectKeys(std::deque<KeyPress>& buffer, bool mayWait) override {
    if (mayWait) {
      if (typing_.empty()) {
        shown = capture_();
        throw ProgramEnd{kExitScriptUsedUp};
      }
      typing_.front()();
      typing_.pop_front();
    }
    window_.collectKeys(buffer, mayWait);
  }

  void beep() override { window_.beep(); }
  bool closed() const override { return window_.closed(); }
  void keepOpen() override { window_.keepOpen(); }
  void setTitle(std::string_view title) override { window_.setTitle(title); }
  bool hasKeyboard() const override { return true; }
  std::optional<std::string> takeOpenedFile() override { return window_.takeOpenedFile(); }

  RgbImage shown;  // the window's picture when the program first waited with nothing left to do

 private:
  Backend& window_;
  std::deque<std::function<void()>> typing_;
  std::function<RgbImage()> capture_;
};

// One run: keys typed ahead, then what the user types at each wait; `sameAsScript` is that
// typing as a script, for the headless run that the window must look like.
struct WindowRunCase {
  const char* what;
  std::string script;
  std::vector<std::function<void()>> typing;
  std::string sameAsScript;
};

// The editor typing `script` ahead on `window`, then the user's `typing`, one step at each wait.
inline RgbImage shownAtTheEnd(Backend& window, std::string_view script,
                              std::vector<std::function<void()>> typing,
                              std::function<RgbImage()> capture) {
  std::vector<KeyPress> keys;
  EXPECT_EQ(parseKeyScript(script, keys), "") << script;
  UserAtTheWindow user(window, std::move(typing), std::move(capture));
  Screen screen(user, std::move(keys));
  EXPECT_EQ(runEditor(screen), kExitScriptUsedUp) << script;
  return user.shown;
}

// `frame` as a window of `width` x `height` shows it: stretched over the 4:3 picture area,
// nearest neighbour, black bars around.
inline RgbImage asAWindowShows(const Frame& frame, int width, int height) {
  RgbImage picture;
  renderRgb(frame, picture);
  const PictureRect area = fitPicture(width, height);
  RgbImage window{width, height, std::vector<std::uint32_t>(std::size_t(width) * height, 0)};
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      window.pixels[std::size_t(area.y + y) * width + area.x + x] =
          picture.pixels[std::size_t(y * picture.height / area.height) * picture.width +
                         x * picture.width / area.width];
    }
  }
  return window;
}

// A file dropped on the window when the program first waits after `script`: it must look as the
// same file handed over by the host does in a headless run, whose row `row` starts with `shows`.
struct DroppedFileCase {
  const char* what;
  std::string script;
  int row;
  std::string shows;
};

inline std::vector<DroppedFileCase> droppedFileCases(const SaveStateFile& loaded,
                                                     const std::string& dropped) {
  return {
      {"at the main menu: loaded as the command line's file", "{Enter}", 16,
       "  " + dropped.substr(0, 20)},
      {"with a file loaded: the close-file question first", loaded.load(), 14,
       " You already have a file loaded!!"},
  };
}

// The headless run of a case, the file handed over at the first wait after the script, with
// a check that it `shows` what the case says.
inline ProgramRun handedOver(const DroppedFileCase& test, const std::string& dropped) {
  HostFiles host;
  const ProgramRun run =
      runEditorWithSteps({{nullptr, test.script}, {[&] { host.opened = dropped; }, ""}}, &host);
  EXPECT_EQ(run.row(test.row).substr(0, test.shows.size()), test.shows) << test.what;
  return run;
}

// The number of pixels in which two pictures of one size differ; all of them when the sizes do.
inline std::size_t differingPixels(const RgbImage& a, const RgbImage& b) {
  if (a.width != b.width || a.height != b.height) {
    return std::max(a.pixels.size(), b.pixels.size());
  }
  std::size_t differing = 0;
  for (std::size_t at = 0; at < a.pixels.size(); ++at) {
    differing += a.pixels[at] != b.pixels[at] ? 1 : 0;
  }
  return differing;
}

}  // namespace tarn::testing
