// The save rule, from the base (what tarn read), the player's values and what the file or the
// game holds now, field by field and copy by copy.
#include "model/save_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/demo_save_state.h"
#include "model/field_values.h"

namespace tarn {
namespace {

LastRead baseRead() {
  LastRead base;
  const std::vector<std::uint8_t> demo = demoSaveState();
  std::copy_n(demo.begin(), base.fields.size(), base.fields.begin());
  decodeSaveState(base.fields, base.stored);
  return base;
}

std::vector<std::string> names(const std::vector<FieldRef>& fields) {
  std::vector<std::string> all;
  for (const FieldRef& field : fields) {
    all.push_back(fieldName(field));
  }
  return all;
}

TEST(SaveRule, ThePlayersEditsWinAndEveryOtherFieldKeepsNowsValue) {
  const LastRead base = baseRead();
  SaveStateModel player = base.stored;
  player.party[1].hp = {300, 300};           // both words, as the stats editor sets them
  player.party[3].magicSkills[4].level = 9;  // one half of a skill entry

  SaveStateModel other = base.stored;  // what another program wrote meanwhile
  other.inventory[2] = 42;
  other.party[2].stats[0] = 33;
  other.party[3].magicSkills[4].experience = 8;
  SaveStateImage now = base.fields;
  encodeSaveState(other, now);

  const SaveMerge merge = mergeForSave(base, player, now);
  EXPECT_EQ(merge.merged.party[1].hp, (std::array<std::uint16_t, 2>{300, 300}));
  EXPECT_EQ(merge.merged.party[3].magicSkills[4].level, 9);
  // Untouched by the player: the other side's values, also beside an edited half.
  EXPECT_EQ(merge.merged.party[3].magicSkills[4].experience, 8);
  EXPECT_EQ(merge.merged.inventory[2], 42);
  EXPECT_EQ(merge.merged.party[2].stats[0], 33);
  EXPECT_EQ(names(merge.written),
            (std::vector<std::string>{"party.1.hp", "party.3.spell.4.level"}));
  EXPECT_EQ(names(merge.conflicts), std::vector<std::string>{});
}

// Each case: what the player does and what the other side does to the base, and the fields the
// rule must call the player's and the conflicts. Two-copy fields are changed in one copy only,
// where a rule that compares one copy goes wrong.
struct MergeCase {
  const char* what;
  void (*player)(SaveStateModel&);
  void (*other)(SaveStateImage&);
  std::vector<std::string> written;
  std::vector<std::string> conflicts;
};

// Frionel's hp words (maximum, current) at 0x108 and 0x10A, his soul at 0x114, its mirror 0x124.
const MergeCase kMergeCases[] = {
    {"both change gold differently",
     [](SaveStateModel& m) { m.gold = 9999; },
     [](SaveStateImage& i) { i[0x1C] = 7; },
     {"gold"},
     {"gold"}},
    {"both change gold alike",
     [](SaveStateModel& m) { m.gold = 9999; },
     [](SaveStateImage& i) {
       i[0x1C] = 0x0F;
       i[0x1D] = 0x27;
       i[0x1E] = 0;
     },
     {"gold"},
     {}},
    {"the player heals to the maximum: only the current word changes",
     [](SaveStateModel& m) {
       m.party[1].hp = {m.party[1].hp[0], m.party[1].hp[0]};
     },
     [](SaveStateImage&) {},
     {"party.1.hp"},
     {}},
    {"the game changes only the current hp that the player sets",
     [](SaveStateModel& m) {
       m.party[1].hp = {500, 500};
     },
     [](SaveStateImage& i) {
       i[0x10A] = 3;
       i[0x10B] = 0;
     },
     {"party.1.hp"},
     {"party.1.hp"}},
    {"the game changes only the mirror of a statistic the player sets",
     [](SaveStateModel& m) { m.party[1].stats[4] = 60; },
     [](SaveStateImage& i) { i[0x124] = 61; },
     {"party.1.soul"},
     {"party.1.soul"}},
    {"the game changes a statistic and its mirror alike, as the player does",
     [](SaveStateModel& m) { m.party[1].stats[4] = 60; },
     [](SaveStateImage& i) {
       i[0x114] = 60;
       i[0x124] = 60;
     },
     {"party.1.soul"},
     {}},
    {"an edit set back to the base value is no change",
     [](SaveStateModel& m) { m.gold += 0; },
     [](SaveStateImage& i) { i[0x1C] = 7; },
     {},
     {}},
};

TEST(SaveRule, ComparesEveryCopyOfAField) {
  for (const MergeCase& test : kMergeCases) {
    const LastRead base = baseRead();
    SaveStateModel player = base.stored;
    test.player(player);
    SaveStateImage now = base.fields;
    test.other(now);
    const SaveMerge merge = mergeForSave(base, player, now);
    EXPECT_EQ(names(merge.written), test.written) << test.what;
    EXPECT_EQ(names(merge.conflicts), test.conflicts) << test.what;
  }
}

TEST(SaveRule, ARebaseKeepsThePlayersFieldsAndTakesTheRest) {
  LastRead base = baseRead();
  SaveStateModel player = base.stored;
  player.gold = 4321;
  SaveStateImage now = base.fields;
  now[0x1C] = 7;   // the game's gold: the player's stays, and is still seen at the save
  now[0x60] = 12;  // an inventory slot the player left alone
  rebaseOnto(now, base, player);
  EXPECT_EQ(player.gold, 4321u);
  EXPECT_EQ(player.inventory[1], 12);
  EXPECT_EQ(base.stored.inventory[1], 12);
  EXPECT_EQ(names(mergeForSave(base, player, now).conflicts), std::vector<std::string>{"gold"});
}

}  // namespace
}  // namespace tarn
