#include "measurement/firmware_gates.h"

#include <array>

namespace dravik {

namespace {
constexpr std::string_view kNoFirmware = "?";

// A row matches a firmware text equal to one of `exactly`, or, when `exactly` is empty, one
// that lies in [from, below); an empty bound is open.
struct FirmwareRow {
  std::array<std::string_view, 2> exactly;
  std::string_view from;
  std::string_view below;
};

bool Matches(std::string_view firmware, const FirmwareRow& row) {
  if (!row.exactly[0].empty()) return firmware == row.exactly[0] || firmware == row.exactly[1];
  if (!row.from.empty() && CompareFirmware(firmware, row.from) < 0) return false;
  if (!row.below.empty() && CompareFirmware(firmware, row.below) >= 0) return false;
  return true;
}

struct GateRow {
  FirmwareGate gate;
  FirmwareRow firmware;
};
constexpr GateRow kGates[] = {
    {FirmwareGate::NoFirmwareText, {{kNoFirmware, {}}, {}, {}}},
    {FirmwareGate::ExtendedCurveFrameRY, {{"1.99e", "1.99f"}, {}, {}}},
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

}  // namespace dravik
