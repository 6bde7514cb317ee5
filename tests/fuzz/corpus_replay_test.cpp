// Every committed fuzz input runs through its target with all the target's checks, so that the
// normal test run keeps what the fuzzers once found.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "fuzz/fuzz_targets.h"
#include "support/test_files.h"

namespace tarn::fuzz {
namespace {

struct FuzzTarget {
  const char* name;  // its corpus is fuzz/corpus/<name>
  std::string (*run)(std::span<const std::uint8_t>);
};
// GoogleTest names a parameter by this, not by its raw bytes.
void PrintTo(const FuzzTarget& target, std::ostream* out) { *out << target.name; }

class CorpusReplay : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(CorpusReplay, EveryInputKeepsTheInvariants) {
  const std::filesystem::path corpus =
      std::filesystem::path(TARN_SOURCE_DIR) / "fuzz" / "corpus" / GetParam().name;
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::vector<std::uint8_t> input = testing::readBytes(entry.path().string());
    EXPECT_EQ(GetParam().run(input), "") << "for " << entry.path();
    ++inputs;
  }
  EXPECT_GT(inputs, 0) << "no inputs in " << corpus;
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay,
                         ::testing::Values(FuzzTarget{"line_entry", fuzzLineEntry},
                                           FuzzTarget{"key_script", fuzzKeyScript},
                                           FuzzTarget{"whole_program", fuzzWholeProgram},
                                           FuzzTarget{"containers", fuzzContainers},
                                           FuzzTarget{"journal", fuzzJournal},
                                           FuzzTarget{"journal_recovery", fuzzJournalRecovery}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarn::fuzz
