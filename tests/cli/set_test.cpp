// tarn set of the built program: every kind of name at both ends of its limits, checked in the
// saved bytes at offsets written out here; refusals that leave the file as it was; and the values
// read back by the editor from a file named on its command line.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/save_state_file.h"
#include "support/save_state_files.h"
#include "support/test_files.h"

namespace tarn::testing {
namespace {

struct ByteChange {
  std::size_t offset;
  std::vector<std::uint8_t> bytes;
};

struct SetCase {
  std::string assignment;
  ByteChange change;
};

// clang-format off
const SetCase kSetCases[] = {
    {"gold=1",                            {0x1C, {0x01, 0x00, 0x00}}},
    {"gold=9999999",                      {0x1C, {0x7F, 0x96, 0x98}}},
    {"inventory.1=0",                     {0x60, {0}}},
    {"inventory.32=191",                  {0x7F, {191}}},
    {"inventory.5=Potion",                {0x64, {16}}},
    {"inventory.6=x potion",              {0x65, {26}}},  // "X - Potion"
    {"inventory.7=EMPTY",                 {0x66, {0}}},
    {"inventory.8=  long   BOW ",         {0x67, {105}}},
    {"party.1.hp=1",                      {0x108, {0x01, 0x00, 0x01, 0x00}}},
    {"party.4.hp=9999",                   {0x1C8, {0x0F, 0x27, 0x0F, 0x27}}},
    {"party.2.mp=999",                    {0x14C, {0xE7, 0x03, 0xE7, 0x03}}},
    {"party.3.mp=1",                      {0x18C, {0x01, 0x00, 0x01, 0x00}}},
    {"party.1.strength=1",                {0x110, {1}}},
    {"party.2.agility=99",                {0x151, {99}}},
    {"party.3.vitality=50",               {0x192, {50}}},
    {"party.4.intelligence=1",            {0x1D3, {1}}},
    {"party.1.soul=99",                   {0x114, {99}}},
    {"party.4.magic_power=99",            {0x1D5, {99}}},
    {"party.2.head=Ribbon",               {0x159, {121}}},
    {"party.1.body=0",                    {0x11A, {0}}},
    {"party.3.arms=191",                  {0x19B, {191}}},
    {"party.4.right_hand=masamune",       {0x1DC, {96}}},
    {"party.1.left_hand=Aegis Shield",    {0x11D, {57}}},
    {"party.2.item1=1",                   {0x15E, {1}}},
    {"party.3.item2=empty",               {0x19F, {0}}},
    {"party.1.weapon.hands.level=1",      {0x200, {0}}},
    {"party.4.weapon.bow.level=99",       {0x2CE, {98}}},
    {"party.2.weapon.sword.experience=99", {0x24B, {99}}},
    {"party.3.weapon.knife.experience=1", {0x285, {1}}},
    {"party.1.spell.1.level=99",          {0x210, {98}}},
    {"party.2.spell.8.level=1",           {0x25E, {0}}},
    {"party.4.spell.16.experience=1",     {0x2EF, {1}}},
    {"party.3.spell.9.experience=99",     {0x2A1, {99}}},
};

// Each after a good assignment, which must not be written either; the text the refusal names.
struct RefusedCase {
  std::string assignment;
  std::string mentioned;
};
const RefusedCase kRefusedCases[] = {
    {"gold=0",                            "1 to 9999999"},
    {"gold=10000000",                     "1 to 9999999"},
    {"gold=12abc",                        "not a whole number"},
    {"gold=",                             "not a whole number"},
    {"gold",                              "NAME=VALUE"},
    {"party.1.hp=0",                      "1 to 9999"},
    {"party.1.hp=10000",                  "1 to 9999"},
    {"party.2.mp=1000",                   "1 to 999"},
    {"party.3.strength=100",              "1 to 99"},
    {"party.4.magic_power=0",             "1 to 99"},
    {"party.1.weapon.sword.level=0",      "1 to 99"},
    {"party.1.weapon.sword.level=100",    "1 to 99"},
    {"party.1.spell.16.experience=100",   "1 to 99"},
    {"inventory.1=192",                   "0 to 191"},
    {"inventory.1=-1",                    "0 to 191"},
    {"party.1.head=Potoin",               "Potion (16)"},
    {"inventory.1=Diamond Armor",         "Diamond Armor (130), Diamond Armor (137)"},
    {"inventory.33=1",                    "no value is called inventory.33"},
    {"party.0.hp=5",                      "no value is called party.0.hp"},
    {"party.5.hp=5",                      "no value is called party.5.hp"},
    {"party.1.weapon.whip.level=5",       "no value is called party.1.weapon.whip.level"},
    {"party.1.spell.17.level=5",          "no value is called party.1.spell.17.level"},
    {"party.1.Strength=5",                "no value is called party.1.Strength"},
    // Names are exact: a prefix or a near miss is refused with the closest names.
    {"gol=5",                             "no value is called gol; the closest is gold "},
    {"inv.1=5",                           "no value is called inv.1"},
    {"party.1.str=5",                     "the closest is party.1.strength "},
    {"party.1.strenght=5",                "the closest is party.1.strength "},
    {"party.1.Strength=5",                "the closest is party.1.strength "},
    {"party.5.hp=5",                      "the closest are party.1.hp, party.2.hp, party.3.hp "},
    {"party.2.weapon.swrod.level=5",      "the closest is party.2.weapon.sword.level "},
};
// clang-format on

TEST(Set, EveryKindOfNameAtBothEndsOfItsLimits) {
  for (const SetCase& setCase : kSetCases) {
    SaveStateFile file;
    const ExecutableRun run = runExecutable({"set", file.path, setCase.assignment});
    ASSERT_EQ(run.status, 0) << setCase.assignment << ": " << run.standardError;
    EXPECT_EQ(run.standardError, "") << setCase.assignment;
    Bytes expected = file.original;
    std::copy(setCase.change.bytes.begin(), setCase.change.bytes.end(),
              expected.begin() + static_cast<std::ptrdiff_t>(setCase.change.offset));
    expectBytes(readBytes(file.path), savedWithoutEdits(expected), setCase.assignment);
  }
}

TEST(Set, AllAssignmentsOfOneCommandInOneSave) {
  SaveStateFile file;
  std::vector<std::string> arguments = {"set", "--no-backup", file.path};
  Bytes expected = file.original;
  for (const SetCase& setCase : kSetCases) {
    arguments.push_back(setCase.assignment);
    std::copy(setCase.change.bytes.begin(), setCase.change.bytes.end(),
              expected.begin() + static_cast<std::ptrdiff_t>(setCase.change.offset));
  }
  ASSERT_EQ(runExecutable(arguments).status, 0);
  expectBytes(readBytes(file.path), savedWithoutEdits(expected), "all at once");
}

TEST(Set, OneBadAssignmentRefusesTheWholeCommandAndWritesNothing) {
  for (const RefusedCase& refused : kRefusedCases) {
    SaveStateFile file;
    const ExecutableRun run = runExecutable({"set", file.path, "gold=5", refused.assignment});
    EXPECT_EQ(run.status, 1) << refused.assignment;
    EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1)
        << run.standardError;
    EXPECT_EQ(run.standardError.rfind("tarn: " + refused.assignment + ": ", 0), 0u)
        << run.standardError;
    EXPECT_NE(run.standardError.find(refused.mentioned), std::string::npos) << run.standardError;
    EXPECT_EQ(readBytes(file.path), file.original) << refused.assignment;
  }
}

// The command line as scripts use it. "FILE" stands for the save state's path; a case that
// succeeds changes the bytes given, one that fails leaves the file as it was.
struct ScriptedCase {
  std::string what;
  std::vector<std::string> arguments;
  std::string standardInput;
  int status;
  std::vector<ByteChange> changes;
  std::string mentioned;  // on stderr
};

// `text` followed by blanks up to `length` bytes.
std::string padded(std::string text, std::size_t length) {
  text.resize(length, ' ');
  return text;
}

// {"gold": 5} with objects within it, `levels` deep in all (no value is called a.a..., but an
// object that names no value changes nothing).
std::string nested(std::size_t levels) {
  std::string text = R"({"gold": 5, "a": )";
  for (std::size_t level = 2; level < levels; ++level) {
    text += R"({"a": )";
  }
  return text + "{}" + std::string(levels - 1, '}');
}

constexpr std::size_t kMebibyte = std::size_t{1} << 20;

// clang-format off
const ScriptedCase kScriptedCases[] = {
    {"options before the command", {"--no-backup", "set", "FILE", "gold=5"}, "", 0,
     {{0x1C, {5, 0, 0}}}, ""},
    {"options between the file and the values", {"set", "FILE", "--no-backup", "gold=5"}, "", 0,
     {{0x1C, {5, 0, 0}}}, ""},
    {"-- ends the options", {"set", "--", "FILE", "gold=5"}, "", 0, {{0x1C, {5, 0, 0}}}, ""},
    {"an option after -- is a value", {"set", "FILE", "gold=5", "--", "--no-backup"}, "", 1, {},
     "--no-backup: not NAME=VALUE"},
    {"an option that set does not take", {"set", "FILE", "--keys", "k", "gold=5"}, "", 2, {},
     "set takes no option --keys"},
    {"an option of the editor before set", {"--headless", "set", "FILE", "gold=5"}, "", 2, {},
     "set takes no option --headless"},
    {"set --json from its argument", {"set", "--json", "FILE", R"({"gold": 5})"}, "", 0,
     {{0x1C, {5, 0, 0}}}, ""},
    {"set --json from standard input", {"set", "--json", "FILE", "-"},
     R"({"gold": 70000, "inventory": [null, {"id": 16}, "Ribbon"],
         "party": [null, {"hp": 300, "head": {"id": 121, "name": "ribbon"},
                          "weapon": {"sword": {"level": 99}}, "spell": [{"experience": 7}]}]})", 0,
     {{0x1C, {0x70, 0x11, 0x01}}, {0x61, {16}}, {0x62, {121}}, {0x148, {0x2C, 0x01, 0x2C, 0x01}},
      {0x159, {121}}, {0x24A, {98}}, {0x251, {7}}}, ""},
    {"set --json without its object reads standard input", {"set", "--json", "FILE"},
     R"({"party": [{"strength": 50}]})", 0, {{0x110, {50}}}, ""},
    {"set --json: null and a member's own name change nothing",
     {"set", "--json", "FILE", R"({"gold": null, "party": [{"name": "Frionel", "soul": 9}]})"},
     "", 0, {{0x114, {9}}}, ""},
    {"set --json: a value beyond the limits", {"set", "--json", "FILE", R"({"gold": 0})"}, "", 1,
     {}, "gold=0: out of range, which is 1 to 9999999"},
    {"set --json: all or nothing", {"set", "--json", "FILE", R"({"gold": 5, "party": [{"mp": 1000}]})"},
     "", 1, {}, "party.1.mp=1000: out of range, which is 1 to 999"},
    {"set --json: a near miss", {"set", "--json", "FILE", R"({"party": [{"strenght": 5}]})"}, "",
     1, {}, "party.1.strenght: no value is called party.1.strenght; the closest is party.1.strength"},
    {"set --json: an array past its end", {"set", "--json", "FILE", R"({"party": [{}, {}, {}, {}, {"hp": 5}]})"},
     "", 1, {}, "no value is called party.5.hp"},
    {"set --json: a fraction", {"set", "--json", "FILE", R"({"gold": 5.5})"}, "", 1, {},
     "gold=5.5: not a whole number"},
    {"set --json: an object where a number goes", {"set", "--json", "FILE", R"({"gold": {"id": 5}})"},
     "", 1, {}, "gold: not a whole number"},
    {"set --json: an id and a name that disagree",
     {"set", "--json", "FILE", R"({"inventory": [{"id": 17, "name": "Potion"}]})"}, "", 1, {},
     "inventory.1: the item 17 is not called Potion"},
    {"set --json: an item name that fits none", {"set", "--json", "FILE", R"({"inventory": ["Potoin"]})"},
     "", 1, {}, "inventory.1=Potoin: no item has that name; the closest are Potion (16)"},
    {"set --json: a member renamed", {"set", "--json", "FILE", R"({"party": [{"name": "Bob"}]})"},
     "", 1, {}, "party.1.name: cannot be changed (it is Frionel)"},
    {"set --json: another kind of file", {"set", "--json", "FILE", R"({"format": "FCEUX state"})"},
     "", 1, {}, "format: cannot be changed (it is raw)"},
    {"set --json: not an object", {"set", "--json", "FILE", "[1, 2]"}, "", 1, {},
     "takes an object in the shape of show --json, not array"},
    {"set --json: not JSON", {"set", "--json", "FILE", "gold=5"}, "", 2, {}, "not JSON"},
    {"set --json: two objects", {"set", "--json", "FILE", "{}", "{}"}, "", 2, {},
     "takes one JSON object"},
    // Bounded input: no number, depth or length of it aborts the program or runs it out of memory.
    {"set --json: a number beyond a double", {"set", "--json", "FILE", R"({"gold": 1e400})"}, "",
     2, {}, "tarn: set --json: gold: the number 1e400 is out of range"},
    {"set --json: a number beyond a double in an array",
     {"set", "--json", "FILE", R"({"party": [{}, {"spell": [{}, {"level": -1e999}]}]})"}, "", 2, {},
     "party.2.spell.2.level: the number -1e999 is out of range"},
    {"set --json: 64 levels deep", {"set", "--json", "FILE", "-"}, nested(64), 0,
     {{0x1C, {5, 0, 0}}}, ""},
    {"set --json: 65 levels deep", {"set", "--json", "FILE", "-"}, nested(65), 2, {},
     "nested deeper than 64 levels"},
    {"set --json: 100,000 levels deep", {"set", "--json", "FILE", "-"},
     std::string(100'000, '['), 2, {}, "nested deeper than 64 levels"},
    {"set --json: 1 MiB", {"set", "--json", "FILE", "-"}, padded(R"({"gold": 5})", kMebibyte), 0,
     {{0x1C, {5, 0, 0}}}, ""},
    {"set --json: a byte over 1 MiB", {"set", "--json", "FILE", "-"},
     padded(R"({"gold": 5})", kMebibyte + 1), 2, {}, "standard input is larger than 1 MiB"},
};
// clang-format on

TEST(Set, TheCommandLineAsScriptsUseIt) {
  for (const ScriptedCase& test : kScriptedCases) {
    SaveStateFile file;
    std::vector<std::string> arguments = test.arguments;
    std::replace(arguments.begin(), arguments.end(), std::string("FILE"), file.path);
    const ExecutableRun run = runExecutable(arguments, test.standardInput);
    EXPECT_EQ(run.status, test.status) << test.what << ": " << run.standardError;
    if (test.status == 0) {
      EXPECT_EQ(run.standardError, "") << test.what;
      Bytes expected = file.original;
      for (const ByteChange& change : test.changes) {
        std::copy(change.bytes.begin(), change.bytes.end(),
                  expected.begin() + static_cast<std::ptrdiff_t>(change.offset));
      }
      expectBytes(readBytes(file.path), savedWithoutEdits(expected), test.what);
    } else {
      EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1)
          << test.what << ": " << run.standardError;
      EXPECT_NE(run.standardError.find(test.mentioned), std::string::npos)
          << test.what << ": " << run.standardError;
      EXPECT_EQ(readBytes(file.path), file.original) << test.what;
    }
  }
}

// show --json's whole output, edited as a script would (jq '.gold = 5 | ...'), goes back through
// set --json -: what it changes is saved and nothing else, also on a file whose other values
// lie beyond the editor's limits (ids past the catalogue, levels up to 256).
TEST(Set, ShowJsonEditedAndGivenBackToSetJsonChangesOnlyTheEditedValues) {
  for (const bool patterned : {false, true}) {
    SaveStateFile file =
        patterned ? SaveStateFile()
                  : SaveStateFile(readBytes(std::string(TARN_SOURCE_DIR) + "/samples/demo.st1"));
    const ExecutableRun shown = runExecutable({"show", "--json", file.path});
    ASSERT_EQ(shown.status, 0) << shown.standardError;
    nlohmann::ordered_json object = nlohmann::ordered_json::parse(shown.standardOutput);
    ASSERT_EQ(runExecutable({"set", "--json", file.path, "-"}, shown.standardOutput).status, 0);
    EXPECT_EQ(readBytes(file.path), file.original) << "unchanged, not even saved";

    object["gold"] = 5;
    object["inventory"][2] = {{"id", 0}, {"name", "empty"}};
    object["party"][3]["weapon"]["bow"]["level"] = 42;
    const ExecutableRun set = runExecutable({"set", "--json", file.path, "-"}, object.dump(2));
    ASSERT_EQ(set.status, 0) << set.standardError;
    Bytes expected = file.original;
    expected[0x1C] = 5;
    expected[0x1D] = 0;
    expected[0x1E] = 0;
    expected[0x62] = 0;
    expected[0x2CE] = 41;
    expectBytes(readBytes(file.path), savedWithoutEdits(expected), "edited");
  }
}

// The round trip of a script whose file changes meanwhile: show --json, another program's save,
// the player's edit of what show printed given to set --json. With --base (show's object) the
// save rule decides: the other program's fields stay, fields both changed are refused; without
// it the stale values of the object are written back. Each object is made from show's: BASE
// stands for --base's file, FILE for the save state's path.
struct BaseCase {
  std::string what;
  std::vector<std::string> other;  // the other program's `set` between show and set --json
  std::function<void(nlohmann::ordered_json&)> player;  // the player's edit of show's object
  std::function<void(nlohmann::ordered_json&)> base;    // --base's object made from it, if not it
  std::vector<std::string> options;                     // after "set --json FILE -"
  int status;
  std::vector<ByteChange> changes;  // the set's, over the other program's file
  std::string mentioned;            // on stderr
};

// On the demo party: Maria's hit points at 0x148, Guy's magic points (12) at 0x18C, both words
// each.
const BaseCase kBaseCases[] = {
    {"without --base a value the other program changed is written back from the stale object",
     {"party.3.mp=7"},
     [](auto& o) { o["party"][1]["hp"] = 500; },
     nullptr,
     {},
     0,
     {{0x148, {0xF4, 0x01, 0xF4, 0x01}}, {0x18C, {12, 0, 12, 0}}},
     ""},
    {"with --base the other program's value stays",
     {"party.3.mp=7"},
     [](auto& o) { o["party"][1]["hp"] = 500; },
     nullptr,
     {"--base", "BASE"},
     0,
     {{0x148, {0xF4, 0x01, 0xF4, 0x01}}},
     ""},
    {"with --base a part of the object sets what it names",
     {"party.3.mp=7"},
     [](auto& o) {
       o = {{"gold", 5}};
     },
     nullptr,
     {"--base", "BASE"},
     0,
     {{0x1C, {5, 0, 0}}},
     ""},
    {"both changed a value alike",
     {"gold=4321"},
     [](auto& o) { o["gold"] = 4321; },
     nullptr,
     {"--base", "BASE"},
     0,
     {},
     ""},
    {"both changed a value differently: refused, nothing written",
     {"gold=99", "party.3.mp=7"},
     [](auto& o) {
       o["gold"] = 4321;
       o["party"][1]["hp"] = 500;
     },
     nullptr,
     {"--base", "BASE"},
     1,
     {},
     ": changed on disk since tarn read it, as by this command: gold; nothing is written"},
    {"--base of another kind of file",
     {},
     [](auto& o) { o["gold"] = 5; },
     [](auto& b) { b["format"] = "FCEUX state"; },
     {"--base", "BASE"},
     1,
     {},
     ": --base is show --json of a \"FCEUX state\" game, not of this \"raw\" one"},
    {"--base of another file",
     {},
     [](auto& o) { o["gold"] = 5; },
     [](auto& b) {
       b = {{"path", "other.st1"},
            {"format", b["format"]},
            {"gold", b["gold"]},
            {"inventory", b["inventory"]},
            {"party", b["party"]}};
     },
     {"--base", "BASE"},
     1,
     {},
     ": --base holds no show --json of it"},
    {"--base without a value",
     {},
     [](auto& o) { o["gold"] = 5; },
     [](auto& b) { b["party"][3]["spell"].erase(15); },
     {"--base", "BASE"},
     2,
     {},
     "tarn: --base: party.4.spell.16.level: missing"},
    {"--base with a value beyond its bytes",
     {},
     [](auto& o) { o["gold"] = 5; },
     [](auto& b) { b["party"][0]["weapon"]["sword"]["level"] = 257; },
     {"--base", "BASE"},
     2,
     {},
     "party.1.weapon.sword.level: not a value show --json prints"},
    {"--base with a session that show does not print",
     {},
     [](auto& o) { o["gold"] = 5; },
     [](auto& b) {
       b["session"] = {{"status", 7}};
     },
     {"--base", "BASE"},
     2,
     {},
     "session: not what show --json prints"},
    {"--base that is not JSON",
     {},
     [](auto& o) { o["gold"] = 5; },
     [](auto& b) { b = "{gold"; },
     {"--base", "BASE"},
     2,
     {},
     "tarn: --base: not JSON"},
    {"--base that cannot be read",
     {},
     [](auto& o) { o["gold"] = 5; },
     nullptr,
     {"--base", "FILE.none"},
     2,
     {},
     "cannot read --base"},
    {"--base and the object both from standard input",
     {},
     [](auto& o) { o["gold"] = 5; },
     nullptr,
     {"--base", "-"},
     2,
     {},
     "cannot both be read from standard input"},
    {"--base without --json",
     {},
     nullptr,
     nullptr,
     {"--base", "BASE"},
     2,
     {},
     "--base goes with set --json"},
};

TEST(Set, JsonWithABaseKeepsWhatTheFileChangedSinceShow) {
  for (const BaseCase& test : kBaseCases) {
    SaveStateFile file(readBytes(std::string(TARN_SOURCE_DIR) + "/samples/demo.st1"));
    const ExecutableRun shown = runExecutable({"show", "--json", file.path});
    ASSERT_EQ(shown.status, 0) << shown.standardError;
    nlohmann::ordered_json base = nlohmann::ordered_json::parse(shown.standardOutput);
    nlohmann::ordered_json object = base;
    if (test.base) {
      test.base(base);
    }
    std::ofstream(file.folder.path("base.json"))
        << (base.is_string() ? base.get<std::string>() : base.dump(2));
    if (!test.other.empty()) {
      std::vector<std::string> other = {"set", "--no-backup", file.path};
      other.insert(other.end(), test.other.begin(), test.other.end());
      ASSERT_EQ(runExecutable(other).status, 0) << test.what;
    }
    const Bytes before = readBytes(file.path);
    std::vector<std::string> arguments = {"set", file.path, "gold=5"};
    if (test.player) {
      test.player(object);
      arguments = {"set", "--json", file.path, "-"};
    }
    for (const std::string& option : test.options) {
      arguments.push_back(option == "BASE"        ? file.folder.path("base.json")
                          : option == "FILE.none" ? file.path + ".none"
                                                  : option);
    }
    const ExecutableRun run = runExecutable(arguments, object.dump());
    EXPECT_EQ(run.status, test.status) << test.what << ": " << run.standardError;
    Bytes expected = before;
    for (const ByteChange& change : test.changes) {
      std::copy(change.bytes.begin(), change.bytes.end(),
                expected.begin() + static_cast<std::ptrdiff_t>(change.offset));
    }
    expectBytes(readBytes(file.path), expected, test.what);
    if (test.status == 0) {
      EXPECT_EQ(run.standardError, "") << test.what;
    } else {
      EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1)
          << test.what << ": " << run.standardError;
      EXPECT_NE(run.standardError.find(test.mentioned), std::string::npos)
          << test.what << ": " << run.standardError;
    }
  }
}

