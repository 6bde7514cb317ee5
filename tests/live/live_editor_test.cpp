// The editor of the built program with the running game as its file, against a fake emulator in
// the test's own process: the main menu's load reads the game, its save writes the user's edits
// into it, and the screens and title say which game it is.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/edited_game.h"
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
    EXPECT_EQ(run.rows[12].find("Game saved!!!"), 12u) << run.rows[12];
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
  EXPECT_EQ(loaded.rows[15], "Game loaded.");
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
  // tarn's own line, cut at a blank.
  EXPECT_EQ(run.rows[12], "The game put back: gold,");
  EXPECT_EQ(run.rows[13], "party.1.strength");
  EXPECT_EQ(emulator.workRam(), demoSaveState());
}

// The stale value: the game sets gold to 1 after tarn's read at the start; the gold screen,
// opened later, shows the game's 1, and the player's 12345 lands.
TEST(LiveEditor, EachEditorScreenShowsTheGameAsItIsNow) {
  FakeEmulator emulator(EmulatorKind::retroarch);
  emulator.setWorkRam(demoSaveState());
  emulator.afterRead(1, [](std::span<std::uint8_t> ram) { writeLittleEndian(ram, 0x1C, 3, 1); });
  const EditorRun run = runLiveEditor(emulator, "x 21");
  std::string shown;
  for (const std::string& row : run.rows) {
    shown += row + "\n";
  }
  EXPECT_NE(shown.find("You have this much $ 1\n"), std::string::npos) << shown;
  const EditorRun saved = runLiveEditor(emulator, "x 2112345{Enter} 53");
  EXPECT_EQ(saved.rows[12].find("Game saved!!!"), 12u) << saved.rows[12];
  EXPECT_EQ(readLittleEndian(emulator.workRam(), 0x1C, 3), 12345u);
}

TEST(LiveEditor, TheTitleNamesTheGameFromTheStartSaysWhenItWasReadAndMarksUnsavedEdits) {
  FakeEmulator emulator(EmulatorKind::retroarch);
  emulator.setWorkRam(demoSaveState());
  auto run = std::make_unique<RunState>();
  run->game = runningGame(emulator.target());
  const std::string title =
      "tarn - live: RetroArch on 127.0.0.1:" + std::to_string(emulator.target().port);
  EXPECT_EQ(windowTitle(*run), title);
  ASSERT_TRUE(run->game->load(run->session.model).done);
  run->loaded = true;  // as the main menu's load of the running game sets it
  const auto readAt = [&] {
    const std::string shown = windowTitle(*run);
    return shown.substr(0, title.size() + 7) == title + ", read " ? shown.substr(title.size() + 7)
                                                                  : "not said: " + shown;
  };
  EXPECT_EQ(readAt().size(), 8u) << readAt();  // "21:14:03"
  setStoredValue(run->session.model, {&fieldEntry(FieldValue::gold), 0, 1}, 5);
  EXPECT_EQ(readAt().substr(8), " *");
  ASSERT_TRUE(run->game->save(run->session.model, {}).done);
  EXPECT_EQ(readAt().size(), 8u) << readAt();
  // An edit that does not land stays unsaved.
  emulator.dropWrites();
  setStoredValue(run->session.model, {&fieldEntry(FieldValue::gold), 0, 1}, 6);
  EXPECT_EQ(run->game->save(run->session.model, {}).putBack, std::vector<std::string>{"gold"});
  EXPECT_EQ(readAt().substr(8), " *");
}

}  // namespace
}  // namespace tarn::testing
