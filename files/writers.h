#pragma once

// Who may write a file, by its mode, its group and its access control list: what a journal or a
// lock file beside a save state is judged by (a file there is trusted only when nobody could have
// written it who may not write the save state itself).

#include <cstdint>
#include <vector>

#include "files/file_calls.h"

namespace tarn {

inline constexpr std::uint64_t kRootUser = 0;

// Whether `user` may write a file of `writers`, as the host decides it: the owner by the owner's
// bit, a named user by that entry, a member of a group by the groups' entries, anyone else by the
// others' bit.
bool mayWrite(FileCalls& calls, const Writers& writers, std::uint64_t user);

// Whether everybody who may write a file of `side` may write a file of `file` too (its owner
// counting as one who may: the owner can always make the file writable).
bool writersWithin(FileCalls& calls, const Writers& side, const Writers& file);

// The writers of a file from its permission bits alone (a host without access control lists).
Writers writersOfMode(const FileStatus& status);

}  // namespace tarn
