// Loads and saves against the real file system's failures: each is reported with its text and
// leaves the file, and the model, as they were; once the cause is gone the save goes through.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "files/host_path.h"
#include "formats/load_save_state.h"
#include "formats/write_save_state.h"
#include "screen/frame_text.h"
#include "shell/game_dialogs.h"
#include "support/save_state_files.h"
#include "support/test_files.h"

namespace tarn {
namespace {

using testing::Bytes;

// Gives each test its own folder with a loaded 8192-byte game.st1 and a model that differs from it
// in the gold alone. The helpers work on copies of that model, so a test can try several paths in
// turn with the same unsaved edit.
class FileFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = folder_.path("game.st1");
    testing::writeBytes(path_, original_);
    ASSERT_EQ(readSaveStateFile(model_, path_), FileError::none);
    // 500 is 0x01F4, so a save that goes through leaves F4 01 00 at 0x1C to 0x1E, which several
    // tests look for.
    model_.gold = 500;  // an unsaved edit
  }

  // Saves the model to `path`, which must not change; the model must not change either.
  void expectSaveFails(const std::string& path, FileError expected) {
    SaveStateModel model = model_;
    const SaveStateModel before = model;
    EXPECT_EQ(writeSaveStateFile(model, path), expected) << path;
    EXPECT_TRUE(model == before);
  }

  // The main menu's save of the edited model to `path` while a fault stands: the error's text
  // where "File saved!!!" would stand, then a key, and the file and the model as they were. Once
  // `mend` has taken the cause away, the same save goes through.
  void expectScreenSaveFailsUntilMended(const std::string& path, std::string_view text,
                                        const std::function<void()>& mend) {
    SaveStateModel model = model_;
    const SaveStateModel before = model;
    // Taken before the first save, this serves twice: as what the failed save must leave behind,
    // and as the starting point of the reference save.
    const std::optional<Bytes> file = contentOf(path);
    Backend backend;
    // One key press for each of the two saves below, to answer the message that each puts up.
    Screen screen(backend, {KeyPress::character(' '), KeyPress::character(' ')});
    screen.useGraphicsMode();
    const auto never = fileGame(path);  // a file tarn never read
    saveGame(screen, *never, model);
    EXPECT_EQ(rowText(screen.frame(), 13).substr(12, text.size()), text) << path;
    EXPECT_TRUE(model == before);
    EXPECT_TRUE(contentOf(path) == file) << path;

    mend();
    saveGame(screen, *never, model);
    EXPECT_EQ(rowText(screen.frame(), 13).substr(12, 13), "File saved!!!") << path;
    EXPECT_TRUE(model == before);
    // The same save of the same file where nothing stood in the way.
    const std::string reference = folder_.path("reference.st1");
    // The reference lies directly in the test's folder, outside any small disk or read-only mount
    // that `path` is on. It starts from the content before the fault, or from no file when there
    // was none, so the two results must agree byte for byte.
    putBack(reference, file);
    ASSERT_EQ(writeSaveStateFile(model, reference), FileError::none);
    EXPECT_TRUE(contentOf(path) == contentOf(reference)) << path;
  }

  // Tells a missing file (no value) from an empty one (a value of zero bytes). A failed save that
  // left an empty file where there was none would otherwise go unnoticed.
  static std::optional<Bytes> contentOf(const std::string& path) {
    if (::access(path.c_str(), F_OK) != 0) {
      return std::nullopt;
    }
    return testing::readBytes(path);
  }

  // The reverse of `contentOf`: no value means that the path must not exist afterwards, so a file
  // left there is removed.
  static void putBack(const std::string& path, const std::optional<Bytes>& content) {
    if (content) {
      testing::writeBytes(path, *content);
    } else {
      ::unlink(path.c_str());
    }
  }

  // The copy carries the unsaved gold of 500, so a load that failed after filling in that field
  // would show in the comparison.
  void expectLoadFails(const std::string& path, FileError expected) {
    SaveStateModel model = model_;
    const SaveStateModel before = model;
    EXPECT_EQ(readSaveStateFile(model, path), expected) << path;
    EXPECT_TRUE(model == before);
  }

