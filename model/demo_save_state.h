#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarn {

// The size of the demo save state, samples/demo.st1, as an emulator writes one.
constexpr std::size_t kDemoSaveStateSize = 8192;

// The bytes of the demo save state: a party in mid-game with plausible values in every field, and
// a fixed pseudo-random pattern in every other byte, so that a save shows it keeps them.
std::vector<std::uint8_t> demoSaveState();

}  // namespace tarn