// Many files: --base is show --json of them all, an object a line, each file judged by its own
// line: the first, whose gold another program changed meanwhile, is refused, the second saved.
TEST(Set, JsonWithABaseOfManyFilesJudgesEachFileByItsOwnLine) {
  SaveStateFile first;
  SaveStateFile second(randomBytes(1024, 11));
  const std::string base = first.folder.path("base.jsonl");
  const ExecutableRun shown = runExecutable({"show", "--json", first.path, second.path});
  ASSERT_EQ(shown.status, 0) << shown.standardError;
  std::ofstream(base) << shown.standardOutput;
  ASSERT_EQ(runExecutable({"set", "--no-backup", first.path, "gold=99"}).status, 0);
  const Bytes firstBefore = readBytes(first.path);
  const ExecutableRun run =
      runExecutable({"set", "--json", second.path, first.path, R"({"gold": 5})", "--base", base});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.standardError, "tarn: " + first.path +
                                   ": changed on disk since tarn read it, as by this command: "
                                   "gold; nothing is written\n");
  EXPECT_EQ(readBytes(first.path), firstBefore);
  Bytes expected = savedWithoutEdits(second.original);
  expected[0x1C] = 5;
  expected[0x1D] = expected[0x1E] = 0;
  expectBytes(readBytes(second.path), expected, "the second file");
}