  testing::TemporaryFolder folder_;
  const Bytes original_ = testing::randomBytes(8192, 41);
  std::string path_;
  SaveStateModel model_;
};

// `access` follows symbolic links, so a link whose target is gone counts as missing.
bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Runs `body` as a user other than root, whom no permission bit stops: in this process when it
// is not root already, else in a child process that has become "nobody".
FileError asUserNotRoot(const std::function<StateError()>& body) {
  if (::geteuid() != 0) {
    return body().file.error;
  }
  constexpr uid_t kNobody = 65534;
  // Shares the child's exit status with the `FileError` values, so no error may have the number
  // 200. An exit status carries 8 bits, which also bounds the errors that can come back this way.
  constexpr int kCannotDrop = 200;
  // The child has a copy of the process: what `body` does to files is seen by the parent, but what
  // it does to models or other variables is lost. It leaves by `_exit`, without returning into the
  // test, which would otherwise run on in both processes and run the fixture's destructors twice.
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first: once the user is no longer root, the process may not change its group
    // any more.
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(kCannotDrop);
    }
    ::_exit(static_cast<int>(body().file.error));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal has no exit status of its own, so the value returned below means
  // something only if this check holds.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != kCannotDrop)
      << "the child could not become nobody";
  return static_cast<FileError>(WEXITSTATUS(status));
}

