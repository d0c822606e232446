#include "measurement/firmware_gates.h"

#include <array>
#include <iterator>

namespace dravik {

namespace {
constexpr std::string_view kNoFirmware = "?";

// A row matches a firmware text equal to one of `exactly`, or, when `exactly` is empty, one
// that lies in [from, below) and above `above`; an empty bound is open.
struct FirmwareRow {
  std::array<std::string_view, 2> exactly;
  std::string_view from;
  std::string_view below;
  std::string_view above = {};
};

bool Matches(std::string_view firmware, const FirmwareRow& row) {
  if (!row.exactly[0].empty()) return firmware == row.exactly[0] || firmware == row.exactly[1];
  if (!row.from.empty() && CompareFirmware(firmware, row.from) < 0) return false;
  if (!row.below.empty() && CompareFirmware(firmware, row.below) >= 0) return false;
  if (!row.above.empty() && CompareFirmware(firmware, row.above) <= 0) return false;
  return true;
}

struct GateRow {
  FirmwareGate gate;
  FirmwareRow firmware;
};
constexpr GateRow kGates[] = {
    {FirmwareGate::NoFirmwareText, {{kNoFirmware, {}}, {}, {}}},
    {FirmwareGate::ExtendedCurveFrameRY, {{"1.99e", "1.99f"}, {}, {}}},
    {FirmwareGate::DeletionAcknowledged, {{}, "1.97", {}}},
};

// First matching row wins.
struct MeasureRow {
  FirmwareRow firmware;
  MeasureVariant variant;
};
constexpr MeasureRow kMeasureRows[] = {
    {{{kNoFirmware, {}}, {}, {}}, MeasureVariant::RB},
    {{{}, {}, "1.98"}, MeasureVariant::RX},
    {{{}, "1.99p", "2.00"}, MeasureVariant::RR},
    {{{}, {}, {}}, MeasureVariant::RY},
};

// First matching row wins. "2.013a" already asks with "RV01" but still has the older record.
struct RecordFetchRow {
  FirmwareRow firmware;
  RecordFetchLayout layout;
};
constexpr RecordFetchRow kRecordFetchRows[] = {
    {{{}, "2.014", {}}, {"RV01", 2710, true}},
    {{{}, {}, {}, "2.013"}, {"RV01", 2710, false}},
    {{{}, {}, {}}, {"RQ", 2680, false}},
};

// First matching row wins. "2.00" itself is read like the older libraries (261 bytes) but
// sends its types as texts; "2.0" sorts below "2.00" and is no extended version.
struct SensorLibraryRow {
  FirmwareRow firmware;
  SensorLibraryLayout layout;
};
constexpr SensorLibraryRow kSensorLibraryRows[] = {
    {{{}, "2.2", {}}, {"RO01;", 632, 631, true, true}},
    {{{}, {}, "2.2", "2.00"}, {"RO;", 461, 461, true, false}},
    {{{}, "2.00", "2.2"}, {"RO;", 261, 461, true, false}},
    {{{}, "1.99u", "2.0"}, {"RO01;", 422, 430, false, true}},
    {{{}, {}, {}}, {"RO;", 261, 320, false, false}},
};
}  // namespace

int CompareFirmware(std::string_view firmware, std::string_view version) {
  const bool old_firmware = firmware == kNoFirmware;
  const bool old_version = version == kNoFirmware;
  if (old_firmware || old_version) return int{old_version} - int{old_firmware};
  const int c = firmware.compare(version);  // char_traits compare bytes as unsigned
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool Passes(std::string_view firmware, FirmwareGate gate) {
  for (const GateRow& row : kGates) {
    if (row.gate == gate) return Matches(firmware, row.firmware);
  }
  return false;
}

MeasureVariant MeasurementFor(std::string_view firmware) {
  for (const MeasureRow& row : kMeasureRows) {
    if (Matches(firmware, row.firmware)) return row.variant;
  }
  return MeasureVariant::RY;
}

RecordFetchLayout RecordFetchFor(std::string_view firmware) {
  for (const RecordFetchRow& row : kRecordFetchRows) {
    if (Matches(firmware, row.firmware)) return row.layout;
  }
  return kRecordFetchRows[std::size(kRecordFetchRows) - 1].layout;
}

SensorLibraryLayout SensorLibraryFor(std::string_view firmware) {
  for (const SensorLibraryRow& row : kSensorLibraryRows) {
    if (Matches(firmware, row.firmware)) return row.layout;
  }
  return kSensorLibraryRows[std::size(kSensorLibraryRows) - 1].layout;
}

}  // namespace dravik
