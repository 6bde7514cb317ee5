/*
 * Feeds raw bytes to the journal decoder and checks what it accepts. Input that is not taken for a
 * committed journal ends the run with no finding; otherwise the decoded ranges and lengths are
 * held against the largest file, and the record must encode back to the input.
 */
#include <string>
#include <vector>

#include "files/journal.h"
#include "files/safe_save.h"
#include "fuzz/findings.h"
#include "fuzz/fuzz_targets.h"

namespace tarn::fuzz {

std::string fuzzJournal(std::span<const std::uint8_t> input) {
  Findings findings;
  JournalRecord record;
  if (decodeJournal(input, kMostFileBytes, record) != JournalState::committed) {
    return findings.text;
  }
  for (const JournalRange& range : record.ranges) {
    // The offset is bounded before the unsigned subtraction, which would otherwise wrap. An offset
    // equal to kMostFileBytes leaves room for an empty range only.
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
  if (encodeJournal(record) != std::vector<std::uint8_t>(input.begin(), input.end())) {
    findings.add("a committed journal does not encode back to its own bytes");
  }
  // The check of a file against it must hold for its own old bytes when they are short.
  if (static_cast<std::uint64_t>(record.oldLength) <= 4096) {
    // A negative oldLength becomes huge in the cast above and does not get here.
    std::vector<std::uint8_t> file(static_cast<std::size_t>(record.oldLength));
    holdsOldOrNew(record, file);
  }
  return findings.text;
}

}  // namespace tarn::fuzz
