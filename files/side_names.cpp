/*
 * Derives the names of the files kept beside a given path, and splits a path into folder and
 * entry. Both the tagged names and the test that recognises them start from one pattern, so a
 * change to how names are cut or tagged reaches both. Apart from the random tag, a name depends
 * only on the path and suffix.
 */
#include "files/side_names.h"

#include <cstdint>
#include <cstdio>
#include <random>

namespace tarn {
namespace {

// 64-bit FNV-1a: a name's fingerprint, the same on every host.
std::uint64_t hashOf(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char byte : bytes) {
    // Without the cast, a byte of 0x80 or more would be sign-extended where char is signed, and
    // the hash would differ between hosts.
    hash = (hash ^ static_cast<std::uint8_t>(byte)) * 1099511628211ull;
  }
  return hash;
}

bool isContinuationByte(char byte) { return (static_cast<std::uint8_t>(byte) & 0xC0) == 0x80; }

// Windows also separates the parts of a path with a backslash, which POSIX names may hold.
#ifdef _WIN32
constexpr std::string_view kSeparators = "/\\";
#else
constexpr std::string_view kSeparators = "/";
#endif

std::size_t nameStart(std::string_view path) {
  const std::size_t slash = path.find_last_of(kSeparators);
  return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace

std::string sideName(std::string_view path, std::string_view suffix) {
  const std::string_view folder = path.substr(0, nameStart(path));
  const std::string_view name = path.substr(folder.size());
  if (name.size() + suffix.size() <= kLongestName) {
    return std::string(path) + std::string(suffix);
  }
  char tag[18];
  std::snprintf(tag, sizeof tag, "~%016llx", static_cast<unsigned long long>(hashOf(name)));
  // With a 4-byte suffix, 255 - 4 - 17 leaves 234 bytes of the name.
  std::size_t kept = kLongestName - suffix.size() - (sizeof tag - 1);
  // If the first byte dropped continues a character, the cut moves back to that character's lead
  // byte, so no partial character is kept.
  while (kept > 0 && isContinuationByte(name[kept])) {
    --kept;
  }
  return std::string(folder) + std::string(name.substr(0, kept)) + tag + std::string(suffix);
}

namespace {

constexpr std::string_view kTagLetters = "abcdefghijklmnopqrstuvwxyz0123456789";

// The placeholder tag counts as part of the suffix, so a long name is cut to make room for it and
// the tag stays the last kTagLength bytes.
std::string tagPattern(std::string_view path, std::string_view suffix) {
  return sideName(path, std::string(suffix) + "-" + std::string(kTagLength, '?'));
}

}  // namespace

std::string taggedSideName(std::string_view path, std::string_view suffix) {
  static std::minstd_rand random(std::random_device{}());
  std::string name = tagPattern(path, suffix);
  for (std::size_t at = name.size() - kTagLength; at < name.size(); ++at) {
    name[at] = kTagLetters[random() % kTagLetters.size()];
  }
  return name;
}

bool isTaggedSideName(std::string_view path, std::string_view suffix, std::string_view entry) {
  const std::string pattern = tagPattern(path, suffix);
  // This view points into `pattern`, which must outlive it.
  const std::string_view name = entryName(pattern);
  return entry.size() == name.size() &&
         entry.substr(0, name.size() - kTagLength) == name.substr(0, name.size() - kTagLength) &&
         entry.substr(name.size() - kTagLength).find_first_not_of(kTagLetters) ==
             std::string_view::npos;
}

std::string_view entryName(std::string_view path) { return path.substr(nameStart(path)); }

// The separator stays, so "/a" gives "/" and "d/a" gives "d/"; a bare name gives ".".
std::string folderOf(std::string_view path) {
  const std::size_t start = nameStart(path);
  return start == 0 ? "." : std::string(path.substr(0, start));
}

}  // namespace tarn
