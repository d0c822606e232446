// Firmware texts compare as short strings, with "?" older than every version.
#include "measurement/firmware_gates.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace dravik {
namespace {

// The list is in strictly ascending order, so each pair's expected sign follows from the two
// indices alone. "2.0" before "2.00" and "2.013" before "2.013a" show that a text which is a
// prefix of a longer one sorts first. "2.014" before "2.2" shows the parts are not read as
// numbers.
TEST(FirmwareGates, VersionsSortByteByByteWithAPrefixFirst) {
  const std::vector<std::string_view> ascending = {"?",     "1.97", "1.98", "1.99e", "1.99p",
                                                   "1.99z", "2.0",  "2.00", "2.013", "2.013a",
                                                   "2.014", "2.2",  "2.20"};
  for (std::size_t a = 0; a < ascending.size(); ++a) {
    for (std::size_t b = 0; b < ascending.size(); ++b) {
      // For example, a=0 ("?") against b=12 ("2.20") expects -1. Each element against itself
      // expects 0, so equal texts must compare equal.
      const int expected = a < b ? -1 : (a > b ? 1 : 0);
      EXPECT_EQ(CompareFirmware(ascending[a], ascending[b]), expected)
          << ascending[a] << " vs " << ascending[b];
    }
  }
}

TEST(FirmwareGates, QuestionMarkIsOlderThanEveryVersionEvenThoughItsByteIsHigher) {
  // The byte of '?' (0x3F) lies above every digit (0x30 to 0x39), so an ordinary string comparison
  // ranks "?" newest. CompareFirmware has to reverse that.
  EXPECT_GT(std::string_view("?").compare("2.2"), 0);  // what plain bytes would say
  EXPECT_LT(CompareFirmware("?", "2.2"), 0);
  EXPECT_LT(CompareFirmware("?", "1.0"), 0);
  EXPECT_GT(CompareFirmware("2.2", "?"), 0);
}

// ExtendedCurveFrameRY passes only for the exact texts "1.99e" and "1.99f", so it is not a range
// test. Their neighbours fail, as do a longer text starting with "1.99e", the bare "1.99", "?" and
// a newer version. NoFirmwareText holds only for "?".
TEST(FirmwareGates, OnlyTheTwoExtendedVersionsWidenTheRYFrame) {
  EXPECT_TRUE(Passes("1.99e", FirmwareGate::ExtendedCurveFrameRY));
  EXPECT_TRUE(Passes("1.99f", FirmwareGate::ExtendedCurveFrameRY));
  for (std::string_view other : {"1.99d", "1.99g", "1.99e1", "1.99", "?", "2.20"}) {
    EXPECT_FALSE(Passes(other, FirmwareGate::ExtendedCurveFrameRY)) << other;
  }
  EXPECT_TRUE(Passes("?", FirmwareGate::NoFirmwareText));
  EXPECT_FALSE(Passes("1.97", FirmwareGate::NoFirmwareText));
}

// Read in firmware order, the sampled texts give RB only for "?" and RX up to the "1.97" texts. RY
// runs from "1.98" to "1.99o", then RR from "1.99p" through "2.0", then RY again from "2.00" on.
// So "2.0" and "2.00" differ although they name the same number.
TEST(FirmwareGates, MeasurementVariantFollowsTheFirmwareTable) {
  struct Case {
    std::string_view firmware;
    MeasureVariant variant;
  };
  const Case cases[] = {
      {"?", MeasureVariant::RB},     {"1.50", MeasureVariant::RX},  {"1.97", MeasureVariant::RX},
      {"1.97z", MeasureVariant::RX}, {"1.98", MeasureVariant::RY},  {"1.99o", MeasureVariant::RY},
      {"1.99p", MeasureVariant::RR}, {"1.99z", MeasureVariant::RR}, {"2.0", MeasureVariant::RR},
      {"2.00", MeasureVariant::RY},  {"2.013", MeasureVariant::RY}, {"2.20", MeasureVariant::RY},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MeasurementFor(c.firmware), c.variant) << c.firmware;
  }
}

// The gate opens at "1.97". "1.9" fails because, as a prefix, it sorts before "1.97", and "1.97a"
// passes because it sorts after.
TEST(FirmwareGates, DeletionIsAcknowledgedFrom197) {
  for (std::string_view old : {"?", "1.50", "1.96z", "1.9"})
    EXPECT_FALSE(Passes(old, FirmwareGate::DeletionAcknowledged)) << old;
  for (std::string_view newer : {"1.97", "1.97a", "1.99e", "2.0", "2.20"})
    EXPECT_TRUE(Passes(newer, FirmwareGate::DeletionAcknowledged)) << newer;
}

// The two switches sit at different versions. "2.013" still asks with "RQ" and a first guess of
// 2680, and "2.013a" already uses "RV01" with 2710. current_record turns on only from "2.014".
TEST(FirmwareGates, RecordFetchAsksWithRV01AboveAndTakesTheCurrentRecordFrom2014) {
  struct Case {
    std::string_view firmware;
    std::string_view command;
    std::size_t first_guess;
    bool current;
  };
  const Case cases[] = {
      {"?", "RQ", 2680, false},        {"2.00", "RQ", 2680, false},   {"2.013", "RQ", 2680, false},
      {"2.013a", "RV01", 2710, false}, {"2.014", "RV01", 2710, true}, {"2.2", "RV01", 2710, true},
  };
  for (const Case& c : cases) {
    const RecordFetchLayout layout = RecordFetchFor(c.firmware);
    EXPECT_EQ(layout.command, c.command) << c.firmware;
    EXPECT_EQ(layout.first_guess, c.first_guess) << c.firmware;
    EXPECT_EQ(layout.current_record, c.current) << c.firmware;
  }
}

// Five layouts appear. The oldest is "RO;" 261/320, used for "?", up to "1.99t" and again for
// "2.0". "1.99u" to "1.99z" use the extended "RO01;" 422/430. Exactly "2.00" awaits 261 but
// uploads 461 with type texts, "2.00a" to "2.19" use 461/461, and "2.2" on use "RO01;" 632/631.
TEST(FirmwareGates, SensorLibraryLayouts) {
  struct Case {
    std::string_view firmware;
    std::string_view command;
    std::size_t awaited;
    std::size_t upload_size;
    bool type_texts;
    bool extended;
  };
  const Case cases[] = {
      {"?", "RO;", 261, 320, false, false},      {"1.98", "RO;", 261, 320, false, false},
      {"1.99t", "RO;", 261, 320, false, false},  {"1.99u", "RO01;", 422, 430, false, true},
      {"1.99z", "RO01;", 422, 430, false, true}, {"2.0", "RO;", 261, 320, false, false},
      {"2.00", "RO;", 261, 461, true, false},    {"2.00a", "RO;", 461, 461, true, false},
      {"2.013", "RO;", 461, 461, true, false},   {"2.19", "RO;", 461, 461, true, false},
      {"2.2", "RO01;", 632, 631, true, true},    {"2.20", "RO01;", 632, 631, true, true},
  };
  for (const Case& c : cases) {
    // Labels every failing expectation in the loop with the firmware text, which the other tests
    // do with << on each check.
    SCOPED_TRACE(c.firmware);
    const SensorLibraryLayout layout = SensorLibraryFor(c.firmware);
    EXPECT_EQ(layout.command, c.command);
    EXPECT_EQ(layout.awaited, c.awaited);
    EXPECT_EQ(layout.upload_size, c.upload_size);
    EXPECT_EQ(layout.type_texts, c.type_texts);
    EXPECT_EQ(layout.extended, c.extended);
  }
}

}  // namespace
}  // namespace dravik
