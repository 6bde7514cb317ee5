// The work RAM's fields through the model alone: the field table's names and limits, and the
// codec that walks it. Links only the model, the catalogue and the text helpers.
#include "model/field_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "model/field_values.h"
#include "model/save_state_codec.h"

namespace tarn {
namespace {

TEST(FieldTable, NamesEveryValueOnceAsScriptsCallIt) {
  std::set<std::string> names;
  int count = 0;
  forEachField([&](const FieldRef& field) {
    names.insert(fieldName(field));
    ++count;
  });
  EXPECT_EQ(count, 1 + 32 + 4 * (2 + 6 + 7 + 2 * 8 + 2 * 16));
  EXPECT_EQ(names.size(), static_cast<std::size_t>(count));
  for (const char* name :
       {"gold", "inventory.1", "inventory.32", "party.1.hp", "party.4.mp", "party.2.magic_power",
        "party.3.intelligence", "party.1.right_hand", "party.4.item2", "party.1.weapon.hands.level",
        "party.2.weapon.knife.experience", "party.4.weapon.bow.level", "party.3.spell.1.level",
        "party.4.spell.16.experience"}) {
    EXPECT_EQ(names.count(name), 1U) << name;
  }
}

TEST(FieldTable, LimitsAreTheEditorsRanges) {
  // clang-format off
  const struct { FieldValue value; int lowest; int highest; const char* label; } cases[] = {
      {FieldValue::gold,             1, 9'999'999, "The MAX $ is  9,999,999"},
      {FieldValue::inventory,        0, 191,       ""},
      {FieldValue::hp,               1, 9999,      "limit 9999"},
      {FieldValue::mp,               1, 999,       "limit 999"},
      {FieldValue::stat,             1, 99,        "limit 99"},
      {FieldValue::equipment,        0, 191,       ""},
      {FieldValue::weaponLevel,      1, 99,        "limit 99"},
      {FieldValue::magicExperience,  1, 99,        "limit 99"},
  };
  // clang-format on
  for (const auto& c : cases) {
    const FieldLimits& limits = fieldEntry(c.value).limits;
    EXPECT_EQ(limits.lowest, c.lowest) << c.label;
    EXPECT_EQ(limits.highest, c.highest) << c.label;
    EXPECT_EQ(limits.label, c.label);
  }
}

// An image whose every byte differs from its neighbours', so a field read from a wrong offset
// shows.
SaveStateImage patterned(std::uint8_t seed) {
  SaveStateImage image{};
  for (std::size_t at = 0; at < image.size(); ++at) {
    image[at] = static_cast<std::uint8_t>(at * 7 + seed);
  }
  return image;
}

TEST(Codec, DecodesEachFieldFromItsBytes) {
  const SaveStateImage image = patterned(3);
  SaveStateModel model;
  decodeSaveState(image, model);
  // Offsets written out from the game's layout, not taken from the table.
  EXPECT_EQ(model.gold, image[0x1C] | image[0x1D] << 8 | image[0x1E] << 16);
  EXPECT_EQ(model.inventory[1], image[0x60]);
  EXPECT_EQ(model.inventory[32], image[0x7F]);
  EXPECT_EQ(model.party[1].hp[0], image[0x108] | image[0x109] << 8);
  EXPECT_EQ(model.party[1].hp[1], image[0x10A] | image[0x10B] << 8);
  EXPECT_EQ(model.party[2].mp[1], image[0x14E] | image[0x14F] << 8);
  EXPECT_EQ(model.party[3].stats[5], image[0x195]);
  EXPECT_EQ(model.party[4].equipment[6], image[0x1DF]);
  EXPECT_EQ(model.party[1].weaponSkills[1].level, image[0x200]);
  EXPECT_EQ(model.party[2].weaponSkills[8].experience, image[0x24F]);
  EXPECT_EQ(model.party[4].magicSkills[16].level, image[0x2EE]);
  EXPECT_EQ(model.party[4].magicSkills[16].experience, image[0x2EF]);
}

TEST(Codec, EncodesTheFieldsAndTheStatsMirrorAndNothingElse) {
  SaveStateModel model;
  decodeSaveState(patterned(3), model);
  model.gold = 1234567;
  model.party[2].stats[0] = 50;
  setStoredValue(model, {&fieldEntry(FieldValue::hp), 3, 1}, 4321);

  // Two images that differ in every byte: where both outputs agree, the codec wrote.
  SaveStateImage first = patterned(5);
  SaveStateImage second = patterned(6);
  encodeSaveState(model, first);
  encodeSaveState(model, second);
  int written = 0;
  for (std::size_t at = 0; at < first.size(); ++at) {
    written += first[at] == second[at];
  }
  EXPECT_EQ(written, 335);
  EXPECT_EQ(first[0x140 + 0x20], 50);  // Maria's strength, mirrored
  EXPECT_EQ(first[0x188] | first[0x189] << 8, 4321);
  EXPECT_EQ(first[0x18A] | first[0x18B] << 8, 4321);  // both words of an edited value

  SaveStateModel again;
  decodeSaveState(first, again);
  EXPECT_EQ(again, model);
}

TEST(FieldValues, LevelsAreShownOneAboveWhatIsStored) {
  const FieldEntry& level = fieldEntry(FieldValue::magicLevel);
  const FieldEntry& experience = fieldEntry(FieldValue::magicExperience);
  EXPECT_EQ(shownFromStored(level, 0), 1);
  EXPECT_EQ(storedFromShown(level, 99), 98U);
  EXPECT_EQ(shownFromStored(experience, 7), 7);
}

}  // namespace
}  // namespace tarn
