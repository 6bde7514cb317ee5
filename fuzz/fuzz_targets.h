#pragma once

#include <cstdint>
#include <span>
#include <string>

// The fuzz targets as plain functions: the libFuzzer executables call them, and the test suite
// replays the committed corpus through them with any compiler. Each runs one input and returns
// what went wrong, one line per broken invariant; an empty text means every check held.
// Crashes, hangs and undefined behaviour are left to the sanitizers and the fuzzer to catch.
namespace tarn::fuzz {

// The line entry: every line of the input (split at Enter bytes) through interpretTextLine and
// interpretNumberLine, then the input as keys through readLine or readNumber on a Screen.
// Input: a setup byte (bit 0 graphics mode, bit 1 the number entry), the row and the column
// the entry starts at, then the keys (fuzz/fuzz_keys.h, kLineEntryKeys).
std::string fuzzLineEntry(std::span<const std::uint8_t> input);

// The key-script parser on the input as script text.
std::string fuzzKeyScript(std::span<const std::uint8_t> input);

// The whole editor over a save-state file: it loads the file, then types the input's keys; the
// file must then keep every invariant of fuzz/saved_file_checks.h.
// Input: the file size (2 bytes, little-endian, taken modulo 1024), an options byte (bit 0: the
// demo save state instead of bytes from the seed; bit 1: no load first, the keys start at the
// welcome screen), a 4-byte seed, then the keys (kProgramKeys).
std::string fuzzWholeProgram(std::span<const std::uint8_t> input);

// The save-state container codecs on the input as a file: a refused file leaves nothing behind;
// an opened one is not refused by the load's look at its head, and, rewritten around its own
// work RAM or an edited one, opens again to exactly that work RAM; the same rewrite gives the
// same bytes twice.
std::string fuzzContainers(std::span<const std::uint8_t> input);

// The journal's reader on the input as a journal found beside a file: one it takes for
// committed names no range or length beyond the largest file, and encodes back to its own bytes.
std::string fuzzJournal(std::span<const std::uint8_t> input);

// A journal beside a file at a load, built from the input with valid checksums: who owns it and
// may write it and the file (owner, root, a group member, a stranger; group and world bits, a
// second link, a symbolic link), its mark, its name, the ranges and bytes, what the file holds
// now, and whether the load may write. A journal that others could have written is never
// applied; one of a user who may write the file, committed and of this file, always is (in the
// file, or for a load that cannot write, in what it shows, writing nothing).
// Input: who (bits 0-1 owner, 2 file group-writable, 3 file 0777, 4 journal group-writable,
// 5 journal world-writable, 6 two links, 7 read-only load), what (bits 0-1 mark, 2 another
// inode, 3 the second name, 4 a link, 5-6 the file: old, new, half new, changed elsewhere), the
// range count, the file length, each range's offset, length and new bytes, the old bytes.
std::string fuzzJournalRecovery(std::span<const std::uint8_t> input);

}  // namespace tarn::fuzz
