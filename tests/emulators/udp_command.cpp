// udp_command PORT COMMAND [--no-reply]: sends COMMAND as one datagram to 127.0.0.1:PORT (an
// emulator's command port) and prints the reply without its line end. Exit status: 0 answered
// (or sent, with --no-reply), 1 no answer within a second, 2 bad usage.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "live/udp_link.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fputs("usage: udp_command PORT COMMAND [--no-reply]\n", stderr);
    return 2;
  }
  tarn::UdpLink link;
  const long port = std::strtol(argv[1], nullptr, 10);
  if (port < 1 || port > 65535 ||
      !link.open("127.0.0.1", static_cast<std::uint16_t>(port)).empty() || !link.send(argv[2])) {
    std::fprintf(stderr, "udp_command: cannot send to 127.0.0.1:%s\n", argv[1]);
    return 2;
  }
  if (argc == 4) {
    return 0;
  }
  std::optional<std::string> reply = link.receive(1000);
  if (!reply) {
    return 1;
  }
  if (!reply->empty() && reply->back() == '\n') {
    reply->pop_back();
  }
  std::printf("%s\n", reply->c_str());
  return 0;
}
