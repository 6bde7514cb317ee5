/*
 * Checks the journal from two sides. fuzzJournal hands raw input to the decoder and tests the
 * limits and the round trip of a record it accepts as committed. fuzzJournalRecovery instead
 * builds a well-formed record from the input, damages it or its surroundings as the scenario says,
 * puts file and journal into an in-memory file system and runs one load. It then compares three
 * byte strings: `old` from before the save, `now` as the file stood at the load, and what the load
 * showed and left behind. The expected outcome is worked out from the scenario alone.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "files/journal.h"
#include "files/safe_save.h"
#include "fuzz/findings.h"
#include "fuzz/fuzz_targets.h"
#include "fuzz/memory_file_calls.h"

namespace tarn::fuzz {

std::string fuzzJournal(std::span<const std::uint8_t> input) {
  Findings findings;
  JournalRecord record;
  if (decodeJournal(input, kMostFileBytes, record) != JournalState::committed) {
    return findings.text;
  }
  for (const JournalRange& range : record.ranges) {
    // The order of the tests matters: once the offset is known to lie between 0 and
    // kMostFileBytes, the subtraction cannot wrap. Comparing the size with the room left also
    // avoids an offset + size that could overflow.
    if (range.offset < 0 || static_cast<std::uint64_t>(range.offset) > kMostFileBytes ||
        range.oldBytes.size() > kMostFileBytes - static_cast<std::uint64_t>(range.offset)) {
      findings.add("a range beyond the largest file was accepted");
    }
    if (range.oldBytes.size() != range.newBytes.size()) {
      findings.add("a range's old and new bytes differ in length");
    }
  }
  for (const off_t length : {record.oldLength, record.grownLength, record.newLength}) {
    if (length < 0 || static_cast<std::uint64_t>(length) > kMostFileBytes) {
      findings.add("a length beyond the largest file was accepted");
    }
  }
  // Equality with the whole input also means that a journal with stray bytes after its record, or
  // with a second spelling of the same record, must not pass as committed.
  if (encodeJournal(record) != std::vector<std::uint8_t>(input.begin(), input.end())) {
    findings.add("a committed journal does not encode back to its own bytes");
  }
  // The check of a file against it must hold for its own old bytes when they are short.
  if (static_cast<std::uint64_t>(record.oldLength) <= 4096) {
    // The cast in the condition turns a negative length into a huge one, so the limit keeps both
    // negative and large lengths from sizing this buffer.
    std::vector<std::uint8_t> file(static_cast<std::size_t>(record.oldLength));
    holdsOldOrNew(record, file);
  }
  return findings.text;
}

}  // namespace tarn::fuzz

namespace tarn::fuzz {
namespace {

// The owner and the member both belong to kGroup through the memberships set up below; the
// stranger belongs to no group there. User 0, root, is the fourth possible journal owner.
constexpr std::uint64_t kOwner = 1000;
constexpr std::uint64_t kMember = 1001;
constexpr std::uint64_t kStranger = 1002;
constexpr std::uint64_t kGroup = 500;
constexpr const char* kFile = "./game.st1";

// The input, read from its start; past its end every byte reads as 0.
struct Reader {
  std::span<const std::uint8_t> input;
  std::size_t at = 0;
  // Because a used-up input goes on as zeros, even an empty one gives a complete scenario: the
  // owner's own committed journal beside a file that still holds its old bytes.
  std::uint8_t next() { return at < input.size() ? input[at++] : 0; }
};

// One scenario: who wrote the journal and how it may be written, what it holds, what the file
// holds now, and whether the loading run (the file's owner) may write the file.
struct Scenario {
  std::uint64_t journalOwner = kOwner;
  bool fileGroupWrites = false;
  bool fileAllWrite = false;
  bool journalGroupWrites = false;
  bool journalOthersWrite = false;
  bool twoLinks = false;
  bool readOnly = false;
  int mark = 0;  // 0 committed, 1 without its mark, 2 empty, 3 a damaged checksum
  bool wrongInode = false;
  bool taggedName = false;
  bool link = false;
  int fileState = 0;  // 0 old, 1 new, 2 half new, 3 an untouched byte changed
  // Not read from the setup bytes but found while the ranges are built, since it depends on where
  // they fall.
  bool overlapping = false;
};

Writers writersOf(std::uint64_t owner, bool groupWrites, bool othersWrite) {
  Writers writers;
  writers.owner = owner;
  writers.ownerMay = true;
  writers.group = kGroup;
  // Write access for everyone includes the group, so groupMay follows from either flag.
  writers.groupMay = groupWrites || othersWrite;
  writers.othersMay = othersWrite;
  return writers;
}

// Whether the scenario's journal is one that its owner could have written into the file anyway,
// and that nobody else could have written: said from the scenario, not from the code.
bool trustedByScenario(const Scenario& scenario) {
  // A journal's owner counts only if that user could change the file directly. The member needs
  // the file's group bit or its world bit, the stranger needs the world bit.
  const bool ownerMay = scenario.journalOwner == kOwner || scenario.journalOwner == 0 ||
                        scenario.fileAllWrite ||
                        (scenario.journalOwner == kMember && scenario.fileGroupWrites);
  // Wider write access on the journal is harmless only where the file grants the same people as
  // much. A group-writable journal passes beside a group-writable file, but a world-writable one
  // needs a world-writable file.
  const bool othersMayNot =
      (!scenario.journalOthersWrite || scenario.fileAllWrite) &&
      (!scenario.journalGroupWrites || scenario.fileGroupWrites || scenario.fileAllWrite);
  return ownerMay && othersMayNot && !scenario.twoLinks && !scenario.link;
}

Scenario readScenario(Reader& reader) {
  Scenario scenario;
  const std::uint8_t who = reader.next();
  // The order fixes what the low two bits mean, so changing it changes what stored inputs test.
  // With who = 0x06 the bits give 2, the member, and bit 2 makes the file group-writable: a
  // journal that must be honoured.
  constexpr std::uint64_t kOwners[] = {kOwner, 0, kMember, kStranger};
  scenario.journalOwner = kOwners[who & 3];
  scenario.fileGroupWrites = (who & 4) != 0;
  scenario.fileAllWrite = (who & 8) != 0;
  scenario.journalGroupWrites = (who & 16) != 0;
  scenario.journalOthersWrite = (who & 32) != 0;
  scenario.twoLinks = (who & 64) != 0;
  scenario.readOnly = (who & 128) != 0;
  const std::uint8_t what = reader.next();
  scenario.mark = what & 3;
  scenario.wrongInode = (what & 4) != 0;
  scenario.taggedName = (what & 8) != 0;
  scenario.link = (what & 16) != 0;
  // Bits 5 and 6 give the state: 0x40 is 2, half new, and 0x60 is 3, changed elsewhere. Bit 7 is
  // ignored.
  scenario.fileState = (what >> 5) & 3;
  return scenario;
}

}  // namespace

std::string fuzzJournalRecovery(std::span<const std::uint8_t> input) {
  Findings findings;
  Reader reader{input};
  Scenario scenario = readScenario(reader);
  const std::size_t rangeCount = 1 + reader.next() % 4;
  const std::size_t length = 8 + reader.next();
  std::vector<std::uint8_t> old(length);
  JournalRecord record;
  record.device = 1;
  record.inode = 7;
  record.oldLength = record.grownLength = record.newLength = static_cast<off_t>(length);
  std::vector<bool> covered(length, false);
  for (std::size_t index = 0; index < rangeCount; ++index) {
    const std::size_t offset = reader.next() % length;
    // The range is cut at the file's end but keeps at least one byte, as offset is below length.
    // With length 8, offset 6 and a drawn size of 16, it covers 2 bytes.
    const std::size_t size = std::min<std::size_t>(1 + reader.next() % 16, length - offset);
    JournalRange range{static_cast<off_t>(offset), {}, {}};
    for (std::size_t at = offset; at < offset + size; ++at) {
      scenario.overlapping = scenario.overlapping || covered[at];
      covered[at] = true;
      range.newBytes.push_back(reader.next());
    }
    record.ranges.push_back(std::move(range));
  }
  for (std::uint8_t& byte : old) {
    byte = reader.next();
  }
  for (JournalRange& range : record.ranges) {
    // The old bytes can be filled in only now, because the input gives the file's content after
    // all the ranges. The checksum below needs the finished ranges and `old`.
    const auto first = old.begin() + range.offset;
    range.oldBytes.assign(first, first + static_cast<std::ptrdiff_t>(range.newBytes.size()));
  }
  record.untouchedChecksum = untouchedChecksum(record, old);
  // What the killed save had written into the file.
  std::vector<std::uint8_t> now = old;
  // Half new means rangeCount / 2 + 1 ranges: 3 of 4 and 2 of 3, but all of them when there are 1
  // or 2.
  const std::size_t written =
      scenario.fileState == 1 ? rangeCount : (scenario.fileState == 2 ? rangeCount / 2 + 1 : 0);
  for (std::size_t index = 0; index < written; ++index) {
    const JournalRange& range = record.ranges[index];
    std::copy(range.newBytes.begin(), range.newBytes.end(), now.begin() + range.offset);
  }
  if (scenario.fileState == 3) {
    const auto untouched = std::find(covered.begin(), covered.end(), false);
    if (untouched == covered.end()) {
      // The ranges can cover the whole file, for instance 16 bytes from offset 0 in a file of 8.
      // No byte is then left to change, so the scenario becomes that of the old file.
      scenario.fileState = 0;
    } else {
      now[static_cast<std::size_t>(untouched - covered.begin())] ^= 0x5A;
    }
  }

  std::vector<std::uint8_t> journal = encodeJournal(record);
  if (scenario.mark == 1) {
    journal.pop_back();
  } else if (scenario.mark == 2) {
    journal.clear();
  } else if (scenario.mark == 3) {
    journal[journal.size() / 2] ^= 1;
  }
  MemoryFileCalls calls;
  calls.runAs = kOwner;
  calls.memberships = {{kOwner, kGroup}, {kMember, kGroup}};
  MemoryFileCalls::File& file = calls.files[kFile];
  file.bytes = now;
  file.status.regular = true;
  file.status.owner = kOwner;
  file.status.group = kGroup;
  file.status.device = 1;
  // The record names inode 7, so 8 makes the journal belong to another file.
  file.status.inode = scenario.wrongInode ? 8 : 7;
  file.writers = writersOf(kOwner, scenario.fileGroupWrites, scenario.fileAllWrite);
  file.readOnly = scenario.readOnly;
  const std::string journalPath = scenario.taggedName
                                      ? std::string(kFile) + kJournalSuffix + "-abc123"
                                      : std::string(kFile) + kJournalSuffix;
  MemoryFileCalls::File& side = calls.files[journalPath];
  side.bytes = journal;
  side.status.regular = true;
  side.status.owner = scenario.journalOwner;
  side.status.group = kGroup;
  side.status.device = 1;
  side.status.inode = 9;
  side.status.links = scenario.twoLinks ? 2 : 1;
  side.link = scenario.link;
  side.writers =
      writersOf(scenario.journalOwner, scenario.journalGroupWrites, scenario.journalOthersWrite);

  LoadedBytes loaded;
  if (readWholeFile(kFile, loaded, {}, calls).failed()) {
    // No scenario excuses a failed load: a damaged, foreign or unusable journal must still leave
    // the file readable.
    findings.add("the load failed");
    return findings.text;
  }
  const std::vector<std::uint8_t>& after = calls.files[kFile].bytes;
  const std::vector<std::uint8_t>& shown = loaded.bytes;
  if (shown != now && shown != old) {
    findings.add("the load shows neither the file as it was nor as before the save");
  }
  if (after != now && after != old) {
    findings.add("the file holds neither what it held nor its bytes before the save");
  }
  if (scenario.readOnly && (after != now || calls.files.count(journalPath) == 0)) {
    findings.add("a load that cannot write wrote the file or removed the journal");
  }
  // Both places count here, since a journal applied only to the shown bytes would mislead the user
  // just as much.
  if (!trustedByScenario(scenario) && (after != now || shown != now)) {
    findings.add("a journal that others could have written was applied");
  }
  // The tagged name is left out on purpose, so a journal under either name must be applied.
  // Overlapping ranges set no expectation here; only the general checks above hold for them.
  const bool applies = trustedByScenario(scenario) && scenario.mark == 0 && !scenario.wrongInode &&
                       scenario.fileState != 3 && !scenario.overlapping;
  if (applies && shown != old) {
    findings.add(
        "the journal of an interrupted save of a user who may write the file was not "
        "applied");
  }
  // A read-only load is exempt, as it can show the old bytes but must leave the file alone.
  if (applies && !scenario.readOnly && after != old) {
    findings.add("the journal was applied in memory but not to the file");
  }
  return findings.text;
}

}  // namespace tarn::fuzz
