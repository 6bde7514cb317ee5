// A soak of the whole program: many seeded sessions of random keys on the headless display, one
// after another against the same copy of the demo save state. Each session loads the file, types
// keys biased to the ones the screens use, and most end with keys that save. Every session must
// end as the program ends, and after every one the file must hold the demo's bytes wherever a
// save does not write, and in each field that changed a value the editors can enter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/item_catalogue.h"
#include "model/layout.h"
#include "screen/program_end.h"
#include "support/program_run.h"
#include "support/test_files.h"

namespace tarn::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kSessions = 1000;
constexpr std::uint32_t kSeed = 20240611;
constexpr int kFewestRandomKeys = 100;
constexpr int kMostRandomKeys = 400;
constexpr double kSavingEndShare = 0.9;

// The sessions run in a folder that holds only the copy, named so that the random keys cannot
// type its name: whatever they type into the file-name entry loads no other file of the machine.
// Only the saving end names it.
const std::string kFileName = "demo";

struct WeightedKey {
  std::string_view script;  // key-script text
  double weight;
};

// clang-format off
constexpr WeightedKey kKeys[] = {
    // The menus' choices; "4" quits from the main menu, so it comes rarely.
    {"1", 6}, {"2", 6}, {"3", 6}, {"4", 1}, {"5", 5},
    {"0", 2}, {"6", 2}, {"7", 2}, {"8", 2}, {"9", 2},
    {"{Enter}", 10}, {"{Esc}", 4},
    {"{Up}", 6}, {"{Down}", 8}, {"{Left}", 2}, {"{Right}", 3},
    // Runs of arrows, to reach the equipment rows, the lower skills and the far items.
    {"{Down*4}", 3}, {"{Down*16}", 1}, {"{Down*200}", 0.5}, {"{Up*4}", 1}, {"{Up*200}", 0.3},
    {"y", 2}, {"n", 2}, {"Y", 1}, {"N", 1},
    // Whole lines of the editors' limits and the numbers either side of them: Home and Ctrl+End
    // clear the line, and the editors and menus ignore both.
    {"{Home}{Ctrl+End}1{Enter}", 0.5},        {"{Home}{Ctrl+End}98{Enter}", 0.5},
    {"{Home}{Ctrl+End}99{Enter}", 1},         {"{Home}{Ctrl+End}100{Enter}", 1},
    {"{Home}{Ctrl+End}999{Enter}", 0.5},      {"{Home}{Ctrl+End}1000{Enter}", 0.5},
    {"{Home}{Ctrl+End}9999{Enter}", 0.5},     {"{Home}{Ctrl+End}10000{Enter}", 0.5},
    {"{Home}{Ctrl+End}9999999{Enter}", 0.3},  {"{Home}{Ctrl+End}10000000{Enter}", 0.3},
    {"{Home}{Ctrl+End}0.5{Enter}", 0.3},      {"{Home}{Ctrl+End}-1{Enter}", 0.3},
    // Line entry: what a number is made of, letters, and the editing keys.
    {" ", 2}, {".", 1}, {"-", 1}, {"+", 1}, {"e", 1}, {"a", 1}, {"x", 1},
    {"{Backspace}", 2}, {"{Home}", 1}, {"{End}", 1}, {"{Ins}", 1}, {"{Del}", 1}, {"{Tab}", 1},
    {"{Ctrl+Left}", 0.5}, {"{Ctrl+Right}", 0.5}, {"{PgUp}", 0.5}, {"{PgDn}", 0.5}, {"{F1}", 0.5},
    {"{Ctrl+Break}", 0.03}, {"{Ctrl+C}", 0.03},
};
// clang-format on

// From any screen to the main menu's save: a value that every number entry takes, then the name
// of the file for the file-name entry, then Esc for the editors, "n" for the question about the
// loaded file, and "5" for the edit menu. The second "5553" also saves when the first "3" left
// the skill editors' choice of kind. It ends on "File saved!!!", waiting for a key.
std::string savingEnd() {
  return "{Esc}5{Enter} {Esc}" + kFileName + "{Enter} {Esc}{Esc}n 5553 5553";
}

std::discrete_distribution<std::size_t> keyDistribution() {
  std::vector<double> weights;
  for (const WeightedKey& key : kKeys) {
    weights.push_back(key.weight);
  }
  return std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
}

std::string sessionScript(std::mt19937& random, std::discrete_distribution<std::size_t>& pick) {
  // The welcome screen's key, then the file loaded and its confirmation taken.
  std::string script = "x1" + kFileName + "{Enter} ";
  const int keys = std::uniform_int_distribution(kFewestRandomKeys, kMostRandomKeys)(random);
  for (int key = 0; key < keys; ++key) {
    script += kKeys[pick(random)].script;
  }
  if (std::bernoulli_distribution(kSavingEndShare)(random)) {
    script += savingEnd();
  }
  return script;
}

// A field of the file: where it lies and the values the editors can enter into it.
struct Field {
  std::size_t offset;
  std::size_t width;  // bytes of one little-endian value
  std::size_t count;  // values that an edit sets together, to the same value
  std::uint32_t lowest;
  std::uint32_t highest;
};

