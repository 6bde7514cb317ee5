// runExecutable on Windows: CreateProcessW with one command line, quoted as the C runtime splits
// it, standard input from a file, standard error and standard output into files.
#include <windows.h>

#include "support/test_files.h"

namespace tarn::testing {
namespace {

constexpr int kStartAttempts = 3;

std::wstring wide(const std::string& utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, text.data(), length);
  text.pop_back();
  return text;
}

// One argument in quotes: a quote is escaped with a backslash, and the backslashes before a quote
// or before the closing quote are doubled.
void appendQuoted(std::wstring& line, const std::wstring& argument) {
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t character : argument) {
    if (character == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(character == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += character;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

HANDLE inheritable(const std::wstring& path, DWORD access, DWORD creation) {
  SECURITY_ATTRIBUTES security{sizeof security, nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &security, creation,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ExecutableRun runExecutable(const std::vector<std::string>& arguments,
                            std::string_view standardInput) {
  TemporaryFolder folder;
  const std::string errorPath = folder.path("stderr");
  const std::string outputPath = folder.path("stdout");
  const std::string inputPath = folder.path("stdin");
  writeBytes(inputPath, {standardInput.begin(), standardInput.end()});
  std::wstring line;
  appendQuoted(line, wide(TARN_EXECUTABLE));
  for (const std::string& argument : arguments) {
    line += L' ';
    appendQuoted(line, wide(argument));
  }
  ExecutableRun run;
  const HANDLE error = inheritable(wide(errorPath), GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE output = inheritable(wide(outputPath), GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE input = inheritable(wide(inputPath), GENERIC_READ, OPEN_EXISTING);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  // A loaded Wine now and then fails to start a process (ERROR_INTERNAL_ERROR) before it has run
  // a single instruction; such a start is tried again, as nothing of the test has happened yet.
  PROCESS_INFORMATION process{};
  std::string runnerErrors;
  bool started = false;
  for (int attempt = 1; attempt <= kStartAttempts && !started; ++attempt) {
    started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &startup, &process) != 0;
    if (!started) {
      runnerErrors += "(the test runner: CreateProcessW failed, error " +
                      std::to_string(GetLastError()) + ")\n";
    }
  }
  if (started) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    if (GetExitCodeProcess(process.hProcess, &status)) {
      run.status = static_cast<int>(status);
      runnerErrors.clear();
    } else {
      runnerErrors += "(the test runner: GetExitCodeProcess failed, error " +
                      std::to_string(GetLastError()) + ")\n";
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(input);
  CloseHandle(output);
  CloseHandle(error);
  const std::vector<std::uint8_t> errorBytes = readBytes(errorPath);
  const std::vector<std::uint8_t> outputBytes = readBytes(outputPath);
  run.standardError.assign(errorBytes.begin(), errorBytes.end());
  run.standardOutput.assign(outputBytes.begin(), outputBytes.end());
  run.standardError += runnerErrors;
  return run;
}

}  // namespace tarn::testing
