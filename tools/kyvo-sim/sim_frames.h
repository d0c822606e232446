#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/kyvo-sim/simulator.h"

namespace kyvo_sim {

// The instrument's binary replies, written field by field. Little endian throughout; older
// fields are Real48, newer ones Single; texts are short strings (length byte, then the
// characters, zero bytes up to the capacity).

// The points a frame carries: those of the measurement, or, when a fault asks for another
// last point index, `last_index` + 1 points resampled from them.
std::vector<Point> FramePoints(const Measurement& m, std::optional<int> last_index);

// "RB;": n, then n + 1 points (U, I as Single).
std::string CurveFrameRB(const Measurement& m, std::optional<int> last_index = {});
// "RX;": n, four Real48 meteo values, fluctuation flag, object number, sensor name, points.
std::string CurveFrameRX(const Measurement& m, std::optional<int> last_index = {});
// "RY;": as "RX;" with module and ambient temperature, the sensor's and the module's data;
// `extended` ("1.99e", "1.99f") adds the sensor's calibration date and probe kind and six
// unused bytes.
std::string CurveFrameRY(const Measurement& m, bool extended, std::optional<int> last_index = {});

enum class CrcFault { None, Crc, Complement, Both };
// "RR": a standard "RY;" frame, the file name (capacity 12) and the CRC trailer.
std::string FileFrameRR(const Measurement& m, std::string_view echoed_name,
                        std::optional<int> last_index = {}, CrcFault crc_fault = CrcFault::None);

// The CRC-32 of `body` and its complement, 8 bytes, as the downloads end.
std::string CrcTrailer(std::string_view body, CrcFault fault = CrcFault::None);

// Field writers, shared with further commands.
void PutByte(std::string& out, std::uint8_t v);
void PutWord(std::string& out, std::uint16_t v);
void PutDWord(std::string& out, std::uint32_t v);
void PutSingle(std::string& out, float v);
void PutReal48(std::string& out, double v);
void PutShortString(std::string& out, std::string_view text, std::size_t capacity);

}  // namespace kyvo_sim
