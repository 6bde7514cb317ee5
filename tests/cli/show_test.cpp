// tarn show of the built program against the test's own reading of the file: every offset is
// written out here from the file's description, not taken from model/layout.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "catalogue/item_catalogue.h"
#include "files/journal.h"
#include "support/save_state_file.h"
#include "support/save_state_files.h"
#include "support/test_files.h"

namespace tarn::testing {
namespace {

using nlohmann::json;

// Runs the built program's show command and compares what it prints with values these tests decode
// from the same bytes. expectedShow builds the whole expected object from a raw image, using
// itemAt for item slots and skillAt for skill entries, and most of the tests take their expected
// values from it. Comparing parsed objects ignores the order of keys, so that order has a test of
// its own. The remaining tests cover the text form, exit status and error lines, several files at
// once, standard input, and the undoing of an interrupted save.
constexpr std::string_view kMembers[] = {"Frionel", "Maria", "Guy", "Fourth"};
// The position in this array is also the byte offset from block + 0x10, so the order must follow
// the file.
constexpr std::string_view kStats[] = {"strength",     "agility", "vitality",
                                       "intelligence", "soul",    "magic_power"};
constexpr std::string_view kEquipment[] = {"head",      "body",  "arms", "right_hand",
                                           "left_hand", "item1", "item2"};
// Entry n names the two-byte skill entry at skills + 2 * n; "sword", at index 5, is read from
// skills + 0x0A.
constexpr std::string_view kWeaponTypes[] = {"hands", "shield", "knife", "club",
                                             "spear", "sword",  "axe",   "bow"};

// Id 0 is "empty", ids 1 to 191 take the catalogue's short name, and 192 to 255 keep a null name.
json itemAt(const Bytes& bytes, std::size_t at) {
  static const ItemCatalogue catalogue = fillItemCatalogue();
  const int id = bytes[at];
  json name = nullptr;
  if (id == 0) {
    name = "empty";
  } else if (id <= 191) {
    std::string text = shortName(catalogue, static_cast<ItemId>(id));
    // Cuts the padding blanks. For a name of blanks alone, find_last_not_of gives npos, and npos +
    // 1 wraps to 0, which leaves an empty string.
    name = text.substr(0, text.find_last_not_of(' ') + 1);
  }
  return {{"id", id}, {"name", name}};
}

// A skill entry: the level byte (shown one higher), then the experience byte.
json skillAt(const Bytes& bytes, std::size_t at) {
  // The addition is done in int, so a level byte of 255 becomes 256 instead of wrapping to 0.
  return {{"level", bytes[at] + 1}, {"experience", bytes[at + 1]}};
}

// The image is indexed without bounds checks, so it must reach past the last skill entry of every
// member.
json expectedShow(const Bytes& bytes, std::string_view format = "raw") {
  // Low byte first: the bytes 0x39 0x30 give 0x3039, which is 12345.
  auto word = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8; };
  // Gold takes three bytes, lowest first: 0x09 0x03 0x00 is 9 + 3 * 256 = 777.
  json expected = {{"format", format},
                   {"gold", bytes[0x1C] | bytes[0x1D] << 8 | bytes[0x1E] << 16},
                   {"inventory", json::array()},
                   {"party", json::array()}};
  for (std::size_t slot = 0; slot < 32; ++slot) {
    expected["inventory"].push_back(itemAt(bytes, 0x60 + slot));
  }
  for (int member = 0; member < 4; ++member) {
    // A member's data lies in two places, the character block and the skill block, each found
    // through its own table.
    const std::size_t block = kCharacterBlocks[member];
    const std::size_t skills = kSkillBlocks[member];
    json record = {
        {"name", kMembers[member]}, {"hp", word(block + 0x08)}, {"mp", word(block + 0x0C)}};
    for (std::size_t stat = 0; stat < 6; ++stat) {
      record[std::string(kStats[stat])] = bytes[block + 0x10 + stat];
    }
    for (std::size_t slot = 0; slot < 7; ++slot) {
      record[std::string(kEquipment[slot])] = itemAt(bytes, block + 0x19 + slot);
    }
    // Eight entries of two bytes fill 0x00 to 0x0F of the skill block, which is why the spells
    // start at 0x10.
    for (std::size_t type = 0; type < 8; ++type) {
      record["weapon"][std::string(kWeaponTypes[type])] = skillAt(bytes, skills + 2 * type);
    }
    for (std::size_t spell = 0; spell < 16; ++spell) {
      // The first push_back turns the null that operator[] creates into an array; the weapons
      // become an object because they are indexed by name.
      record["spell"].push_back(skillAt(bytes, skills + 0x10 + 2 * spell));
    }
    expected["party"].push_back(record);
  }
  return expected;
}

TEST(Show, JsonHoldsEveryValueOfTheDemoAndOfAPatternedFile) {
  SaveStateFile patterned;  // ids beyond the catalogue, levels up to 256, hit points to 65535
  for (const std::string& path :
       {std::string(TARN_SOURCE_DIR) + "/samples/demo.st1", patterned.path}) {
    const ExecutableRun run = runExecutable({"show", path, "--json"});
    // Stops here on failure, because json::parse would throw on output that is not JSON and hide
    // the program's own message.
    ASSERT_EQ(run.status, 0) << run.standardError;
    EXPECT_EQ(json::parse(run.standardOutput), expectedShow(readBytes(path))) << path;
    EXPECT_EQ(run.standardError, "");
  }
}

// The work RAM of the Nestopia state that the real emulator wrote, read by the test itself: the
// "WRM" chunk's payload is one byte saying it is stored, then the 8 KiB.
TEST(Show, JsonOfAnEmulatorStateHoldsItsWorkRamsValues) {
  const std::string path =
      std::string(TARN_SOURCE_DIR) + "/tests/fixtures/states/nestopia_quick.nst";
  const Bytes file = readBytes(path);
  // The explicit length keeps the closing NUL in the id; built from the literal alone, the view
  // would end after "WRM".
  const std::string_view id("WRM\0", 4);
  const auto chunk = std::search(file.begin(), file.end(), id.begin(), id.end());
  ASSERT_NE(chunk, file.end());
  // The payload starts 8 bytes after the id's first byte, so this is the flag and the RAM follows
  // at chunk + 9. With any other flag, the next 8192 bytes could not be read as plain RAM.
  ASSERT_EQ(chunk[8], 0) << "stored";
  const Bytes workRam(chunk + 9, chunk + 9 + 8192);
  const ExecutableRun run = runExecutable({"show", path, "--json"});
  ASSERT_EQ(run.status, 0) << run.standardError;
  EXPECT_EQ(json::parse(run.standardOutput), expectedShow(workRam, "Nestopia state"));
}

TEST(Show, JsonKeysComeInTheOrderOfTheFieldTable) {
  const ExecutableRun run =
      runExecutable({"show", "--json", std::string(TARN_SOURCE_DIR) + "/samples/demo.st1"});
  // ordered_json keeps the keys as they were printed, whereas plain json sorts them.
  const auto shown = nlohmann::ordered_json::parse(run.standardOutput);
  std::vector<std::string> keys;
  for (const auto& [key, value] : shown.items()) {
    keys.push_back(key);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"format", "gold", "inventory", "party"}));
  keys.clear();
  for (const auto& [key, value] : shown["party"][0].items()) {
    keys.push_back(key);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"name", "hp", "mp", "strength", "agility", "vitality",
                                            "intelligence", "soul", "magic_power", "head", "body",
                                            "arms", "right_hand", "left_hand", "item1", "item2",
                                            "weapon", "spell"}));
}

