// A load that fails tells the host's reason beside its error: the kind of a file that is not
// regular, or the system's text for the error.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "files/safe_save.h"
#include "support/test_files.h"

namespace tarn {
namespace {

TEST(FailureReason, NamesWhatThePathIsOrWhatTheHostSaid) {
  testing::TemporaryFolder folder;
  const std::string directory = folder.path("a folder");
  std::filesystem::create_directory(testing::streamPath(directory));
  LoadedBytes loaded;
  const FileResult folderRead = readWholeFile(directory, loaded);
  EXPECT_EQ(folderRead, FileError::accessError);
#ifdef _WIN32
  EXPECT_FALSE(folderRead.reason().empty());  // Windows refuses a folder opened as a file
#else
  EXPECT_EQ(folderRead.reason(), "is a directory");
#endif
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)  // no FIFOs there
  const std::string fifo = folder.path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const FileResult fifoRead = readWholeFile(fifo, loaded);
  EXPECT_EQ(fifoRead, FileError::accessError);
  EXPECT_EQ(fifoRead.reason(), "is a FIFO");
#endif
  const std::string file = folder.path("file");
  testing::writeBytes(file, std::vector<std::uint8_t>(16, 1));
  const FileResult fileRead = readWholeFile(file, loaded);
  EXPECT_EQ(fileRead, FileError::none);
  EXPECT_EQ(fileRead.reason(), "") << "a load that went through has no reason";
}

}  // namespace
}  // namespace tarn
