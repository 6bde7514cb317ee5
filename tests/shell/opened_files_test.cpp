// A file the host hands the program (the page's Open control or a drop): before the first key it
// is the run of a file named on the command line; at the main menu it is "(1)" with its name
// typed, after the close-file question when a file is loaded; a save tells the host, and so does
// each change of whether there are unsaved edits.
#include <gtest/gtest.h>

#include "support/program_run.h"
#include "support/save_state_file.h"

namespace tarn::testing {
namespace {

// From the main menu: gold to 777, back to the main menu, save.
const std::string kEditGoldAndSave = "21777{Enter} 53 ";

TEST(OpenedFiles, OneHandedBeforeTheFirstKeyIsLoadedAsIfTyped) {
  SaveStateFile file;
  HostFiles host{file.path, {}, {}};
  const ProgramRun handed = runEditorWithSteps({{nullptr, "x 21"}}, &host);
  const ProgramRun typed = runEditorWithKeys(file.load() + "21");
  EXPECT_EQ(handed.frame.mode, DisplayMode::graphics);
  EXPECT_TRUE(handed.frame.pixels == typed.frame.pixels) << "the gold editor of the same file";
  EXPECT_FALSE(host.opened) << "taken once";
}

TEST(OpenedFiles, OneHandedAtTheMainMenuAsksFirstAndIsSavedAndHandedBack) {
  const struct {
    const char* answer;
    bool secondLoaded;
  } cases[] = {{"y", true}, {"n", false}};
  for (const auto& entry : cases) {
    SaveStateFile first;
    SaveStateFile second;
    HostFiles host;
    // "x" is no choice of the main menu: the poll that finds it finds the handed file too.
    const ProgramRun run =
        runEditorWithSteps({{nullptr, first.load()},
                            {[&] { host.opened = second.path; }, "x"},
                            {nullptr, std::string(entry.answer) + "  " + kEditGoldAndSave}},
                           &host);
    const std::string& saved = entry.secondLoaded ? second.path : first.path;
    const std::string& kept = entry.secondLoaded ? first.path : second.path;
    EXPECT_EQ(host.saved, std::vector<std::string>{saved}) << entry.answer;
    EXPECT_EQ(readBytes(saved)[0x1C], 0x09) << entry.answer << ": 777 gold";
    EXPECT_TRUE(readBytes(kept) == (entry.secondLoaded ? first.original : second.original))
        << entry.answer;
    EXPECT_EQ(run.status, 3) << entry.answer;
  }
}

TEST(OpenedFiles, TheHostHearsEachChangeOfUnsavedEditsOnce) {
  SaveStateFile file;
  HostFiles host;
  // Loaded: nothing unsaved; gold to 777 at many polls; saved.
  runEditorWithSteps({{nullptr, file.load() + kEditGoldAndSave}}, &host);
  EXPECT_EQ(host.unsavedEdits, (std::vector<bool>{true, false}));
  EXPECT_EQ(host.saved, std::vector<std::string>{file.path});
}

}  // namespace
}  // namespace tarn::testing
