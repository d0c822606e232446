#include "measurement/curve_frames.h"

#include <algorithm>
#include <cstring>

#include "measurement/byte_fields.h"
#include "measurement/crc32c.h"

namespace dravik {

namespace {
float Real48At(std::string_view b, std::size_t at) {
  return static_cast<float>(Real48ToDouble(b.substr(at, 6)));
}

// A cell-type index of the instrument as a fresh field, zeros after the text.
Str20 CellType(std::uint8_t index) {
  Str20 s{};
  s.Assign(CellTypeName(index));
  return s;
}

void TakePoints(std::string_view b, std::size_t at, std::size_t n, CurveData& out) {
  for (std::size_t k = 0; k <= n; ++k) {
    out.DataU[k] = ValueAt<float>(b, at + 8 * k);
    out.DataI[k] = ValueAt<float>(b, at + 8 * k + 4);
  }
}

// Offsets 2..27, common to "RX;" and "RY;".
void TakeMeteo(std::string_view b, CurveData& out) {
  out.Temperatur = Real48At(b, 2);
  out.Strahlung = Real48At(b, 8);
  out.StrahlVor = Real48At(b, 14);
  out.StrahlNach = Real48At(b, 20);
  out.StrahlungSchwankt = WordAt(b, 26) != 0;
}

bool Fits(std::string_view frame, std::size_t length) {
  return frame.size() >= 2 && CurvePointIndex(frame) <= kMaxPointIndex && frame.size() >= length;
}
}  // namespace

CurveData CurveData::FromRecord(const MessDatenTyp02& r) {
  CurveData d;
  std::memcpy(d.DataU, r.Wert_U, sizeof d.DataU);
  std::memcpy(d.DataI, r.Wert_I, sizeof d.DataI);
  d.Anzahl = r.AnzDaten;
  d.Temperatur = r.SensTemperatur;
  d.ModTemperatur = r.ModTemperatur;
  d.UmgebTemperatur = r.UmgebTemperatur;
  d.Strahlung = r.Strahlung;
  d.StrahlVor = r.StrahlVor;
  d.StrahlNach = r.StrahlNach;
  d.StrahlungSchwankt = r.StrahlungSchwankt != 0;
  d.ModSensData = r.ModSens;
  return d;
}

void CurveData::StoreInto(MessDatenTyp02& r) const {
  std::memcpy(r.Wert_U, DataU, sizeof DataU);
  std::memcpy(r.Wert_I, DataI, sizeof DataI);
  r.AnzDaten = Anzahl;
  r.SensTemperatur = Temperatur;
  r.ModTemperatur = ModTemperatur;
  r.UmgebTemperatur = UmgebTemperatur;
  r.Strahlung = Strahlung;
  r.StrahlVor = StrahlVor;
  r.StrahlNach = StrahlNach;
  r.StrahlungSchwankt = StrahlungSchwankt ? 1 : 0;
  r.ModSens = ModSensData;
}

std::uint16_t CurvePointIndex(std::string_view frame) {
  return WordAt(frame, 0);
}

// "RB;": n, then n + 1 points of U and I as Singles.
bool TakeApartRB(std::string_view b, CurveData& out) {
  if (b.size() < 2 || !Fits(b, CurveFrameRBLength(CurvePointIndex(b)))) return false;
  const std::uint16_t n = CurvePointIndex(b);
  out.Anzahl = n;
  TakePoints(b, 2, n, out);
  return true;
}

// "RX;": n, four Real48 irradiance and temperature values, the fluctuation flag, the object
// number and the sensor name, then the points.
bool TakeApartRX(std::string_view b, CurveData& out) {
  if (b.size() < 2 || !Fits(b, CurveFrameRXLength(CurvePointIndex(b)))) return false;
  const std::uint16_t n = CurvePointIndex(b);
  out.Anzahl = n;
  TakeMeteo(b, out);
  out.ModSensData.ObjectNumber = WordAt(b, 28);
  out.ModSensData.SensorName = ShortStringAt<20>(b, 30);
  TakePoints(b, 51, n, out);
  return true;
}

// "RY;": as "RX;" plus module and ambient temperature, the sensor's data and the module's
// data sheet. "1.99e"/"1.99f" add the sensor's calibration date and temperature-probe kind
// at 77 (12 bytes) and 6 unused bytes before the points.
bool TakeApartRY(std::string_view b, bool extended, CurveData& out) {
  if (b.size() < 2 || !Fits(b, CurveFrameRYLength(CurvePointIndex(b), extended))) return false;
  const std::size_t m = extended ? 12 : 0;  // shift of the module block
  const std::size_t p = extended ? 18 : 0;  // shift of the points
  const std::uint16_t n = CurvePointIndex(b);
  out.Anzahl = n;
  TakeMeteo(b, out);
  out.ModTemperatur = Real48At(b, 28);
  out.UmgebTemperatur = Real48At(b, 34);

  ModulSensorTyp& s = out.ModSensData;
  s.ObjectNumber = WordAt(b, 40);
  s.SensorName = ShortStringAt<20>(b, 42);
  s.SensorTyp = CellType(static_cast<std::uint8_t>(b[63]));
  s.SensorKalFakt = Real48ToDouble(b.substr(65, 6));
  s.SensorctI = Real48At(b, 71);
  if (extended) {
    s.SensorKalDat = ShortStringAt<10>(b, 77);
    s.ETSensTyp = static_cast<std::uint8_t>(b[88]);
  }

  ModulRecTyp& mod = s.Modul;
  mod.mName = ShortStringAt<40>(b, 77 + m);
  mod.mTyp = CellType(static_cast<std::uint8_t>(b[118 + m]));
  mod.mIsc0 = Real48At(b, 120 + m);
  mod.mUoc0 = Real48At(b, 126 + m);
  mod.mIm0 = Real48At(b, 132 + m);
  mod.mUm0 = Real48At(b, 138 + m);
  mod.mctU = Real48At(b, 144 + m);
  mod.mctI = Real48At(b, 150 + m);
  // The frame carries no more of the data sheet.
  CompleteShortDataSheet(mod);

  TakePoints(b, 156 + p, n, out);
  return true;
}

CrcCheck CheckCrcTrailer(std::string_view frame) {
  if (frame.size() < 8) return CrcCheck::CrcWrong;
  const std::size_t body = frame.size() - 8;
  const std::uint32_t crc = DWordAt(frame, body);
  const std::uint32_t complement = DWordAt(frame, body + 4);
  // A wrong CRC outweighs a wrong complement.
  if (crc != Crc32(frame.substr(0, body))) return CrcCheck::CrcWrong;
  if (complement != (crc ^ 0xFFFFFFFFu)) return CrcCheck::ComplementWrong;
  return CrcCheck::Ok;
}

}  // namespace dravik
