/*
 * Builds the text commands for the two emulator kinds and parses their replies. Both kinds share
 * one shape, a command name, a hexadecimal address and then counts or bytes, and differ in names,
 * base address and status format. Offsets are turned into emulator addresses by addressOf, both
 * when a command is built and when its reply is checked, so a reply to a request for another
 * address is not taken for this one. Nothing here sends or waits.
 */
#include "live/emulator_commands.h"

#include <charconv>

namespace tarn {
namespace {

constexpr std::uint32_t kRetroArchWorkRamAddress = 0x800;
constexpr std::uint32_t kCpuWorkRamAddress = 0x6000;

std::string hex(std::uint32_t value, int digits) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  // The loop runs at least once, so 0 gives "0"; digits is a minimum width, so 10 with two digits
  // gives "0A" and 0x6000 with one gives "6000".
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0 || static_cast<int>(text.size()) < digits);
  return text;
}

// Splits a reply at single blanks, with one line break at its very end allowed.
std::vector<std::string_view> words(std::string_view reply) {
  if (!reply.empty() && reply.back() == '\n') {
    reply.remove_suffix(1);
  }
  // The parts are views into the reply and must not outlive it. There is always at least one, so
  // parts[0] exists even for an empty reply, and two blanks in a row give an empty part, which
  // changes the count.
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t blank = reply.find(' ');
    parts.push_back(reply.substr(0, blank));
    if (blank == std::string_view::npos) {
      return parts;
    }
    reply.remove_prefix(blank + 1);
  }
}

