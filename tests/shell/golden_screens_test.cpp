// The main screens of the program, drawn from the demo save state, against reviewed pictures.

#include <gtest/gtest.h>

#include "support/golden.h"
#include "support/program_run.h"

namespace tarn::testing {
namespace {

// Welcome, then the demo loaded and the main menu drawn again.
std::string demoLoaded() {
  return "x1" + std::string(TARN_SOURCE_DIR) + "/samples/demo.st1{Enter} ";
}

TEST(GoldenScreens, MainScreensLookAsReviewed) {
  const struct {
    const char* name;
    std::string keys;
  } screens[] = {
      {"welcome", ""},
      {"main_menu", "x"},
      {"file_prompt", "x1samples/demo"},
      {"gold_editor", demoLoaded() + "21"},
      {"stats_editor", demoLoaded() + "232{Down*2}"},
      {"inventory_with_picker", demoLoaded() + "22{Down*3}{Right}{Enter}{Down*7}"},
      {"magic_skills", demoLoaded() + "2432{Down*3}{Right}"},
  };
  for (const auto& screen : screens) {
    const ProgramRun run = runEditorWithKeys(screen.keys);
    EXPECT_EQ(run.status, 3) << screen.name;
    expectMatchesGolden(run.frame, screen.name);
  }
}

}  // namespace
}  // namespace tarn::testing
