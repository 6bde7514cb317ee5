#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "live/live_target.h"

// The commands tarn sends to a running emulator and the replies it accepts, in exactly the form
// each takes. RetroArch 1.14 crashes on a command with a trailing blank, a CRLF end or 2049
// characters or more: a command here ends in neither blank nor line break, and a write carries
// at most kMostBytesPerWrite bytes. Offsets are work-RAM offsets; no command names an address
// outside the work RAM (RetroArch's reads are not bounds-checked).
namespace tarn {

// 676 bytes make a WRITE_CORE_RAM of 2043 characters, the most that RetroArch takes safely.
constexpr std::size_t kMostBytesPerWrite = 676;

// RetroArch's READ_CORE_RAM and WRITE_CORE_RAM work on a flat space of the console's 2 KiB RAM
// followed by the cartridge's 8 KiB work RAM (its log: "Registered 0x2000 bytes of SRAM at
// $000800"); FCEUX's Lua script reads the CPU's bus, where the work RAM is at $6000.
std::uint32_t addressOf(EmulatorKind emulator, std::size_t offset);

// The question for the emulator's state ("GET_STATUS"; the Lua script's "S").
std::string statusCommand(EmulatorKind emulator);

// What a status reply says: whether a game runs, for which system, what tells this session of
// the game from another, and (the Lua script) how many frames the game has run.
struct EmulatorStatus {
  bool running = false;  // a game is loaded (playing or paused)
  std::string system;    // RetroArch's system id of the core ("nes"), the script's "nes"
  // RetroArch: the content and its checksum ("nes,wram,crc32=985237fd"); the script: the states
  // loaded and power cycles since it started, and the mark of that start. Another value:
  // another game, a state loaded, a power cycle or FCEUX started again.
  std::string session;
  std::optional<std::uint64_t> frame;  // the script's emu.framecount(); RetroArch tells none
};
std::optional<EmulatorStatus> parseStatus(EmulatorKind emulator, std::string_view reply);

// Whether the emulator's status at a later read tells another session of the game than at an
// earlier one: another session value, or fewer frames run.
bool isAnotherSession(const EmulatorStatus& earlier, const EmulatorStatus& later);

// A read of `count` bytes from `offset`, and the bytes of its reply, which must answer exactly
// that read (same address, `count` bytes); nothing otherwise. `failed` is set when the reply is
// the emulator's "-1" for a read it refused.
std::string readCommand(EmulatorKind emulator, std::size_t offset, std::size_t count);
std::optional<std::vector<std::uint8_t>> parseReadReply(EmulatorKind emulator,
                                                        std::string_view reply, std::size_t offset,
                                                        std::size_t count, bool& failed);

// A write of at most kMostBytesPerWrite bytes at `offset`. RetroArch does not answer one; the
// Lua script answers "W ADDR COUNT OK", which writeReplyMatches checks.
std::string writeCommand(EmulatorKind emulator, std::size_t offset,
                         std::span<const std::uint8_t> bytes);
bool writeIsAnswered(EmulatorKind emulator);
bool writeReplyMatches(EmulatorKind emulator, std::string_view reply, std::size_t offset,
                       std::size_t count);

// The most bytes one read asks for: RetroArch answers the whole work RAM in one datagram.
std::size_t mostBytesPerRead(EmulatorKind emulator);

}  // namespace tarn