std::optional<std::uint32_t> number(std::string_view text, int base) {
  std::uint32_t value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole text must be the number: trailing characters, a sign or a value too large for 32
  // bits give nothing.
  if (text.empty() || failure != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::uint64_t> wideNumber(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || failure != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::string_view readName(EmulatorKind emulator) {
  return emulator == EmulatorKind::retroarch ? "READ_CORE_RAM" : "R";
}

std::string_view writeName(EmulatorKind emulator) {
  return emulator == EmulatorKind::retroarch ? "WRITE_CORE_RAM" : "W";
}

}  // namespace

std::uint32_t addressOf(EmulatorKind emulator, std::size_t offset) {
  return (emulator == EmulatorKind::retroarch ? kRetroArchWorkRamAddress : kCpuWorkRamAddress) +
         static_cast<std::uint32_t>(offset);
}

std::string statusCommand(EmulatorKind emulator) {
  return emulator == EmulatorKind::retroarch ? "GET_STATUS" : "S";
}

std::optional<EmulatorStatus> parseStatus(EmulatorKind emulator, std::string_view reply) {
  const std::vector<std::string_view> parts = words(reply);
  if (emulator == EmulatorKind::fceux) {
    // "S nes FRAME LOADS START": the script runs inside FCEUX, which runs a game whenever the
    // script does; the frame count, the states loaded and power cycles since the script started,
    // and the mark of that start (which the script of an earlier tarn does not give).
    if ((parts.size() != 4 && parts.size() != 5) || parts[0] != "S") {
      return std::nullopt;
    }
    const std::optional<std::uint64_t> frame = wideNumber(parts[2]);
    // The loads count must be a number, though it is kept only as text within the session.
    if (!frame || !wideNumber(parts[3])) {
      return std::nullopt;
    }
    // "S nes 1200 2 77" gives the session "loads 2 started 77" and frame 1200, so another load or
    // a restarted script changes the session text.
    std::string session = "loads " + std::string(parts[3]);
    if (parts.size() == 5) {
      session += " started " + std::string(parts[4]);
    }
    return EmulatorStatus{true, std::string(parts[1]), std::move(session), frame};
  }
  // "GET_STATUS PLAYING nes,wram,crc32=985237fd", "GET_STATUS PAUSED ...", "GET_STATUS
  // CONTENTLESS".
  if (parts.size() < 2 || parts[0] != "GET_STATUS") {
    return std::nullopt;
  }
  if (parts[1] == "CONTENTLESS") {
    return EmulatorStatus{false, "", "", std::nullopt};
  }
  if ((parts[1] != "PLAYING" && parts[1] != "PAUSED") || parts.size() < 3) {
    return std::nullopt;
  }
  // Taken from the reply rather than from parts[2], because the details may contain blanks
  // themselves. The 2 counts the blanks after the first two words.
  std::string_view details = reply.substr(parts[0].size() + parts[1].size() + 2);
  // words() dropped the line break only from its own copy of the view.
  if (details.ends_with('\n')) {
    details.remove_suffix(1);
  }
  // PLAYING or PAUSED is left out of the result, so pausing does not look like another session.
  return EmulatorStatus{true, std::string(details.substr(0, details.find(','))),
                        std::string(details), std::nullopt};
}

bool isAnotherSession(const EmulatorStatus& earlier, const EmulatorStatus& later) {
  // Frame counts are compared only when both reads have one: 1200 followed by 900 is another
  // session, an equal count is not.
  return later.session != earlier.session ||
         (earlier.frame && later.frame && *later.frame < *earlier.frame);
}

// Offset 0x20 and count 16 give "R 6020 16" for FCEUX and "READ_CORE_RAM 820 16" for RetroArch.
// The count is not capped here; the caller keeps it within mostBytesPerRead.
std::string readCommand(EmulatorKind emulator, std::size_t offset, std::size_t count) {
  // The address in hexadecimal, the count in decimal, as both take them.
  return std::string(readName(emulator)) + " " + hex(addressOf(emulator, offset), 1) + " " +
         std::to_string(count);
}

// Nothing with failed false means the reply does not fit this request; nothing with failed true
// means the emulator answered it with -1.
std::optional<std::vector<std::uint8_t>> parseReadReply(EmulatorKind emulator,
                                                        std::string_view reply, std::size_t offset,
                                                        std::size_t count, bool& failed) {
  failed = false;
  const std::vector<std::string_view> parts = words(reply);
  if (parts.size() < 2 || parts[0] != readName(emulator) ||
      number(parts[1], 16) != addressOf(emulator, offset)) {
    return std::nullopt;
  }
  // Tested before the count, since a refusal of a one-byte read also has three parts.
  if (parts.size() == 3 && parts[2] == "-1") {
    failed = true;
    return std::nullopt;
  }
  if (parts.size() != count + 2) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(count);
  for (std::size_t i = 2; i < parts.size(); ++i) {
    const std::optional<std::uint32_t> byte = number(parts[i], 16);
    // Exactly two hexadecimal digits, so the value fits a byte.
    if (parts[i].size() != 2 || !byte) {
      return std::nullopt;
    }
    bytes.push_back(static_cast<std::uint8_t>(*byte));
  }
  return bytes;
}

std::string writeCommand(EmulatorKind emulator, std::size_t offset,
                         std::span<const std::uint8_t> bytes) {
  std::string command =
      std::string(writeName(emulator)) + " " + hex(addressOf(emulator, offset), 1);
  // Bytes beyond kMostBytesPerWrite are left out without notice, so a longer write has to be split
  // by the caller.
  for (const std::uint8_t byte : bytes.first(std::min(bytes.size(), kMostBytesPerWrite))) {
    command += " " + hex(byte, 2);
  }
  return command;
}

bool writeIsAnswered(EmulatorKind emulator) { return emulator == EmulatorKind::fceux; }

// For two bytes at offset 0x10, FCEUX's matching reply is "W 6010 2 OK": the address is read as
// hexadecimal, the count as decimal.
bool writeReplyMatches(EmulatorKind emulator, std::string_view reply, std::size_t offset,
                       std::size_t count) {
  const std::vector<std::string_view> parts = words(reply);
  return parts.size() == 4 && parts[0] == writeName(emulator) &&
         number(parts[1], 16) == addressOf(emulator, offset) && number(parts[2], 10) == count &&
         parts[3] == "OK";
}

std::size_t mostBytesPerRead(EmulatorKind emulator) {
  return emulator == EmulatorKind::retroarch ? 8192 : 1024;
}

}  // namespace tarn
