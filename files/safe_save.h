#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_access.h"
#include "files/file_calls.h"
#include "files/journal.h"
#include "files/write_plan.h"

namespace tarn {

// The longest file that a load reads or a save writes, journals or rolls back.
inline constexpr std::uint64_t kMostFileBytes = std::uint64_t{64} << 20;

// What a read takes of a file: its first `headSize` bytes (or all of a shorter file) are read
// first, and `refuses`, given them and the file's length, may refuse the file (FileError::refused)
// before the rest is read. No such check: the whole file is read, up to kMostFileBytes.
struct ReadBound {
  std::size_t headSize = 0;
  std::function<bool(std::span<const std::uint8_t> head, std::uint64_t length)> refuses;
};

// Builds a save's plan from the file's bytes as the save read them under its lock. `changed`:
// they are not what the caller expected, and the user chose to save over them anyway. False
// refuses the save (FileError::refused) before anything is written; the maker keeps why.
using PlanMaker =
    std::function<bool(std::span<const std::uint8_t> current, bool changed, WritePlan& plan)>;

// What a save checks and keeps before it writes.
struct SaveGuards {
  // What the file must still hold; none: not checked (a file tarn never read).
  const ExpectedContent* expected = nullptr;
  // Asked, with the file locked, when it no longer holds `expected` or is gone: true saves over
  // it anyway, false writes nothing.
  std::function<bool()> saveChangedFile;
  // NAME.bak gets the file as the save found it, flushed before the file is touched.
  bool keepBackup = false;
  // What the save's one read of the file may take.
  ReadBound bound;
};

// The stages of a save, in order, as SaveReport::reached names the last one begun. What each
// stage's name says holds from its start until the file is closed:
//  1 opened      the path's regular file is open for writing; nothing beside it has changed.
//  2 locked      no other run of tarn writes the file or its journals (see files/lock_file.h).
//  3 recovered   no journal of an interrupted save is left to undo (files/recovery.h); one
//                undone that stays is marked so (files/undone_mark.h).
//  4 read        `current` holds every byte of the file, judged by the bound and the guards.
//  5 backedUp    the backup, when one is asked, holds `current`, flushed with its folder.
//  6 journalled  the journal holds the old and new bytes of every range and its commit mark,
//                flushed with its folder. Nothing allocates from here on.
//  7 writing     the file may hold some of the new bytes.
//  8 written     every new byte is in the file, flushed; the path still names the file.
//  9 committed   the journal's removal is flushed: the new bytes stand, no load undoes them.
// 10 verified    the file, read back, holds the new bytes at the new length.
// The invariants: (I) until `writing`, the file holds exactly its old bytes; (II) from
// `journalled` until `committed`, a committed, trusted journal of this file is on disk, so that
// a kill or a power cut there is undone at the next load; (III) from `committed` on, no journal
// of this save is. A file that the save created has no old bytes and no journal (it is removed
// on failure); a folder that takes no file beside the file has no journal either, and a failure
// puts the old bytes back from memory.
enum class SaveStage {
  idle,
  opened,
  locked,
  recovered,
  read,
  backedUp,
  journalled,
  writing,
  written,
  committed,
  verified,
};

struct SaveReport {
  FileResult error = FileError::none;
  SaveStage reached = SaveStage::idle;
  bool backupWritten = false;
  std::string backup;  // where it went: NAME.bak, or NAME.bak-XXXXXX beside another user's
  JournalOutcome journal = JournalOutcome::none;  // what an earlier save had left
  bool lockFileUsed = false;  // the file system has no locks: a lock file stood in
};

// Saves the regular file at the host `path` in one locked pass, creating it when it does not
// exist and nothing is expected of it: open and lock it once, roll back what an interrupted save
// left, read it once, check it against `guards.expected`, build the plan from those bytes, keep
// the backup, journal the old and new bytes of every range (flushed with the folder), write,
// flush, check that the path still names the file written, remove the journal, and read the
// new bytes back (see SaveStage). At every
// moment, across a kill or a power cut too, the file holds either its old bytes or all the new
// ones. The file keeps its identity (inode, links, owner, permissions). The terminating signals
// wait until the save is over, and the file is locked against other runs of tarn meanwhile.
// On failure the file is as it was, and nothing was written when the failure came before the
// first write; when the old bytes cannot all be put back, the error is saveUndoneAtNextLoad and
// the journal stays for the next load. The one exception is a failure once the new bytes are on
// disk (another file put at the path, a failing close: savedButCloseFailed), reported while the
// new bytes stay, and a read-back that finds other bytes (notHeldAfterSave).
SaveReport applyWritePlan(std::string_view path, const PlanMaker& makePlan,
                          const SaveGuards& guards, FileCalls& calls = hostFileCalls());

// What a load read: every byte of the file, and what it did with a journal left beside it.
struct LoadedBytes {
  std::vector<std::uint8_t> bytes;
  JournalOutcome journal = JournalOutcome::none;
  bool lockFileUsed = false;  // the file system has no locks: a lock file stood in
};

// Reads the whole regular file at the host `path`, unless `bound` refuses it from its first
// bytes (its error is returned and nothing more is read). A journal left beside it by an
// interrupted save is rolled back into the file first (with the file locked, and only when it is
// to be trusted; see files/recovery.h), or kept aside; a file that this run cannot write gets the
// rollback only in the bytes read (JournalOutcome::shownAsBefore), and nothing is written.
FileResult readWholeFile(std::string_view path, LoadedBytes& loaded, const ReadBound& bound = {},
                         FileCalls& calls = hostFileCalls());

}  // namespace tarn
