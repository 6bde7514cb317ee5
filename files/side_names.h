#pragma once

#include <string>
#include <string_view>

namespace tarn {

// The longest name of one folder entry that the hosts allow, in bytes of UTF-8 (a name that
// fits in it fits in Windows' 255 UTF-16 units too).
inline constexpr std::size_t kLongestName = 255;

// The path of a file that a save keeps beside `path`: its name with `suffix`, when that fits in
// kLongestName; else the name cut at a character boundary, then "~" and 16 hexadecimal digits of
// a hash of the whole name, then `suffix`, so that every name the host allows has its own.
std::string sideName(std::string_view path, std::string_view suffix);

// A name that nobody can take before tarn does: the side name of `path` with `suffix`, then "-"
// and kTagLength random letters and digits.
inline constexpr std::size_t kTagLength = 6;
std::string taggedSideName(std::string_view path, std::string_view suffix);
// Whether `entry`, a name in the folder of `path`, is one of the taggedSideName(path, suffix).
bool isTaggedSideName(std::string_view path, std::string_view suffix, std::string_view entry);

// The last part of a path: the name of its entry in its folder.
std::string_view entryName(std::string_view path);

// The folder that holds `path`, for flushing its entries.
std::string folderOf(std::string_view path);

}  // namespace tarn