TEST_F(FileFaults, AReadOnlyFileLoadsButRefusesTheSave) {
  // The other user needs search permission on the folder to reach the file at all; without it both
  // calls would fail for the wrong reason.
  ASSERT_EQ(::chmod(folder_.root().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
  EXPECT_EQ(asUserNotRoot([&] {
              SaveStateModel model;
              return readSaveStateFile(model, path_);
            }),
            FileError::none);
  EXPECT_EQ(asUserNotRoot([&] { return writeSaveStateFile(model_, path_); }),
            FileError::accessError);
  EXPECT_TRUE(testing::readBytes(path_) == original_);

  // Only the file's mode changes. When the test runs as root, the child may now write the file but
  // still cannot create anything beside it in the 0755 folder, and the save is expected to go
  // through all the same.
  ASSERT_EQ(::chmod(path_.c_str(), 0666), 0);
  EXPECT_EQ(asUserNotRoot([&] { return writeSaveStateFile(model_, path_); }), FileError::none);
  const Bytes saved = testing::readBytes(path_);
  EXPECT_EQ(saved[0x1C], 0xF4);
  EXPECT_EQ(saved[0x1D], 0x01);
}

TEST_F(FileFaults, AFolderTheUserMayNotWriteToGetsNoNewFile) {
  const std::string locked = folder_.path("locked");
  ASSERT_EQ(::chmod(folder_.root().c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(locked.c_str(), 0755), 0);
  // Read and search permission stay, so the path can be looked up and what fails is the creation
  // of the file. The bits bind the folder's owner too, unless that is root.
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  const std::string path = locked + "/game.st1";
  EXPECT_EQ(asUserNotRoot([&] { return writeSaveStateFile(model_, path); }),
            FileError::accessError);
  EXPECT_FALSE(exists(path));

  ASSERT_EQ(::chmod(locked.c_str(), 0777), 0);
  EXPECT_EQ(asUserNotRoot([&] { return writeSaveStateFile(model_, path); }), FileError::none);
  // A new file holds the fields and nothing after them: 752 bytes, not the 8192 of the file the
  // model was loaded from.
  EXPECT_EQ(testing::readBytes(path).size(), 752u);
}

TEST_F(FileFaults, OnlyRegularFilesAreReadOrWritten) {
  const std::string directory = folder_.path("folder.st1");
  ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
  const std::string fifo = folder_.path("fifo.st1");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const std::string socketPath = folder_.path("socket.st1");
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  // Binding is what creates the socket's entry in the folder; nothing needs to listen on it for
  // the path to exist.
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string link = folder_.path("link.st1");
  ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);

  // Bytes waiting in the FIFO show whether anything read from it or wrote to it. An open that
  // waited for a writer would hang here; the alarm ends such a run instead.
  const int pipe = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(pipe, 0);
  // A FIFO keeps its bytes while some descriptor has it open, so `pipe` stays open until they have
  // been read back below.
  ASSERT_EQ(::write(pipe, "abc", 3), 3);
  ::alarm(60);
  // The link leads to the FIFO, so the kind of the target has to count, not that of the link.
  // /dev/null can be written by any user, so its refusal must come from its kind and not from its
  // mode. It is spelled as a std::string because the elements of the braced list must share one
  // type.
  for (const std::string& path : {directory, fifo, link, socketPath, std::string("/dev/null")}) {
    expectLoadFails(path, FileError::accessError);
    expectSaveFails(path, FileError::accessError);
  }
  ::alarm(0);
  char waiting[8] = {};
  // Exactly 3 means that nothing was taken out and nothing added: a save that wrote to the FIFO
  // would make the count larger. The zeroed buffer ends the text for the comparison.
  EXPECT_EQ(::read(pipe, waiting, sizeof waiting), 3);
  EXPECT_STREQ(waiting, "abc");
  ::close(pipe);
  ::close(listening);
  EXPECT_TRUE(std::filesystem::is_empty(directory));
}

TEST_F(FileFaults, AMissingFileIsNotCreatedByALoad) {
  const std::string missing = folder_.path("missing.st1");
  // Only the last part of the path is missing here, which is "file not found"; a missing folder
  // before it gives `pathNotFound`, as the next test shows.
  expectLoadFails(missing, FileError::fileNotFound);
  EXPECT_FALSE(exists(missing));
}

TEST_F(FileFaults, AMissingFolderOnThePath) {
  const std::string folder = folder_.path("saves");
  const std::string path = folder + "/game.st1";
  expectLoadFails(path, FileError::pathNotFound);
  expectSaveFails(path, FileError::pathNotFound);
  expectLoadFails(path_ + "/game.st1", FileError::pathNotFound);  // through a file
  expectSaveFails(path_ + "/game.st1", FileError::pathNotFound);
  EXPECT_FALSE(exists(folder));

  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  EXPECT_EQ(writeSaveStateFile(model_, path), FileError::none);
  EXPECT_EQ(testing::readBytes(path).size(), 752u);
}

TEST_F(FileFaults, WildcardQuoteAndRedirectionCharactersAreBadNames) {
  // The last name is split into two literals because a hex escape takes in as many hex digits as
  // follow: written in one piece, the "b" would become part of "\x1F".
  for (const char* name :
       {"a*b.st1", "a?b.st1", "a\"b.st1", "a<b.st1", "a>b.st1", "a|b.st1", "a\tb.st1",
        "a\x1F"
        "b.st1"}) {
    const std::string path = folder_.path(name);
    // The host's file system accepts these names, so the file does exist and the refusal can come
    // only from the name.
    testing::writeBytes(path, original_);
    expectLoadFails(path, FileError::badFileName);
    expectSaveFails(path, FileError::badFileName);
    EXPECT_TRUE(testing::readBytes(path) == original_) << name;
  }
}

TEST_F(FileFaults, NamesThatOnlyDosRefusedAreValid) {
  // The long name has 204 characters, within the 255 bytes that Linux file systems commonly allow
  // for one name.
  const std::string names[] = {"Game (U) [!].st1", "a+b,c;d=e.st1", "save:1.st1",
                               std::string(200, 'x') + ".st1"};
  for (const std::string& name : names) {
    const std::string path = folder_.path(name);
    testing::writeBytes(path, original_);
    SaveStateModel model;
    EXPECT_EQ(readSaveStateFile(model, path), FileError::none) << name;
    EXPECT_EQ(writeSaveStateFile(model, path), FileError::none) << name;
  }
}

TEST_F(FileFaults, TypedCodePage437NamesTheUtf8File) {
  testing::writeBytes(folder_.path("caf\xC3\xA9.st1"), original_);          // "café" in UTF-8
  const std::string host = hostPathFromTyped(folder_.path("caf\x82.st1"));  // typed at the prompt
  EXPECT_EQ(host, folder_.path("caf\xC3\xA9.st1"));
  SaveStateModel model;
  EXPECT_EQ(readSaveStateFile(model, host), FileError::none);
  EXPECT_EQ(writeSaveStateFile(model, host), FileError::none);
  // A file under this name would mean that the typed byte 0x82 had reached the disk unconverted.
  EXPECT_FALSE(exists(folder_.path("caf\x82.st1")));
}

TEST_F(FileFaults, AFileDeletedAfterTheLoadIsCreatedAnew) {
  ASSERT_EQ(::unlink(path_.c_str()), 0);
  // A fixed mask makes the new file's mode predictable: 0666 without the bits of 022 is 0644. The
  // mask belongs to the whole process, so the old one is put back right after the save.
  const mode_t oldMask = ::umask(022);
  EXPECT_EQ(writeSaveStateFile(model_, path_), FileError::none);
  ::umask(oldMask);

  struct stat status {};
  ASSERT_EQ(::stat(path_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
  // Every read byte as loaded, the gold edited, the mirrors set, zeros everywhere else.
  Bytes expected(752, 0);
  // With the old file gone, the model is the only source of bytes: what a load reads survives, and
  // the rest of the 8192 bytes is not brought back.
  for (const std::size_t at : testing::readPositions()) {
    expected[at] = original_[at];
  }
  expected = testing::savedWithoutEdits(expected);
  // The loop above copied the gold as it was loaded, so all three of its bytes are replaced, the
  // zero top byte of 500 included.
  expected[0x1C] = 0xF4;
  expected[0x1D] = 0x01;
  expected[0x1E] = 0x00;
  EXPECT_TRUE(testing::readBytes(path_) == expected);
}

TEST_F(FileFaults, SymbolicLinksAreFollowed) {
  const std::string link = folder_.path("link.st1");
  ASSERT_EQ(::symlink(path_.c_str(), link.c_str()), 0);
  SaveStateModel model;
  ASSERT_EQ(readSaveStateFile(model, link), FileError::none);
  model.gold = 500;
  ASSERT_EQ(writeSaveStateFile(model, link), FileError::none);
  // The save must write through the link. One that put a new file in place under the link's name
  // would leave `path_` unchanged and turn the link into a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(testing::readBytes(path_)[0x1C], 0xF4);
}

// A tmpfs small enough to fill, mounted for one test.
class SmallDisk {
 public:
  explicit SmallDisk(std::string path, const char* options = "size=64k") : path_(std::move(path)) {
    // The mount is tried only once the folder has been made. When either step fails, `mounted_`
    // stays false and errno still holds the reason for the test's skip message.
    mounted_ = ::mkdir(path_.c_str(), 0755) == 0 &&
               ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options) == 0;
  }
  // Detaches the mount even if something still has a file open on it. A test's local disk is
  // destroyed before the fixture's `folder_`, so the folder below is free of the mount by then.
  ~SmallDisk() {
    if (mounted_) {
      ::umount2(path_.c_str(), MNT_DETACH);
    }
  }
  bool mounted() const { return mounted_; }

  // Writes a filler file until no byte more fits.
  void fill(const std::string& filler) {
    const int descriptor = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
    const Bytes block(4096, 0xAA);
    // A partly written block counts as progress and the loop goes on; it ends at the first write
    // that returns 0 or an error.
    while (::write(descriptor, block.data(), block.size()) > 0) {
    }
    ::close(descriptor);
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

TEST_F(FileFaults, ADiskThatFillsWhileAShortFileGrows) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "mounting a small tmpfs needs root: \"Disk full\" while a short file grows is "
                    "NOT tested in this run";
  }
  SmallDisk disk(folder_.path("disk"));
  if (!disk.mounted()) {
    GTEST_SKIP() << "cannot mount a tmpfs (" << std::strerror(errno)
                 << "): \"Disk full\" while a short file grows is NOT tested in this run";
  }
  const std::string empty = folder_.path("disk/empty.st1");
  const std::string gone = folder_.path("disk/gone.st1");
  const std::string sparse = folder_.path("disk/sparse.st1");
  // The files are made before the disk is filled, so that the saves to them fail for want of room
  // for data, not while creating the file.
  testing::writeBytes(empty, {});
  testing::writeBytes(sparse, {});
  ASSERT_EQ(::truncate(sparse.c_str(), 8192), 0);  // long enough, but a hole where the fields are
  disk.fill(folder_.path("disk/filler"));

  expectSaveFails(gone, FileError::diskFull);
  // A save that creates its file and then finds no room has to remove it again, so that no empty
  // or partial file is left.
  EXPECT_FALSE(exists(gone));
  expectSaveFails(sparse, FileError::diskFull);
  EXPECT_TRUE(testing::readBytes(sparse) == Bytes(8192, 0));
  // Removing the filler is the whole cure. The ASSERT can stand in the lambda because the lambda
  // returns nothing; on failure it leaves the lambda, not the test.
  expectScreenSaveFailsUntilMended(
      empty, "Disk full", [&] { ASSERT_EQ(::unlink(folder_.path("disk/filler").c_str()), 0); });
  EXPECT_EQ(testing::readBytes(empty).size(), 752u);
}

TEST_F(FileFaults, AFolderWithRoomForNoMoreFilesGetsNoNewFile) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "mounting a small tmpfs needs root: \"Too many files\" for a file that cannot "
                    "be created is NOT tested in this run";
  }
  // Three inodes: the mounted folder takes one, filler0 and filler1 take the others, and the open
  // of filler2 should fail with ENOSPC. There is still room for data, which sets this case apart
  // from a full disk.
  SmallDisk disk(folder_.path("disk"), "size=64k,nr_inodes=3");
  if (!disk.mounted()) {
    GTEST_SKIP() << "cannot mount a tmpfs (" << std::strerror(errno)
                 << "): \"Too many files\" for a file that cannot be created is NOT tested in "
                    "this run";
  }
  // Every inode but the folder's own goes to an empty filler file.
  int descriptor = 0;
  // The bound of 10 ends the loop if the inode limit has no effect; the descriptor is then not
  // negative and the check below fails the test.
  for (int filler = 0; descriptor >= 0 && filler < 10; ++filler) {
    descriptor = ::open(folder_.path("disk/filler" + std::to_string(filler)).c_str(),
                        O_WRONLY | O_CREAT, 0600);
    if (descriptor >= 0) {
      ::close(descriptor);
    }
  }
  ASSERT_TRUE(descriptor < 0 && errno == ENOSPC) << "the folder still has room";
  const std::string gone = folder_.path("disk/gone.st1");
  // Deleting one filler frees a single inode, and the new save file needs just that one, so the
  // save must get by without a second file on this disk.
  expectScreenSaveFailsUntilMended(gone, "Too many files", [&] {
    ASSERT_EQ(::unlink(folder_.path("disk/filler0").c_str()), 0);
  });
  EXPECT_EQ(testing::readBytes(gone).size(), 752u);
}

// A bind mount of a folder over itself, made read-only; undone by the destructor at the latest.
class ReadOnlyBindMount {
 public:
  explicit ReadOnlyBindMount(std::string folder) : folder_(std::move(folder)) {
    mounted_ = ::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) == 0;
    // Making the mount read-only takes a second call, a remount of the bind, since the first one
    // may ignore the read-only flag. If this step fails, `mounted_` is still true and the
    // destructor undoes the plain bind.
    readOnly_ = mounted_ && ::mount(nullptr, folder_.c_str(), nullptr,
                                    MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }
  ~ReadOnlyBindMount() { unmount(); }
  // A copy would unmount the same folder a second time.
  ReadOnlyBindMount(const ReadOnlyBindMount&) = delete;
  ReadOnlyBindMount& operator=(const ReadOnlyBindMount&) = delete;

  bool readOnly() const { return readOnly_; }
  void unmount() {
    if (mounted_) {
      EXPECT_EQ(::umount2(folder_.c_str(), MNT_DETACH), 0) << "the bind mount on " << folder_;
      // Cleared even when the unmount failed, so a later call, such as the destructor's after a
      // test's own, does nothing and the failure is reported once.
      mounted_ = readOnly_ = false;
    }
  }

 private:
  std::string folder_;
  bool mounted_ = false;
  bool readOnly_ = false;
};

TEST_F(FileFaults, AReadOnlyMountRefusesTheSaveUntilItIsGone) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "a bind mount needs root: a save refused by a read-only file system is NOT "
                    "tested in this run";
  }
  const std::string folder = folder_.path("mounted");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string path = folder + "/game.st1";
  // Written before the mount, after which nothing can be created in the folder. The bind shows the
  // same folder, so the file is found under the same path both during the mount and after it.
  testing::writeBytes(path, original_);
  ReadOnlyBindMount mount(folder);
  if (!mount.readOnly()) {
    GTEST_SKIP() << "cannot bind-mount " << folder << " read-only (" << std::strerror(errno)
                 << "): a save refused by a read-only file system is NOT tested in this run";
  }
  SaveStateModel loaded;
  EXPECT_EQ(readSaveStateFile(loaded, path), FileError::none);
  expectSaveFails(folder + "/new.st1", FileError::accessError);
  EXPECT_FALSE(exists(folder + "/new.st1"));
  expectScreenSaveFailsUntilMended(path, "Path/File access error", [&] { mount.unmount(); });
}

