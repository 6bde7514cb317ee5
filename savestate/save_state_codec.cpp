/*
 * Converts between the byte image of a save file and the model. Both directions walk the same
 * field list in forEachField and pass it a callback that either reads or writes little-endian
 * bytes at the given offset, so a field added there is both loaded and saved. Encoding then adds a
 * second copy of the stats, which decoding never reads.
 */
#include "savestate/save_state_codec.h"

#include <cstddef>
#include <type_traits>

namespace tarn {
namespace {

using namespace layout;

// Goes from the highest byte down, so bytes 34 12 (hex) at width 2 give 0x12, then 0x1234. The
// result holds 32 bits, so a width above 4 would lose the upper bytes.
std::uint32_t readLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset,
                               std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = width; i-- > 0;) {
    value = value << 8 | bytes[offset + i];
  }
  return value;
}

void writeLittleEndian(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width,
                       std::uint32_t value) {
  for (std::size_t i = 0; i < width; ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// Calls field(offset, width, value) for every numeric field of the model, so that decoding and
// encoding share one list of where each field lies. Model is SaveStateModel, const or not.
template <typename Model, typename Field>
void forEachField(Model& model, Field field) {
  field(kGoldOffset, kGoldWidth, model.gold);
  for (int slot = 1; slot <= kInventorySlots; ++slot) {
    // Slots, members and skills count from 1 in the model but from 0 in the file, hence the - 1;
    // the word, stat and equipment indices start at 0 in both.
    field(kInventoryOffset + static_cast<std::size_t>(slot - 1), 1, model.inventory[slot]);
  }
  for (int member = 1; member <= kPartySize; ++member) {
    auto& record = model.party[member];
    const std::size_t character = characterBlock(member);
    for (std::size_t word = 0; word < kPointWords; ++word) {
      field(character + kHpOffset + kWordWidth * word, kWordWidth, record.hp[word]);
      field(character + kMpOffset + kWordWidth * word, kWordWidth, record.mp[word]);
    }
    for (std::size_t stat = 0; stat < kStatCount; ++stat) {
      field(character + kStatsOffset + stat, 1, record.stats[stat]);
    }
    for (std::size_t slot = 0; slot < kEquipmentSlots; ++slot) {
      field(character + kEquipmentOffset + slot, 1, record.equipment[slot]);
    }
    // A member's skills are located through skillBlock, separately from the points, stats and
    // equipment found through characterBlock.
    const std::size_t skills = skillBlock(member);
    auto skillEntry = [&](std::size_t offset, auto& entry) {
      field(offset, 1, entry.level);
      field(offset + 1, 1, entry.experience);
    };
    for (int type = 1; type <= kWeaponSkillCount; ++type) {
      skillEntry(
          skills + kWeaponSkillsOffset + kSkillEntryWidth * static_cast<std::size_t>(type - 1),
          record.weaponSkills[type]);
    }
    for (int slot = 1; slot <= kMagicSkillCount; ++slot) {
      skillEntry(
          skills + kMagicSkillsOffset + kSkillEntryWidth * static_cast<std::size_t>(slot - 1),
          record.magicSkills[slot]);
    }
  }
}

}  // namespace

void decodeSaveState(std::span<const std::uint8_t, kFileExtent> image, SaveStateModel& model) {
  forEachField(model, [&](std::size_t offset, std::size_t width, auto& value) {
    // The callback is generic because the fields differ in type; the cast converts the 32-bit
    // value to the type of the field being filled.
    value = static_cast<std::remove_reference_t<decltype(value)>>(
        readLittleEndian(image, offset, width));
  });
}

void encodeSaveState(const SaveStateModel& model, std::span<std::uint8_t, kFileExtent> image) {
  forEachField(model, [&](std::size_t offset, std::size_t width, const auto& value) {
    writeLittleEndian(image, offset, width, value);
  });
  // The mirror is written outside forEachField: listed there, it would also be decoded, and its
  // bytes would overwrite the stats already read.
  for (int member = 1; member <= kPartySize; ++member) {
    const auto& stats = model.party[member].stats;
    for (std::size_t stat = 0; stat < kStatCount; ++stat) {
      image[characterBlock(member) + kStatsMirrorOffset + stat] = stats[stat];
    }
  }
}

}  // namespace tarn
