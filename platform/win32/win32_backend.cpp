// The window on Windows, with plain Win32 and GDI: the picture lives in a DIB section at its
// native size and is stretched onto the window's 4:3 area when the window paints; a frame that
// changed invalidates only the window strip that shows its changed rows.
#include "platform/win32/win32_backend.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/win32/win32_arguments.h"
#include "platform/win32/win32_keys.h"
#include "platform/window/present_trace.h"
#include "platform/window/window_picture.h"
#include "screen/render.h"

namespace tarn {
namespace {

constexpr wchar_t kClassName[] = L"tarn";
constexpr DWORD kBeepHz = 800;  // the SDL window's tone
constexpr DWORD kBeepMs = 150;

static_assert(win32::kKeyDown == WM_KEYDOWN && win32::kKeyUp == WM_KEYUP &&
              win32::kChar == WM_CHAR && win32::kSysKeyDown == WM_SYSKEYDOWN &&
              win32::kSysKeyUp == WM_SYSKEYUP && win32::kSysChar == WM_SYSCHAR);
static_assert(win32::kVkCancel == VK_CANCEL && win32::kVkBack == VK_BACK &&
              win32::kVkTab == VK_TAB && win32::kVkReturn == VK_RETURN &&
              win32::kVkEscape == VK_ESCAPE && win32::kVkPrior == VK_PRIOR &&
              win32::kVkNext == VK_NEXT && win32::kVkEnd == VK_END && win32::kVkHome == VK_HOME &&
              win32::kVkLeft == VK_LEFT && win32::kVkUp == VK_UP && win32::kVkRight == VK_RIGHT &&
              win32::kVkDown == VK_DOWN && win32::kVkInsert == VK_INSERT &&
              win32::kVkDelete == VK_DELETE && win32::kVkF1 == VK_F1 && win32::kVkF12 == VK_F12);

MONITORINFO primaryMonitor() {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  return monitor;
}

// The outer rectangle of a window of `style` whose picture area is `width` x `height`.
RECT outerFrame(int width, int height, DWORD style) {
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  return frame;
}

// The window at the scale that fits the primary screen's work area with its borders and title
// bar, as the SDL window fits its display (see windowScale), centred in that area.
RECT fittedFrame(int wanted, DWORD style) {
  const RECT work = primaryMonitor().rcWork;
  const RECT borders = outerFrame(0, 0, style);
  const int scale = windowScale(wanted, work.right - work.left, work.bottom - work.top,
                                borders.right - borders.left, borders.bottom - borders.top);
  RECT frame = outerFrame(kWindowUnitWidth * scale, kWindowUnitHeight * scale, style);
  const LONG width = frame.right - frame.left;
  const LONG height = frame.bottom - frame.top;
  const LONG left = work.left + std::max<LONG>(0, (work.right - work.left - width) / 2);
  const LONG top = work.top + std::max<LONG>(0, (work.bottom - work.top - height) / 2);
  return {left, top, left + width, top + height};
}

bool isKeyMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

KeyModifiers heldModifiers() {
  return {(GetKeyState(VK_CONTROL) & 0x8000) != 0, (GetKeyState(VK_MENU) & 0x8000) != 0};
}

class Win32Backend : public Backend {
 public:
  Win32Backend() = default;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;
  ~Win32Backend() override {
    if (window_ != nullptr) {
      DestroyWindow(window_);
    }
    if (memory_ != nullptr) {
      DeleteDC(memory_);
    }
    if (section_ != nullptr) {
      DeleteObject(section_);
    }
  }

  std::string open(const WindowOptions& options) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Win32Backend::procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = kClassName;
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      return "cannot register the window class";
    }
    DWORD style = WS_OVERLAPPEDWINDOW;
    RECT frame{};
    if (options.fullscreen) {
      style = WS_POPUP;
      frame = primaryMonitor().rcMonitor;
    } else {
      frame = fittedFrame(options.scale, style);
    }
    window_ = CreateWindowExW(0, kClassName, L"tarn", style, frame.left, frame.top,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              instance, this);
    if (window_ == nullptr) {
      return "cannot create the window";
    }
    memory_ = CreateCompatibleDC(nullptr);
    DragAcceptFiles(window_, TRUE);
    ShowWindow(window_, SW_SHOWNORMAL);
    return {};
  }

  void present(const Frame& frame) override {
    const RowRange changed = presentRows(frame, picture_, next_);
    if (changed.empty()) {
      return;
    }
    if (!holdsPictureSize() && !makeSection()) {
      return;
    }
    // renderRgb's 0x00RRGGBB pixels are the bytes of a 32-bit DIB: blue first.
    const std::size_t rowPixels = static_cast<std::size_t>(picture_.width);
    std::memcpy(bits_ + changed.first * rowPixels, &picture_.pixels[changed.first * rowPixels],
                (changed.last - changed.first + 1) * rowPixels * sizeof(std::uint32_t));
    invalidateRows(changed);
    UpdateWindow(window_);
  }

