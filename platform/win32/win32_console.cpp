#include "platform/win32/win32_console.h"

#include <windows.h>

#include <iostream>
#include <streambuf>
#include <string>

namespace tarn {
namespace {

// The length of `text` without a UTF-8 sequence left unfinished at its end, which the next
// write completes.
std::size_t completeLength(const std::string& text) {
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  std::size_t start = text.size();
  while (start > 0 && text.size() - start < 3 && (byte(start - 1) & 0xC0) == 0x80) {
    --start;  // back over continuation bytes to the sequence's first byte
  }
  if (start == 0) {
    return text.size();
  }
  const unsigned lead = byte(start - 1);
  const std::size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return text.size() - (start - 1) >= needed ? text.size() : start - 1;
}

// A stream buffer that hands UTF-8 text to a console as UTF-16, a line or a flush at a time.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}

 protected:
  int_type overflow(int_type character) override {
    if (!traits_type::eq_int_type(character, traits_type::eof())) {
      pending_ += traits_type::to_char_type(character);
      if (character == '\n') {
        sync();
      }
    }
    return traits_type::not_eof(character);
  }

  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, static_cast<std::size_t>(count));
    if (pending_.find('\n') != std::string::npos) {
      sync();
    }
    return count;
  }

  int sync() override {
    const std::size_t length = completeLength(pending_);
    const int wideLength =
        MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(length), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(length), wide.data(),
                        wideLength);
    pending_.erase(0, length);
    DWORD written = 0;
    return wide.empty() || WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()),
                                         &written, nullptr)
               ? 0
               : -1;
  }

 private:
  HANDLE console_;
  std::string pending_;
};

void printToConsole(std::ostream& stream, DWORD handleId) {
  const HANDLE handle = GetStdHandle(handleId);
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode)) {
    return;  // a file or a pipe: the UTF-8 bytes as they are
  }
  stream.flush();
  // Lives to the end of the program, as the stream that writes through it does.
  stream.rdbuf(new ConsoleBuffer(handle));
}

}  // namespace

void releaseOwnConsole() {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) == 1) {  // only this program uses it
    FreeConsole();
  }
}

void printToConsolesInUtf16() {
  printToConsole(std::cout, STD_OUTPUT_HANDLE);
  printToConsole(std::cerr, STD_ERROR_HANDLE);
}

}  // namespace tarn
