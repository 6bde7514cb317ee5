/*
 * Turns the value of --live into an emulator, host and port, and builds the names shown for that
 * target. The text before the first colon picks the emulator and its default port; what follows it
 * replaces the port, or both host and port.
 */
#include "live/live_target.h"

#include <charconv>

namespace tarn {
namespace {

// Accepts plain digits only: from_chars takes no sign or leading blank for an unsigned, and the
// end check refuses "80x". The wider type lets 65536 be refused instead of wrapping to 0.
std::optional<std::uint16_t> parsePort(std::string_view text) {
  unsigned value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failure != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::optional<LiveTarget> parseLiveTarget(std::string_view text, std::string& error) {
  const std::size_t colon = text.find(':');
  const std::string_view name = text.substr(0, colon);
  LiveTarget target;
  if (name == kEmulatorWords[0]) {
    target = {EmulatorKind::retroarch, target.host, kRetroArchPort};
  } else if (name == kEmulatorWords[1]) {
    target = {EmulatorKind::fceux, target.host, kFceuxPort};
  } else {
    error = "--live takes retroarch or fceux, not " + std::string(name);
    return std::nullopt;
  }
  if (colon == std::string_view::npos) {
    return target;
  }
  std::string_view rest = text.substr(colon + 1);
  // The last colon parts host from port, so "fceux:::1:55356" gives host "::1" and port 55356.
  if (const std::size_t last = rest.rfind(':'); last != std::string_view::npos) {
    target.host = std::string(rest.substr(0, last));
    rest = rest.substr(last + 1);
  }
  const std::optional<std::uint16_t> port = parsePort(rest);
  if (!port || target.host.empty()) {
    error = "--live takes EMULATOR[:PORT] or EMULATOR:HOST:PORT (PORT 1 to 65535), not " +
            std::string(text);
    return std::nullopt;
  }
  target.port = *port;
  return target;
}

std::string_view emulatorName(EmulatorKind emulator) {
  return emulator == EmulatorKind::retroarch ? "RetroArch" : "FCEUX";
}

std::string describeTarget(const LiveTarget& target) {
  return std::string(emulatorName(target.emulator)) + " on " + target.host + ":" +
         std::to_string(target.port);
}

}  // namespace tarn
