/*
 * Builds the simulated instrument's binary reply frames from a measurement. The Put writers append
 * little-endian fields to a string, and each frame builder calls them in the fixed offset order
 * noted beside its lines. FramePoints chooses the points a frame carries, so a fault can make a
 * frame announce and carry a different point count. FileFrameRR wraps a standard "RY" frame with
 * the echoed name and then CrcTrailer; the trailer checksums every byte before it, so it must be
 * appended last.
 */
#include "tools/kyvo-sim/sim_frames.h"

#include <algorithm>
#include <cstring>

#include "measurement/crc32c.h"
#include "measurement/defines.h"

namespace kyvo_sim {

void PutByte(std::string& out, std::uint8_t v) {
  out.push_back(static_cast<char>(v));
}

// Low byte first, so 0x1234 goes out as 0x34 then 0x12.
void PutWord(std::string& out, std::uint16_t v) {
  PutByte(out, static_cast<std::uint8_t>(v & 0xFF));
  PutByte(out, static_cast<std::uint8_t>(v >> 8));
}

// Least significant byte first: 0x11223344 is written as 44 33 22 11.
void PutDWord(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    PutByte(out, static_cast<std::uint8_t>(v >> (8 * i)));
}

// Copies the float's bit pattern into an integer through memcpy and writes those 4 bytes little
// endian, so the value is sent exactly as stored and is never converted to an integer value.
void PutSingle(std::string& out, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  PutDWord(out, bits);
}

void PutReal48(std::string& out, double v) {
  for (std::uint8_t b : dravik::DoubleToReal48(v))
    PutByte(out, b);
}

// Always writes capacity + 1 bytes: longer text is cut to capacity, and shorter text is
// zero-padded. For example, "AB" with capacity 5 gives 02 'A' 'B' 00 00 00.
void PutShortString(std::string& out, std::string_view text, std::size_t capacity) {
  const std::size_t n = std::min(text.size(), capacity);
  PutByte(out, static_cast<std::uint8_t>(n));
  out.append(text.substr(0, n));
  out.append(capacity - n, '\0');
}

// Without last_index the measurement's points pass unchanged. Otherwise count = last_index + 1,
// with a negative index clamped to give one point. The count is filled with evenly spaced source
// points, and the first and last points map to the ends. For example, 3 source points with
// last_index 6 give source indices 0,0,0,1,1,1,2.
std::vector<Point> FramePoints(const Measurement& m, std::optional<int> last_index) {
  if (!last_index) return m.points;
  const std::size_t count = static_cast<std::size_t>(std::max(*last_index, 0)) + 1;
  std::vector<Point> points(count);
  // An empty measurement still yields count default-constructed points, so the frame announces
  // what the fault asked.
  if (m.points.empty()) return points;
  for (std::size_t k = 0; k < count; ++k) {
    // A single requested point takes the first source point; the guard also avoids dividing by
    // count - 1 = 0.
    const std::size_t from = count > 1 ? k * (m.points.size() - 1) / (count - 1) : 0;
    points[k] = m.points[from];
  }
  return points;
}

namespace {
void PutPoints(std::string& out, const std::vector<Point>& points) {
  for (const Point& p : points) {
    PutSingle(out, p.u);
    PutSingle(out, p.i);
  }
}

// The frame announces n and the reader takes n + 1 points, so an empty list and a one-point list
// both announce 0.
std::uint16_t LastIndex(const std::vector<Point>& points) {
  return static_cast<std::uint16_t>(points.empty() ? 0 : points.size() - 1);
}

// Offsets 2..27, common to "RX;" and "RY;".
void PutMeteo(std::string& out, const Meteo& meteo) {
  PutReal48(out, meteo.sensor_temperature);  // 2
  PutReal48(out, meteo.irradiance);          // 8
  PutReal48(out, meteo.irradiance_before);   // 14
  PutReal48(out, meteo.irradiance_after);    // 20
  PutWord(out, meteo.fluctuating ? 1 : 0);   // 26
}
}  // namespace

// Two-byte index, then 8 bytes per point.
std::string CurveFrameRB(const Measurement& m, std::optional<int> last_index) {
  const std::vector<Point> points = FramePoints(m, last_index);
  std::string out;
  PutWord(out, LastIndex(points));
  PutPoints(out, points);
  return out;
}

std::string CurveFrameRX(const Measurement& m, std::optional<int> last_index) {
  const std::vector<Point> points = FramePoints(m, last_index);
  std::string out;
  PutWord(out, LastIndex(points));
  PutMeteo(out, m.meteo);
  PutWord(out, m.sensor.object_number);    // 28
  // 21 bytes (length byte plus 20), which is why the points start at offset 51.
  PutShortString(out, m.sensor.name, 20);  // 30
  PutPoints(out, points);                  // 51
  return out;
}

// With extended, 11 bytes of calibration date, one probe byte and 6 zero bytes are added, 18 in
// all, moving the later fields to the bracketed offsets.
std::string CurveFrameRY(const Measurement& m, bool extended, std::optional<int> last_index) {
  const std::vector<Point> points = FramePoints(m, last_index);
  std::string out;
  PutWord(out, LastIndex(points));
  PutMeteo(out, m.meteo);
  PutReal48(out, m.meteo.module_temperature);   // 28
  PutReal48(out, m.meteo.ambient_temperature);  // 34
  PutWord(out, m.sensor.object_number);         // 40
  PutShortString(out, m.sensor.name, 20);       // 42
  PutByte(out, m.sensor.cell_type);             // 63
  PutByte(out, 0);                              // 64
  PutReal48(out, m.sensor.calibration);         // 65
  PutReal48(out, m.sensor.cti);                 // 71
  if (extended) {
    PutShortString(out, m.sensor.calibration_date, 10);  // 77
    PutByte(out, m.sensor.probe);                        // 88
  }
  PutShortString(out, m.module.name, 40);  // 77 [89]
  PutByte(out, m.module.cell_type);        // 118 [130]
  PutByte(out, 0);                         // 119 [131]
  PutReal48(out, m.module.isc);            // 120 [132]
  PutReal48(out, m.module.uoc);
  PutReal48(out, m.module.impp);
  PutReal48(out, m.module.umpp);
  PutReal48(out, m.module.ctu);
  PutReal48(out, m.module.cti);       // 150 [162]
  if (extended) out.append(6, '\0');  // [168]
  PutPoints(out, points);             // 156 [174]
  return out;
}

// Flipping a bit in crc before the complement is derived keeps the pair consistent with each
// other, so only the check against the body fails. The Complement fault leaves crc right and
// breaks the pair. Both breaks both checks.
std::string CrcTrailer(std::string_view body, CrcFault fault) {
  std::uint32_t crc = dravik::Crc32(body);
  if (fault == CrcFault::Crc || fault == CrcFault::Both) crc ^= 0x00010000u;
  std::uint32_t complement = crc ^ 0xFFFFFFFFu;
  if (fault == CrcFault::Complement || fault == CrcFault::Both) complement ^= 0x00000100u;
  std::string out;
  PutDWord(out, crc);
  PutDWord(out, complement);
  return out;
}

// Always uses the non-extended "RY" layout, and the CRC covers that frame plus the 13-byte name
// field.
std::string FileFrameRR(const Measurement& m, std::string_view echoed_name,
                        std::optional<int> last_index, CrcFault crc_fault) {
  std::string out = CurveFrameRY(m, false, last_index);
  PutShortString(out, echoed_name, 12);
  out += CrcTrailer(out, crc_fault);
  return out;
}

}  // namespace kyvo_sim
