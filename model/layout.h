#pragma once

#include <array>
#include <cstddef>

// Where the game keeps each value in the cartridge's 8 KiB work RAM (CPU $6000 + offset). A raw
// save-state file holds the work RAM from its first byte, so these are its file offsets too. The
// RAM has no header, length or checksum: the editor knows these positions and touches nothing
// else. Loading and saving both take every position from here, so they cannot disagree.
// Multi-byte values are little-endian.
namespace tarn::layout {

constexpr std::size_t kGoldOffset = 0x1C;
constexpr std::size_t kGoldWidth = 3;

constexpr std::size_t kInventoryOffset = 0x60;  // slot k at kInventoryOffset + k - 1
constexpr int kInventorySlots = 32;

// Every party member owns a character block and a skill block, member n at base + stride (n-1).
constexpr int kPartySize = 4;
constexpr std::size_t kCharacterBlockBase = 0x100;
constexpr std::size_t kSkillBlockBase = 0x200;
constexpr std::size_t kBlockStride = 0x40;

// The character block, relative to its start.
constexpr std::size_t kWordWidth = 2;
constexpr std::size_t kPointWords = 2;      // hp[0..1] and mp[0..1]
constexpr std::size_t kHpOffset = 0x08;     // hp[w] at kHpOffset + kWordWidth w
constexpr std::size_t kMpOffset = 0x0C;     // mp[w] at kMpOffset + kWordWidth w
constexpr std::size_t kStatsOffset = 0x10;  // stats[i] at kStatsOffset + i
constexpr std::size_t kStatCount = 6;
constexpr std::size_t kEquipmentOffset = 0x19;  // equipment[j] at kEquipmentOffset + j
constexpr std::size_t kEquipmentSlots = 7;
constexpr std::size_t kStatsMirrorOffset = 0x20;  // written from stats on every save, never read

// The skill block, relative to its start. A skill is its level byte (the level less one), then
// its experience byte.
constexpr std::size_t kSkillEntryWidth = 2;
constexpr std::size_t kWeaponSkillsOffset = 0x00;  // type t at + kSkillEntryWidth (t - 1)
constexpr int kWeaponSkillCount = 8;
constexpr std::size_t kMagicSkillsOffset = 0x10;  // slot s at + kSkillEntryWidth (s - 1)
constexpr int kMagicSkillCount = 16;

constexpr std::size_t characterBlock(int member) {
  return kCharacterBlockBase + kBlockStride * static_cast<std::size_t>(member - 1);
}
constexpr std::size_t skillBlock(int member) {
  return kSkillBlockBase + kBlockStride * static_cast<std::size_t>(member - 1);
}

// The last magic skill of the last member holds the highest byte touched; a file this long holds
// every field, and a save makes a shorter file this long.
constexpr std::size_t kFileExtent =
    skillBlock(kPartySize) + kMagicSkillsOffset + kSkillEntryWidth * kMagicSkillCount;
static_assert(kFileExtent == 0x2EF + 1);

// A stretch of neighbouring bytes that are read or written together.
struct ByteRun {
  std::size_t offset;
  std::size_t length;
};

// The fields lie in runs that the read and write orders below rely on.
static_assert(kMpOffset == kHpOffset + kWordWidth * kPointWords);
static_assert(kStatsOffset == kMpOffset + kWordWidth * kPointWords);
static_assert(kMagicSkillsOffset == kWeaponSkillsOffset + kSkillEntryWidth * kWeaponSkillCount);

constexpr std::size_t kPointsAndStatsLength = kStatsOffset + kStatCount - kHpOffset;
constexpr std::size_t kSkillsLength =
    kSkillEntryWidth * static_cast<std::size_t>(kWeaponSkillCount + kMagicSkillCount);

// The runs in the order a load reads and a save writes them: per member the hit and magic points
// with the stats, the equipment, (on a save only) the statistics mirror, and the skills; then
// the inventory; the gold last.
template <bool kWithMirror>
constexpr auto fieldRuns() {
  constexpr int kRunsPerMember = kWithMirror ? 4 : 3;
  std::array<ByteRun, kRunsPerMember * kPartySize + 2> runs{};
  std::size_t next = 0;
  for (int member = 1; member <= kPartySize; ++member) {
    runs[next++] = {characterBlock(member) + kHpOffset, kPointsAndStatsLength};
    runs[next++] = {characterBlock(member) + kEquipmentOffset, kEquipmentSlots};
    if (kWithMirror) {
      runs[next++] = {characterBlock(member) + kStatsMirrorOffset, kStatCount};
    }
    runs[next++] = {skillBlock(member) + kWeaponSkillsOffset, kSkillsLength};
  }
  runs[next++] = {kInventoryOffset, kInventorySlots};
  runs[next++] = {kGoldOffset, kGoldWidth};
  return runs;
}

constexpr auto kReadOrder = fieldRuns<false>();
constexpr auto kWriteOrder = fieldRuns<true>();

template <std::size_t kCount>
constexpr std::size_t bytesIn(const std::array<ByteRun, kCount>& runs) {
  std::size_t total = 0;
  for (const ByteRun& run : runs) {
    total += run.length;
  }
  return total;
}
static_assert(bytesIn(kReadOrder) == 311);
static_assert(bytesIn(kWriteOrder) == 335);

}  // namespace tarn::layout