// Sets and clears inode flags, as chattr does; errno tells why it could not.
bool changeInodeFlags(const std::string& path, int set, int clear) {
  // Opening for reading is enough to change flags, and it still works on an immutable file, which
  // could not be opened for writing when its flag is to be cleared.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  int flags = 0;
  // Reads the flags, changes the wanted ones and writes them back, so the file's other flags are
  // kept. The comma expression updates `flags` between the two calls, and a failed step stops the
  // chain with its errno. A bit in both `set` and `clear` ends up cleared.
  const bool changed =
      descriptor >= 0 && ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0 &&
      (flags = (flags | set) & ~clear, ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0);
  // Kept because closing the descriptor may overwrite errno, which the skip message prints.
  const int error = errno;
  if (descriptor >= 0) {
    ::close(descriptor);
  }
  errno = error;
  return changed;
}

// One inode flag on a file, cleared again by the destructor at the latest.
class InodeFlag {
 public:
  InodeFlag(std::string path, int flag)
      : path_(std::move(path)), flag_(flag), set_(changeInodeFlags(path_, flag_, 0)) {}
  // The flag must be gone before the folder is cleaned up: an immutable or append-only file cannot
  // be deleted, not even by root.
  ~InodeFlag() { clear(); }
  InodeFlag(const InodeFlag&) = delete;
  InodeFlag& operator=(const InodeFlag&) = delete;

