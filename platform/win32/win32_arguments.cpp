/*
 * Splits the wide command line and converts each argument to UTF-8; a failed split gives an empty
 * list.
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
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    // The measured length counts the terminating null: "abc" measures 4 and gets 3 characters, and
    // the second call's null lands on the string's own.
    std::string argument(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), length, nullptr, nullptr);
    arguments.push_back(std::move(argument));
  }
  // One block holds the array and its strings.
  LocalFree(wide);
  return arguments;
}

}  // namespace tarn