// The line names the file as the host named it, whatever characters its name holds.
TEST(Set, AFileThatCannotBeLoadedIsRefusedAndNotCreated) {
  for (const char* name :
       {"missing.st1", "\u30bb\u30fc\u30d6 \U0001f3ae.st1", "caf\u00e9 (U) [!].st1"}) {
    TemporaryFolder folder;
    const std::string missing = folder.path(name);
    const ExecutableRun run = runExecutable({"set", missing, "gold=5"});
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_EQ(run.standardError, "tarn: " + missing + ": File not found\n");
    EXPECT_TRUE(readBytes(missing).empty()) << name;
    const ExecutableRun shown = runExecutable({"show", missing});
    EXPECT_EQ(shown.standardError, "tarn: " + missing + ": File not found\n");
  }
}

// A raw file that ends before the last field (an empty file, a line of text) is no save state:
// show and set refuse it by its length, and nothing is written, beside it neither.
TEST(Set, AFileShorterThanTheFieldsIsNoSaveState) {
  for (const std::size_t length : {0, 6, 751}) {
    TemporaryFolder folder;
    const std::string path = folder.path("notes.st1");
    const std::vector<std::uint8_t> bytes(length, 'x');
    writeBytes(path, bytes);
    const std::string line =
        "tarn: " + path + ": Not a save state: too short (" + std::to_string(length) + " bytes)\n";
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"show", path},
          std::vector<std::string>{"set", path, "gold=5"}}) {
      const ExecutableRun run = runExecutable(command);
      EXPECT_EQ(run.status, 1) << length << ": " << command[0];
      EXPECT_EQ(run.standardError, line) << command[0];
    }
    EXPECT_EQ(readBytes(path), bytes) << length;
    EXPECT_NE(::access((path + ".bak").c_str(), F_OK), 0) << length;
  }
}

