// The backend of the page: C++ keeps the picture and the keys; tarn-page.js, which the page
// loads before the program, owns the canvas, the events, the files and the page's storage, and
// is reached through the calls below. The program runs under Asyncify: the one wait for the
// next event returns to the browser, which meanwhile shows what was presented.
#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/web/web_keys.h"
#include "platform/window/window_picture.h"
#include "screen/frame_text.h"
#include "screen/render.h"

// clang-format off
EM_JS(void, tarnPagePresent, (const std::uint8_t* rgba, int width, int height, int firstRow,
                              int lastRow), {
  tarnPage.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, firstRow,
                   lastRow);
});
EM_JS(int, tarnPageTakeKeys, (std::uint8_t* keys, int room), {
  return tarnPage.takeKeys(HEAPU8.subarray(keys, keys + room * 2));
});
EM_ASYNC_JS(void, tarnPageWait, (), { await tarnPage.nextEvent(); });
EM_JS(char*, tarnPageTakeOpenedFile, (), {
  const name = tarnPage.takeOpenedFile();
  if (name === null) {
    return 0;
  }
  const size = lengthBytesUTF8(name) + 1;
  const text = _malloc(size);
  stringToUTF8(name, text, size);
  return text;
});
EM_JS(void, tarnPageShowText, (const char* text), { tarnPage.showText(UTF8ToString(text)); });
EM_JS(void, tarnPageSetTitle, (const char* title), { document.title = UTF8ToString(title); });
EM_JS(void, tarnPageBeep, (), { tarnPage.beep(); });
// clang-format on

namespace tarn {
namespace {

constexpr int kRgbaBytes = 4;
constexpr int kKeysAtOnce = 64;

class WebBackend : public Backend {
 public:
  void present(const Frame& frame) override {
    const RowRange changed = presentRows(frame, picture_, next_);
    if (changed.empty()) {
      return;
    }
    // The canvas takes bytes R, G, B, A; renderRgb gives 0x00RRGGBB.
    rgba_.resize(picture_.pixels.size() * kRgbaBytes);
    const std::size_t first = static_cast<std::size_t>(changed.first) * picture_.width;
    const std::size_t end = static_cast<std::size_t>(changed.last + 1) * picture_.width;
    for (std::size_t index = first; index < end; ++index) {
      const std::uint32_t pixel = picture_.pixels[index];
      std::uint8_t* out = &rgba_[index * kRgbaBytes];
      out[0] = static_cast<std::uint8_t>(pixel >> 16);
      out[1] = static_cast<std::uint8_t>(pixel >> 8);
      out[2] = static_cast<std::uint8_t>(pixel);
      out[3] = 0xFF;
    }
    tarnPagePresent(rgba_.data(), picture_.width, picture_.height, changed.first, changed.last);
    shown_ = &frame;
  }

  // The wait returns to the browser, which meanwhile shows what was presented.
  void collectKeys(std::deque<KeyPress>& buffer, bool mayWait) override {
    if (take(buffer) == 0 && mayWait) {
      showText();
      tarnPageWait();
      take(buffer);
    }
  }

  void beep() override { tarnPageBeep(); }

  void setTitle(std::string_view title) override { tarnPageSetTitle(std::string(title).c_str()); }

  bool hasKeyboard() const override { return true; }

  std::optional<std::string> takeOpenedFile() override {
    char* name = tarnPageTakeOpenedFile();
    if (name == nullptr) {
      return std::nullopt;
    }
    std::string path(name);
    std::free(name);
    return path;
  }

 private:
  // The screen's text for the page's live region, which screen readers read: once the program
  // waits, so that a run of keys reads the glyphs back once.
  void showText() {
    if (shown_ == nullptr) {
      return;
    }
    if (std::string text = frameTextUtf8(*shown_); text != text_) {
      text_ = std::move(text);
      tarnPageShowText(text_.c_str());
    }
    shown_ = nullptr;
  }

  // The keys the page holds, as pairs of KeyPress length and code.
  int take(std::deque<KeyPress>& buffer) {
    std::uint8_t keys[kKeysAtOnce * 2];
    const int taken = tarnPageTakeKeys(keys, kKeysAtOnce);
    for (int index = 0; index < taken; ++index) {
      buffer.push_back({keys[index * 2], keys[index * 2 + 1]});
    }
    return taken;
  }

  RgbImage picture_;  // the last frame presented, at its native size
  RgbImage next_;     // the frame before it, into which the next one is rendered and compared
  std::vector<std::uint8_t> rgba_;
  // The frame last presented, until its text is shown: the screen's own, which outlives the
  // program's every wait.
  const Frame* shown_ = nullptr;
  std::string text_;  // the text last shown to the live region
};

}  // namespace

std::unique_ptr<Backend> openWebPage() { return std::make_unique<WebBackend>(); }

}  // namespace tarn

// The page turns each keydown into a KeyPress here, while the program waits: length << 8 | code,
// or -1 for a key that is not the editor's (the browser keeps it). `key` is the event's key.
extern "C" EMSCRIPTEN_KEEPALIVE int tarnWebKey(const char* key, int ctrl, int alt) {
  const auto press = tarn::keyPressFromWebKey(key, {ctrl != 0, alt != 0});
  return press ? press->length << 8 | press->code : -1;
}
