// The editor of the built program with the running game as its file, against a fake emulator in
// the test's own process: the main menu's load reads the game, its save writes the user's edits
// into it, and the screens and title say which game it is.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "live/live_game.h"
#include "model/demo_save_state.h"
#include "model/field_values.h"
#include "shell/quit_question.h"
#include "shell/run_state.h"
#include "support/fake_emulator.h"
#include "support/test_files.h"
#include "text/little_endian.h"

namespace tarn::testing {
namespace {

struct EditorRun {
  ExecutableRun run;
  std::vector<std::string> rows;  // the text grid at the end
};

EditorRun runLiveEditor(const FakeEmulator& emulator, const std::string& keys,
                        const std::string& emulatorName = "retroarch") {
  TemporaryFolder folder;
  const std::string script = folder.path("keys.txt");
  const std::string text = folder.path("screen.txt");
  std::ofstream(script) << keys;
  EditorRun result;
  result.run = runExecutable({"--headless", "--live",
                              emulatorName + ":" + std::to_string(emulator.target().port), "--keys",
                              script, "--text", text});
  std::ifstream in(text);
  for (std::string line; std::getline(in, line);) {
    result.rows.push_back(line);
  }
  return result;
}

// Load, gold 123456, Frionel's strength 50, back to the main menu, save; the key after the save's
// message is left for the test to look at the screen before it.
const std::string kEditAndSave = "x1 21123456{Enter} 31{Down*2}{Enter}50{Enter}{Esc}53";

TEST(LiveEditor, TheMenusLoadSaveIntoTheRunningGameAndSayWhichItIs) {
  for (const char* emulatorName : {"retroarch", "fceux"}) {
    FakeEmulator emulator(std::string(emulatorName) == "fceux" ? EmulatorKind::fceux
                                                               : EmulatorKind::retroarch);
    emulator.setWorkRam(demoSaveState());
    const EditorRun run = runLiveEditor(emulator, kEditAndSave, emulatorName);
    ASSERT_EQ(run.run.status, 3) << run.run.standardError;
    ASSERT_EQ(run.rows.size(), 25u);
    EXPECT_EQ(run.rows[12].find("File saved!!!"), 12u) << run.rows[12];
    const std::string where =
        std::string(std::string(emulatorName) == "fceux" ? "FCEUX" : "RetroArch") +
        " on 127.0.0.1:" + std::to_string(emulator.target().port);
    EXPECT_EQ(run.rows[24], "Live: " + where);
    std::vector<std::uint8_t> expected = demoSaveState();
    writeLittleEndian(expected, 0x1C, 3, 123456);
    expected[0x110] = 50;
    expected[0x120] = 50;
    EXPECT_EQ(emulator.workRam(), expected);
    EXPECT_EQ(emulator.harmfulDatagram(), "");
  }
}

TEST(LiveEditor, TheGameIsReadAtTheStartAndAgainWithOne) {
  FakeEmulator emulator(EmulatorKind::retroarch);
  emulator.setWorkRam(demoSaveState());
  const EditorRun loaded = runLiveEditor(emulator, "x");
  ASSERT_EQ(loaded.rows.size(), 25u);
  EXPECT_EQ(loaded.rows[12], "  Reading the running game:");
  EXPECT_EQ(loaded.rows[15], "File loaded.");
  EXPECT_EQ(loaded.rows[16], "Press any key to continue");

  // "1" again: the close-file question, then a fresh read, which sees the game's new gold.
  // The first run read once; the change comes after the second run's read at its start.
  emulator.afterRead(2, [](std::span<std::uint8_t> ram) { writeLittleEndian(ram, 0x1C, 3, 777); });
  const EditorRun again = runLiveEditor(emulator, "x 1y  21");
  std::string shownAgain;
  for (const std::string& row : again.rows) {
    shownAgain += row + "\n";
  }
  EXPECT_NE(shownAgain.find("You have this much $ 777\n"), std::string::npos) << shownAgain;

  emulator.answerWith([](const std::string&) { return std::optional<std::string>(); });
  const EditorRun silent = runLiveEditor(emulator, "x");
  ASSERT_EQ(silent.run.status, 3);
  std::string shown;
  for (const std::string& row : silent.rows) {
    shown += row;
  }
  EXPECT_NE(shown.find("No emulator answers on 127.0.0.1:"), std::string::npos) << shown;
}

TEST(LiveEditor, ASaveThatDoesNotLandSaysWhichFields) {
  FakeEmulator emulator(EmulatorKind::fceux);
  emulator.setWorkRam(demoSaveState());
  emulator.dropWrites();  // FCEUX while the cartridge has its work RAM switched off
  const EditorRun run = runLiveEditor(emulator, kEditAndSave, "fceux");
  ASSERT_EQ(run.rows.size(), 25u);
  EXPECT_EQ(run.rows[12] + run.rows[13],
            "Written, but the game does not hold: gold, party.1.strength");
  EXPECT_EQ(emulator.workRam(), demoSaveState());
}

TEST(LiveEditor, TheTitleNamesTheGameFromTheStartAndMarksUnsavedEdits) {
  FakeEmulator emulator(EmulatorKind::retroarch);
  emulator.setWorkRam(demoSaveState());
  auto run = std::make_unique<RunState>();
  run->liveGame = describeTarget(emulator.target());
  const std::string title =
      "tarn - live: RetroArch on 127.0.0.1:" + std::to_string(emulator.target().port);
  EXPECT_EQ(windowTitle(*run), title);
  LiveGame game(emulator.target());
  ASSERT_EQ(readLiveGame(game, run->session.model, run->file.last), "");
  run->loaded = true;  // as the main menu's load of the running game sets it
  EXPECT_EQ(windowTitle(*run), title);
  setStoredValue(run->session.model, {&fieldEntry(FieldValue::gold), 0, 1}, 5);
  EXPECT_EQ(windowTitle(*run), title + " *");
  ASSERT_EQ(saveLiveGame(game, run->session.model, run->file.last).error, "");
  EXPECT_EQ(windowTitle(*run), title);
  // An edit that does not land stays unsaved.
  emulator.dropWrites();
  setStoredValue(run->session.model, {&fieldEntry(FieldValue::gold), 0, 1}, 6);
  EXPECT_EQ(saveLiveGame(game, run->session.model, run->file.last).notLanded,
            std::vector<std::string>{"gold"});
  EXPECT_EQ(windowTitle(*run), title + " *");
}

}  // namespace
}  // namespace tarn::testing
