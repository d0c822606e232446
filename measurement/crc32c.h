#pragma once

#include <cstdint>
#include <string_view>

namespace dravik {

// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320), one byte at a time from a table.
// Start with kCrc32Start, feed every byte in order, finish with FinishCRC32.
inline constexpr std::uint32_t kCrc32Start = 0xFFFFFFFFu;

std::uint32_t UpdateCRC32(std::uint8_t b, std::uint32_t crc);
inline constexpr std::uint32_t FinishCRC32(std::uint32_t crc) {
  return ~crc;
}

// The finished CRC-32 of a whole buffer.
std::uint32_t Crc32(std::string_view bytes);

}  // namespace dravik
