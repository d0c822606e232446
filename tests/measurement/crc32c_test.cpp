/*
 * Pins Crc32 and one UpdateCRC32 step from an all-ones register to fixed expected values,
 * including the result for empty input.
 */
#include "measurement/crc32c.h"

#include <gtest/gtest.h>

namespace dravik {
namespace {

TEST(Crc32, StandardCheckValues) {
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32(""), 0u);  // 0xFFFFFFFF complemented
  EXPECT_EQ(UpdateCRC32(0x00, 0xFFFFFFFFu), 0x2DFD1072u);
}

}  // namespace
}  // namespace dravik
