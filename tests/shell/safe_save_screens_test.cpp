// What a user sees of the safe save: the question when another program changed the file, the
// backup, the lock of another run, a refused name, and closing the window with unsaved edits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "files/file_calls.h"
#include "screen/program_end.h"
#include "screen/screen.h"
#include "shell/key_script.h"
#include "shell/run.h"
#include "support/program_run.h"
#include "support/save_state_file.h"
#include "support/trimmed_row.h"

namespace tarn::testing {
namespace {

// From the main menu: gold to 777, back to the main menu.
const std::string kEditGold = "21777{Enter} 5";

// Another program's write, through the host's file calls.
void writeGoldBytes(const std::string& path, std::uint8_t low) {
  // Overwrites three bytes in place and leaves the file's length alone. The gold is stored low
  // byte first from offset 0x1C, so a low byte of 0x42 makes 42 02 00, which is 0x242 or 578 gold.
  FileCalls& calls = hostFileCalls();
  const int descriptor = calls.open(path.c_str(), O_WRONLY, 0);
  const std::uint8_t gold[3] = {low, 0x02, 0x00};
  ASSERT_EQ(calls.pwrite(descriptor, gold, 3, 0x1C), 3);
  calls.close(descriptor);
}

TEST(ChangedOnDisk, TheSaveAsksAndNKeepsTheOtherProgramsBytes) {
  struct Case {
    const char* answer;
    bool saved;
  };
  for (const Case& answer : {Case{"n", false}, Case{"N", false}, Case{"y", true}}) {
    SaveStateFile file;
    std::vector<std::uint8_t> theirs;
    auto rewrite = [&] {
      writeGoldBytes(file.path, 0x42);  // the emulator wrote 0x242 gold meanwhile
      theirs = readBytes(file.path);
    };
    const ProgramRun asking =
        runEditorWithSteps({{nullptr, file.load() + kEditGold}, {rewrite, "3"}});
    // The emulator changed the gold that the user changed too: the question names it.
    EXPECT_EQ(asking.row(14), "File changed on disk, also in: gold");
    EXPECT_EQ(asking.row(15), "  Save anyway? (Y|N)");
    EXPECT_TRUE(readBytes(file.path) == theirs) << "nothing written while it asks";

    file.write();
    const ProgramRun run = runEditorWithSteps(
        {{nullptr, file.load() + kEditGold}, {rewrite, "3" + std::string(answer.answer)}});
    const std::vector<std::uint8_t> now = readBytes(file.path);
    if (answer.saved) {
      EXPECT_EQ(run.row(13), "            File saved!!!");
      EXPECT_EQ(now[0x1C], 0x09) << "777 gold";
      EXPECT_EQ(now[0x1D], 0x03);
    } else {
      EXPECT_TRUE(now == theirs) << answer.answer;
      EXPECT_EQ(run.row(3), "         (1) Load Savestate") << "back at the main menu";
    }
  }
}

// A change of fields the user left alone is asked about in the question's own words.
TEST(ChangedOnDisk, AChangeBesideTheUsersFieldsIsTheQuestionAlone) {
  SaveStateFile file;
  const auto rewrite = [&] {
    std::vector<std::uint8_t> theirs = readBytes(file.path);
    theirs[layout::kInventoryOffset] ^= 0x3F;
    writeBytes(file.path, theirs);
  };
  const ProgramRun asking =
      runEditorWithSteps({{nullptr, file.load() + kEditGold}, {rewrite, "3"}});
  EXPECT_EQ(asking.row(14), " File changed on disk.");
  EXPECT_EQ(asking.row(15), "  Save anyway? (Y|N)");
}

// "y" writes the fields the user changed over the file as the other program left it: a field
// the user never touched keeps the other program's value, and NAME.bak holds its version.
TEST(ChangedOnDisk, SavingAnywayKeepsTheOtherProgramsFieldsAndBacksUpItsVersion) {
  // Both sides change the file here: the slot only by the other program, the gold by both. The
  // expected result is built from the other program's bytes with the user's gold laid over them.
  SaveStateFile file;
  const std::size_t slot = layout::kInventoryOffset + 4;  // inventory slot 5, never edited
  std::vector<std::uint8_t> theirs;
  auto rewrite = [&] {
    theirs = readBytes(file.path);
    // Flipping bits with a non-zero mask changes the byte whatever the demo holds there, so the
    // check cannot pass by accident.
    theirs[slot] = static_cast<std::uint8_t>(theirs[slot] ^ 0x3F);
    theirs[0x1C] = 0x42;  // the gold too, which the user did edit
    writeBytes(file.path, theirs);
  };
  const ProgramRun run = runEditorWithSteps({{nullptr, file.load() + kEditGold}, {rewrite, "3y"}});
  EXPECT_EQ(run.row(13), "            File saved!!!");
  std::vector<std::uint8_t> expected = theirs;
  // All three gold bytes are set, because the user's value wins as a whole: a mix of both
  // programs' bytes would be an amount that neither of them wrote.
  expected[0x1C] = 0x09;  // 777 gold, the user's
  expected[0x1D] = 0x03;
  expected[0x1E] = 0x00;
  // The stats are copied over the mirror within each member's own block, taken from the other
  // program's version, as the user edited no stats.
  for (int member = 1; member <= layout::kPartySize; ++member) {  // every save writes the mirror
    const std::size_t block = layout::characterBlock(member);
    std::copy_n(expected.begin() + block + layout::kStatsOffset, layout::kStatCount,
                expected.begin() + block + layout::kStatsMirrorOffset);
  }
  const std::vector<std::uint8_t> now = readBytes(file.path);
  // The saved file may be longer than expected, so only the common beginning is compared. A
  // shorter one has to stop the test here, or std::equal would read past its end.
  ASSERT_GE(now.size(), expected.size());
  EXPECT_EQ(now[slot], theirs[slot]) << "the other program's item";
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), now.begin()))
      << "only the user's field changed over the other program's version";
  EXPECT_TRUE(readBytes(file.path + ".bak") == theirs) << "the backup is the other version";
}

