// Only a regular file of bounded size, or standard input up to that size, is read as a key
// script, and a file without waiting on it.
#include "app/key_script_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace tarn {
namespace {

TEST(KeyScriptFile, OnlyASmallRegularFileIsRead) {
  testing::TemporaryFolder folder;
  const std::string script = folder.path("keys.txt");
  testing::writeBytes(script, {'1', '2'});
  const std::string big = folder.path("big.txt");
  testing::writeBytes(big, std::vector<std::uint8_t>(kMostKeyScriptBytes + 1, 'x'));
  std::string text;
  std::istringstream unread("never read");
  EXPECT_EQ(readKeyScriptFile(script, unread, text), "");
  EXPECT_EQ(text, "12");
  struct Case {
    std::string path;
    std::string error;
  };
  std::vector<Case> refused = {{folder.root(), "is not a regular file"},
                               {big, "is larger than 4 MiB"},
                               {folder.path("missing"), "cannot read the key script"}};
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
  // A FIFO and a device, which an open that waited would hang on (the page has neither).
  const std::string fifo = folder.path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  refused.push_back({fifo, "is not a regular file"});
  refused.push_back({"/dev/full", "is not a regular file"});
#endif
  for (const Case& refused : refused) {
    EXPECT_NE(readKeyScriptFile(refused.path, unread, text).find(refused.error), std::string::npos)
        << refused.path;
  }
}

// "-" reads standard input, as much as a key script may hold.
TEST(KeyScriptFile, StandardInputIsReadUpToTheSameBound) {
  std::string text;
  std::istringstream small("{Enter}1");
  EXPECT_EQ(readKeyScriptFile("-", small, text), "");
  EXPECT_EQ(text, "{Enter}1");
  std::istringstream exact(std::string(kMostKeyScriptBytes, 'x'));
  EXPECT_EQ(readKeyScriptFile("-", exact, text), "");
  std::istringstream over(std::string(kMostKeyScriptBytes + 1, 'x'));
  EXPECT_NE(readKeyScriptFile("-", over, text).find("is larger than 4 MiB"), std::string::npos);
}

}  // namespace
}  // namespace tarn
