// Process start to the first key poll: the built program run headless with no key script draws
// the welcome screen and exits with status 3 at its first wait for a key, so the time from the
// spawn to the exit is the start-up. Starting a process that does nothing gives the floor.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace tarn::bench {
namespace {

// Runs the program and waits for its end; returns its exit status, or -1.
int runToExit(std::vector<const char*> arguments) {
  arguments.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, arguments[0], nullptr, nullptr, const_cast<char**>(arguments.data()),
                  environ) != 0) {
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