// The file is removed after the load, so the save finds nothing to compare with and must still
// ask. The "n" then goes to that question and leads back to the main menu.
TEST(ChangedOnDisk, AFileThatIsGoneCountsAsChanged) {
  SaveStateFile file;
  const ProgramRun run = runEditorWithSteps(
      {{nullptr, file.load() + kEditGold}, {[&] { ::unlink(file.path.c_str()); }, "3n"}});
  EXPECT_NE(::access(file.path.c_str(), F_OK), 0) << "\"n\" creates nothing";
  EXPECT_EQ(run.row(3), "         (1) Load Savestate");
}

// The second step's function runs once the keys of the first are used up, so it sees the backup
// between the two saves. A backup taken anew by the second save would hold 777 gold instead of the
// original.
TEST(Backup, TheFileAsLoadedStaysInTheBakAfterEverySaveOfTheRun) {
  SaveStateFile file;
  const std::string backup = file.path + ".bak";
  const ProgramRun run = runEditorWithSteps(
      {{nullptr, file.load() + kEditGold + "3 "},
       {[&] { EXPECT_TRUE(readBytes(backup) == file.original) << "after the first save"; },
        "211888{Enter} 53"}});
  EXPECT_EQ(run.row(13), "            File saved!!!");
  // 1888 is 0x760, so its low byte is 0x60; 777 would have left 0x09.
  EXPECT_EQ(readBytes(file.path)[0x1C], 0x60) << "1888 gold";
  EXPECT_TRUE(readBytes(backup) == file.original) << "after the second save";
}

TEST(SaveErrors, AnotherRunsLockIsPermissionDeniedAndABadNameIsRefused) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the page's files have one program, which takes no lock";
#endif
  SaveStateFile file;
  // Declared outside the step so that the descriptor, and the lock with it, outlives the function
  // and is still held when "3" saves. It is closed only after the run has ended.
  int holder = -1;
  const ProgramRun locked =
      runEditorWithSteps({{nullptr, file.load() + kEditGold},
                          {[&] {
                             // Another run's lock, taken as tarn takes its own.
                             holder = hostFileCalls().open(file.path.c_str(), O_RDWR, 0);
                             ASSERT_EQ(hostFileCalls().lock(holder), 0);
                           },
                           "3"}});
  hostFileCalls().close(holder);
  EXPECT_EQ(locked.row(13), "            Permission denied");
  EXPECT_TRUE(readBytes(file.path) == file.original);

  // The folder exists, so the "*" in the name is what gets refused, at the file prompt before
  // anything is loaded.
  const ProgramRun badName = runEditorWithKeys("x1" + file.folder.path("a*b.st1") + "{Enter}");
  EXPECT_EQ(badName.row(17), "Bad file name");
}

