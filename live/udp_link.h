#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "live/command_link.h"

namespace tarn {

// One UDP socket connected to an emulator's command port: datagrams go only to that address and
// only its replies are taken. Closed by the destructor.
class UdpLink : public CommandLink {
 public:
  UdpLink() = default;
  ~UdpLink() override;
  UdpLink(const UdpLink&) = delete;
  UdpLink& operator=(const UdpLink&) = delete;

  // Resolves `host` and connects the socket to it; returns one line saying why not, or nothing.
  std::string open(const std::string& host, std::uint16_t port);

  bool isOpen() const { return socket_ != -1; }

  // Sends one datagram; false when the host refuses it at once.
  bool send(std::string_view datagram) override;

  // The next datagram from the peer, waiting at most `timeoutMs`; nothing when none came in
  // time or the port is closed ("connection refused" from the host).
  std::optional<std::string> receive(int timeoutMs) override;

  // Throws away whatever the peer sent that was not read, so that the next reply answers the
  // next request.
  void discardPending() override;

  // "HOST:PORT" as opened.
  std::string where() const override { return where_; }
  std::string_view reachedBy() const override { return "on"; }

 private:
  std::intptr_t socket_ = -1;
  std::string where_;
};

}  // namespace tarn
