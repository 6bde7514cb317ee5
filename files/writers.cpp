#include "files/writers.h"

#include <algorithm>

namespace tarn {
namespace {

bool holds(const std::vector<std::uint64_t>& ids, std::uint64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool everybodyMay(const Writers& file) {
  return file.othersMay && file.ownerMay && file.groupMay && file.deniedUsers.empty() &&
         file.deniedGroups.empty();
}

// Whether every member of `group` may write a file of `file`: the group has an entry with
// write, and no member is the owner or a named user who may not.
bool groupWithin(FileCalls& calls, std::uint64_t group, const Writers& file) {
  if (!((file.groupMay && file.group == group) || holds(file.groups, group))) {
    return everybodyMay(file);
  }
  if (!file.ownerMay && calls.inGroup(file.owner, group)) {
    return false;
  }
  return std::none_of(file.deniedUsers.begin(), file.deniedUsers.end(),
                      [&](std::uint64_t user) { return calls.inGroup(user, group); });
}

}  // namespace

bool mayWrite(FileCalls& calls, const Writers& writers, std::uint64_t user) {
  if (user == kRootUser) {
    return true;
  }
  if (user == writers.owner) {
    return writers.ownerMay;
  }
  if (holds(writers.users, user)) {
    return true;
  }
  if (holds(writers.deniedUsers, user)) {
    return false;
  }
  bool member = false;
  if (calls.inGroup(user, writers.group)) {
    if (writers.groupMay) {
      return true;
    }
    member = true;
  }
  for (const std::uint64_t group : writers.groups) {
    if (calls.inGroup(user, group)) {
      return true;
    }
  }
  for (const std::uint64_t group : writers.deniedGroups) {
    member = member || calls.inGroup(user, group);
  }
  return !member && writers.othersMay;
}

bool writersWithin(FileCalls& calls, const Writers& side, const Writers& file) {
  if (side.othersMay) {
    return everybodyMay(file);  // anybody at all may write it: so must anybody write the file
  }
  // The file's owner may always make the file writable, and so write it.
  if (side.ownerMay && side.owner != file.owner && !mayWrite(calls, file, side.owner)) {
    return false;
  }
  if (!std::all_of(side.users.begin(), side.users.end(),
                   [&](std::uint64_t user) { return mayWrite(calls, file, user); })) {
    return false;
  }
  if (side.groupMay && !groupWithin(calls, side.group, file)) {
    return false;
  }
  return std::all_of(side.groups.begin(), side.groups.end(),
                     [&](std::uint64_t group) { return groupWithin(calls, group, file); });
}

Writers writersOfMode(const FileStatus& status) {
  Writers writers;
  writers.owner = status.owner;
  writers.ownerMay = (status.mode & 0200) != 0;
  writers.group = status.group;
  writers.groupMay = (status.mode & 0020) != 0;
  writers.othersMay = (status.mode & 0002) != 0;
  return writers;
}

}  // namespace tarn
