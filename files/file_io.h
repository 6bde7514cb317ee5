#pragma once

// The file layer's own helpers over the FileCalls seam: opens that cannot block, reads and writes
// that carry on after short counts and interruptions, flushes of files and folders, and the
// error each errno stands for. Only the files of files/ use them.

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "files/descriptor.h"
#include "files/file_access.h"
#include "files/file_calls.h"

namespace tarn::fileio {

// No room left on the disk, or in the user's quota where the host has quotas.
bool isOutOfRoom(int error);

// The error an errno stands for, with the errno kept as the host's reason.
FileError kindOfErrno(int error);
FileResult errorFromErrno(int error);

// ENOENT does not say what is missing: the file, when its folder exists, else a folder on the way.
FileResult missingFileError(FileCalls& calls, const std::string& path);

// open() retried while interrupted; never waits for a FIFO or a device, never a controlling
// terminal, closed on exec.
int openFile(FileCalls& calls, const std::string& path, int flags, mode_t mode = 0666);

FileResult statFile(FileCalls& calls, int descriptor, FileStatus& status);
bool unlinkFile(FileCalls& calls, const std::string& path);  // errno set on failure
bool renameFile(FileCalls& calls, const std::string& from, const std::string& to);
bool statPath(FileCalls& calls, const std::string& path, FileStatus& status, bool followLinks);
bool syncFile(FileCalls& calls, int descriptor);
bool truncateFile(FileCalls& calls, int descriptor, off_t length);
int allocateFile(FileCalls& calls, int descriptor, off_t length);  // 0 or the error number
// Flushes the folder's entries: a file created, renamed or removed in it survives a power cut.
bool syncFolder(FileCalls& calls, const std::string& folder);

// Reads bytes.size() bytes at `offset`; bytes at or beyond the end of the file read as 0.
FileResult readAt(FileCalls& calls, int descriptor, off_t offset, std::span<std::uint8_t> bytes);
// Writes every byte at `offset`.
FileResult writeAt(FileCalls& calls, int descriptor, off_t offset,
                   std::span<const std::uint8_t> bytes);

struct OpenFile {
  explicit OpenFile(FileCalls& calls) : descriptor(calls, -1) {}
  Descriptor descriptor;
  bool writable = false;
  bool created = false;  // by this save, which removes it again when it fails
  FileStatus status;     // as the open found it; the length is kept up to date
  int writeRefusal = 0;  // why a file opened for reading only could not be opened for writing
};

// Takes the open file's length anew, after something (a journal's rollback) changed it.
FileResult refreshLength(FileCalls& calls, OpenFile& file);

// Opens for reading and writing, else for writing only, else for reading only, so that a
// read-only file still loads; with `createMissing`, a missing file is created. Only a regular
// file is accepted, checked after an open that cannot wait, before any byte is read or written.
FileResult openRegularFile(FileCalls& calls, const std::string& path, bool createMissing,
                           OpenFile& file);

}  // namespace tarn::fileio