std::vector<Field> fields() {
  using namespace layout;
  std::vector<Field> all = {{kGoldOffset, kGoldWidth, 1, 0, 9'999'999}};
  for (int slot = 0; slot < kInventorySlots; ++slot) {
    all.push_back(
        {kInventoryOffset + static_cast<std::size_t>(slot), 1, 1, kFirstItemId, kLastItemId});
  }
  for (int member = 1; member <= kPartySize; ++member) {
    const std::size_t character = characterBlock(member);
    all.push_back({character + kHpOffset, kWordWidth, kPointWords, 1, 9999});
    all.push_back({character + kMpOffset, kWordWidth, kPointWords, 1, 999});
    for (std::size_t stat = 0; stat < kStatCount; ++stat) {
      all.push_back({character + kStatsOffset + stat, 1, 1, 1, 99});
    }
    for (std::size_t slot = 0; slot < kEquipmentSlots; ++slot) {
      all.push_back({character + kEquipmentOffset + slot, 1, 1, kFirstItemId, kLastItemId});
    }
    const int skills = kWeaponSkillCount + kMagicSkillCount;
    for (int skill = 0; skill < skills; ++skill) {
      const std::size_t entry = skillBlock(member) + kWeaponSkillsOffset +
                                kSkillEntryWidth * static_cast<std::size_t>(skill);
      all.push_back({entry, 1, 1, 0, 98});      // the level less one
      all.push_back({entry + 1, 1, 1, 1, 99});  // the experience
    }
  }
  return all;
}

std::uint32_t valueAt(const Bytes& bytes, std::size_t offset, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t byte = width; byte-- > 0;) {
    value = value << 8 | bytes[offset + byte];
  }
  return value;
}

void expectOnlyEnterableChanges(const Bytes& file, const Bytes& demo, std::string_view context) {
  ASSERT_EQ(file.size(), demo.size()) << context;
  std::vector<bool> written(demo.size());
  for (const layout::ByteRun& run : layout::kWriteOrder) {
    std::fill_n(written.begin() + static_cast<std::ptrdiff_t>(run.offset), run.length, true);
  }
  for (std::size_t at = 0; at < demo.size(); ++at) {
    if (!written[at] && file[at] != demo[at]) {
      ADD_FAILURE() << context << ": byte 0x" << std::hex << at << ", which no save writes, is 0x"
                    << int{file[at]} << ", was 0x" << int{demo[at]};
    }
  }
  for (const Field& field : fields()) {
    const std::size_t end = field.offset + field.width * field.count;
    if (std::equal(file.begin() + static_cast<std::ptrdiff_t>(field.offset),
                   file.begin() + static_cast<std::ptrdiff_t>(end),
                   demo.begin() + static_cast<std::ptrdiff_t>(field.offset))) {
      continue;
    }
    const std::uint32_t value = valueAt(file, field.offset, field.width);
    EXPECT_TRUE(value >= field.lowest && value <= field.highest)
        << context << ": the field at 0x" << std::hex << field.offset << " holds " << std::dec
        << value;
    for (std::size_t next = 1; next < field.count; ++next) {
      EXPECT_EQ(valueAt(file, field.offset + field.width * next, field.width), value)
          << context << ": the words from 0x" << std::hex << field.offset << " differ";
    }
  }
  for (int member = 1; member <= layout::kPartySize; ++member) {
    const std::size_t stats = layout::characterBlock(member) + layout::kStatsOffset;
    const std::size_t mirror = layout::characterBlock(member) + layout::kStatsMirrorOffset;
    EXPECT_TRUE(std::equal(file.begin() + static_cast<std::ptrdiff_t>(stats),
                           file.begin() + static_cast<std::ptrdiff_t>(stats + layout::kStatCount),
                           file.begin() + static_cast<std::ptrdiff_t>(mirror)))
        << context << ": member " << member << "'s stats mirror";
  }
}

// The sessions run in a folder of their own, the current folder while they run.
class RandomSessions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(::getcwd(startFolder_, sizeof startFolder_), nullptr);
    ASSERT_EQ(::chdir(folder_.root().c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(::chdir(startFolder_), 0); }

  TemporaryFolder folder_;
  char startFolder_[4096] = {};
};

TEST_F(RandomSessions, EachEndsCleanlyAndLeavesOnlyEnterableValuesInTheFile) {
  const Bytes demo = readBytes(std::string(TARN_SOURCE_DIR) + "/samples/demo.st1");
  ASSERT_EQ(demo.size(), 8192u);
  writeBytes(kFileName, demo);
  std::mt19937 random(kSeed);
  std::discrete_distribution<std::size_t> pick = keyDistribution();
  int saves = 0;
  for (int session = 1; session <= kSessions; ++session) {
    const std::string script = sessionScript(random, pick);
    const std::string context = "session " + std::to_string(session) + " (seed " +
                                std::to_string(kSeed) + "), keys " + script;
    ProgramRun run;
    try {
      run = runEditorWithKeys(script);
    } catch (const std::exception& error) {
      FAIL() << context << ": threw " << error.what();
    } catch (...) {
      FAIL() << context << ": threw something other than the program's end";
    }
    EXPECT_TRUE(run.status == kExitQuit || run.status == kExitScriptUsedUp ||
                run.status == kExitStopped)
        << context << ": status " << run.status;
    saves +=
        run.status == kExitScriptUsedUp && run.row(13).find("File saved!!!") != std::string::npos;
    expectOnlyEnterableChanges(readBytes(kFileName), demo, context);
    if (HasFailure()) {
      break;  // the later sessions would start from a file already found wrong
    }
  }
  // Sessions that rarely save would leave the file untested.
  EXPECT_GT(saves, kSessions / 2);
}

}  // namespace
}  // namespace tarn::testing
