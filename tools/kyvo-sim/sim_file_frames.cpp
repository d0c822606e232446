/*
 * Builds the byte images the simulated instrument sends and interprets the sensor library it
 * receives. It covers file list replies, whole measurement records in the current or older layout,
 * length-prefixed file contents, the raw curve file of old firmware, and the sensor library in
 * several layouts. Firmware comparisons choose which fields a reply carries. Measurement records
 * are filled from a Measurement and the settings record before FileRecordFrame serialises them.
 */
#include "tools/kyvo-sim/sim_file_frames.h"

#include <QDate>
#include <algorithm>
#include <cstring>

#include "measurement/file_frames.h"
#include "measurement/firmware_gates.h"

namespace kyvo_sim {

namespace {
constexpr std::size_t kSensors = 10;

// Day 58 is 28 February 1900 and day 59 is 1 March 1900, so from there on the count skips the day
// the instrument lacks.
QDate DayCodeDate(std::uint16_t day) {
  // Day 0 is 1 January 1900, and the instrument knows no 29 February 1900.
  if (day < 59) return QDate(1900, 1, 1).addDays(day);
  return QDate(1900, 3, 1).addDays(day - 59);
}

std::string Text(const QString& text) {
  return text.toLatin1().toStdString();
}

std::string_view Bytes(const dravik::SensorDataType& l, std::size_t offset, std::size_t size) {
  return dravik::RecordBytes(l).substr(offset, size);
}

// Copies the raw bytes of a fixed-size short string out of a record image at a byte offset.
template <std::size_t N>
dravik::ShortString<N> ShortStringAt(std::string_view b, std::size_t at) {
  dravik::ShortString<N> s;
  std::memcpy(&s, b.data() + at, sizeof s);
  return s;
}

// From firmware 2.00 the cell types travel as texts rather than one index byte per sensor.
bool TypeTexts(std::string_view firmware) {
  return dravik::CompareFirmware(firmware, "2.00") >= 0;
}

// The extended sensor fields are sent from firmware 2.2 on, and also for the range from 1.99u up
// to but not including 2.0.
bool Extended(std::string_view firmware) {
  return dravik::CompareFirmware(firmware, "2.2") >= 0 ||
         (dravik::CompareFirmware(firmware, "1.99u") >= 0 &&
          dravik::CompareFirmware(firmware, "2.0") < 0);
}
}  // namespace

// Each entry is followed by "?", and "<" closes the list. With entries "A" and "B" the reply is
// "A?B?<", or "A?B?" when the acknowledgement is withheld.
std::string FileListReply(const std::vector<std::string>& entries, bool closed) {
  std::string out;
  for (const std::string& e : entries)
    out += e + '?';
  if (closed) out += '<';
  return out;
}

dravik::MessDatenTyp02 MeasurementRecord(const Measurement& m,
                                         const dravik::GeraeteDatenTyp& settings) {
  dravik::MessDatenTyp02 r{};
  r.Geraet = settings;
  dravik::ModulSensorTyp& s = r.ModSens;
  s.ObjectNumber = m.sensor.object_number;
  s.SensorName.Assign(m.sensor.name);
  s.SensorTyp.Assign(dravik::CellTypeName(m.sensor.cell_type));
  s.SensorKalFakt = m.sensor.calibration;
  s.SensorKalDat.Assign(m.sensor.calibration_date);
  s.SensorctI = static_cast<float>(m.sensor.cti);
  s.ETSensTyp = m.sensor.probe;
  s.XTSensTyp = dravik::Pt1000;
  dravik::ModulRecTyp& mod = s.Modul;
  mod.mName.Assign(m.module.name);
  mod.mTyp.Assign(dravik::CellTypeName(m.module.cell_type));
  mod.mIsc0 = static_cast<float>(m.module.isc);
  mod.mUoc0 = static_cast<float>(m.module.uoc);
  mod.mIm0 = static_cast<float>(m.module.impp);
  mod.mUm0 = static_cast<float>(m.module.umpp);
  mod.mPpk = static_cast<float>(m.module.impp * m.module.umpp);
  mod.mctU = static_cast<float>(m.module.ctu);
  mod.mctI = static_cast<float>(m.module.cti);
  mod.mctP = static_cast<float>(dravik::Default_cTP);
  mod.mRp = 99999.9f;
  r.ModsSer = 1;
  r.ModsPar = 1;
  r.StrahlungSchwankt = m.meteo.fluctuating ? 1 : 0;
  r.StrahlVor = static_cast<float>(m.meteo.irradiance_before);
  r.StrahlNach = static_cast<float>(m.meteo.irradiance_after);
  r.SensTemperatur = static_cast<float>(m.meteo.sensor_temperature);
  r.ModTemperatur = static_cast<float>(m.meteo.module_temperature);
  r.UmgebTemperatur = static_cast<float>(m.meteo.ambient_temperature);
  r.Strahlung = static_cast<float>(m.meteo.irradiance);

  // The record holds at most 251 points. Any further points of the measurement are dropped.
  const std::size_t n = std::min<std::size_t>(m.points.size(), 251);
  // Starting below zero means the first point with non-negative power becomes the maximum power
  // point. A later point replaces it only with strictly greater power, so ties keep the earliest
  // point.
  double pmax = -1;
  for (std::size_t k = 0; k < n; ++k) {
    r.Wert_U[k] = m.points[k].u;
    r.Wert_I[k] = m.points[k].i;
    const double p = static_cast<double>(m.points[k].u) * m.points[k].i;
    if (p > pmax) {
      pmax = p;
      r.Im = m.points[k].i;
      r.Um = m.points[k].u;
    }
  }
  // The count field holds the index of the last point, not the number of points. For example, 120
  // points are stored as 119.
  r.AnzDaten = static_cast<std::uint16_t>(n > 0 ? n - 1 : 0);
  if (n > 0) {
    r.Isc = m.points.front().i;
    r.Voc = m.points[n - 1].u;
  }

  // Doubling gives seconds, and the modulo wraps values past midnight. For example, time2s 18000
  // gives 36000 s, which is 10:00.
  const int secs = m.time2s * 2;
  const QTime time = QTime(0, 0).addSecs(secs % 86400);
  // The day code 0xFFFF leaves both date texts empty, while the time text is still written.
  if (m.day != 0xFFFF) {
    const QDate date = DayCodeDate(m.day);
    r.MeasDate.Assign(Text(date.toString(QStringLiteral("dd.MM.yy"))));
    r.DatumDerMessung.Assign(Text(date.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') +
                                  time.toString(QStringLiteral("HH:mm:ss"))));
  }
  r.MeasTime.Assign(Text(time.toString(QStringLiteral("HH:mm"))));
  r.Kunde.Assign(m.customer);
  r.Anlage.Assign(m.plant);
  r.Teil.Assign(m.part);
  return r;
}

std::string FileRecordFrame(const dravik::MessDatenTyp02& record, bool current_layout,
                            std::string_view echoed_name, std::optional<int> length_word,
                            CrcFault crc_fault) {
  // The frame is a length word, 17 bytes counting up from 0xE0, the record body, the echoed name
  // and the CRC trailer. The total counts 12 bytes for the name and 8 for the trailer.
  const std::string_view bytes = dravik::RecordBytes(record);
  std::string body;
  if (current_layout) {
    body = bytes.substr(0, offsetof(dravik::MessDatenTyp02, Bemerkung));  // 2687
  } else {
    // Up to the plant as now, then the part in 21 bytes, the date text and four doubles.
    body = bytes.substr(0, offsetof(dravik::MessDatenTyp02, Teil));
    const std::string_view part = record.Teil.Bytes();
    PutShortString(body, part, 20);
    body += bytes.substr(offsetof(dravik::MessDatenTyp02, DatumDerMessung), 21 + 32);
  }
  std::string out;
  const std::size_t total = 2 + 17 + body.size() + 12 + 8;
  // A LengthWord fault replaces the true total with its own count. The frame's actual bytes stay
  // unchanged.
  PutWord(out, static_cast<std::uint16_t>(length_word.value_or(static_cast<int>(total))));
  for (int k = 0; k < 17; ++k)
    PutByte(out, static_cast<std::uint8_t>(0xE0 + k));
  out += body;
  PutShortString(out, echoed_name, 11);
  out += CrcTrailer(out, crc_fault);
  return out;
}

// A file's bytes are preceded by a 16-bit length that a fault may replace. An empty file is just
// the length word.
std::string FileContentFrame(std::string_view bytes, std::optional<int> length_word) {
  std::string out;
  PutWord(out, static_cast<std::uint16_t>(length_word.value_or(static_cast<int>(bytes.size()))));
  out += bytes;
  return out;
}

std::string CurveFileRFContent(const Measurement& m, std::string_view serial_number) {
  const std::vector<Point> points = FramePoints(m, std::nullopt);
  std::string out;
  // As in the record, the leading word is the index of the last point, and 0 when there are no
  // points.
  PutWord(out, static_cast<std::uint16_t>(points.empty() ? 0 : points.size() - 1));
  PutReal48(out, m.meteo.sensor_temperature);
  PutReal48(out, m.meteo.irradiance);
  PutReal48(out, m.meteo.irradiance_before);
  PutReal48(out, m.meteo.irradiance_after);
  PutWord(out, m.meteo.fluctuating ? 1 : 0);
  for (const Point& p : points)
    PutReal48(out, p.u);
  for (const Point& p : points)
    PutReal48(out, p.i);
  PutWord(out, m.sensor.object_number);
  PutByte(out, 0);
  PutShortString(out, m.sensor.name, 20);
  PutSingle(out, static_cast<float>(m.sensor.calibration));
  PutByte(out, m.sensor.cell_type);
  PutShortString(out, serial_number, 14);
  // The content is padded with zero bytes to the extended size. It is never cut when already
  // longer.
  if (out.size() < dravik::kCurveFileRFExtendedSize)
    out.resize(dravik::kCurveFileRFExtendedSize, '\0');
  return out;
}

// The reply starts with the active sensor and a zero byte, then the 10 factors and names. Cell
// types follow either as texts or as one index byte per sensor, depending on TypeTexts. Extended
// firmware appends the temperature coefficients, calibration dates and Pt1000 flags. The external
// Pt1000 flags are added only when types are texts.
std::string SensorLibraryReply(const dravik::SensorDataType& l, std::string_view firmware) {
  std::string out;
  PutByte(out, l.AktSensor);
  PutByte(out, 0);
  out += Bytes(l, offsetof(dravik::SensorDataType, Faktor), 40);
  out += Bytes(l, offsetof(dravik::SensorDataType, Name), 210);
  if (TypeTexts(firmware)) {
    out += Bytes(l, offsetof(dravik::SensorDataType, SensorTyp), 210);
  } else {
    for (std::size_t k = 0; k < kSensors; ++k) {
      PutByte(out, dravik::CellTypeIndex(l.SensorTyp[k].Bytes()));
    }
  }
  if (Extended(firmware)) {
    out += Bytes(l, offsetof(dravik::SensorDataType, SensorcTI), 40);
    out += Bytes(l, offsetof(dravik::SensorDataType, SensorKalibDate), 110);
    out += Bytes(l, offsetof(dravik::SensorDataType, SensorPt1000), 10);
    if (TypeTexts(firmware)) out += Bytes(l, offsetof(dravik::SensorDataType, ExtSensorPt1000), 10);
  }
  return out;
}

void TakeSensorUpload(std::string_view p, dravik::SensorDataType& l) {
  // The uploaded payload carries one byte beyond its declared size, and the size is taken without
  // it. Any size not in the list leaves the library untouched.
  const std::size_t size = p.empty() ? 0 : p.size() - 1;
  if (size != 261 && size != 320 && size != 430 && size != 461 && size != 631) return;
  std::size_t at = 0;
  // Only the 261 layout begins with the active sensor and a spare byte. Every other size starts
  // directly with the factors.
  if (size == 261) {  // the oldest layout starts with the active sensor and a spare byte
    l.AktSensor = static_cast<std::uint8_t>(p[0]);
    at = 2;
  }
  // The fields are written straight into the record's bytes at their offsets, so the upload must
  // use the record's own field layout.
  auto* record = reinterpret_cast<char*>(&l);
  std::memcpy(record + offsetof(dravik::SensorDataType, Faktor), p.data() + at, 40);
  std::memcpy(record + offsetof(dravik::SensorDataType, Name), p.data() + at + 40, 210);
  at += 250;
  // Sizes 461 and 631 carry cell types as texts. The others carry one index byte per sensor, which
  // is turned into its name.
  if (size == 461 || size == 631) {
    std::memcpy(record + offsetof(dravik::SensorDataType, SensorTyp), p.data() + at, 210);
    at += 210;
  } else {
    for (std::size_t k = 0; k < kSensors; ++k) {
      const auto index = static_cast<std::uint8_t>(p[at + k]);
      l.SensorTyp[k].Assign(dravik::CellTypeName(index));
    }
    at += kSensors;
  }
  // Only sizes 430 and 631 carry the coefficient, date and Pt1000 blocks. Other uploads keep the
  // library's existing values for those fields.
  if (size == 430 || size == 631) {
    std::memcpy(record + offsetof(dravik::SensorDataType, SensorcTI), p.data() + at, 40);
    std::memcpy(record + offsetof(dravik::SensorDataType, SensorKalibDate), p.data() + at + 40,
                110);
    std::memcpy(record + offsetof(dravik::SensorDataType, SensorPt1000), p.data() + at + 150, 10);
    std::memcpy(record + offsetof(dravik::SensorDataType, ExtSensorPt1000), p.data() + at + 160,
                10);
  }
}

}  // namespace kyvo_sim
