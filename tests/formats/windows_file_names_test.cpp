// The names Windows cannot give a file, refused there as "Bad file name"; the rule is checked on
// every host, and through the file layer where it applies.
#include "files/windows_file_names.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <string>
#include <vector>

#include "files/file_access.h"
#include "formats/load_save_state.h"
#include "formats/write_save_state.h"

namespace tarn {
namespace {

struct NameCase {
  const char* path;
  bool bad;
};

const NameCase kNames[] = {
    {"game.st1", false},
    {"Game (U) [!].st1", false},
    {"C:\\saves\\game.st1", false},
    {"c:/saves/game.st1", false},
    {"saves\\console.st1", false},  // CON only as the whole name before the dot
    {"COM0.st1", false},
    {"LPT10", false},
    {"nulled.st1", false},
    {"\x82t\x82.st1", false},  // été in CP437
    {"CON", true},
    {"con.st1", true},
    {"Prn.txt", true},
    {"AUX", true},
    {"saves/NUL.st1", true},
    {"C:\\NUL\\game.st1", true},
    {"COM1", true},
    {"com9.st1", true},
    {"LPT1.st1", true},
    {"lpt9", true},
    {"AUX .st1", true},  // blanks before the dot are ignored
    {"game:stream.st1", true},
    {"1:game.st1", true},
    {"C:game:.st1", true},
    {"game<1>.st1", true},
    {"game|.st1", true},
    {"game?.st1", true},
    {"game*.st1", true},
    {"\"game\".st1", true},
    {"game\x1f.st1", true},
};

TEST(WindowsFileNames, ReservedNamesAndCharactersAreRefused) {
  for (const NameCase& name : kNames) {
    EXPECT_EQ(isBadWindowsFileName(name.path), name.bad) << name.path;
#ifdef _WIN32
    EXPECT_EQ(isBadFileName(name.path), name.bad) << name.path;
#endif
  }
}

TEST(WindowsFileNames, DeviceUnavailableHasItsText) {
  EXPECT_EQ(errorText(FileError::deviceUnavailable), "Device unavailable");
}

#ifdef _WIN32
TEST(WindowsFileNames, ADriveThatIsNotThereIsDeviceUnavailable) {
  // A letter with no root folder at all: one the logical-drive mask leaves out may still be
  // mapped (Wine maps Z: to /).
  char letter = 'Z';
  while (letter > 'C') {
    const char root[] = {letter, ':', '\\', '\0'};
    if (GetDriveTypeA(root) == DRIVE_NO_ROOT_DIR) {
      break;
    }
    --letter;
  }
  ASSERT_GT(letter, 'C') << "every drive letter is taken";
  SaveStateModel model;
  const std::string path = std::string(1, letter) + ":\\game.st1";
  EXPECT_EQ(readSaveStateFile(model, path), FileError::deviceUnavailable) << path;
  EXPECT_EQ(writeSaveStateFile(model, path), FileError::deviceUnavailable) << path;
}
#endif

}  // namespace
}  // namespace tarn