// Keys, then the window closed, as a user would; or something another program does meanwhile.
struct Close {};
using Event = std::variant<std::string, Close, std::function<void()>>;

// Plays a list of events to the editor as its keyboard and window, handing them out only when the
// program asks for keys. This fixes what is on the screen at the moment the window closes, which a
// plain key script cannot express.
class ClosingBackend : public Backend {
 public:
  explicit ClosingBackend(std::vector<Event> events) : events_(events.begin(), events.end()) {}

  void collectKeys(std::deque<KeyPress>& buffer, bool) override {
    // Takes events until there is a key to give, the window is closed or the list is empty. A
    // function adds no key, so the loop goes straight on to the next event. After a Close the
    // later events stay queued until keepOpen clears the flag, so the keys meant for the quit
    // question are not handed out before the program has noticed the close.
    while (buffer.empty() && !closed_ && !events_.empty()) {
      Event event = std::move(events_.front());
      events_.pop_front();
      if (std::holds_alternative<Close>(event)) {
        closed_ = true;
      } else if (std::holds_alternative<std::function<void()>>(event)) {
        std::get<std::function<void()>>(event)();
      } else {
        std::vector<KeyPress> keys;
        EXPECT_EQ(parseKeyScript(std::get<std::string>(event), keys), "");
        buffer.insert(buffer.end(), keys.begin(), keys.end());
      }
    }
  }
  bool closed() const override { return closed_; }
  void keepOpen() override { closed_ = false; }
  // Turns false as soon as the last event is taken, even if its keys are still in the buffer. With
  // no events left and the window open, the runs below end with kExitScriptUsedUp.
  bool hasKeyboard() const override { return !events_.empty(); }
  void setTitle(std::string_view title) override { titles.emplace_back(title); }

  // Holds the titles in the order they were set, repeats included.
  std::vector<std::string> titles;

 private:
  std::deque<Event> events_;
  bool closed_ = false;
};

TEST(WindowClose, EndsTheProgramAndAsksFirstWhenEditsAreUnsaved) {
  SaveStateFile file;
  {
    ClosingBackend nothingLoaded({std::string("x"), Close{}});
    Screen screen(nothingLoaded);
    EXPECT_EQ(runEditor(screen), kExitQuit);
  }
  {
    ClosingBackend saved({file.load() + kEditGold + "3 ", Close{}});
    Screen screen(saved);
    EXPECT_EQ(runEditor(screen), kExitQuit) << "nothing unsaved: no question";
  }
  file.write();
  ClosingBackend edited(
      {file.load() + kEditGold, Close{}, std::string("n"), Close{}, std::string("y")});
  Screen screen(edited);
  EXPECT_EQ(runEditor(screen), kExitQuit);
  EXPECT_TRUE(readBytes(file.path) == file.original);
  const std::vector<std::string> titles = {"tarn", "tarn - party.st1", "tarn - party.st1 *"};
  {
    // The title names the file while "File loaded." waits for its key.
    std::string loadedTitle;
    ClosingBackend loading({"x1" + file.path + "{Enter}",
                            std::function<void()>([&] { loadedTitle = loading.titles.back(); }),
                            std::string(" ")});
    Screen loadingScreen(loading);
    EXPECT_EQ(runEditor(loadingScreen), kExitScriptUsedUp);
    EXPECT_EQ(loadedTitle, "tarn - party.st1");
  }
  for (const std::string& title : titles) {
    EXPECT_NE(std::find(edited.titles.begin(), edited.titles.end(), title), edited.titles.end())
        << title << " among " << ::testing::PrintToString(edited.titles);
  }
}

