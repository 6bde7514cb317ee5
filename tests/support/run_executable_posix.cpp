/*
 * Runs the program as a child process and returns its exit status and what it wrote. The standard
 * streams are files in a temporary folder rather than pipes, so the child cannot block on a full
 * pipe and the parent can wait first and read afterwards. Failed starts are reported at the end of
 * standardError.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/test_files.h"

extern char** environ;

namespace tarn::testing {
namespace {

constexpr int kStartAttempts = 3;

}  // namespace

ExecutableRun runExecutable(const std::vector<std::string>& arguments,
                            std::string_view standardInput) {
  TemporaryFolder folder;
  const std::string errorPath = folder.path("stderr");
  const std::string outputPath = folder.path("stdout");
  const std::string inputPath = folder.path("stdin");
  writeBytes(inputPath, {standardInput.begin(), standardInput.end()});
  std::vector<std::string> all;
  // With an emulator set, that is the program started, and the executable becomes its first
  // argument.
  if (const std::string emulator = TARN_EXECUTABLE_EMULATOR; !emulator.empty()) {
    all.push_back(emulator);
  }
  all.push_back(TARN_EXECUTABLE);
  all.insert(all.end(), arguments.begin(), arguments.end());
  // The pointers lead into the strings of `all`, which must not change until the spawn is done.
  std::vector<char*> argv;
  for (std::string& argument : all) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inputPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // A loaded machine may refuse a new process for a moment (EAGAIN); a start that failed ran
  // nothing of the test, so it is tried again.
  pid_t child = 0;
  ExecutableRun run;
  std::string runnerErrors;
  int spawned = -1;
  for (int attempt = 1; attempt <= kStartAttempts && spawned != 0; ++attempt) {
    spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    if (spawned != 0) {
      // posix_spawn returns the error number instead of setting errno.
      runnerErrors +=
          "(the test runner: posix_spawn failed: " + std::string(std::strerror(spawned)) + ")\n";
    }
  }
  if (spawned == 0) {
    int waitStatus = 0;
    while (waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal gives -1, which no exit status from 0 to 255 can equal.
    run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    // Once a start succeeded, the notes of failed attempts are dropped, so that a retry does not
    // alter the text a test compares.
    runnerErrors.clear();
  }
  posix_spawn_file_actions_destroy(&actions);
  const std::vector<std::uint8_t> errorBytes = readBytes(errorPath);
  const std::vector<std::uint8_t> outputBytes = readBytes(outputPath);
  run.standardError.assign(errorBytes.begin(), errorBytes.end());
  run.standardOutput.assign(outputBytes.begin(), outputBytes.end());
  run.standardError += runnerErrors;
  return run;
}

}  // namespace tarn::testing
