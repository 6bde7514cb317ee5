/*
 * Compares a file before and after an editor run and reports changes that a save must not make.
 * Equal files end the check at once. Otherwise the length is tested first, then the bytes outside
 * the save's write runs, then the decoded fields. The order matters, because the field checks
 * index the saved bytes directly and need the full extent to be there. Range checks look only at
 * values that changed, so unusual values already in the file are not reported.
 */
#include "fuzz/saved_file_checks.h"

#include <algorithm>
#include <array>

#include "fuzz/findings.h"
#include "model/save_state_codec.h"

namespace tarn::fuzz {
namespace {

using namespace layout;

// The ranges the editors accept; a save can write nothing else into a field it changed.
constexpr std::uint32_t kMostGold = 9'999'999;  // typed amounts below 10,000,000 may round to 0
constexpr int kMostHp = 9999;
constexpr int kMostMp = 999;
constexpr int kMostStat = 99;
constexpr int kMostLevel = 98;  // stored less one
constexpr int kMostExperience = 99;

// Digits come out lowest first and are inserted at the front: 47 gives "F", then "2F". The
// do-while makes 0 print as "0x0" rather than a bare prefix.
std::string hex(std::size_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value != 0);
  return "0x" + text;
}

// Marks each position that some run of the write order covers. fill_n does not check bounds, so
// every run must end within kFileExtent.
std::array<bool, kFileExtent> writtenPositions() {
  std::array<bool, kFileExtent> written{};
  for (const ByteRun& run : kWriteOrder) {
    std::fill_n(written.begin() + static_cast<std::ptrdiff_t>(run.offset), run.length, true);
  }
  return written;
}

// The model a load makes of the bytes: those at or beyond the end of the file read as 0.
SaveStateModel decoded(std::span<const std::uint8_t> bytes) {
  SaveStateImage image{};
  // The minimum limits the copy both ways: a short file leaves zeros at the end of the image, and
  // a long one is cut at the image size.
  std::copy_n(bytes.begin(), std::min(bytes.size(), image.size()), image.begin());
  SaveStateModel model;
  decodeSaveState(image, model);
  return model;
}

class FieldChecks {
 public:
  explicit FieldChecks(Findings& findings) : findings_(findings) {}

  // An unchanged value passes even when it is out of range: with limits 1 to 99, a stat that stays
  // at 120 is accepted, while a change from 120 to 100 is reported. Comparing as long keeps
  // unsigned fields from turning the limits unsigned.
  template <typename Value>
  void inRange(const std::string& field, Value was, Value is, long least, long most) {
    if (is != was && (static_cast<long>(is) < least || static_cast<long>(is) > most)) {
      findings_.add("a save changed " + field + " from " + std::to_string(was) + " to " +
                    std::to_string(is));
    }
  }

  void id(const std::string& field, ItemId was, ItemId is) {
    inRange(field, was, is, kFirstItemId, kLastItemId);
  }

  // Hit and magic points: an edit sets both words to one value.
  void points(const std::string& field, const std::array<std::uint16_t, kPointWords>& was,
              const std::array<std::uint16_t, kPointWords>& is, int most) {
    // A change to either word makes both subject to the rule: with a limit of 999, going from
    // 500/800 to 300/300 passes, but 300/800 is reported.
    if (is != was && (is[0] != is[1] || is[0] < 1 || is[0] > most)) {
      findings_.add("a save changed " + field + " from " + std::to_string(was[0]) + "/" +
                    std::to_string(was[1]) + " to " + std::to_string(is[0]) + "/" +
                    std::to_string(is[1]));
    }
  }

