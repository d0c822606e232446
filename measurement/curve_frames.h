#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "measurement/defines.h"

namespace dravik {

// What a measurement or the fetch of a stored curve delivers. The link writes only the fields
// that its frame carries; callers start from the record they fill (FromRecord) and store the
// result back (StoreInto). The "RX;" frame's object number and sensor name (`AktObjNum`,
// `AktSensName`) land in ModSensData.ObjectNumber and ModSensData.SensorName.
struct CurveData {
  MessWertArray DataU{};              // V
  MessWertArray DataI{};              // A
  std::uint16_t Anzahl = 0;           // index of the last point
  float Temperatur = kNoTemperature;  // sensor temperature, degC
  float ModTemperatur = kNoTemperature;
  float UmgebTemperatur = kNoTemperature;
  float Strahlung = 0;  // W/m2
  float StrahlVor = 0;
  float StrahlNach = 0;
  bool StrahlungSchwankt = false;
  ModulSensorTyp ModSensData{};

  static CurveData FromRecord(const MessDatenTyp02& record);
  void StoreInto(MessDatenTyp02& record) const;
};

// Frame lengths for a last point index n.
constexpr std::size_t CurveFrameRBLength(std::size_t n) {
  return 8 * n + 10;
}
constexpr std::size_t CurveFrameRXLength(std::size_t n) {
  return 8 * n + 59;
}
// "1.99e" and "1.99f" put 18 more bytes into the frame.
constexpr std::size_t CurveFrameRYLength(std::size_t n, bool extended) {
  return 8 * n + (extended ? 182 : 164);
}
// The "RR" reply: a standard "RY;" frame, the file name (13 bytes), a CRC trailer (8 bytes).
constexpr std::size_t FileFrameRRLength(std::size_t n) {
  return 8 * n + 185;
}

// The point count word at the start of every curve frame (needs two bytes).
std::uint16_t CurvePointIndex(std::string_view frame);

// Take a complete frame apart into `out`. False, with `out` untouched, when the frame is
// shorter than its layout or announces more points than a curve holds (index above 250).
bool TakeApartRB(std::string_view frame, CurveData& out);
bool TakeApartRX(std::string_view frame, CurveData& out);
bool TakeApartRY(std::string_view frame, bool extended, CurveData& out);

// The trailer of a protected download: the CRC-32 of everything before it and its
// complement, little endian.
enum class CrcCheck { Ok, ComplementWrong, CrcWrong };
CrcCheck CheckCrcTrailer(std::string_view frame_with_trailer);

}  // namespace dravik
