#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "live/command_link.h"

namespace tarn {

// The link to tarn's Lua script in an FCEUX without lua-socket: requests and replies as files
// beside each other in the user's own runtime folder, BASE.request and BASE.reply, each made
// under another name and renamed into place so that neither side reads half of one. The script
// answers once a frame and keeps BASE.ready while it runs.
class FileExchange : public CommandLink {
 public:
  // BASE for the script on `port`: $XDG_RUNTIME_DIR/tarn-fceux-PORT, else in $HOME, else (on
  // Windows) in %LOCALAPPDATA%.
  static std::string baseFor(std::uint16_t port);

  // Whether a script keeps BASE.ready there (a regular file).
  static bool scriptIsReady(const std::string& base);

  explicit FileExchange(std::string base) : base_(std::move(base)) {}

  bool send(std::string_view request) override;
  // The reply, once BASE.reply is there, waiting at most `timeoutMs`; it is taken away.
  std::optional<std::string> receive(int timeoutMs) override;
  // Takes away a reply that nobody read.
  void discardPending() override;

  // BASE.request, where the requests go.
  std::string where() const override { return base_ + ".request"; }
  std::string_view reachedBy() const override { return "through"; }

 private:
  std::string base_;
};

}  // namespace tarn
