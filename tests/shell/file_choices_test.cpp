// The main menu's load and save through the real program: the question when a file is loaded,
// failed loads asked again, saves that succeed or fail, and quitting without saving.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/program_run.h"
#include "support/test_files.h"

namespace tarn::testing {
namespace {

constexpr std::size_t kGold = 0x1C;

struct TwoFiles {
  TemporaryFolder folder;
  std::string first = folder.path("first.st1");
  std::string second = folder.path("second [!] (U).st1");
  TwoFiles() {
    std::vector<std::uint8_t> bytes = randomBytes(900, 5);
    bytes[kGold] = 10;
    bytes[kGold + 1] = bytes[kGold + 2] = 0;
    writeBytes(first, bytes);
    bytes.assign(752, 0);
    bytes[kGold] = 20;
    writeBytes(second, bytes);
  }
  std::string loadFirst() const { return "x1" + first + "{Enter} "; }
};

TEST(FileChoices, LoadShowsFileLoadedUnderTheEntry) {
  TwoFiles files;
  const ProgramRun run = runEditorWithKeys("x1" + files.first + "{Enter}");
  EXPECT_EQ(run.row(17), "File loaded.");
  EXPECT_EQ(run.row(18), "Press any key to continue");
}

TEST(FileChoices, LoadingAgainAsksFirst) {
  TwoFiles files;
  const ProgramRun asked = runEditorWithKeys(files.loadFirst() + "1x{Enter}");
  EXPECT_EQ(asked.row(14), " You already have a file loaded!!");
  EXPECT_EQ(asked.row(15), "  do you want to close this file");
  EXPECT_EQ(asked.row(16), "     and load another? (Y|N)");
  EXPECT_EQ(asked.row(17), "");

  const ProgramRun kept = runEditorWithKeys(files.loadFirst() + "1n");
  EXPECT_EQ(kept.row(17), "File still in memory press any key");
  // After a key the main menu is back and the file still loaded: "2" edits.
  const ProgramRun edit = runEditorWithKeys(files.loadFirst() + "1n 2");
  EXPECT_EQ(edit.row(3), "        Do you want to edit");

  const ProgramRun cleared = runEditorWithKeys(files.loadFirst() + "1Y");
  EXPECT_EQ(cleared.row(17), "File cleared press any key to continue");
  // A key later the prompt has erased the question and asks for the name at once.
  const ProgramRun prompt = runEditorWithKeys(files.loadFirst() + "1Y ");
  EXPECT_EQ(prompt.row(13), "  Please type the directory and");
  EXPECT_EQ(prompt.row(16), "  ? \xDB");
  EXPECT_EQ(prompt.row(17), "");
}

TEST(FileChoices, ASecondLoadReplacesTheModelAndThePath) {
  TwoFiles files;
  // Load the first, then the second (752 bytes, gold 20), set nothing, save, quit.
  const ProgramRun run =
      runEditorWithKeys(files.loadFirst() + "1y " + files.second + "{Enter} 3 4");
  ASSERT_EQ(run.status, 0);
  const std::vector<std::uint8_t> second = readBytes(files.second);
  ASSERT_EQ(second.size(), 752u);
  EXPECT_EQ(second[kGold], 20);
  EXPECT_EQ(readBytes(files.first).size(), 900u);  // the first file was not written
  const ProgramRun gold =
      runEditorWithKeys(files.loadFirst() + "1y " + files.second + "{Enter} 21");
  EXPECT_EQ(gold.row(13), "  You have this much $ 20");
}

TEST(FileChoices, AFailedLoadSaysWhyAndAsksAgain) {
  TwoFiles files;
  const std::string missing = files.folder.path("missing.st1");
  const ProgramRun failed = runEditorWithKeys("x1" + missing + "{Enter}");
  EXPECT_EQ(failed.row(17), "File not found");
  EXPECT_EQ(failed.row(18), "Press any key to continue");
  const ProgramRun again = runEditorWithKeys("x1" + missing + "{Enter} ");
  EXPECT_EQ(again.row(16), "  ? \xDB");
  EXPECT_EQ(again.row(17), "");
  EXPECT_EQ(again.row(8), "         Input menu choice 1");
  EXPECT_TRUE(readBytes(missing).empty());
  struct stat info {};
  EXPECT_NE(stat(missing.c_str(), &info), 0) << "no file may be created";
  // Then a good name loads and the edit menu opens.
  const ProgramRun loaded =
      runEditorWithKeys("x1" + missing + "{Enter} " + files.first + "{Enter} 2");
  EXPECT_EQ(loaded.row(3), "        Do you want to edit");
}

TEST(FileChoices, SaveSaysSoOverTheMainMenu) {
  TwoFiles files;
  const ProgramRun run = runEditorWithKeys(files.loadFirst() + "3");
  EXPECT_EQ(run.row(13).substr(12), "File saved!!!");
  EXPECT_EQ(run.row(14).substr(6), "Press any key to continue");
  EXPECT_EQ(run.row(3), "         (1) Load Savestate");
}

TEST(FileChoices, AFailedSaveKeepsTheEditsForASecondTry) {
  TwoFiles files;
  const std::vector<std::uint8_t> original = readBytes(files.first);
  const ProgramRun run = runEditorWithSteps({
      {{}, files.loadFirst() + "21777{Enter} 5"},
      // The file makes way for a directory of the same name: the save must fail.
      {[&] {
         std::filesystem::remove(files.first);
         std::filesystem::create_directory(files.first);
       },
       "3"},
      // The cause is mended while the failure is shown; the second save writes the edit.
      {[&] {
         std::filesystem::remove(files.first);
         writeBytes(files.first, original);
       },
       " 3 4"},
  });
  EXPECT_EQ(run.status, 0);
  std::vector<std::uint8_t> expected = original;
  expected[kGold] = 777 & 0xFF;
  expected[kGold + 1] = 777 >> 8;
  const std::vector<std::uint8_t> saved = readBytes(files.first);
  ASSERT_EQ(saved.size(), expected.size());
  for (std::size_t at = 0; at < 0x100; ++at) {
    EXPECT_EQ(saved[at], expected[at]) << at;
  }
}

TEST(FileChoices, AFailedSaveSaysWhyWhereFileSavedWouldStand) {
  TwoFiles files;
  const ProgramRun run = runEditorWithSteps({
      {{}, files.loadFirst()},
      {[&] {
         std::filesystem::remove(files.first);
         std::filesystem::create_directory(files.first);
       },
       "3"},
  });
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.row(13).substr(12), "Path/File access error");
  EXPECT_EQ(run.row(14).substr(6), "Press any key to continue");
}

TEST(FileChoices, QuitWithAChangedModelWritesNothing) {
  TwoFiles files;
  const std::vector<std::uint8_t> before = readBytes(files.first);
  const ProgramRun run = runEditorWithKeys(files.loadFirst() + "21777{Enter} 54");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(readBytes(files.first), before);
}

}  // namespace
}  // namespace tarn::testing
