// Writes what another user could plant beside a save state: a well-formed journal naming the
// file (its device and inode), one range at OFFSET whose "old" bytes are the chosen HEX bytes and
// whose "new" bytes are what the file holds there now, so that a load trusting it would write
// the chosen bytes into the file. Usage: plant_journal FILE OFFSET HEX
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/journal.h"
#include "files/side_names.h"
#include "support/test_files.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: plant_journal FILE OFFSET HEX\n");
    return 2;
  }
  const std::string path = argv[1];
  const auto offset = static_cast<off_t>(std::strtol(argv[2], nullptr, 0));
  const std::string hex = argv[3];
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  const std::vector<std::uint8_t> now = tarn::testing::readBytes(path);
  tarn::JournalRecord record;
  record.device = static_cast<std::uint64_t>(file.st_dev);
  record.inode = static_cast<std::uint64_t>(file.st_ino);
  record.oldLength = record.grownLength = record.newLength = static_cast<off_t>(now.size());
  tarn::JournalRange range{offset, {}, {}};
  for (std::size_t at = 0; at + 1 < hex.size(); at += 2) {
    range.oldBytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(at, 2), nullptr, 16)));
    range.newBytes.push_back(now.at(static_cast<std::size_t>(offset) + at / 2));
  }
  record.ranges.push_back(range);
  record.untouchedChecksum = tarn::untouchedChecksum(record, now);
  tarn::testing::writeBytes(tarn::sideName(path, tarn::kJournalSuffix),
                            tarn::encodeJournal(record));
  return 0;
}