// A host error says the host's reason after the program's text, for show and set alike.
TEST(Set, AHostErrorGivesTheHostsReason) {
  struct Case {
    const char* what;
    std::function<std::string(const TemporaryFolder&)> make;  // the path named
    std::string line;                                         // after "tarn: PATH: "
  };
  const std::vector<Case> cases = {
      {"a directory",
       [](const TemporaryFolder& folder) {
         std::filesystem::create_directory(folder.path("folder.st1"));
         return folder.path("folder.st1");
       },
#ifdef _WIN32
       "Path/File access error (Is a directory)"},  // the C runtime's text of the open's error
#else
       "Path/File access error (is a directory)"},  // the kind that fstat found
#endif
#ifndef _WIN32
      {"a FIFO",
       [](const TemporaryFolder& folder) {
         EXPECT_EQ(mkfifo(folder.path("pipe.st1").c_str(), 0600), 0);
         return folder.path("pipe.st1");
       },
       "Path/File access error (is a FIFO)"},
      {"a device", [](const TemporaryFolder&) { return std::string("/dev/null"); },
       "Path/File access error (is a device)"},
      {"a folder that is a file",
       [](const TemporaryFolder& folder) {
         writeBytes(folder.path("plain"), {1, 2, 3});
         return folder.path("plain") + "/party.st1";
       },
       "Path not found (Not a directory)"},
#endif
  };
  for (const Case& test : cases) {
    TemporaryFolder folder;
    const std::string path = test.make(folder);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"show", path},
          std::vector<std::string>{"set", path, "gold=5"}}) {
      const ExecutableRun run = runExecutable(command);
      EXPECT_EQ(run.status, 1) << test.what << ": " << command[0];
      EXPECT_EQ(run.standardError, "tarn: " + path + ": " + test.line + "\n")
          << test.what << ": " << command[0];
    }
  }
}

