#pragma once

#include <cstddef>
#include <string_view>

namespace dravik {

// The firmware text of the settings record decides every transfer layout. Texts compare as
// short strings do, byte by byte with a proper prefix first ("2.0" < "2.00" < "2.013" <
// "2.013a" < "2.014" < "2.2"), except that "?" (the oldest instruments, whose settings record
// carries no firmware text) is older than every version; by bytes it would sort above "2.2".
int CompareFirmware(std::string_view firmware, std::string_view version);

// Layout decisions of the link, kept as rows of one table.
enum class FirmwareGate {
  NoFirmwareText,        // exactly "?": the oldest instruments
  ExtendedCurveFrameRY,  // exactly "1.99e" or "1.99f": 18 more bytes in the "RY;" frame
  DeletionAcknowledged,  // from "1.97": "DF" is answered with "<"
};
bool Passes(std::string_view firmware, FirmwareGate gate);

// The four ways a measurement is taken and fetched.
enum class MeasureVariant {
  RB,  // MachMessung: curve only ("RB;")
  RX,  // MachMessung2: curve, Real48 meteo values and sensor name ("RX;")
  RY,  // MachMessung3: curve, meteo, sensor and module data ("RY;")
  RR,  // MachMessung4: the "RY;" content as the CRC-protected file "currmeas.tmp"
};
MeasureVariant MeasurementFor(std::string_view firmware);

// The fetch of a whole measurement record ("RQ" / "RV01" + name + ";").
struct RecordFetchLayout {
  std::string_view command;  // "RQ" or "RV01"
  std::size_t first_guess;   // bytes expected until the length word has come
  bool current_record;       // the record up to the remark as it is now, else the older one
};
RecordFetchLayout RecordFetchFor(std::string_view firmware);

// The instrument's sensor library: how it is read ("RO;" / "RO01;") and sent ("GO").
struct SensorLibraryLayout {
  std::string_view command;  // "RO;" or "RO01;"
  std::size_t awaited;       // bytes the read waits for
  std::size_t upload_size;   // size named in the upload header (one less than the bytes sent)
  bool type_texts;           // cell types as 21-byte texts, else as one index byte each
  bool extended;             // temperature coefficient, calibration date and probe kinds
};
SensorLibraryLayout SensorLibraryFor(std::string_view firmware);

}  // namespace dravik
