/*
 * Splits the process's wide command line and converts each argument to UTF-8, measuring first and
 * then filling.
 */
#include "platform/win32/win32_arguments.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

namespace tarn {

std::vector<std::string> commandLineArguments() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; wide != nullptr && i < count; ++i) {
    arguments.push_back(utf8FromWide(wide[i]));
  }
  // One block holds the pointers and their texts, so a single free suffices, after the copying.
  LocalFree(wide);
  return arguments;
}

std::string utf8FromWide(const wchar_t* wide) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  // The length counts the ending zero: "abc" measures 4, so the string gets 3; a failed measure,
  // 0, gives an empty one.
  std::string text(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
  return text;
}

}  // namespace tarn
