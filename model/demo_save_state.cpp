#include "model/demo_save_state.h"

#include <array>
#include <span>

#include "model/save_state_codec.h"

namespace tarn {
namespace {

struct DemoMember {
  std::array<std::uint16_t, 2> hp;  // maximum, current
  std::array<std::uint16_t, 2> mp;
  std::array<std::uint8_t, layout::kStatCount> stats;
  std::array<ItemId, layout::kEquipmentSlots> equipment;
};

// clang-format off
constexpr DemoMember kMembers[layout::kPartySize] = {
    //  HP          MP          Str Agi Vit Int Sou MaP    Head Body Arms RHnd LHnd Itm1 Itm2
    {{412, 398}, {36, 30},   {38, 27, 35, 12, 14, 10}, {116, 128, 144,  91,  54,  16,  23}},
    {{287, 260}, {118, 95},  {15, 29, 20, 33, 24, 31}, {121, 138, 142, 105,  48,  25,  17}},
    {{455, 455}, {12, 12},   {44, 16, 41,  8,  9,  6}, {115, 127, 146, 101,  52,  16,  27}},
    {{301, 288}, {84, 70},   {25, 34, 24, 27, 30, 22}, {114, 125, 143,  63,  49,  24,  20}},
};

// Weapon types 1 to 8, as stored: the level less one, and the experience.
constexpr std::uint8_t kWeaponLevels[layout::kPartySize][layout::kWeaponSkillCount] = {
    { 3,  5,  0,  1,  2, 11,  1,  0},
    { 1,  2,  2,  3,  0,  0,  0,  9},
    { 4,  6,  0,  2,  1,  3, 10,  0},
    { 2,  3,  8,  1,  1,  2,  0,  2},
};
constexpr std::uint8_t kWeaponExperience[layout::kPartySize][layout::kWeaponSkillCount] = {
    {41, 77, 12,  5, 63, 88, 20,  3},
    {16, 35, 50, 72,  9,  4,  2, 93},
    {58, 81,  7, 33, 14, 46, 97,  1},
    {27, 62, 85, 11, 19, 38,  6, 44},
};

// Spell slots 1 to 16, as stored; Guy's slot 16 is the one empty slot.
constexpr std::uint8_t kMagicLevels[layout::kPartySize][layout::kMagicSkillCount] = {
    {2, 1, 1, 0, 3, 0, 1, 0, 0, 2, 0, 1, 0, 0, 1, 0},
    {4, 5, 3, 2, 1, 6, 2, 1, 3, 0, 2, 1, 1, 0, 2, 1},
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {3, 2, 4, 1, 2, 0, 1, 3, 0, 1, 2, 0, 1, 1, 0, 2},
};
constexpr std::uint8_t kMagicExperience[layout::kPartySize][layout::kMagicSkillCount] = {
    {55, 31, 18, 72, 40,  9, 66, 23, 14, 80,  5, 37, 61, 12, 49, 28},
    {91, 47, 63, 25, 84, 39, 70, 16, 52, 33, 78, 21, 58, 44,  7, 95},
    {34, 12, 20,  8, 15,  6, 11,  3,  9,  4, 13,  2, 17,  1, 10,  0},
    {68, 22, 87, 41, 53, 30, 76, 19, 45, 64, 26, 83, 38, 57, 92, 15},
};

// Items, consumables and a few spell books; the last four slots are empty.
constexpr ItemId kInventory[layout::kInventorySlots] = {
     16,  16,  17,  18,  20,  22,  23,  24,
     25,  26,  27,  28,   1,   3,   9, 152,
    159, 172,  84,  98,  75, 123, 113, 143,
     50, 134, 119, 183,   0,   0,   0,   0,
};
// clang-format on

constexpr std::uint32_t kGold = 12345;
constexpr std::uint32_t kPatternSeed = 0x2545F491;

SaveStateModel demoModel() {
  SaveStateModel model;
  model.gold = kGold;
  for (int slot = 1; slot <= layout::kInventorySlots; ++slot) {
    model.inventory[slot] = kInventory[slot - 1];
  }
  for (int member = 1; member <= layout::kPartySize; ++member) {
    const DemoMember& demo = kMembers[member - 1];
    CharacterRecord& record = model.party[member];
    record.hp = demo.hp;
    record.mp = demo.mp;
    record.stats = demo.stats;
    record.equipment = demo.equipment;
    for (int type = 1; type <= layout::kWeaponSkillCount; ++type) {
      record.weaponSkills[type] = {kWeaponLevels[member - 1][type - 1],
                                   kWeaponExperience[member - 1][type - 1]};
    }
    for (int slot = 1; slot <= layout::kMagicSkillCount; ++slot) {
      record.magicSkills[slot] = {kMagicLevels[member - 1][slot - 1],
                                  kMagicExperience[member - 1][slot - 1]};
    }
  }
  return model;
}

}  // namespace

std::vector<std::uint8_t> demoSaveState() {
  // xorshift32: the same bytes on every machine, with no dependence on the library's engines.
  std::vector<std::uint8_t> bytes(kDemoSaveStateSize);
  std::uint32_t state = kPatternSeed;
  for (std::uint8_t& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<std::uint8_t>(state);
  }
  encodeSaveState(demoModel(),
                  std::span<std::uint8_t, layout::kFileExtent>(bytes.data(), layout::kFileExtent));
  return bytes;
}

}  // namespace tarn