// set over many files (a folder's glob): the same values into each, each file all or nothing; a
// file that fails is named while the others go on, status 1; values that are refused, or an
// object that is no JSON, touch no file.
TEST(Set, ManyFilesGetTheSameValuesEachAllOrNothing) {
  struct Case {
    std::string what;
    std::vector<std::string> values;  // after the files
    std::string standardInput;
    int status;
    bool saved;  // the good files got gold 5 (and strength 50), else all stayed as they were
    std::string standardError;  // SHORT stands for the short file's path
  };
  const Case cases[] = {
      {"NAME=VALUE",
       {"gold=5", "party.1.strength=50"},
       "",
       1,
       true,
       "tarn: SHORT: Not a save state: too short (3 bytes)\n"},
      {"JSON",
       {R"({"gold": 5, "party": [{"strength": 50}]})"},
       "",
       1,
       true,
       "tarn: SHORT: Not a save state: too short (3 bytes)\n"},
      {"JSON from standard input",
       {"-"},
       R"({"gold": 5, "party": [{"strength": 50}]})",
       1,
       true,
       "tarn: SHORT: Not a save state: too short (3 bytes)\n"},
      {"a value refused",
       {"gold=5", "party.1.strength=100"},
       "",
       1,
       false,
       "tarn: party.1.strength=100: out of range, which is 1 to 99\n"},
      {"no JSON", {"{gold"}, "", 2, false, ""},
  };
  for (const Case& test : cases) {
    SaveStateFile first;
    SaveStateFile second(randomBytes(8192, 11));
    const std::string shortFile = first.folder.path("short.st1");
    writeBytes(shortFile, {1, 2, 3});
    std::vector<std::string> arguments = {"set"};
    if (test.values.front().find('=') == std::string::npos) {
      arguments.push_back("--json");
    }
    arguments.insert(arguments.end(), {first.path, shortFile, second.path});
    arguments.insert(arguments.end(), test.values.begin(), test.values.end());
    const ExecutableRun run = runExecutable(arguments, test.standardInput);
    EXPECT_EQ(run.status, test.status) << test.what << ": " << run.standardError;
    std::string expectedError = test.standardError;
    if (const std::size_t at = expectedError.find("SHORT"); at != std::string::npos) {
      expectedError.replace(at, 5, shortFile);
    }
    if (!expectedError.empty()) {
      EXPECT_EQ(run.standardError, expectedError) << test.what;
    }
    for (const SaveStateFile* file : {&first, &second}) {
      Bytes expected = file->original;
      if (test.saved) {
        expected[0x1C] = 5;
        expected[0x1D] = expected[0x1E] = 0;
        expected[0x110] = 50;
        expectBytes(readBytes(file->path), savedWithoutEdits(expected), test.what);
      } else {
        EXPECT_EQ(readBytes(file->path), expected) << test.what;
      }
    }
    EXPECT_EQ(readBytes(shortFile), Bytes({1, 2, 3})) << test.what;
  }
}

