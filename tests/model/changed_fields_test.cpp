// The fields a user changed since the load, written over what the file or the game holds now.
#include "model/changed_fields.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

SaveStateModel storedModel() {
  SaveStateModel model;
  model.gold = 500;
  model.inventory[1] = 10;
  model.inventory[2] = 11;
  model.party[1].hp = {100, 90};
  model.party[2].stats[0] = 20;
  model.party[3].magicSkills[4] = {3, 7};
  return model;
}

TEST(ChangedFields, TheUsersEditsWinAndEveryOtherFieldKeepsTheFreshValue) {
  const SaveStateModel stored = storedModel();
  SaveStateModel edited = stored;
  edited.gold = 9999;                        // changed by the user
  edited.party[1].hp = {300, 300};           // both words, as the stats editor sets them
  edited.party[3].magicSkills[4].level = 9;  // one half of a skill entry

  SaveStateModel fresh = stored;  // what another program wrote meanwhile
  fresh.gold = 777;
  fresh.inventory[2] = 42;
  fresh.party[1].hp = {150, 120};
  fresh.party[2].stats[0] = 33;
  fresh.party[3].magicSkills[4] = {5, 8};

  const SaveStateModel merged = applyChangedFields(edited, stored, fresh);
  EXPECT_EQ(merged.gold, 9999u);
  EXPECT_EQ(merged.party[1].hp, (std::array<std::uint16_t, 2>{300, 300}));
  EXPECT_EQ(merged.party[3].magicSkills[4].level, 9);
  // Untouched by the user: the other program's values, also beside an edited half.
  EXPECT_EQ(merged.party[3].magicSkills[4].experience, 8);
  EXPECT_EQ(merged.inventory[1], 10);
  EXPECT_EQ(merged.inventory[2], 42);
  EXPECT_EQ(merged.party[2].stats[0], 33);
}

TEST(ChangedFields, AFieldEditedBackToItsStoredValueIsNotAChange) {
  const SaveStateModel stored = storedModel();
  SaveStateModel edited = stored;
  edited.gold = 1;
  edited.gold = stored.gold;
  SaveStateModel fresh = stored;
  fresh.gold = 777;
  EXPECT_EQ(applyChangedFields(edited, stored, fresh), fresh);
}

}  // namespace
}  // namespace tarn