TEST(Show, TextNamesMembersItemsAndWeaponTypes) {
  const std::string demo = std::string(TARN_SOURCE_DIR) + "/samples/demo.st1";
  const json expected = expectedShow(readBytes(demo));
  const ExecutableRun run = runExecutable({"show", demo});
  ASSERT_EQ(run.status, 0) << run.standardError;
  // Right-aligns a value: 777 in width 7 gets four blanks in front. The digits must fit the width,
  // since the subtraction is unsigned and would wrap.
  auto number = [](const json& value, int width) {
    const std::string digits = std::to_string(value.get<int>());
    return std::string(width - digits.size(), ' ') + digits;
  };
  // The text counts from 1 and the arrays from 0, so index 1 here is the "party.2" block, and
  // spell row 16 below is index 15.
  const json& maria = expected["party"][1];
  const std::string lines[] = {
      "format              raw\n",
      "gold            " + number(expected["gold"], 7) + "\n",
      "  1             " + number(expected["inventory"][0]["id"], 7) + "  " +
          expected["inventory"][0]["name"].get<std::string>() + "\n",
      "party.2  Maria\n",
      "  hp            " + number(maria["hp"], 7) + "\n",
      "  right_hand    " + number(maria["right_hand"]["id"], 7) + "  " +
          maria["right_hand"]["name"].get<std::string>() + "\n",
      "  weapon          level  experience\n",
      "    sword       " + number(maria["weapon"]["sword"]["level"], 7) +
          number(maria["weapon"]["sword"]["experience"], 12) + "\n",
      "    16          " + number(maria["spell"][15]["level"], 7) +
          number(maria["spell"][15]["experience"], 12) + "\n",
  };
  for (const std::string& line : lines) {
    // Each expected line includes its newline, so extra text at its end fails; where the line
    // stands in the output is not checked.
    EXPECT_NE(run.standardOutput.find(line), std::string::npos) << line << run.standardOutput;
  }
}