  void collectKeys(std::deque<KeyPress>& buffer, bool mayWait) override {
    // Nothing on the screen changes without a message: an idle window waits for the next one.
    if (mayWait && !closed_ && GetQueueStatus(QS_ALLINPUT) == 0) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
        trace_.keyArrived();
      }
      if (isKeyMessage(message.message) &&
          keys_.translate({message.message, static_cast<std::uint64_t>(message.wParam),
                           static_cast<std::int64_t>(message.lParam)},
                          heldModifiers(), buffer)) {
        continue;
      }
      DispatchMessageW(&message);
    }
  }

  void beep() override { Beep(kBeepHz, kBeepMs); }

  bool closed() const override { return closed_; }

  void keepOpen() override { closed_ = false; }

  void setTitle(std::string_view title) override {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, title.data(), static_cast<int>(title.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, title.data(), static_cast<int>(title.size()), wide.data(),
                        length);
    SetWindowTextW(window_, wide.c_str());
  }

  bool hasKeyboard() const override { return true; }

  std::optional<std::string> takeOpenedFile() override { return std::exchange(dropped_, {}); }

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
      return DefWindowProcW(window, message, wParam, lParam);
    }
    switch (message) {
      case WM_CLOSE:
        // The program asks first when edits are unsaved, then ends as after "(4) Quit", or goes
        // on (keepOpen); the window goes only with the program.
        self->closed_ = true;
        return 0;
      case WM_GETMINMAXINFO: {
        // No smaller than the text mode at its own size (see kSmallestScale).
        const RECT smallest = outerFrame(kSmallestWindowWidth, kSmallestWindowHeight,
                                         static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)));
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize = {smallest.right - smallest.left, smallest.bottom - smallest.top};
        return 0;
      }
      case WM_ERASEBKGND:
        return 1;  // WM_PAINT draws the bars and the picture without a flicker of white
      case WM_SIZE:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
      case WM_PAINT:
        self->paint();
        return 0;
      case WM_DROPFILES:
        self->takeDrop(reinterpret_cast<HDROP>(wParam));
        return 0;
      default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
  }

  // Of several files dropped at once the first is opened; a later drop replaces it.
  void takeDrop(HDROP drop) {
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    if (length > 0) {
      std::wstring path(length + 1, L'\0');
      if (DragQueryFileW(drop, 0, path.data(), length + 1) == length) {
        dropped_ = utf8FromWide(path.c_str());
      }
    }
    DragFinish(drop);
  }

  bool holdsPictureSize() const {
    return section_ != nullptr && sectionWidth_ == picture_.width &&
           sectionHeight_ == picture_.height;
  }

  // A top-down 32-bit DIB section of the picture's size, selected into the memory DC.
  bool makeSection() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture_.width;
    info.bmiHeader.biHeight = -picture_.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section == nullptr) {
      return false;
    }
    SelectObject(memory_, section);
    if (section_ != nullptr) {
      DeleteObject(section_);
    }
    section_ = section;
    bits_ = static_cast<std::uint32_t*>(bits);
    sectionWidth_ = picture_.width;
    sectionHeight_ = picture_.height;
    InvalidateRect(window_, nullptr, FALSE);  // a new mode: the whole window
    return true;
  }

  // The window strip that shows picture rows `rows`, rounded outwards.
  void invalidateRows(RowRange rows) {
    RECT client{};
    GetClientRect(window_, &client);
    const PictureRect area = fitPicture(client.right, client.bottom);
    const RECT strip{
        area.x, area.y + rows.first * area.height / picture_.height, area.x + area.width,
        area.y + ((rows.last + 1) * area.height + picture_.height - 1) / picture_.height};
    InvalidateRect(window_, &strip, FALSE);
  }

  // Paints what WM_PAINT asks for; GDI clips the stretch to the invalid strip.
  void paint() {
    PAINTSTRUCT paint{};
    const HDC target = BeginPaint(window_, &paint);
    RECT client{};
    GetClientRect(window_, &client);
    const PictureRect area = fitPicture(client.right, client.bottom);
    const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT bars[] = {
        {0, 0, client.right, area.y},
        {0, area.y + area.height, client.right, client.bottom},
        {0, area.y, area.x, area.y + area.height},
        {area.x + area.width, area.y, client.right, area.y + area.height},
    };
    for (const RECT& bar : bars) {
      if (bar.right > bar.left && bar.bottom > bar.top) {
        FillRect(target, &bar, black);
      }
    }
    if (section_ != nullptr) {
      SetStretchBltMode(target, COLORONCOLOR);
      StretchBlt(target, area.x, area.y, area.width, area.height, memory_, 0, 0, sectionWidth_,
                 sectionHeight_, SRCCOPY);
    } else {
      const RECT picture{area.x, area.y, area.x + area.width, area.y + area.height};
      FillRect(target, &picture, black);
    }
    EndPaint(window_, &paint);
    trace_.presented();
  }

  HWND window_ = nullptr;
  HDC memory_ = nullptr;
  HBITMAP section_ = nullptr;
  std::uint32_t* bits_ = nullptr;
  int sectionWidth_ = 0;
  int sectionHeight_ = 0;
  Win32KeyTranslator keys_;
  PresentTrace trace_;
  RgbImage picture_;  // the last frame presented, at its native size
  RgbImage next_;     // the frame before it, into which the next one is rendered and compared
  bool closed_ = false;
  std::optional<std::string> dropped_;  // the file dropped on the window, until it is taken
};

}  // namespace

std::string openWin32Window(const WindowOptions& options, std::unique_ptr<Backend>& window) {
  auto backend = std::make_unique<Win32Backend>();
  if (std::string error = backend->open(options); !error.empty()) {
    return error;
  }
  window = std::move(backend);
  return {};
}

}  // namespace tarn