// The three runs share the same keys, and none of them saves, so each loads the same file. They
// differ only in the close and its answer, which makes any pixel left over from the question show
// up as a difference.
TEST(WindowClose, TheQuestionGoesAwayAfterN) {
  SaveStateFile file;
  const std::string keys = file.load() + kEditGold;
  ClosingBackend asked({keys, Close{}});
  Screen askedScreen(asked);
  EXPECT_EQ(runEditor(askedScreen), kExitScriptUsedUp);
  EXPECT_EQ(trimmedRow(askedScreen.frame(), 12), "       Quit without saving? (Y|N)");

  ClosingBackend answered({keys, Close{}, std::string("n")});
  Screen answeredScreen(answered);
  EXPECT_EQ(runEditor(answeredScreen), kExitScriptUsedUp);
  ClosingBackend neverClosed({keys});
  Screen plainScreen(neverClosed);
  EXPECT_EQ(runEditor(plainScreen), kExitScriptUsedUp);
  EXPECT_TRUE(answeredScreen.frame().pixels == plainScreen.frame().pixels)
      << "the main menu as it was";
}

// The window closed while another Y/N question is up: the quit question stands alone, so that a
// key answers only the question in sight; "n" brings the other one back, which the next key
// answers.
TEST(WindowClose, WhileAnotherQuestionIsUpTheQuitQuestionStandsAlone) {
  SaveStateFile file;
  const std::function<void()> rewrite = [&] { writeGoldBytes(file.path, 0x42); };
  struct Case {
    const char* what;
    std::vector<Event> asking;  // up to the other question
    int questionRow;            // where it asks
    std::string question;
    std::string afterN;  // the screen after its answer "n"
    int afterNRow;
  };
  // Each list of events ends with the key that brings up the other question: "1" while a file is
  // loaded, or "3" after the rewrite has changed the file on disk.
  const Case cases[] = {
      {"close the loaded file",
       {file.load() + kEditGold + "1"},
       16,
       "     and load another? (Y|N)",
       "File still in memory press any key",
       17},
      {"save over another program's bytes",
       {file.load() + kEditGold, rewrite, std::string("3")},
       15,
       "  Save anyway? (Y|N)",
       "(1) Load Savestate",
       3},
  };
  // Collects all rows that hold a question, so a second one still on the screen makes the list too
  // long and fails the comparison.
  auto questionsOnScreen = [](const Frame& frame) {
    std::vector<std::string> rows;
    for (int row = 1; row <= 25; ++row) {
      if (trimmedRow(frame, row).find("(Y|N)") != std::string::npos) {
        rows.push_back(trimmedRow(frame, row));
      }
    }
    return rows;
  };
  for (const Case& test : cases) {
    auto run = [&](std::vector<Event> after) {
      // The rewrite of the second case changes the file on disk, so each run starts by putting it
      // back.
      file.write();
      std::vector<Event> events = test.asking;
      events.insert(events.end(), after.begin(), after.end());
      auto backend = std::make_unique<ClosingBackend>(events);
      // The screen works on the backend, so it is made second and destroyed first. The lambda
      // returns the frame as a copy, because both are gone when it ends.
      auto screen = std::make_unique<Screen>(*backend);
      EXPECT_EQ(runEditor(*screen), kExitScriptUsedUp) << test.what;
      return screen->frame();
    };
    EXPECT_EQ(questionsOnScreen(run({Close{}})),
              std::vector<std::string>{"       Quit without saving? (Y|N)"})
        << test.what;
    const Frame back = run({Close{}, std::string("n")});
    EXPECT_EQ(questionsOnScreen(back), std::vector<std::string>{test.question}) << test.what;
    EXPECT_EQ(trimmedRow(back, test.questionRow), test.question) << test.what;
    // The first "n" goes to the quit question and the second to the one that came back. Had one
    // key answered both, the second would act on the next screen instead.
    const Frame answered = run({Close{}, std::string("nn")});
    EXPECT_NE(trimmedRow(answered, test.afterNRow).find(test.afterN), std::string::npos)
        << test.what << ": " << trimmedRow(answered, test.afterNRow);
  }
}

}  // namespace
}  // namespace tarn::testing
