#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The first bytes by which a kind of file is known, and the bid they make (containers.h).
namespace tarn::containers {

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view magic);

// The bits of `magic` when the bytes begin with it, else 0.
int magicBid(std::span<const std::uint8_t> bytes, std::string_view magic);

}  // namespace tarn::containers
