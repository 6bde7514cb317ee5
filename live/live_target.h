#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarn {

// The emulators whose running game tarn can edit: RetroArch through its network commands, FCEUX
// through the Lua script that tarn installs (live_fceux.lua).
enum class EmulatorKind { retroarch, fceux };

// The words that name them in --live, in the order of EmulatorKind.
inline constexpr std::string_view kEmulatorWords[] = {"retroarch", "fceux"};

// Where the running game is reached. Only the loopback address unless the user names a host.
struct LiveTarget {
  EmulatorKind emulator = EmulatorKind::retroarch;
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
};

// RetroArch's own default (network_cmd_port); the Lua script's, which its FCEUX_PORT changes.
constexpr std::uint16_t kRetroArchPort = 55355;
constexpr std::uint16_t kFceuxPort = 55356;

// Reads `--live`'s value: "retroarch", "fceux", either with ":PORT", or "EMULATOR:HOST:PORT".
// Returns nothing and sets `error` to one line when the value is not one of these.
std::optional<LiveTarget> parseLiveTarget(std::string_view text, std::string& error);

// "RetroArch" or "FCEUX", for messages and the title.
std::string_view emulatorName(EmulatorKind emulator);

// "RetroArch on 127.0.0.1:55355", as the title and the main menu name the game edited live.
std::string describeTarget(const LiveTarget& target);

}  // namespace tarn