TEST(Show, AFileThatCannotBeLoadedIsOneLineAndStatusOne) {
  TemporaryFolder folder;
  const ExecutableRun run = runExecutable({"show", folder.path("missing.st1")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.standardError, "tarn: " + folder.path("missing.st1") + ": File not found\n");
  EXPECT_EQ(run.standardOutput, "");
}

// show of many files (a folder's glob): one block a file in their order, a file that fails named
// on stderr while the others go on, and status 1 when any failed. JSON gives one object a line,
// its path first.
TEST(Show, ManyFilesGiveOneBlockEachAndNameTheOnesThatFail) {
  TemporaryFolder folder;
  const std::string demo = std::string(TARN_SOURCE_DIR) + "/samples/demo.st1";
  SaveStateFile patterned;
  const std::string notes = folder.path("notes.txt");
  writeBytes(notes, {'h', 'i'});
  const std::string missing = folder.path("missing.st1");
  const std::string failures = "tarn: " + notes + ": Not a save state: too short (2 bytes)\n" +
                               "tarn: " + missing + ": File not found\n";

  // The bad file stands between two good ones, so a run that stopped at the first failure would
  // lose the second object.
  const ExecutableRun lines =
      runExecutable({"show", "--json", demo, notes, patterned.path, missing});
  EXPECT_EQ(lines.status, 1);
  EXPECT_EQ(lines.standardError, failures);
  std::vector<json> objects;
  // Takes one object per newline; text after the last newline would not be parsed.
  for (std::size_t at = 0, end; (end = lines.standardOutput.find('\n', at)) != std::string::npos;
       at = end + 1) {
    objects.push_back(json::parse(lines.standardOutput.substr(at, end - at)));
  }
  ASSERT_EQ(objects.size(), 2u) << lines.standardOutput;
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string& path = i == 0 ? demo : patterned.path;
    json expected = expectedShow(readBytes(path));
    // The path key is added here because expectedShow describes a single file's output, which has
    // none.
    expected["path"] = path;
    EXPECT_EQ(objects[i], expected) << path;
  }
  // Searching backwards from position 0 can match only at the very start. The raw text is checked
  // because the parsed objects have lost their key order.
  EXPECT_EQ(lines.standardOutput.rfind("{\"path\":", 0), 0u) << "the path comes first";

  const ExecutableRun text = runExecutable({"show", demo, notes, patterned.path});
  EXPECT_EQ(text.status, 1);
  // Each block must equal the output of showing that file alone, with a blank line between blocks
  // and no heading for the failed file.
  EXPECT_EQ(text.standardOutput,
            "==> " + demo + " <==\n" + runExecutable({"show", demo}).standardOutput + "\n==> " +
                patterned.path + " <==\n" + runExecutable({"show", patterned.path}).standardOutput);
}

// "-" is standard input, for a state of any kind; what is read there is judged as a file is.
TEST(Show, TheFileDashIsStandardInput) {
  const std::string nestopia =
      std::string(TARN_SOURCE_DIR) + "/tests/fixtures/states/nestopia_quick.nst";
  for (const std::string& path : {std::string(TARN_SOURCE_DIR) + "/samples/demo.st1", nestopia}) {
    const Bytes bytes = readBytes(path);
    // Building the string from iterators keeps the NUL bytes of a binary state.
    const ExecutableRun piped =
        runExecutable({"show", "--json", "-"}, std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(piped.status, 0) << path << ": " << piped.standardError;
    EXPECT_EQ(piped.standardOutput, runExecutable({"show", "--json", path}).standardOutput);
  }
  const ExecutableRun notes = runExecutable({"show", "-"}, "hello\n");
  EXPECT_EQ(notes.status, 1);
  EXPECT_EQ(notes.standardError, "tarn: -: Not a save state: too short (6 bytes)\n");
}

// A save killed after its first write left its journal: show rolls it back, and says so.
TEST(Show, AnInterruptedSaveIsUndoneAndSaidToBe) {
  SaveStateFile file(randomBytes(8192, 9));
  FileStatus status;
  ASSERT_EQ(hostFileCalls().pathStatus(file.path.c_str(), status, true), 0);
  JournalRecord record;
  record.device = status.device;
  record.inode = status.inode;
  // Equal lengths describe a save that rewrites bytes in place without changing the file's size.
  record.oldLength = record.grownLength = record.newLength = 8192;
  // The end is exclusive, so this copies the three old gold bytes at 0x1C to 0x1E.
  const Bytes gold(file.original.begin() + 0x1C, file.original.begin() + 0x1F);
  record.ranges.push_back({0x1C, gold, {0x09, 0x03, 0x00}});
  record.untouchedChecksum = untouchedChecksum(record, file.original);
  Bytes killed = file.original;
  // Copies two of the three new bytes, so the third still holds its old value.
  std::copy_n(record.ranges[0].newBytes.begin(), 2, killed.begin() + 0x1C);  // a torn write
  writeBytes(file.path, killed);
  writeBytes(file.path + kJournalSuffix, encodeJournal(record));

  const ExecutableRun run = runExecutable({"show", file.path});
  // Undoing the save counts as success: the notice goes to stderr while the status stays 0.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.standardError, "tarn: " + file.path + ": Last save was interrupted, undone\n");
  // Reads the file itself again, since the rollback has to reach the disk and not just the printed
  // values.
  EXPECT_EQ(readBytes(file.path), file.original);
}

}  // namespace
}  // namespace tarn::testing
