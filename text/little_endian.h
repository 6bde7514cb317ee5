#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Little-endian numbers of 1 to 8 bytes, read and written one byte at a time at an offset, so
// that no struct image or host byte order ever reaches a file.
namespace tarn {

constexpr std::uint64_t readLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset,
                                         std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i-- > 0;) {
    value = value << 8 | bytes[offset + i];
  }
  return value;
}

constexpr void writeLittleEndian(std::span<std::uint8_t> bytes, std::size_t offset,
                                 std::size_t width, std::uint64_t value) {
  for (std::size_t i = 0; i < width; ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

constexpr std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(readLittleEndian(bytes, offset, 4));
}

constexpr void writeU32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
  writeLittleEndian(bytes, offset, 4, value);
}

}  // namespace tarn
