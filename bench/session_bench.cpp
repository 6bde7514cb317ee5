// Keys per second through long runs of the whole editor in this process, on a headless display
// whose presents convert the frame to RGB as the window's do. Each run starts the program, takes
// the keys that lead to the screen, then the measured keys, and ends when the script is used up.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "screen/program_end.h"
#include "screen/screen.h"
#include "shell/run.h"

namespace tarn::bench {
namespace {

// Past the welcome screen, the demo save state loaded, back at the main menu.
std::string demoLoaded() {
  return "x1" + std::string(TARN_SOURCE_DIR) + "/samples/demo.st1{Enter} ";
}

void runSessions(benchmark::State& state, const std::string& leadIn,
                 const std::vector<KeyPress>& measured) {
  const std::vector<KeyPress> leadInKeys = keysOf(leadIn);
  std::int64_t presents = 0;
  std::int64_t beeps = 0;
  for (auto _ : state) {
    std::vector<KeyPress> keys = leadInKeys;
    keys.insert(keys.end(), measured.begin(), measured.end());
    RenderingBackend backend;
    Screen screen(backend, std::move(keys));
    if (runEditor(screen) != kExitScriptUsedUp) {
      state.SkipWithError("the run ended before its keys were used up");
      break;
    }
    presents += backend.presents;
    beeps += backend.beeps;
  }
  const auto keysTyped = static_cast<std::int64_t>(measured.size()) * state.iterations();
  state.SetItemsProcessed(keysTyped);
  state.counters["keys"] = static_cast<double>(measured.size());
  state.counters["presents/key"] =
      keysTyped == 0 ? 0.0 : static_cast<double>(presents) / static_cast<double>(keysTyped);
  state.counters["beeps"] = static_cast<double>(beeps) / static_cast<double>(state.iterations());
}

// What every run below costs besides its measured keys: start-up, the welcome screen, the
// main menu and a load of the demo.
void BM_SessionLeadIn(benchmark::State& state) { runSessions(state, demoLoaded(), {}); }
BENCHMARK(BM_SessionLeadIn)->Unit(benchmark::kMicrosecond);

// The item picker opened on the first inventory slot; Down 190 times scrolls from id 1 to
// id 191, Up 190 times back, ten times over.
void BM_PickerScrollsThroughAllIds(benchmark::State& state) {
  runSessions(state, demoLoaded() + "22{Enter}", repeatedKeys("{Down*190}{Up*190}", 3800));
}
BENCHMARK(BM_PickerScrollsThroughAllIds)->Unit(benchmark::kMillisecond);

// The inventory's marker around both columns of slots, a hundred times.
void BM_InventoryCursor(benchmark::State& state) {
  runSessions(state, demoLoaded() + "22", repeatedKeys("{Down*15}{Right}{Up*15}{Left}", 3200));
}
BENCHMARK(BM_InventoryCursor)->Unit(benchmark::kMillisecond);

// 10,000 keys into the file-name prompt of the main menu. In overwrite mode: a sentence typed,
// moves over it by character and word, characters typed over, deleted before and at the mark,
// the rest cut with Ctrl+End.
void BM_LineEditingOverwrite(benchmark::State& state) {
  runSessions(state, "x1",
              repeatedKeys("The quick brown fox jumps over the lazy dog 1234567890"
                           "{Home}{Ctrl+Right*4}JUMPS{Left*9}{Backspace*2}{End}{Ctrl+Left*3}"
                           "{Del*4}{Right*2}xyz{Home}{Ctrl+End}",
                           10000));
}
BENCHMARK(BM_LineEditingOverwrite)->Unit(benchmark::kMillisecond);

// The same in insert mode: words inserted in the middle of the line, which moves the rest of it
// on; each movement leaves insert mode, so Ins follows it. Esc clears the line.
void BM_LineEditingInsert(benchmark::State& state) {
  runSessions(state, "x1",
              repeatedKeys("{Ins}brown fox over dog{Home}{Ins}The quick {Ctrl+Right*2}{Ins}jumps "
                           "{Ctrl+Right}{Ins}the lazy {Backspace*3}{Del*2}{Home}{Ins}A "
                           "{End}{Ins} 1234567890{Esc}",
                           10000));
}
BENCHMARK(BM_LineEditingInsert)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarn::bench
