#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "measurement/defines.h"
#include "tools/kyvo-sim/sim_frames.h"
#include "tools/kyvo-sim/simulator.h"

namespace kyvo_sim {

// The instrument's replies about its files and lists, written field by field.

// "FL;": every entry followed by "?", then "<" when `closed`.
std::string FileListReply(const std::vector<std::string>& entries, bool closed = true);

// The record the instrument keeps for a stored measurement (up to the remark), with the
// instrument's settings record.
dravik::MessDatenTyp02 MeasurementRecord(const Measurement& m,
                                         const dravik::GeraeteDatenTyp& settings);

// "RQ" / "RV01": length word, 17 filler bytes, the record in the current (2687 bytes) or the
// older layout (2657 bytes), the echoed name (capacity 11), the CRC trailer. `length_word`
// replaces the true length.
std::string FileRecordFrame(const dravik::MessDatenTyp02& record, bool current_layout,
                            std::string_view echoed_name,
                            std::optional<int> length_word = std::nullopt,
                            CrcFault crc_fault = CrcFault::None);

// "RF" / "GS": the length modulo 65536 as a word, then the bytes.
std::string FileContentFrame(std::string_view bytes, std::optional<int> length_word = {});

// A stored measurement as instruments below firmware 1.98 keep it, the content that "RF"
// sends after its length word: point index, Real48 meteo values and points, object number,
// sensor name, and the sensor's calibration, cell type and the serial number, padded to
// the 1265 bytes of that layout.
std::string CurveFileRFContent(const Measurement& m, std::string_view serial_number);

// "RO;" / "RO01;": the sensor library in the layout of `firmware`.
std::string SensorLibraryReply(const dravik::SensorDataType& library, std::string_view firmware);

// A "GO" payload (size + 1 bytes) into the library; the size tells its layout.
void TakeSensorUpload(std::string_view payload, dravik::SensorDataType& library);

}  // namespace kyvo_sim
