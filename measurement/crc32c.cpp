/*
 * Builds the 256-entry table of the reflected CRC-32 at compile time and folds each byte through
 * it; Crc32 runs the whole sequence: start value, one update per byte, final inversion.
 */
#include "measurement/crc32c.h"

#include <array>

namespace dravik {

namespace {
constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k)
      c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kTable = MakeTable();
}  // namespace

std::uint32_t UpdateCRC32(std::uint8_t b, std::uint32_t crc) {
  // The low byte of crc XOR b picks the table entry, and the remaining bits shift down by eight.
  return kTable[(crc ^ b) & 0xFFu] ^ (crc >> 8);
}

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = kCrc32Start;
  for (char c : bytes)
    crc = UpdateCRC32(static_cast<std::uint8_t>(c), crc);
  return FinishCRC32(crc);
}

}  // namespace dravik
