#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarn {

// How tarn's commands reach an emulator and its replies come back: a UDP socket (UdpLink) or, to
// FCEUX's script without lua-socket, files beside each other (FileExchange). The link is chosen
// once, when it is opened (openLink in live_game.cpp); everything after goes through this.
class CommandLink {
 public:
  virtual ~CommandLink() = default;
  // Sends one request; false when it could not be handed over.
  virtual bool send(std::string_view request) = 0;
  // The reply, waiting at most `timeoutMs`; nothing when none came in time.
  virtual std::optional<std::string> receive(int timeoutMs) = 0;
  // Throws away a reply that nobody read, so that the next reply answers the next request.
  virtual void discardPending() = 0;
  // What messages name as the link actually used: "127.0.0.1:55355", or the request file.
  virtual std::string where() const = 0;
  // How a message says it was reached: "on" an address, "through" a file.
  virtual std::string_view reachedBy() const = 0;
};

}  // namespace tarn
