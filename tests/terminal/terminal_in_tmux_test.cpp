// The terminal display in a real terminal, tmux's pane: every main screen reads back as the
// headless display shows it, in its colours; keys typed into the terminal edit a file as the
// same key script does headless; a resize redraws, a terminal too small says so; every way out
// leaves the terminal's modes and title as they were; the title is the window's, whatever the
// file's name holds; waiting for a key costs no wake-up.

#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/demo_save_state.h"
#include "platform/terminal/terminal_picture.h"
#include "screen/frame_text.h"
#include "screen/palette.h"
#include "support/fake_emulator.h"
#include "support/program_run.h"
#include "support/test_files.h"
#include "terminal/tmux_pane.h"
#include "text/little_endian.h"
#include "text/utf8.h"

namespace tarn::testing {
namespace {

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool exists(const std::string& path) { return std::ifstream(path).good(); }

// The pane's script: the terminal's modes before and after tarn (a file each), tarn's exit status
// last. `environment` and `arguments` are sh words.
std::string runScript(const std::string& environment, const std::string& arguments) {
  return "cd \"$PANE_FOLDER\"\n"
         "stty -a > modes_before\n" +
         environment + " " + programUnderTest() + " " + arguments +
         "\n"
         "echo $? > status.part\n"
         "stty -a > modes_after\n"
         "mv status.part status\n";
}

// The shell's own title for the terminal, set before tarn starts: tarn's end gives it back.
constexpr const char* kShellTitle = "the shell";
constexpr const char* kSetShellTitle = "printf '\\033]2;the shell\\033\\\\'\n";

std::string paneTitle(const TmuxPane& pane) {
  const std::string title = pane.tmux("display-message -p -t tarn '#{pane_title}'");
  return title.substr(0, title.find_last_not_of('\n') + 1);
}

bool showsTitle(const TmuxPane& pane, const std::string& title) {
  return waitUntil([&] { return paneTitle(pane) == title; });
}

constexpr const char* kTrueColour = "env TERM=tmux-256color COLORTERM=truecolor";
constexpr const char* kSixteenColours = "env -u COLORTERM TERM=tmux-256color";

// The program in the pane, up and waiting for keys in its poll.
bool waitsForKeys(const TmuxPane& pane) {
  const pid_t pid = pane.child();
  return pid != 0 && fileText("/proc/" + std::to_string(pid) + "/wchan") == "do_sys_poll";
}

// Ends the run (a signal, or keys); returns tarn's exit status, -1 when the script did not end.
int statusAtTheEnd(const TmuxPane& pane) {
  if (!waitUntil([&] { return exists(pane.path("status")); })) {
    return -1;
  }
  return std::stoi(fileText(pane.path("status")));
}

void expectModesRestored(const TmuxPane& pane, const std::string& how) {
  const std::string before = fileText(pane.path("modes_before"));
  EXPECT_NE(before, "") << how;
  EXPECT_EQ(fileText(pane.path("modes_after")), before) << how;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// The colour capture-pane gives for a colour of the VGA palette.
std::string paneColour(std::uint8_t colour, bool trueColour) {
  if (trueColour) {
    const std::uint32_t rgb = vgaPalette()[colour];
    return "rgb:" + std::to_string(rgb >> 16 & 0xff) + "," + std::to_string(rgb >> 8 & 0xff) + "," +
           std::to_string(rgb & 0xff);
  }
  // ANSI's order of the first eight is black, red, green, yellow, blue, magenta, cyan, white.
  constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  const std::uint8_t text = nearestTextColour(colour);  // graphics mode has 256
  return "a" + std::to_string(kAnsi[text & 7] + (text >= 8 ? 8 : 0));
}

std::string rowOfPane(const PaneCells& cells, int row, int first, int count) {
  std::string text;
  const auto& line = cells[row - 1];
  for (int column = first; column < first + count && column <= int(line.size()); ++column) {
    appendUtf8(text, line[column - 1].character);
  }
  return text.erase(text.find_last_not_of(' ') + 1);
}

struct MainScreen {
  const char* name;
  std::string keys;
};

std::vector<MainScreen> mainScreens() {
  const std::string demoLoaded = "x1" + std::string(TARN_SOURCE_DIR) + "/samples/demo.st1{Enter} ";
  return {
      {"welcome", ""},
      {"main menu", "x"},
      {"file prompt", "x1samples/demo"},
      {"gold editor", demoLoaded + "21"},
      {"stats editor", demoLoaded + "232{Down*2}"},
      {"inventory with picker", demoLoaded + "22{Down*3}{Right}{Enter}{Down*7}"},
      {"magic skills", demoLoaded + "2432{Down*3}{Right}"},
  };
}

// Removes the block elements that frame lines are drawn with in the terminal (blanks, or glyphs
// that happen to match, headless) and the blanks at the end.
std::string withoutFrameLines(std::string text) {
  for (const char* block :
       {"▀", "▄", "█", "▌", "▐", "▖", "▗", "▘", "▝", "▚", "▞", "▛", "▜", "▙", "▟"}) {
    for (std::size_t at = text.find(block); at != std::string::npos; at = text.find(block)) {
      text.replace(at, std::string(block).size(), " ");
    }
  }
  return text.erase(text.find_last_not_of(' ') + 1);
}

// How the pane differs from the headless run of the same keys, "" when it does not: the text of
// tarn --headless --text, the colours of the headless frame, the typing mark as the cursor.
std::string paneDifferences(const TmuxPane& pane, const std::string& headless, const Frame& frame,
                            bool trueColour) {
  const bool graphics = frame.mode == DisplayMode::graphics;
  const int first = graphics ? kGraphicsFirstColumn : 1;
  const int width = graphics ? kGraphicsColumns : kTextColumns;
  const std::vector<std::string> expected = linesOf(headless);
  const PaneCells cells = paneCells(pane.cellText());
  if (cells.size() < kRows || expected.size() != kRows) {
    return "not 25 rows";
  }
  for (int row = 1; row <= kRows; ++row) {
    const std::string shown = rowOfPane(cells, row, first, width);
    // Graphics mode's frame lines read as block elements in the terminal.
    if (graphics ? withoutFrameLines(shown) != withoutFrameLines(expected[row - 1])
                 : shown != expected[row - 1]) {
      return "row " + std::to_string(row) + " is \"" + shown + "\"";
    }
    for (int column = 1; column <= width; ++column) {
      const std::size_t paneColumn = static_cast<std::size_t>(first + column - 1);
      if (paneColumn > cells[row - 1].size()) {
        break;  // blanks to the end of the row
      }
      const PaneCell& cell = cells[row - 1][paneColumn - 1];
      const std::string at = " at " + std::to_string(row) + ", " + std::to_string(column);
      if (characterAt(frame, row, column) != ' ' &&
          cell.foreground != paneColour(colourAt(frame, row, column), trueColour)) {
        return "the foreground " + cell.foreground + at;
      }
      const std::uint8_t background = graphics ? 0 : frame.cell(row, column).background;
      if (cell.background != paneColour(background, trueColour)) {
        return "the background " + cell.background + at;
      }
    }
  }
  const TextCursor& mark = frame.textCursor;
  const std::string cursor =
      pane.tmux("display-message -p -t tarn '#{cursor_flag} #{cursor_y} #{cursor_x}'");
  const std::string wanted = mark.visible ? "1 " + std::to_string(mark.row - 1) + " " +
                                                std::to_string(first + mark.column - 2) + "\n"
                                          : "0 ";
  if (cursor.substr(0, wanted.size()) != wanted) {
    return "the cursor (shown, row, column from 0) is " + cursor;
  }
  return "";
}

// tarn --headless --keys KEYS --text - of the program under test; "" when it did not end as a
// run whose script is used up does.
std::string headlessText(const TemporaryFolder& folder, const std::string& keys) {
  const std::string text = folder.path("headless.txt");
  const std::string status =
      commandOutput(programUnderTest() + " --headless --keys " + shellQuoted(keys) + " --text " +
                    shellQuoted(text) + " </dev/null; echo $?");
  return status == "3\n" ? fileText(text) : "";
}

TEST(TerminalInTmux, EachMainScreenReadsBackAsTheHeadlessDisplayShowsIt) {
  const struct {
    int columns;
    int rows;
    bool trueColour;
  } terminals[] = {{80, 25, true}, {120, 40, false}};
  for (const auto& terminal : terminals) {
    for (const MainScreen& screen : mainScreens()) {
      TemporaryFolder folder;
      const std::string keys = folder.path("keys");
      std::ofstream(keys) << screen.keys;
      const std::string headless = headlessText(folder, keys);
      ASSERT_NE(headless, "") << screen.name;
      const ProgramRun frame = runEditorWithKeys(screen.keys);

      TmuxPane pane(terminal.columns, terminal.rows,
                    runScript(terminal.trueColour ? kTrueColour : kSixteenColours,
                              "--terminal --keys " + shellQuoted(keys)));
      std::string differences;
      waitUntil([&] {
        differences = paneDifferences(pane, headless, frame.frame, terminal.trueColour);
        return differences.empty();
      });
      EXPECT_EQ(differences, "") << screen.name << ", " << terminal.columns << " x "
                                 << terminal.rows << ":\n"
                                 << pane.text();
      // SIGTERM ends it, the terminal as it was.
      ASSERT_TRUE(waitUntil([&] { return waitsForKeys(pane); })) << screen.name;
      kill(pane.child(), SIGTERM);
      EXPECT_EQ(statusAtTheEnd(pane), 128 + SIGTERM) << screen.name;
      expectModesRestored(pane, screen.name);
    }
  }
}

// A key script as tmux's send-keys arguments, one key each: "{Down*2}" is Down twice, any other
// character is itself.
std::vector<std::string> sendKeysArguments(const std::string& script) {
  const struct {
    const char* name;
    const char* tmux;
  } names[] = {{"Enter", "Enter"}, {"Esc", "Escape"}, {"Down", "Down"},  {"Up", "Up"},
               {"Right", "Right"}, {"Left", "Left"},  {"PgDn", "NPage"}, {"PgUp", "PPage"},
               {"Home", "Home"},   {"End", "End"},    {"Del", "DC"},     {"Backspace", "BSpace"}};
  std::vector<std::string> keys;
  for (std::size_t at = 0; at < script.size(); ++at) {
    if (script[at] != '{') {
      keys.push_back("-l " + shellQuoted(std::string(1, script[at])));
      continue;
    }
    const std::size_t close = script.find('}', at);
    std::string name = script.substr(at + 1, close - at - 1);
    int repeat = 1;
    if (const std::size_t star = name.find('*'); star != std::string::npos) {
      repeat = std::stoi(name.substr(star + 1));
      name.erase(star);
    }
    for (const auto& named : names) {
      if (name == named.name) {
        keys.insert(keys.end(), static_cast<std::size_t>(repeat), named.tmux);
      }
    }
    at = close;
  }
  return keys;
}

// The bytes tarn has read from its terminal and files so far.
long bytesRead(pid_t pid) {
  std::istringstream io(fileText("/proc/" + std::to_string(pid) + "/io"));
  std::string name;
  long count = 0;
  while (io >> name >> count && name != "rchar:") {
  }
  return count;
}

TEST(TerminalInTmux, KeysTypedIntoTheTerminalEditAFileAsTheSameKeyScriptDoesHeadless) {
  TemporaryFolder folder;
  const std::string original = std::string(TARN_SOURCE_DIR) + "/samples/demo.st1";
  const std::string headlessFile = folder.path("headless.st1");
  const std::string terminalFile = folder.path("terminal.st1");
  writeBytes(headlessFile, readBytes(original));
  writeBytes(terminalFile, readBytes(original));
  // The gold's line entry with its typing mark, stats, the inventory's item picker, then a save.
  const auto edits = [](const std::string& path) {
    return "x1" + path +
           "{Enter} 21{Backspace}77{Enter} 232{Down*2}{Enter}50{Enter}{Esc}"
           "22{Down*3}{Right}{Enter}{Down*7}{Enter}{Esc}53 4";
  };
  const std::string keys = folder.path("keys");
  std::ofstream(keys) << edits(headlessFile);
  ASSERT_EQ(commandOutput(programUnderTest() + " --headless --keys " + shellQuoted(keys) +
                          " </dev/null; echo $?"),
            "0\n");

  TmuxPane pane(80, 25, runScript(kSixteenColours, "--terminal"));
  // One key at a time, each taken in (read, and tarn waiting in its poll again) before the next,
  // as a key script types only while the program waits.
  for (const std::string& key : sendKeysArguments(edits(terminalFile))) {
    ASSERT_TRUE(waitUntil([&] { return waitsForKeys(pane); })) << key << "\n" << pane.text();
    const pid_t pid = pane.child();
    const long before = bytesRead(pid);
    pane.tmux("send-keys -t tarn " + key);
    const auto taken = [&] {
      const bool ended = !exists("/proc/" + std::to_string(pid) + "/io");  // after the quit
      return ended || (bytesRead(pid) > before && waitsForKeys(pane));
    };
    ASSERT_TRUE(waitUntil(taken)) << key << "\n" << pane.text();
  }
  EXPECT_EQ(statusAtTheEnd(pane), 0);
  expectModesRestored(pane, "a quit");
  EXPECT_NE(readBytes(headlessFile), readBytes(original));
  EXPECT_EQ(readBytes(terminalFile), readBytes(headlessFile));
  EXPECT_EQ(readBytes(terminalFile + ".bak"), readBytes(original));
}

TEST(TerminalInTmux, EveryWayOutLeavesTheTerminalsModesAsTheyWere) {
  const struct {
    const char* how;
    int signal;  // 0: the keys of "(4) Quit"
    int status;
  } ways[] = {
      {"a quit", 0, 0},
      {"SIGTERM", SIGTERM, 128 + SIGTERM},
      {"SIGINT", SIGINT, 128 + SIGINT},
      {"SIGHUP", SIGHUP, 128 + SIGHUP},
      {"a crash (SIGSEGV)", SIGSEGV, 128 + SIGSEGV},
  };
  for (const auto& way : ways) {
    TmuxPane pane(
        80, 25,
        std::string("ulimit -c 0\n") + kSetShellTitle + runScript(kTrueColour, "--terminal"));
    ASSERT_TRUE(waitUntil([&] { return waitsForKeys(pane); })) << way.how;
    EXPECT_EQ(paneTitle(pane), "tarn") << way.how;
    if (way.signal == 0) {
      pane.tmux("send-keys -t tarn x");
      ASSERT_TRUE(
          waitUntil([&] { return pane.text().find("Input menu choice") != std::string::npos; }));
      pane.tmux("send-keys -t tarn 4");
    } else {
      kill(pane.child(), way.signal);
    }
    EXPECT_EQ(statusAtTheEnd(pane), way.status) << way.how;
    expectModesRestored(pane, way.how);
    EXPECT_NE(fileText(pane.path("modes_before")).find(" icanon "), std::string::npos);
    EXPECT_TRUE(showsTitle(pane, kShellTitle)) << way.how << ": " << paneTitle(pane);
  }
}

// A stop from outside hands the terminal back as it was; going on sets tarn's modes and title
// again and draws the screen, and the quit after it still restores them.
TEST(TerminalInTmux, AStopHandsTheTerminalBackAndGoingOnDrawsAgain) {
  TmuxPane pane(80, 25, kSetShellTitle + runScript(kTrueColour, "--terminal"));
  ASSERT_TRUE(waitUntil([&] { return waitsForKeys(pane); }));
  const pid_t tarn = pane.child();
  const std::string terminal = "stty -a -F " + pane.tmux("display -p -t tarn '#{pane_tty}'");
  const std::string raw = commandOutput(terminal);
  const auto state = [&] {
    const std::string stat = fileText("/proc/" + std::to_string(tarn) + "/stat");
    return stat.substr(stat.rfind(')') + 2, 1);
  };
  kill(tarn, SIGTSTP);
  ASSERT_TRUE(waitUntil([&] { return state() == "T"; }));
  EXPECT_EQ(commandOutput(terminal), fileText(pane.path("modes_before")));
  EXPECT_EQ(pane.text().find("Press any key"), std::string::npos) << "the shell's screen is back";
  EXPECT_TRUE(showsTitle(pane, kShellTitle)) << paneTitle(pane);
  kill(tarn, SIGCONT);
  ASSERT_TRUE(waitUntil([&] {
    return waitsForKeys(pane) && pane.text().find("Press any key to continue") != std::string::npos;
  })) << pane.text();
  EXPECT_EQ(commandOutput(terminal), raw);
  EXPECT_EQ(paneTitle(pane), "tarn");
  pane.tmux("send-keys -t tarn x");
  ASSERT_TRUE(
      waitUntil([&] { return pane.text().find("Input menu choice") != std::string::npos; }));
  pane.tmux("send-keys -t tarn 4");
  EXPECT_EQ(statusAtTheEnd(pane), 0);
  expectModesRestored(pane, "a quit after a stop");
}

// The terminal's title is the window's: the file's name and the mark of edits not saved, the
// running game. The controls a name may hold (DEL, C1 controls, a byte of no UTF-8 character
// that a terminal of eight-bit controls reads as CSI; ESC and BEL in a host's name) are '?', so
// that none reaches the terminal as a sequence of its own; the shell's title comes back at the
// end.
TEST(TerminalInTmux, TheTitleIsTheWindowsWithTheControlsOfANameMadeHarmless) {
  TemporaryFolder folder;
  const std::string file = folder.path("y\x7f\xc2\x9b\x9b\xc3\xa9z.st1");
  writeBytes(file, readBytes(std::string(TARN_SOURCE_DIR) + "/samples/demo.st1"));
  const std::string keys = folder.path("keys");
  std::ofstream(keys) << "x 21{Backspace}77{Enter}{Esc}5";  // the gold changed, the main menu
  const struct {
    const char* what;
    std::string arguments;
    std::string title;
  } runs[] = {
      {"a file", "--keys " + shellQuoted(keys) + " " + shellQuoted(file),
       "tarn - y???\xc3\xa9z.st1 *"},
      {"the running game", "--live " + shellQuoted("retroarch:h\x1b]2;owned\x07:1"),
       "tarn - live: RetroArch on h?]2;owned?:1"},
  };
  for (const auto& run : runs) {
    TmuxPane pane(80, 25, kSetShellTitle + runScript(kTrueColour, "--terminal " + run.arguments));
    EXPECT_TRUE(showsTitle(pane, run.title)) << run.what << ": " << paneTitle(pane);
    ASSERT_TRUE(waitUntil([&] { return waitsForKeys(pane); })) << run.what;
    kill(pane.child(), SIGTERM);
    EXPECT_EQ(statusAtTheEnd(pane), 128 + SIGTERM) << run.what;
    EXPECT_TRUE(showsTitle(pane, kShellTitle)) << run.what << ": " << paneTitle(pane);
  }
}

// Without --terminal and without a display, on a terminal: the terminal display. A resize draws
// it again at the new size; a terminal too small says so, and the screen comes back with the room.
TEST(TerminalInTmux, TheTerminalIsTheDisplayWithoutOneAndAResizeRedraws) {
  TmuxPane pane(80, 25, runScript("env -u DISPLAY -u WAYLAND_DISPLAY TERM=tmux-256color", ""));
  const auto shows = [&](const std::string& text) {
    return waitUntil([&] { return pane.text().find(text) != std::string::npos; });
  };
  ASSERT_TRUE(shows("Press any key to continue")) << pane.text();
  const struct {
    int columns;
    int rows;
    const char* shown;
  } sizes[] = {
      {100, 30, "Press any key to continue"},
      {79, 25, "this one is 79 x 25."},
      {60, 10, "this one is 60 x 10."},
      {80, 25, "Press any key to continue"},
  };
  for (const auto& size : sizes) {
    pane.tmux("resize-window -t tarn -x " + std::to_string(size.columns) + " -y " +
              std::to_string(size.rows));
    EXPECT_TRUE(shows(size.shown)) << size.shown << "\n" << pane.text();
  }
  EXPECT_EQ(pane.text().find("this one is"), std::string::npos);
  kill(pane.child(), SIGTERM);
  EXPECT_EQ(statusAtTheEnd(pane), 128 + SIGTERM);
}

// tarn waiting for a key sleeps in its poll: over a second of it, no voluntary context switch
// (each wake-up is one). A measure over a fixed span, not a wait for something.
TEST(TerminalInTmux, WaitingForAKeyCostsNoWakeUp) {
  TmuxPane pane(80, 25, runScript(kTrueColour, "--terminal"));
  ASSERT_TRUE(waitUntil([&] { return waitsForKeys(pane); }));
  const std::string status = "/proc/" + std::to_string(pane.child()) + "/status";
  const auto switches = [&] {
    const std::string text = fileText(status);
    const std::size_t at = text.find("voluntary_ctxt_switches:");
    return std::stol(text.substr(at + std::string("voluntary_ctxt_switches:").size()));
  };
  const long before = switches();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(switches(), before);
  kill(pane.child(), SIGTERM);
  EXPECT_EQ(statusAtTheEnd(pane), 128 + SIGTERM);
}

// What tarn sends the terminal, read from the pane's output: a marker moved is the few cells it
// left and reached, not the screen again; a beep is the bell.
TEST(TerminalInTmux, AKeySendsOnlyTheCellsItChangedAndABeepIsTheBell) {
  TemporaryFolder folder;
  const std::string keys = folder.path("keys");
  std::ofstream(keys) << "x1" + std::string(TARN_SOURCE_DIR) +
                             "/samples/demo.st1{Enter} 232";  // the stats screen
  TmuxPane pane(80, 25, runScript(kTrueColour, "--terminal --keys " + shellQuoted(keys)));
  ASSERT_TRUE(waitUntil([&] { return pane.text().find("Max HP") != std::string::npos; }));
  ASSERT_TRUE(waitUntil([&] { return waitsForKeys(pane); }));
  const std::string output = pane.path("output");
  pane.tmux("pipe-pane -O -t tarn " + shellQuoted("cat > " + shellQuoted(output)));
  pane.tmux("send-keys -t tarn Down");
  // The marker leaves one cell and reaches another: two cells and their moves and colours.
  ASSERT_TRUE(waitUntil([&] { return fileText(output).find("☼") != std::string::npos; }));
  ASSERT_TRUE(waitUntil([&] { return waitsForKeys(pane); }));
  EXPECT_LT(fileText(output).size(), 120u) << fileText(output);
  EXPECT_EQ(fileText(output).find('\a'), std::string::npos);

  pane.tmux("send-keys -t tarn Enter");  // the entry of a value
  ASSERT_TRUE(waitUntil([&] { return waitsForKeys(pane); }));
  pane.tmux("send-keys -t tarn C-a");  // no character to type: a beep
  EXPECT_TRUE(waitUntil([&] { return fileText(output).find('\a') != std::string::npos; }));
  kill(pane.child(), SIGTERM);
  EXPECT_EQ(statusAtTheEnd(pane), 128 + SIGTERM);
}

// --live in the terminal, as over SSH on the machine that runs the game: the editor's save writes
// the edit into the running game (a fake RetroArch in this process) and the screen says so.
TEST(TerminalInTmux, TheEditorEditsTheRunningGameInTheTerminal) {
  FakeEmulator emulator(EmulatorKind::retroarch);
  emulator.setWorkRam(demoSaveState());
  TemporaryFolder folder;
  const std::string keys = folder.path("keys");
  std::ofstream(keys) << "x1 21123456{Enter} 53";
  TmuxPane pane(80, 25,
                runScript(kTrueColour,
                          "--terminal --live retroarch:" + std::to_string(emulator.target().port) +
                              " --keys " + shellQuoted(keys)));
  EXPECT_TRUE(waitUntil([&] { return pane.text().find("Game saved!!!") != std::string::npos; }))
      << pane.text();
  EXPECT_NE(pane.text().find("Live: RetroArch on 127.0.0.1:"), std::string::npos);
  // The title says when the game was last read (HH:MM:SS), and that nothing is left unsaved.
  const std::string read =
      "tarn - live: RetroArch on 127.0.0.1:" + std::to_string(emulator.target().port) + ", read ";
  EXPECT_TRUE(waitUntil([&] {
    const std::string title = paneTitle(pane);
    return title.substr(0, read.size()) == read && title.size() == read.size() + 8;
  })) << paneTitle(pane);
  std::vector<std::uint8_t> expected = demoSaveState();
  writeLittleEndian(expected, 0x1C, 3, 123456);
  EXPECT_EQ(emulator.workRam(), expected);
  kill(pane.child(), SIGTERM);
  EXPECT_EQ(statusAtTheEnd(pane), 128 + SIGTERM);
}

}  // namespace
}  // namespace tarn::testing
