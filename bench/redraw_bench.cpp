// Full redraws of the main screens on the headless display. Each one draws the whole screen with
// the program's own procedures and converts the frame to RGB, which is what a present costs
// before the window's blit.

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "editors/inventory_editor.h"
#include "editors/item_picker.h"
#include "editors/skill_editors.h"
#include "editors/stats_editor.h"
#include "menus/menus.h"
#include "screen/screen.h"
#include "shell/main_menu.h"
#include "shell/welcome.h"

namespace tarn::bench {
namespace {

void BM_RedrawWelcome(benchmark::State& state) {
  HeadlessBackend backend;
  Screen screen(backend);
  RgbImage image;
  for (auto _ : state) {
    screen.clearScreen();
    showWelcome(screen);
    renderRgb(screen.frame(), image);
  }
}
BENCHMARK(BM_RedrawWelcome)->Unit(benchmark::kMicrosecond);

void BM_RedrawMainMenu(benchmark::State& state) {
  HeadlessBackend backend;
  Screen screen(backend);
  RgbImage image;
  for (auto _ : state) {
    drawMainMenu(screen);
    renderRgb(screen.frame(), image);
  }
}
BENCHMARK(BM_RedrawMainMenu)->Unit(benchmark::kMicrosecond);

void BM_RedrawStats(benchmark::State& state) {
  Session session = demoSession();
  HeadlessBackend backend;
  Screen screen(backend);
  screen.useGraphicsMode();
  RgbImage image;
  for (auto _ : state) {
    screen.clearScreen();
    drawStatsScreen(screen, session, PartyMember::maria);
    renderRgb(screen.frame(), image);
  }
}
BENCHMARK(BM_RedrawStats)->Unit(benchmark::kMicrosecond);

// The picker has no drawing procedure of its own: its list is drawn by the first key it takes
// (here Down) and erased by Esc, which closes it.
void BM_RedrawInventoryWithPicker(benchmark::State& state) {
  Session session = demoSession();
  RepeatingKeysBackend backend(keysOf("{Down}{Esc}"));
  Screen screen(backend);
  screen.useGraphicsMode();
  RgbImage image;
  for (auto _ : state) {
    session.picker = PickerPosition{};
    screen.clearScreen();
    drawInventoryScreen(screen, session);
    pickItem(screen, session, 1);
    renderRgb(screen.frame(), image);
  }
}
BENCHMARK(BM_RedrawInventoryWithPicker)->Unit(benchmark::kMicrosecond);

void BM_RedrawMagicSkills(benchmark::State& state) {
  const Session session = demoSession();
  HeadlessBackend backend;
  Screen screen(backend);
  screen.useGraphicsMode();
  RgbImage image;
  for (auto _ : state) {
    drawMagicSkillScreen(screen, session.model, PartyMember::guy);
    renderRgb(screen.frame(), image);
  }
}
BENCHMARK(BM_RedrawMagicSkills)->Unit(benchmark::kMicrosecond);

// The palette conversion alone, for each display mode.
void BM_RenderRgb(benchmark::State& state) {
  Frame frame;
  frame.mode = state.range(0) == 0 ? DisplayMode::text : DisplayMode::graphics;
  RgbImage image;
  for (auto _ : state) {
    renderRgb(frame, image);
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.SetLabel(frame.mode == DisplayMode::text ? "text 640x400" : "graphics 320x200");
}
BENCHMARK(BM_RenderRgb)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarn::bench