// The first save keeps the file as set found it in NAME.bak, unless --no-backup; a backup that
// cannot be written stops the save, status 1, with the file as it was.
TEST(Set, KeepsTheFileInTheBakOrStopsWhenTheBakCannotBeWritten) {
  SaveStateFile file;
  const std::string backup = file.path + ".bak";
  ASSERT_EQ(runExecutable({"set", "--no-backup", file.path, "gold=5"}).status, 0);
  EXPECT_NE(::access(backup.c_str(), F_OK), 0) << "--no-backup wrote a backup";
  const std::vector<std::uint8_t> withFive = readBytes(file.path);
  ASSERT_EQ(runExecutable({"set", file.path, "gold=6"}).status, 0);
  EXPECT_EQ(readBytes(backup), withFive);

  ASSERT_EQ(::unlink(backup.c_str()), 0);
  ASSERT_TRUE(std::filesystem::create_directory(backup));  // in the way of any backup
  const std::vector<std::uint8_t> before = readBytes(file.path);
  const ExecutableRun run = runExecutable({"set", file.path, "gold=7"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.standardError,
            "tarn: " + file.path + ": Backup not written; --no-backup saves without it\n");
  EXPECT_EQ(readBytes(file.path), before);
  EXPECT_EQ(runExecutable({"set", "--no-backup", file.path, "gold=7"}).status, 0);
}

TEST(Set, WithoutAnAssignmentIsBadUsage) {
  SaveStateFile file;
  const ExecutableRun run = runExecutable({"set", file.path});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(readBytes(file.path), file.original);
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The editor, given the file on its command line, shows what `set` wrote.
TEST(Set, TheEditorShowsTheValuesSetInTheFileNamedOnItsCommandLine) {
  SaveStateFile file;
  ASSERT_EQ(runExecutable({"set", file.path, "party.2.hp=9999", "party.2.strength=1",
                           "party.2.head=Ribbon", "party.2.weapon.sword.level=99",
                           "party.2.weapon.sword.experience=1"})
                .status,
            0);
  struct Screen {
    std::string keys;  // after the welcome screen and the load's "Press any key"
    std::vector<std::string> lines;
  };
  const Screen screens[] = {
      {"232",
       {"  Max HP       \u263c   9999\n", "  Strength         1\n", "  Head            Ribbon\n"}},
      {"2421", {"  Sword      99     1\n"}},
  };
  for (const Screen& screen : screens) {
    TemporaryFolder folder;
    std::ofstream(folder.path("keys")) << "{Enter} " << screen.keys;
    const ExecutableRun run = runExecutable(
        {"--headless", "--keys", folder.path("keys"), file.path, "--text", folder.path("out")});
    EXPECT_EQ(run.status, 3) << run.standardError;
    const std::string text = readText(folder.path("out"));
    for (const std::string& line : screen.lines) {
      EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }
  }
}

}  // namespace
}  // namespace tarn::testing
