#include "platform/terminal/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_picture.h"
#include "text/message_text.h"

namespace tarn {
namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;

// How long the rest of a key's escape sequence may take to follow its Esc before the Esc is the
// Esc key: long enough for a sequence split over an SSH connection, short for a person.
constexpr int kEscapeWaitMs = 100;
constexpr std::size_t kReadBytes = 4096;

// The terminal's title kept on its stack of titles (a terminal without one ignores it), the
// alternate screen (the shell's screen comes back untouched), no wrap at the last column.
constexpr std::string_view kEnter = "\x1b[22;0t\x1b[?1049h\x1b[?7l";
// Default colours, the terminal's own cursor shape, the cursor shown, wrapping, the shell's
// screen, the title it had.
constexpr char kRestore[] = "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?1049l\x1b[23;0t";

// What a signal handler may touch: the modes to restore, whether they are still to be restored,
// and the pipe that wakes the key wait.
struct termios savedModes;
volatile sig_atomic_t modesChanged = 0;
int wakeWrite = -1;

constexpr char kResized = 'r';
constexpr char kContinued = 'c';

// Async-signal-safe: write() and tcsetattr() only.
void restoreTerminal() {
  if (modesChanged == 0) {
    return;
  }
  modesChanged = 0;
  [[maybe_unused]] const ssize_t ignored = write(kOutput, kRestore, sizeof kRestore - 1);
  tcsetattr(kInput, TCSANOW, &savedModes);
}

// The signal's usual effect (an end, a core dump) follows once the terminal is itself again:
// the handler is reset on entry, and the signal is raised again.
void restoreAndEnd(int signal) {
  const int saved = errno;
  restoreTerminal();
  raise(signal);
  errno = saved;
}

// A stop from outside (kill -TSTP, or a shell's job control) leaves the terminal to the shell
// as it was; SIGSTOP, which cannot be caught, stops the program here, and SIGCONT's note has the
// modes set again and the screen drawn once it goes on.
void restoreAndStop(int) {
  const int saved = errno;
  restoreTerminal();
  raise(SIGSTOP);
  errno = saved;
}

void wake(int signal) {
  const int saved = errno;
  const char note = signal == SIGWINCH ? kResized : kContinued;
  [[maybe_unused]] const ssize_t ignored = write(wakeWrite, &note, 1);
  errno = saved;
}

void handle(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void installHandlers() {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL,
                           SIGABRT, SIGTRAP, SIGSYS}) {
    handle(signal, restoreAndEnd, SA_RESETHAND);
  }
  handle(SIGTSTP, restoreAndStop, SA_RESTART);
  handle(SIGWINCH, wake, SA_RESTART);
  handle(SIGCONT, wake, SA_RESTART);
}

void writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(kOutput, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return;  // the terminal is gone; nothing more can be shown
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Raw keys: no echo, no line editing, no signals from keys (Ctrl+C is the program's key), no
// translation of Enter or of output.
void enterRawModes() {
  struct termios raw = savedModes;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(kInput, TCSANOW, &raw);
  modesChanged = 1;
  writeAll(kEnter);
}

ColourDepth colourDepthOfTerminal() {
  const char* colourTerm = std::getenv("COLORTERM");
  const std::string_view value = colourTerm == nullptr ? "" : colourTerm;
  return value == "truecolor" || value == "24bit" ? ColourDepth::trueColour : ColourDepth::ansi16;
}

class TerminalBackend : public Backend {
 public:
  TerminalBackend(int wakeRead, ColourDepth depth) : wakeRead_(wakeRead), depth_(depth) {}
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;
  ~TerminalBackend() override { restoreTerminal(); }

  void present(const Frame& frame) override {
    frame_ = frame;
    show();
  }

  void collectKeys(std::deque<KeyPress>& buffer, bool mayWait) override {
    if (!inputGone_) {
      wait(mayWait ? -1 : 0);
    }
    pending_.erase(0, decodeTerminalKeys(pending_, true, buffer));
    // An Esc or a sequence cut short: the rest follows within the bound, or it is what it is.
    while (!pending_.empty() && !inputGone_) {
      if (!waitForKeys(kEscapeWaitMs)) {
        pending_.erase(0, decodeTerminalKeys(pending_, false, buffer));
        break;
      }
      pending_.erase(0, decodeTerminalKeys(pending_, true, buffer));
    }
  }

  void beep() override { writeAll("\a"); }

  // The title as the terminal's (xterm's OSC 0, ended by ST), its control characters made
  // harmless: a file's name must not send the terminal sequences of its own.
  void setTitle(std::string_view title) override {
    title_ = "\x1b]0;" + printableText(title) + "\x1b\\";
    writeAll(title_);
  }

  bool closed() const override { return closed_; }

  void keepOpen() override { closed_ = inputGone_; }

  bool hasKeyboard() const override { return true; }

 private:
  // Waits up to `timeoutMs` (-1: without end) for keys or a signal's note and takes them in.
  // Returns whether keys arrived.
  bool wait(int timeoutMs) {
    pollfd watched[2] = {{kInput, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    int ready = poll(watched, 2, timeoutMs);
    while (ready < 0 && errno == EINTR) {
      ready = poll(watched, 2, 0);  // a signal's note is in the pipe by now
    }
    if (ready <= 0) {
      return false;
    }
    if ((watched[1].revents & POLLIN) != 0) {
      takeNotes();
    }
    if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
      return false;
    }
    char bytes[kReadBytes];
    const ssize_t count = read(kInput, bytes, sizeof bytes);
    if (count > 0) {
      pending_.append(bytes, static_cast<std::size_t>(count));
      return true;
    }
    if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
      // The terminal hung up: nobody is left to type or to answer a question.
      inputGone_ = true;
      closed_ = true;
    }
    return false;
  }

  // Waits until keys arrive or `timeoutMs` has passed: a resize or a continue meanwhile is taken
  // in and the wait goes on, so that the rest of a sequence is not cut from its Esc.
  bool waitForKeys(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0 || inputGone_) {
        return false;
      }
      if (wait(static_cast<int>(left))) {
        return true;
      }
    }
  }

  void takeNotes() {
    char notes[64];
    bool continued = false;
    ssize_t count = 0;
    while ((count = read(wakeRead_, notes, sizeof notes)) > 0) {
      continued = continued || std::memchr(notes, kContinued, static_cast<std::size_t>(count));
    }
    if (continued) {
      enterRawModes();   // whatever stopped the program may have changed them
      writeAll(title_);  // the stop gave the terminal its title back
    }
    shown_ = {};  // draw it all again, at the terminal's size now
    show();
  }

  void show() {
    winsize size{};
    if (ioctl(kOutput, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
      size.ws_col = kSmallestTerminalColumns;
      size.ws_row = kSmallestTerminalRows;
    }
    layOutFrame(frame_, size.ws_col, size.ws_row, next_);
    writeAll(drawChanges(shown_, next_, depth_));
    std::swap(shown_, next_);
  }

  int wakeRead_;
  ColourDepth depth_;
  Frame frame_;
  TerminalPicture shown_;  // what the terminal shows
  TerminalPicture next_;
  std::string pending_;  // bytes not yet keys: a sequence cut short
  std::string title_;    // the bytes that set the terminal's title, or none yet
  bool inputGone_ = false;
  bool closed_ = false;
};

}  // namespace

bool standardStreamsAreATerminal() { return isatty(kInput) == 1 && isatty(kOutput) == 1; }

std::string openTerminalDisplay(std::unique_ptr<Backend>& terminal) {
  if (!standardStreamsAreATerminal()) {
    return "the standard input and output are not a terminal";
  }
  if (tcgetattr(kInput, &savedModes) != 0) {
    return std::strerror(errno);
  }
  static int wakePipe[2] = {-1, -1};
  if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    return std::strerror(errno);
  }
  wakeWrite = wakePipe[1];
  static const bool registered = std::atexit(restoreTerminal) == 0;
  static_cast<void>(registered);
  installHandlers();
  enterRawModes();
  terminal = std::make_unique<TerminalBackend>(wakePipe[0], colourDepthOfTerminal());
  return {};
}

}  // namespace tarn