 private:
  // Held by reference, so the Findings object must outlive this checker.
  Findings& findings_;
};

void checkFields(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                 Findings& findings) {
  // Fields beyond the end of a short file decode from zeros. If they are still zero after the file
  // has grown, they count as unchanged, even where 0 is below the accepted range.
  const SaveStateModel was = decoded(before);
  const SaveStateModel is = decoded(after);
  FieldChecks check(findings);
  check.inRange("the gold", was.gold, is.gold, 0, kMostGold);
  // Inventory slots, party members and skills are indexed from 1, while stats and equipment slots
  // are indexed from 0.
  for (int slot = 1; slot <= kInventorySlots; ++slot) {
    check.id("inventory slot " + std::to_string(slot), was.inventory[slot], is.inventory[slot]);
  }
  for (int member = 1; member <= kPartySize; ++member) {
    const std::string whose = "member " + std::to_string(member) + "'s ";
    const CharacterRecord& old = was.party[member];
    const CharacterRecord& now = is.party[member];
    check.points(whose + "HP", old.hp, now.hp, kMostHp);
    check.points(whose + "MP", old.mp, now.mp, kMostMp);
    for (std::size_t stat = 0; stat < kStatCount; ++stat) {
      check.inRange(whose + "stat " + std::to_string(stat), old.stats[stat], now.stats[stat], 1,
                    kMostStat);
      const std::size_t block = characterBlock(member);
      // Compared in the raw saved bytes and whether or not the stat changed, because a save writes
      // both copies.
      if (after[block + kStatsMirrorOffset + stat] != after[block + kStatsOffset + stat]) {
        findings.add("after a save " + whose + "stat " + std::to_string(stat) +
                     " differs from its mirror");
      }
    }
    for (std::size_t slot = 0; slot < kEquipmentSlots; ++slot) {
      check.id(whose + "equipment slot " + std::to_string(slot), old.equipment[slot],
               now.equipment[slot]);
    }
    // Generic in the two skill arrays, so weapon and magic skills share the same limits. It
    // captures `whose` by reference and is called only within this member's turn of the loop.
    auto skills = [&](const std::string& kind, const auto& oldSkills, const auto& newSkills,
                      int count) {
      for (int index = 1; index <= count; ++index) {
        const std::string name = whose + kind + " " + std::to_string(index);
        check.inRange(name + " level", oldSkills[index].level, newSkills[index].level, 0,
                      kMostLevel);
        check.inRange(name + " experience", oldSkills[index].experience,
                      newSkills[index].experience, 1, kMostExperience);
      }
    };
    skills("weapon skill", old.weaponSkills, now.weaponSkills, kWeaponSkillCount);
    skills("magic skill", old.magicSkills, now.magicSkills, kMagicSkillCount);
  }
}

}  // namespace

std::string checkSavedFile(std::span<const std::uint8_t> before,
                           std::span<const std::uint8_t> after) {
  Findings findings;
  if (std::ranges::equal(before, after)) {
    return findings.text;
  }
  // Something changed, so at least one save went through; the last one wrote every field.
  const std::size_t savedSize = std::max(before.size(), kFileExtent);
  // A save grows a shorter file to kFileExtent and keeps the length of a longer one.
  if (after.size() != savedSize) {
    findings.add("the file is " + std::to_string(after.size()) + " bytes long after a save of a " +
                 std::to_string(before.size()) + "-byte file");
    // With a wrong length the steps below could read past the end of `after`.
    return findings.text;
  }
  static const std::array<bool, kFileExtent> written = writtenPositions();
  for (std::size_t offset = 0; offset < after.size(); ++offset) {
    // Bytes added by growth count as 0 before the save, so any gap between the written runs must
    // be filled with zeros.
    const std::uint8_t old = offset < before.size() ? before[offset] : 0;
    // The offset test comes first because `written` has no entries at or beyond kFileExtent.
    if ((offset >= kFileExtent || !written[offset]) && after[offset] != old) {
      findings.add("the byte at " + hex(offset) + ", outside the fields, changed from " + hex(old) +
                   " to " + hex(after[offset]));
    }
  }
  checkFields(before, after, findings);
  return findings.text;
}

}  // namespace tarn::fuzz
