// The built executable: options, key scripts, exit statuses and the headless outputs.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "support/test_files.h"

namespace tarn::testing {
namespace {

// Returns the full path so that a test can create a file and name it on a command line in one
// step. The contents are copied byte by byte, so a binary save state held in a string keeps its
// zero bytes.
std::string writeFile(const TemporaryFolder& folder, const std::string& name,
                      const std::string& contents) {
  const std::string path = folder.path(name);
  writeBytes(path, {contents.begin(), contents.end()});
  return path;
}

// Gives the bytes as a string so that tests can search text dumps and compare save states with the
// same operators.
std::string readFile(const std::string& path) {
  const std::vector<std::uint8_t> bytes = readBytes(path);
  return {bytes.begin(), bytes.end()};
}

// Width and height from a PNG's header chunk.
std::pair<int, int> pngSize(const std::string& png) {
  // PNG numbers are big-endian: the bytes 00 00 02 80 give 2 << 8 | 0x80 = 640. Without the casts,
  // a char of 0x80 or more could be negative and its sign bits would overwrite the higher bytes.
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) |
           (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  // The 8-byte signature, the chunk's length and its type take 16 bytes, so the width is at 16 and
  // the height at 20. Anything shorter than 24 bytes gives {0, 0}, which fails the caller's
  // comparison instead of reading past the end.
  return png.size() < 24 ? std::pair{0, 0} : std::pair{be32(16), be32(20)};
}

TEST(CommandLine, BadUsageIsOneLineAndStatusTwo) {
  TemporaryFolder folder;
  const std::string unknownKey = writeFile(folder, "unknown.keys", "{Enter}{Return}");
  const std::vector<std::vector<std::string>> usages = {
      {"--frobnicate"},
      {"--headless", "--keys"},
      {"--headless", "--keys", folder.path("missing.keys")},
      {"--headless", "--keys", unknownKey},
      {"--scale", "0"},
      {"--scale", "two"},
      {"one.st1", "two.st1"},
      {"show"},
      {"set", "a.st1", "b.st1"},
      {"set", "-", "gold=5"},
      {"set", "--json", "-", "{}"},
      {"show", "a.st1", "--keys", "k"},
      {"show", "a.st1", "--no-backup"},
      {"set", "a.st1"},
      {"set", "a.st1", "--json", "gold=5"},
      {"--scale=two"},
      {"--headless=yes"},
      {"--headless", "--terminal"},
      {"--terminal"},  // its standard streams are files, no terminal
      {"show", "a.st1", "--terminal"},
      {"--screenshot", "-", "--text", "-"},
      {"--json", "a.st1"},
      {"set", "--json", "a.st1", "{}", "{}"},
      {"--live"},
      {"--live", "mednafen"},
      {"--live", "retroarch:0"},
      {"--live", "retroarch", "a.st1"},
      {"show", "--live", "retroarch", "a.st1"},
      {"set", "--live", "retroarch"},
      {"show", "a.st1", "--watch"},
      {"set", "--live", "retroarch", "--watch", "gold=5"},
      {"show", "a.st1", "--base", "b.json"},
  };
  for (const auto& arguments : usages) {
    const ExecutableRun run = runExecutable(arguments);
    EXPECT_EQ(run.status, 2) << arguments[0];
    EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1)
        << run.standardError;
  }
}

// {Enter} leaves the welcome screen, and the script is then used up at the main menu. That ends
// the run with status 3, which sets it apart from quitting (0) and from bad usage (2), and the
// outputs are still written.
TEST(CommandLine, HeadlessRunWritesScreenshotAndTextWhenTheScriptIsUsedUp) {
  TemporaryFolder folder;
  const std::string keys = writeFile(folder, "menu.keys", "{Enter}");
  const ExecutableRun run =
      runExecutable({"--headless", "--keys", keys, "--screenshot", folder.path("menu.png"),
                     "--text", folder.path("menu.txt")});
  EXPECT_EQ(run.status, 3) << run.standardError;
  // The main menu's picture is 320 by 200 while the welcome screen's is 640 by 400, so the size
  // also shows that the key was taken.
  EXPECT_EQ(pngSize(readFile(folder.path("menu.png"))), std::pair(320, 200));
  const std::string text = readFile(folder.path("menu.txt"));
  EXPECT_NE(text.find("         (1) Load Savestate\n"), std::string::npos) << text;
  // The dump ends every text row with a line feed, blank rows included, so its 25 rows give 25 of
  // them.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
}

// "-" as the file of --screenshot or --text is standard output; `--` ends the options, so that a
// file whose name begins with "-" can be named; options may stand before the command.
TEST(CommandLine, DashIsStandardOutputAndDoubleDashEndsTheOptions) {
  TemporaryFolder folder;
  const std::string keys = writeFile(folder, "menu.keys", "{Enter}");
  const ExecutableRun text = runExecutable({"--headless", "--keys", keys, "--text", "-"});
  EXPECT_EQ(text.status, 3) << text.standardError;
  EXPECT_NE(text.standardOutput.find("         (1) Load Savestate\n"), std::string::npos)
      << text.standardOutput;
  // Without --keys the run stops at the welcome screen, hence the text-mode size below. The text
  // goes to a file because only one output may have standard output; --screenshot=- also covers
  // the form that joins option and value.
  const ExecutableRun png =
      runExecutable({"--headless", "--screenshot=-", "--text", folder.path("t")});
  EXPECT_EQ(png.status, 3) << png.standardError;
  // The signature holds both a CR LF pair and a lone LF, so any newline translation on standard
  // output would change these eight bytes.
  EXPECT_EQ(png.standardOutput.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(pngSize(png.standardOutput), std::pair(640, 400));

  // A save state named "-dash.st1" in the working folder.
  const std::string demo = readFile(std::string(TARN_SOURCE_DIR) + "/samples/demo.st1");
  writeFile(folder, "-dash.st1", demo);
  const std::filesystem::path before = std::filesystem::current_path();
  // The argument itself must begin with "-", which a full path would not, so the runs use the save
  // state's folder as their working folder. Their results are collected first and checked only
  // after the old folder is restored.
  std::filesystem::current_path(folder.root());
  const ExecutableRun unknown = runExecutable({"show", "-dash.st1"});
  // The order matters: this run writes the 4321 that the next one reads back.
  const ExecutableRun set = runExecutable({"--no-backup", "set", "--", "-dash.st1", "gold=4321"});
  const ExecutableRun shown = runExecutable({"--json", "show", "--", "-dash.st1"});
  const ExecutableRun edited =
      runExecutable({"--headless", "--keys", keys, "--text", "-", "--", "-dash.st1"});
  std::filesystem::current_path(before);
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.standardError.find("unknown option -dash.st1"), std::string::npos);
  EXPECT_EQ(set.status, 0) << set.standardError;
  EXPECT_TRUE(readBytes(folder.path("-dash.st1.bak")).empty()) << "--no-backup before set";
  EXPECT_EQ(shown.status, 0) << shown.standardError;
  EXPECT_NE(shown.standardOutput.find("\"gold\": 4321"), std::string::npos);
  EXPECT_EQ(edited.status, 3) << edited.standardError;
  EXPECT_NE(edited.standardOutput.find("  -dash.st1\n"), std::string::npos)
      << edited.standardOutput;
  EXPECT_NE(edited.standardOutput.find("File loaded.\n"), std::string::npos)
      << edited.standardOutput;
}

// With no key script at all the run ends on the welcome screen, which is in text mode.
TEST(CommandLine, TextModeScreenshotIs640By400) {
  TemporaryFolder folder;
  const ExecutableRun run =
      runExecutable({"--headless", "--screenshot", folder.path("welcome.png")});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(pngSize(readFile(folder.path("welcome.png"))), std::pair(640, 400));
}

// {Enter} leaves the welcome screen and 4 quits from the main menu. The program ends by itself
// here, so the status is 0 and not the 3 of a script that runs out.
TEST(CommandLine, QuitEndsWithStatusZero) {
  TemporaryFolder folder;
  const std::string keys = writeFile(folder, "quit.keys", "{Enter}4");
  EXPECT_EQ(runExecutable({"--headless", "--keys", keys}).status, 0);
}

TEST(CommandLine, TheDemoSaveStateLoadsAndSavesBackUnchanged) {
  TemporaryFolder folder;
  const std::string demo = readFile(std::string(TARN_SOURCE_DIR) + "/samples/demo.st1");
  // An assertion, so that a sample that could not be read stops the test here; two empty strings
  // would otherwise compare equal at the end.
  ASSERT_EQ(demo.size(), 8192u);
  // The blanks, parentheses and brackets show that a key script types such characters as they
  // stand.
  const std::string copy = writeFile(folder, "demo (U) [!].st1", demo);
  // {Enter} leaves the welcome screen, 1 asks for the file name, which is typed and entered, and a
  // blank answers the pause after loading. Then 3 saves, another blank answers the pause, and 4
  // quits.
  const std::string keys = writeFile(folder, "save.keys", "{Enter}1" + copy + "{Enter} 3 4");
  EXPECT_EQ(runExecutable({"--headless", "--keys", keys}).status, 0);
  EXPECT_EQ(readFile(copy), demo);
}

TEST(CommandLine, VersionIsTheProjectsAndHelpSaysEveryCommandOptionAndStatus) {
  const ExecutableRun version = runExecutable({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.standardOutput, std::string("tarn ") + TARN_VERSION + "\n");
  const ExecutableRun help = runExecutable({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word :
       {"tarn show [--json] SAVESTATE...", "tarn set [--no-backup] SAVESTATE... NAME=VALUE...",
        "tarn set [--no-backup] --json SAVESTATE... [JSON|-]", "--keys FILE", "--headless",
        "--screenshot PNG", "--text TXT", "--scale N", "--fullscreen", "--no-backup", "--version",
        "KEY SCRIPTS", "party.N.weapon.T.level", "EXIT STATUS", "  255\n"}) {
    EXPECT_NE(help.standardOutput.find(word), std::string::npos) << word;
  }
  // The generated text keeps none of the manual page's markup.
  for (const char* markup : {"*tarn*", "_FILE_", "\\_", "++\n", "; linux", "; all"}) {
    EXPECT_EQ(help.standardOutput.find(markup), std::string::npos) << markup;
  }
}

// Each platform's help names its own places: Windows' folders and FCEUX's menu there, the
// Linux ones elsewhere, never the other's.
TEST(CommandLine, HelpGivesThePlatformsOwnPaths) {
  const std::string help = runExecutable({"--help"}).standardOutput;
#ifdef _WIN32
  const std::vector<std::string> own = {"%LOCALAPPDATA%", "File > Load Lua Script",
                                        "beside tarn.exe"};
  const std::vector<std::string> other = {"/usr/share/tarn", "$XDG_RUNTIME_DIR", "~/.fceux",
                                          "--loadlua", "'.party"};
#else
  const std::vector<std::string> own = {"/usr/share/tarn/live_fceux.lua", "$XDG_RUNTIME_DIR",
                                        "~/.fceux/fcs"};
  const std::vector<std::string> other = {"%LOCALAPPDATA%", "tarn.exe", "C:\\"};
#endif
  for (const std::string& word : own) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  for (const std::string& word : other) {
    EXPECT_EQ(help.find(word), std::string::npos) << word;
  }
}

// A file named on the command line loads as "(1)" would; one that cannot be loaded says why and
// leaves the main menu with nothing loaded, so that "(2)" finds no file.
TEST(CommandLine, ASaveStateNamedOnTheCommandLineIsLoadedBeforeTheMainMenu) {
  TemporaryFolder folder;
  const std::string demo =
      writeFile(folder, "demo.st1", readFile(std::string(TARN_SOURCE_DIR) + "/samples/demo.st1"));
  struct Case {
    std::string path;
    std::string keys;
    // Each must appear somewhere in the final text dump; their order is not checked.
    std::vector<std::string> lines;
  };
  // The blank after {Enter} answers the pause that follows the load, successful or not. In the
  // second case 2 and 1 then lead to the gold, which is 12345 in the sample; in the last, 2 meets
  // the error because nothing was loaded.
  const Case cases[] = {
      {demo,
       "{Enter}",
       {"         Input menu choice 1\n", "  " + demo + "\n", "File loaded.\n",
        "Press any key to continue\n"}},
      {demo, "{Enter} 21", {"  You have this much $ 12345\n"}},
      {folder.path("missing.st1"), "{Enter}", {"File not found\n"}},
      {folder.path("missing.st1"), "{Enter} 2", {"Error No file loaded!!"}},
  };
  for (const Case& run : cases) {
    const std::string keys = writeFile(folder, "keys", run.keys);
    const ExecutableRun ran =
        runExecutable({"--headless", "--keys", keys, run.path, "--text", folder.path("out")});
    // A failed load is reported on the screen and the editor carries on, so these runs also end
    // with 3 when their keys are used up.
    EXPECT_EQ(ran.status, 3) << ran.standardError;
    const std::string text = readFile(folder.path("out"));
    for (const std::string& line : run.lines) {
      EXPECT_NE(text.find(line), std::string::npos) << run.keys << ": " << line << text;
    }
  }
}

// A path on the command line is the host's UTF-8; the editor shows and opens the same file.
TEST(CommandLine, APathWithCharactersBeyondAsciiNamesTheSameFile) {
  TemporaryFolder folder;
  const std::string demo = writeFile(folder, "caf\u00e9 \u00c6.st1",
                                     readFile(std::string(TARN_SOURCE_DIR) + "/samples/demo.st1"));
  const std::string keys = writeFile(folder, "keys", "{Enter}");
  const ExecutableRun edited =
      runExecutable({"--headless", "--keys", keys, demo, "--text", folder.path("out")});
  EXPECT_EQ(edited.status, 3) << edited.standardError;
  const std::string text = readFile(folder.path("out"));
  EXPECT_NE(text.find("  " + demo + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("File loaded.\n"), std::string::npos) << text;

  EXPECT_EQ(runExecutable({"set", demo, "gold=4321"}).status, 0);
  const ExecutableRun shown = runExecutable({"show", demo, "--json"});
  EXPECT_EQ(shown.status, 0) << shown.standardError;
  EXPECT_NE(shown.standardOutput.find("\"gold\": 4321"), std::string::npos);
}

// A path is the host's, whatever it holds: folders named in any script, an emoji, a name of the
// longest length the host allows (whose journal and backup get shortened names). show and set
// load and save there, and the editor shows the name with a stand-in for what the PC cannot.
TEST(CommandLine, APathOfAnyCharactersTheHostAllowsIsLoadedAndSaved) {
  const std::string demoBytes = readFile(std::string(TARN_SOURCE_DIR) + "/samples/demo.st1");
  // Adding ".bak" would make 259 bytes, more than the usual limit of 255 for one name, which is
  // why this case needs a shortened backup name.
  const std::string longName = std::string(251, 'n') + ".st1";  // 255 bytes
  struct PathCase {
    std::string folder;
    std::string name;
    std::string shown;  // the file-name prompt's line, as the text dump gives it
  };
  const PathCase cases[] = {
      {"\u0421\u043e\u0445\u0440\u0430\u043d\u0435\u043d\u0438\u044f", "game.st1",
       "\u25a0\u25a0\u25a0\u25a0\u25a0\u25a0\u25a0\u25a0\u25a0\u25a0/game.st1"},
      {"zapisy_\u0142\u00f3d\u017a", "game.st1", "zapisy_\u25a0\u00f3d\u25a0/game.st1"},
      {"\u30bb\u30fc\u30d6", "game.st1", "\u25a0\u25a0\u25a0/game.st1"},
      {"\U0001f3ae", "game.st1", "\u25a0/game.st1"},
      {"long", longName, ""},
  };
  for (const PathCase& path : cases) {
    // A new folder for each case keeps files of earlier cases out of the count below.
    TemporaryFolder folder;
    std::filesystem::create_directory(streamPath(folder.path(path.folder)));
    const std::string state = writeFile(folder, path.folder + "/" + path.name, demoBytes);
    const ExecutableRun set = runExecutable({"set", state, "gold=4321"});
    EXPECT_EQ(set.status, 0) << path.folder << ": " << set.standardError;
    const ExecutableRun shown = runExecutable({"show", state, "--json"});
    EXPECT_EQ(shown.status, 0) << path.folder << ": " << shown.standardError;
    EXPECT_NE(shown.standardOutput.find("\"gold\": 4321"), std::string::npos) << path.folder;
    std::size_t entries = 0;  // the file and its backup, no journal left
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(streamPath(folder.path(path.folder)))) {
      ++entries;
    }
    // Counting avoids having to know the backup's name, which is shortened in the long case. One
    // entry would mean no backup, three a leftover such as the journal.
    EXPECT_EQ(entries, 2u) << path.folder;
    if (path.shown.empty()) {
      continue;  // too long for one line of the prompt
    }
    // The key script and the dump go beside the counted folder, not into it.
    const std::string keys = writeFile(folder, "keys", "{Enter}");
    const ExecutableRun edited =
        runExecutable({"--headless", "--keys", keys, state, "--text", folder.path("out")});
    std::string text = readFile(folder.path("out"));
    std::erase(text, '\n');  // the prompt's line wraps at the screen's edge
    // With the line feeds gone, the end of the path and the message on the next row touch, so one
    // search covers both.
    EXPECT_NE(text.find(path.shown + "File loaded."), std::string::npos) << text;
  }
}

// The outputs keep every character of their names, also on Windows, where a narrow open would
// pass them through the ANSI code page.
TEST(CommandLine, OutputsWithNamesBeyondAsciiAreWrittenUnderThoseNames) {
  TemporaryFolder folder;
  const std::string png = folder.path("\u65e5\u672c caf\u00e9.png");
  const std::string text = folder.path("\u0416\u00c6 \u2603.txt");
  const ExecutableRun run = runExecutable({"--headless", "--screenshot", png, "--text", text});
  EXPECT_EQ(run.status, 3) << run.standardError;
  EXPECT_EQ(pngSize(readFile(png)), std::pair(640, 400));
  EXPECT_NE(readFile(text).find("Welcome to the"), std::string::npos);
  // Reading both files back by name would not reveal an extra one under another name, so the
  // entries are counted. The run is given no key script, which leaves just the two outputs in the
  // folder.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.root())) {
    ++entries;
  }
  EXPECT_EQ(entries, 2u) << "no file under a garbled name";
}

// Without arguments the program tries to open a window. When that fails it must exit with status 2
// and point to --headless.
TEST(CommandLine, AWindowWithoutADisplayNamesTheHeadlessOption) {
#ifdef _WIN32
  GTEST_SKIP() << "a Windows session always has a desktop to open the window on";
#else
  // No display server and no SDL driver that could stand in for one.
  const char* display = getenv("DISPLAY");
  // The text is copied because the pointer from getenv may not survive unsetenv; after that,
  // `display` only tells whether the variable was set.
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // The executable inherits this environment. Naming the x11 driver keeps SDL from choosing one
  // that works without a display server.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  const ExecutableRun run = runExecutable({});
  unsetenv("SDL_VIDEODRIVER");
  if (display) {
    setenv("DISPLAY", saved.c_str(), 1);
  }
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.standardError.find("--headless"), std::string::npos) << run.standardError;
#endif
}

}  // namespace
}  // namespace tarn::testing
