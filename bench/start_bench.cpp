// Process start to the first key poll: the built program run headless with no key script draws
// the welcome screen and exits with status 3 at its first wait for a key, so the time from the
// spawn to the exit is the start-up. Starting a process that does nothing gives the floor.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace tarn::bench {
namespace {

// Runs the program, its output to /dev/null, and waits for its end; returns its exit status,
// or -1.
int runToExit(std::vector<const char*> arguments) {
  arguments.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, arguments[0], &quiet, nullptr,
                                  const_cast<char**>(arguments.data()), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) {
    return -1;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

void BM_StartToFirstKeyPoll(benchmark::State& state) {
  for (auto _ : state) {
    if (runToExit({TARN_EXECUTABLE, "--headless"}) != 3) {
      state.SkipWithError("tarn --headless did not end at its first key poll");
      break;
    }
  }
}
BENCHMARK(BM_StartToFirstKeyPoll)->Unit(benchmark::kMillisecond)->UseRealTime();

// The batch command a program would run: the demo's values as JSON, every library it needs
// loaded, the file read, the text written (to /dev/null).
void BM_ShowJsonOfTheDemo(benchmark::State& state) {
  for (auto _ : state) {
    if (runToExit({TARN_EXECUTABLE, "show", "--json", TARN_SOURCE_DIR "/samples/demo.st1"}) != 0) {
      state.SkipWithError("tarn show --json failed");
      break;
    }
  }
}
BENCHMARK(BM_ShowJsonOfTheDemo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartEmptyCxxProgram(benchmark::State& state) {
  for (auto _ : state) {
    if (runToExit({EMPTY_PROGRAM}) != 0) {
      state.SkipWithError("empty_program failed");
      break;
    }
  }
}
BENCHMARK(BM_StartEmptyCxxProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartProcessThatDoesNothing(benchmark::State& state) {
  for (auto _ : state) {
    if (runToExit({"/bin/true"}) != 0) {
      state.SkipWithError("/bin/true failed");
      break;
    }
  }
}
BENCHMARK(BM_StartProcessThatDoesNothing)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tarn::bench
