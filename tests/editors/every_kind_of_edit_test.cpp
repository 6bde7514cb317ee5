// One run of the whole program that changes a value of every kind the editors edit and saves
// them: each lands at its place in the file and nothing else changes but the statistics mirrors.

#include <gtest/gtest.h>

#include "support/program_run.h"
#include "support/save_state_file.h"

namespace tarn::testing {
namespace {

TEST(EveryKindOfEdit, ReachesTheFileInOneSession) {
  SaveStateFile file;
  const std::string keys = file.openEditMenu() +
                           "1123456{Enter} "                              // gold
                           "2{Down*2}{Right}{Enter}{Down*9}{Enter}{Esc}"  // slot 19: id 10
                           "32{Enter}9999{Enter}"                         // Maria's hit points
                           "{Down}{Enter}999{Enter}"                      // magic points
                           "{Down}{Enter}50{Enter}"                       // strength
                           "{Down*9}{Enter}{Down}{Enter}{Esc}"            // right hand: id 11
                           "431{Down}{Enter}42{Enter}{Esc}"               // Guy's shield level
                           "442{Right}{Enter}77{Enter}{Esc}"  // the fourth's spell 1 experience
                           "53 4";
  const ProgramRun run = runEditorWithKeys(keys);
  ASSERT_EQ(run.status, 0);

  std::vector<std::uint8_t> expected = file.original;
  // clang-format off
  const std::vector<std::pair<std::size_t, std::uint8_t>> edits = {
      {0x1C, 0x40}, {0x1D, 0xE2}, {0x1E, 0x01},                    // gold 123456
      {0x60 + 18, 10},                                             // inventory slot 19
      {0x148, 0x0F}, {0x149, 0x27}, {0x14A, 0x0F}, {0x14B, 0x27},  // 9999 in both words
      {0x14C, 0xE7}, {0x14D, 0x03}, {0x14E, 0xE7}, {0x14F, 0x03},  // 999 in both words
      {0x150, 50},                                                 // strength
      {0x159 + 3, 11},                                             // right hand
      {0x280 + 2, 41},                                             // level 42, stored less one
      {0x2C0 + 0x11, 77},                                          // experience
  };
  // clang-format on
  for (const auto& [offset, byte] : edits) {
    expected[offset] = byte;
  }
  expected = withStatsMirrored(expected);
  EXPECT_EQ(expected[0x160], 50);  // the strength's mirror
  expectBytes(readBytes(file.path), expected, "after the save");
}

}  // namespace
}  // namespace tarn::testing