  bool set() const { return set_; }
  void clear() {
    if (set_) {
      EXPECT_TRUE(changeInodeFlags(path_, 0, flag_)) << "the flag stays on " << path_;
      set_ = false;
    }
  }

 private:
  std::string path_;
  int flag_;
  // Declared last because its initializer uses `path_` and `flag_`, and members are initialized in
  // the order of their declaration.
  bool set_;
};

TEST_F(FileFaults, AnImmutableOrAppendOnlyFileRefusesTheSaveUntilTheFlagIsCleared) {
  struct FlagCase {
    const char* what;
    int flag;
  };
  for (const FlagCase& flagCase : {FlagCase{"immutable (chattr +i)", FS_IMMUTABLE_FL},
                                   FlagCase{"append-only (chattr +a)", FS_APPEND_FL}}) {
    SCOPED_TRACE(flagCase.what);
    // The save that went through in the round before has changed the file. It can be rewritten
    // here because that round's flag has been cleared.
    testing::writeBytes(path_, original_);
    InodeFlag flag(path_, flagCase.flag);
    if (!flag.set()) {
      // Skipping returns from the whole test, so if the first flag cannot be set, the second is
      // not tried either.
      GTEST_SKIP() << "cannot make a file in " << folder_.root() << " " << flagCase.what << " ("
                   << std::strerror(errno)
                   << "; it needs root and a file system such as ext4): a save refused by an "
                      "inode flag is NOT tested in this run";
    }
    SaveStateModel loaded;
    EXPECT_EQ(readSaveStateFile(loaded, path_), FileError::none);
    // Root is held back by these flags too, so this needs no change of user. Append-only refuses
    // as well, because a save writes the fields at their own offsets instead of at the end.
    expectScreenSaveFailsUntilMended(path_, "Path/File access error", [&] { flag.clear(); });
  }
}

}  // namespace
}  // namespace tarn
