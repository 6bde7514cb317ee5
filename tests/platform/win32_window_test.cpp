// The Win32 window run by the whole editor, under Wine on an X display: typed to with synthetic
// key messages, its picture read back from the window and compared with what the headless display
// shows for the same keys; its size on the screen at every scale.

#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
// clang-format on

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/win32/win32_backend.h"
#include "platform/window_run.h"
#include "support/program_run.h"
#include "support/save_state_file.h"

namespace tarn::testing {
namespace {

HWND editorWindow() { return FindWindowW(L"tarn", nullptr); }

// A 32-bit top-down DIB section of `width` x `height` selected into a memory DC, read back as
// 0x00RRGGBB (a DIB's blue-first bytes are renderRgb's pixels).
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    memory_ = CreateCompatibleDC(nullptr);
    section_ = CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    before_ = SelectObject(memory_, section_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ~Canvas() {
    SelectObject(memory_, before_);
    DeleteObject(section_);
    DeleteDC(memory_);
  }

  HDC dc() const { return memory_; }
  std::uint32_t* pixels() const { return static_cast<std::uint32_t*>(bits_); }

  RgbImage image() const {
    GdiFlush();
    RgbImage image{width_, height_, {pixels(), pixels() + std::size_t(width_) * height_}};
    for (std::uint32_t& pixel : image.pixels) {
      pixel &= 0x00FFFFFF;
    }
    return image;
  }

 private:
  int width_;
  int height_;
  HDC memory_;
  HBITMAP section_;
  HGDIOBJ before_;
  void* bits_ = nullptr;
};

// The window's picture area as the screen shows it: read from the window's own device context.
RgbImage windowPicture() {
  const HWND window = editorWindow();
  RECT client{};
  GetClientRect(window, &client);
  Canvas canvas(client.right, client.bottom);
  const HDC screen = GetDC(window);
  BitBlt(canvas.dc(), 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
  ReleaseDC(window, screen);
  return canvas.image();
}

// `frame` as the window shows it at `width` x `height`: its picture stretched over the 4:3 area
// by GDI, as the window stretches it, black around.
RgbImage asTheWindowShows(const Frame& frame, int width, int height) {
  RgbImage picture;
  renderRgb(frame, picture);
  Canvas source(picture.width, picture.height);
  std::copy(picture.pixels.begin(), picture.pixels.end(), source.pixels());
  Canvas window(width, height);
  const PictureRect area = fitPicture(width, height);
  SetStretchBltMode(window.dc(), COLORONCOLOR);
  StretchBlt(window.dc(), area.x, area.y, area.width, area.height, source.dc(), 0, 0, picture.width,
             picture.height, SRCCOPY);
  return window.image();
}

// A key pressed and released at once, as the keyboard's input to the window in front.
std::function<void()> pressed(WORD virtualKey) {
  return [=] {
    SetForegroundWindow(editorWindow());
    INPUT input[2]{};
    for (INPUT& key : input) {
      key.type = INPUT_KEYBOARD;
      key.ki.wVk = virtualKey;
      key.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    }
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(2, input, sizeof(INPUT)), 2u);
  };
}

// A file dropped on the window, as the shell hands a drop of one file over: a DROPFILES block
// with the wide path and the empty one that ends the list.
std::function<void()> drop(const std::string& path) {
  return [=] {
    std::wstring wide(path.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(),
                            static_cast<int>(wide.size()))));
    const std::size_t bytes = sizeof(DROPFILES) + (wide.size() + 2) * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    std::memcpy(files + 1, wide.data(), wide.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    ASSERT_TRUE(PostMessageW(editorWindow(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0));
  };
}

TEST(Win32WindowRun, ShowsWhatTheHeadlessDisplayShowsAlsoRightAfterTheLastKey) {
  SaveStateFile file;
  const std::string stats = file.openStats(1);
  const WindowRunCase cases[] = {
      {"the welcome screen in text mode", "", {}, ""},
      {"the main menu", "{Enter}", {}, ""},
      {"a typed key opens the main menu", "", {pressed(VK_RETURN)}, "{Enter}"},
      {"the last scripted key opens a screen with a marker", stats, {}, ""},
      {"the last scripted key opens the item picker", stats + "{Down*8}{Enter}", {}, ""},
      {"the last scripted key moves the marker", stats + "{Down*3}", {}, ""},
      {"a typed key opens the item picker", stats + "{Down*8}", {pressed(VK_RETURN)}, "{Enter}"},
      {"a typed key moves the picker's marker",
       stats + "{Down*8}{Enter}",
       {pressed(VK_DOWN)},
       "{Down}"},
  };
  for (const WindowRunCase& test : cases) {
    std::unique_ptr<Backend> window;
    ASSERT_EQ(openWin32Window({.scale = 2}, window), "");
    const RgbImage shown = shownAtTheEnd(*window, test.script, test.typing, windowPicture);
    window.reset();
    const ProgramRun headless = runEditorWithKeys(test.script + test.sameAsScript);
    ASSERT_EQ(shown.width, 640) << test.what;
    EXPECT_EQ(differingPixels(shown, asTheWindowShows(headless.frame, shown.width, shown.height)),
              0u)
        << test.what;
  }
}

TEST(Win32WindowRun, AFileDroppedOnTheWindowIsLoadedAsAFileTheHostHandsOver) {
  SaveStateFile loaded;
  SaveStateFile dropped;
  for (const DroppedFileCase& test : droppedFileCases(loaded, dropped.path)) {
    std::unique_ptr<Backend> window;
    ASSERT_EQ(openWin32Window({.scale = 2}, window), "");
    const RgbImage shown = shownAtTheEnd(*window, test.script, {drop(dropped.path)}, windowPicture);
    window.reset();
    const ProgramRun headless = handedOver(test, dropped.path);
    ASSERT_EQ(shown.width, 640) << test.what;
    EXPECT_EQ(differingPixels(shown, asTheWindowShows(headless.frame, shown.width, shown.height)),
              0u)
        << test.what;
  }
}

TEST(Win32WindowRun, ClosingTheWindowClosesTheBackend) {
  std::unique_ptr<Backend> window;
  ASSERT_EQ(openWin32Window({}, window), "");
  std::deque<KeyPress> keys;
  window->collectKeys(keys, false);
  EXPECT_FALSE(window->closed());
  PostMessageW(editorWindow(), WM_CLOSE, 0, 0);
  window->collectKeys(keys, true);
  EXPECT_TRUE(window->closed());
  EXPECT_NE(editorWindow(), nullptr) << "the window goes only with the program";
  window->keepOpen();
  EXPECT_FALSE(window->closed());
}

// On whatever screen the test runs (the suite runs it on 1280 x 1024 and 1280 x 720 desktops):
// the whole window within the work area, at the scale windowScale gives, never smaller than the
// text mode at its own size.
TEST(Win32Window, FitsTheScreenAtEveryScale) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT work = monitor.rcWork;
  for (int scale = 1; scale <= 16; ++scale) {
    std::unique_ptr<Backend> window;
    ASSERT_EQ(openWin32Window({.scale = scale}, window), "");
    RECT outer{};
    RECT client{};
    GetWindowRect(editorWindow(), &outer);
    GetClientRect(editorWindow(), &client);
    const int borderWidth = (outer.right - outer.left) - client.right;
    const int borderHeight = (outer.bottom - outer.top) - client.bottom;
    const int expected = windowScale(scale, work.right - work.left, work.bottom - work.top,
                                     borderWidth, borderHeight);
    EXPECT_EQ(client.right, kWindowUnitWidth * expected) << "--scale " << scale;
    EXPECT_EQ(client.bottom, kWindowUnitHeight * expected) << "--scale " << scale;
    EXPECT_GE(client.right, kSmallestWindowWidth) << "--scale " << scale;
    EXPECT_TRUE(outer.left >= work.left && outer.top >= work.top && outer.right <= work.right &&
                outer.bottom <= work.bottom)
        << "--scale " << scale << ": " << outer.left << "," << outer.top << " to " << outer.right
        << "," << outer.bottom << " on a work area to " << work.right << "," << work.bottom;
  }
}

}  // namespace
}  // namespace tarn::testing
