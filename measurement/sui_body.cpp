/*
 * Decodes the bodies of SUI measurement files, versions 1 to 10, into a SuiContent, and builds the
 * bytes of a current file. ReadSuiBody picks a reader by version. Layouts A (1 to 4) and B (5 to
 * 7) are read field by field through a ByteCursor, with Real48 values converted and absent fields
 * given placeholders, while versions 8 to 10 copy the packed record as raw bytes. Readers report
 * Truncated when the cursor ran past the body's end and Invalid for counts or numbers the record
 * cannot hold. A point count above kMaxPointIndex is refused again after any reader succeeds.
 */
#include "measurement/sui_file.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>

#include "measurement/byte_cursor.h"
#include "measurement/measurement_state.h"

namespace dravik {

namespace {

// Layout B's sensor and module block.
constexpr std::size_t kLayoutBBlockSize = 128;
// The two older whole-record layouts.
constexpr std::size_t kV8BodySize = 2657;
// The static_assert in ReadV9 ties this size to kV8BodySize plus the remark array.
constexpr std::size_t kV9BodySize = 2913;
// These leading bytes of a version 8 body are copied raw, so MessDatenTyp02 must match that layout
// up to Teil.
constexpr std::size_t kV8RecordPart = offsetof(MessDatenTyp02, Teil);  // bytes 0..2582

// A short string from a file, its length byte cut to the capacity.
template <std::size_t N>
ShortString<N> ReadShortString(ByteCursor& cursor) {
  // The string starts empty. Cutting len keeps the stored length byte itself within N when the
  // record is later copied or written raw.
  ShortString<N> text{};
  cursor.ReadInto(text);
  text.len = static_cast<std::uint8_t>(std::min<std::size_t>(text.len, N));
  return text;
}

// Point count and the points, shared by layouts A and B: n, then U[0..n], then I[0..n].
void ReadPoints(ByteCursor& cursor, std::uint16_t n, MessDatenTyp02& m) {
  // n is the last index, so n + 1 values of each are read: n = 3 reads four voltages, then four
  // currents. Callers check n against kMaxPointIndex first.
  for (int i = 0; i <= n; ++i)
    m.Wert_U[i] = cursor.ReadSingle();
  for (int i = 0; i <= n; ++i)
    m.Wert_I[i] = cursor.ReadSingle();
}

void ReadRemark(ByteCursor& cursor, MessDatenTyp02& m) {
  // Only the bytes Take returned are copied; a short read leaves the rest of Bemerkung as it was
  // and shows up as an overrun in Finish.
  const std::string_view bytes = cursor.Take(sizeof(m.Bemerkung));
  std::memcpy(m.Bemerkung, bytes.data(), bytes.size());
}

void InferRanges(SuiContent& out) {
  // Setting has_ranges is what makes the state take ActStrom and ActSpannung; version 1 never
  // calls this, so the state keeps its current ranges.
  out.has_ranges = true;
  out.ActStrom = InferRange(out.record.Isc, StromBereiche);
  out.ActSpannung = InferRange(out.record.Voc, SpannungsBereiche);
}

SuiBodyResult Finish(const ByteCursor& cursor, SuiBodyResult result) {
  // Overrun wins over any result, so a reader that ran out of bytes reports Truncated even if its
  // fields looked valid.
  return cursor.Overrun() ? SuiBodyResult::Truncated : result;
}

// Layout A, versions 1 to 4.
SuiBodyResult ReadV1_4(ByteCursor& cursor, int version, SuiContent& out) {
  MessDatenTyp02& m = out.record;
  const auto n = cursor.Read<std::uint16_t>();
  // The count is checked before anything is written to the record. A count above kMaxPointIndex
  // would index past the point arrays in ReadPoints.
  if (cursor.Overrun()) return SuiBodyResult::Truncated;
  if (n > kMaxPointIndex) return SuiBodyResult::Invalid;

  double voc = cursor.Read48();
  cursor.ReadSingle();
  const float voc_single = cursor.ReadSingle();  // older writers left the Real48 at 0
  // If the Real48 Voc is zero, the Single that follows is used instead.
  if (voc == 0) voc = voc_single;
  const double isc = cursor.Read48();
  // Two Singles between Isc and Pm are read past unused.
  cursor.Skip(2 * sizeof(float));
  out.Pm = cursor.Read48();
  out.MPP_Point = cursor.Read<std::int32_t>();
  ReadPoints(cursor, n, m);
  if (version >= 2) {
    ReadRemark(cursor, m);
  } else {
    std::memset(m.Bemerkung, 0, sizeof m.Bemerkung);  // version 1 has none
  }
  // Versions 1 and 2 carry no meteo values, so both stay 0.
  float sensor_temperature = 0;
  float irradiance = 0;
  if (version >= 3) {
    sensor_temperature = cursor.ReadSingle();
    irradiance = cursor.ReadSingle();
  }

  // Versions 1 to 3 carry no device, sensor or date texts and get the placeholder text; version 4
  // overwrites these fields just below.
  ResetModSens(m.ModSens);
  m.DatumDerMessung.Assign(UnknownValueText);
  m.Geraet.SerienNr.Assign(UnknownValueText);
  m.ModSens.SensorName.Assign(UnknownValueText);
  m.ModSens.ObjectNumber = 1;
  if (version == 4) {
    m.Geraet.SerienNr = ReadShortString<14>(cursor);
    m.ModSens.SensorName = ReadShortString<20>(cursor);
    const auto object_number = cursor.Read<std::int32_t>();
    m.DatumDerMessung = ReadShortString<20>(cursor);
    // The range check applies only to a complete read; after an overrun, Finish turns the result
    // into Truncated instead. 0..0xFFFF is what the 16-bit ObjectNumber holds.
    if (!cursor.Overrun() && (object_number < 0 || object_number > 0xFFFF)) {
      return SuiBodyResult::Invalid;
    }
    m.ModSens.ObjectNumber = static_cast<std::uint16_t>(object_number);
  }

  m.AnzDaten = n;
  m.Voc = voc;
  m.Isc = isc;
  // No layout A version stores an ambient temperature, so a fixed 20 is used.
  m.UmgebTemperatur = 20;
  // A sensor temperature below kTemperatureLimit becomes kNoTemperature, and the module
  // temperature copies the result.
  m.SensTemperatur = sensor_temperature < kTemperatureLimit ? kNoTemperature : sensor_temperature;
  m.ModTemperatur = m.SensTemperatur;
  m.Strahlung = irradiance;
  if (version >= 2) InferRanges(out);
  return Finish(cursor, SuiBodyResult::Ok);
}

// The 128-byte sensor and module block of layout B.
void ReadSensorModuleBlock(std::string_view block_bytes, int version, MessDatenTyp02& m) {
  // The block gets its own cursor: the outer cursor has already moved past all 128 bytes, whatever
  // this function consumes.
  ByteCursor block(block_bytes);
  ModulSensorTyp& s = m.ModSens;
  ModulRecTyp& mod = s.Modul;
  block.Skip(2);  // object number, not taken over
  s.SensorName = ReadShortString<20>(block);
  s.SensorTyp.Assign(CellTypeName(block.Read<std::uint8_t>()));
  s.SensorKalFakt = block.Read48();
  // Two bytes between the factor and the coefficient are skipped.
  block.Skip(2);
  s.SensorctI = static_cast<float>(block.Read48());
  mod.mName = ReadShortString<40>(block);
  mod.mTyp.Assign(CellTypeName(block.Read<std::uint8_t>()));
  // Module values are Real48s stored in 8-byte slots: 6 bytes of value, then 2 skipped.
  auto real48_in_8 = [&block] {
    const double value = block.Read48();
    block.Skip(2);
    return static_cast<float>(value);
  };
  mod.mIsc0 = real48_in_8();
  mod.mUoc0 = real48_in_8();
  mod.mIm0 = real48_in_8();
  mod.mUm0 = real48_in_8();
  real48_in_8();  // voltage coefficient, not taken over
  mod.mctI = real48_in_8();

  CompleteShortDataSheet(mod);
  // mctU gets the default, since the block's voltage coefficient is read but discarded.
  mod.mctU = static_cast<float>(Default_cTU);
  s.ObjectNumber = 0;
  // Only version 5 has out-of-range values corrected: a factor outside 1..1000 becomes 100, and a
  // coefficient below 0.00001 becomes the default.
  if (version == 5) {
    const double factor = s.SensorKalFakt;
    if (factor < 1 || factor > 1000) s.SensorKalFakt = 100;
    const double coefficient = s.SensorctI;  // compared with the decimal 0.00001, not a Single
    if (coefficient < 0.00001) s.SensorctI = static_cast<float>(Default_cTI);
  }
}

// The comparison module of version 7 replaces the module when it is defined.
SuiBodyResult TakeVergleichsModul(const VergleichsModulTyp& vm, MessDatenTyp02& m) {
  // With Definiert zero, the module read from the sensor block stays.
  if (vm.Definiert == 0) return SuiBodyResult::Ok;
  const std::int32_t in_series = vm.AnzSer;
  const std::int32_t in_parallel = vm.AnzPar;
  // The counts go into 8-bit fields, so any value outside 0..255 makes the whole body Invalid.
  if (in_series < 0 || in_series > 255 || in_parallel < 0 || in_parallel > 255) {
    return SuiBodyResult::Invalid;
  }
  ModulRecTyp& mod = m.ModSens.Modul;
  mod.mHerst.Assign(vm.Daten.mHerst.Bytes());
  mod.mName.Assign(vm.Daten.mName.Bytes());
  mod.mTyp.Assign(vm.Daten.mTyp.Bytes());
  mod.mIsc0 = vm.Daten.mIsc0;
  mod.mUoc0 = vm.Daten.mUoc0;
  mod.mIm0 = vm.Daten.mIm0;
  mod.mUm0 = vm.Daten.mUm0;
  mod.mPpk = vm.Daten.mPpk;
  mod.mPmin = vm.Daten.mPpk;
  mod.mPmax = vm.Daten.mPpk;
  mod.mctU = vm.Daten.mctU;
  mod.mctI = vm.Daten.mctI;
  mod.mctP = vm.Daten.mctP;
  mod.mRs = vm.Daten.mRs;
  mod.mRp = vm.Daten.mRp;
  m.ModsSer = static_cast<std::uint8_t>(in_series);
  m.ModsPar = static_cast<std::uint8_t>(in_parallel);
  return SuiBodyResult::Ok;
}

// Layout B, versions 5 to 7.
SuiBodyResult ReadLayoutB(ByteCursor& cursor, int version, SuiContent& out) {
  MessDatenTyp02& m = out.record;
  const auto n = cursor.Read<std::uint16_t>();
  // As in layout A, the count is checked before the record is touched.
  if (cursor.Overrun()) return SuiBodyResult::Truncated;
  if (n > kMaxPointIndex) return SuiBodyResult::Invalid;

  m.AnzDaten = n;
  m.Voc = cursor.Read48();
  m.Isc = cursor.Read48();
  out.Pm = cursor.Read48();
  out.MPP_Point = cursor.Read<std::int32_t>();
  ReadPoints(cursor, n, m);
  ReadRemark(cursor, m);
  m.SensTemperatur = cursor.ReadSingle();
  m.ModTemperatur = cursor.ReadSingle();
  m.UmgebTemperatur = cursor.ReadSingle();
  m.Strahlung = cursor.ReadSingle();
  m.Geraet.SerienNr = ReadShortString<14>(cursor);
  m.DatumDerMessung = ReadShortString<20>(cursor);
  // The 128-byte sensor and module block follows the date. Ranges are inferred from the Voc and
  // Isc read above.
  ReadSensorModuleBlock(cursor.Take(kLayoutBBlockSize), version, m);
  InferRanges(out);

  if (version == 7) {
    cursor.ReadInto(out.VergleichsModul);
    // has_vergleichs_modul is set only after the whole module has been read, so a truncated file
    // never marks it as present.
    if (cursor.Overrun()) return SuiBodyResult::Truncated;
    out.has_vergleichs_modul = true;
    if (TakeVergleichsModul(out.VergleichsModul, m) != SuiBodyResult::Ok) {
      return SuiBodyResult::Invalid;
    }
  }
  return Finish(cursor, SuiBodyResult::Ok);
}

SuiBodyResult ReadV5(ByteCursor& cursor, SuiContent& out) {
  return ReadLayoutB(cursor, 5, out);
}
SuiBodyResult ReadV6(ByteCursor& cursor, SuiContent& out) {
  return ReadLayoutB(cursor, 6, out);
}
SuiBodyResult ReadV7(ByteCursor& cursor, SuiContent& out) {
  return ReadLayoutB(cursor, 7, out);
}

// Version 8: the record up to the plant, then a 20-character part, the date and the four key
// values; no remark.
SuiBodyResult ReadV8(ByteCursor& cursor, SuiContent& out) {
  // The whole fixed-size body is taken first, so a short file is Truncated before the record is
  // changed.
  const std::string_view body = cursor.Take(kV8BodySize);
  if (cursor.Overrun()) return SuiBodyResult::Truncated;
  MessDatenTyp02& m = out.record;
  std::memcpy(reinterpret_cast<char*>(&m), body.data(), kV8RecordPart);
  ByteCursor tail(body.substr(kV8RecordPart));
  // Assign keeps only as many characters as Teil holds.
  m.Teil.Assign(ReadShortString<20>(tail).Bytes());
  m.DatumDerMessung = ReadShortString<20>(tail);
  // Here the key values are 8-byte doubles, not Real48.
  m.Voc = tail.Read<double>();
  m.Isc = tail.Read<double>();
  m.Im = tail.Read<double>();
  m.Um = tail.Read<double>();
  // Version 8 has no remark, so any earlier remark is cleared.
  std::memset(m.Bemerkung, 0, sizeof m.Bemerkung);
  return SuiBodyResult::Ok;
}

// Version 9: version 8 followed by the remark.
SuiBodyResult ReadV9(ByteCursor& cursor, SuiContent& out) {
  // ReadV8 already checked its own length; only the remark read after it needs the overrun check.
  const SuiBodyResult result = ReadV8(cursor, out);
  if (result != SuiBodyResult::Ok) return result;
  ReadRemark(cursor, out.record);
  static_assert(kV9BodySize == kV8BodySize + sizeof(CharArr255));
  return Finish(cursor, SuiBodyResult::Ok);
}

SuiBodyResult ReadV10(ByteCursor& cursor, SuiContent& out) {
  // The record is taken raw, so AnzDaten is checked only afterwards in ReadSuiBody.
  cursor.ReadInto(out.record);
  return Finish(cursor, SuiBodyResult::Ok);
}

}  // namespace

int SuiVersion(std::string_view head) {
  // A head shorter than the magic cannot match and gives 0; longer heads are compared on their
  // first kSuiMagicSize bytes only.
  if (head.size() < static_cast<std::size_t>(kSuiMagicSize)) return 0;
  head = head.substr(0, kSuiMagicSize);
  // The first matching magic wins, and its index plus one is the version.
  for (std::size_t i = 0; i < SuiMagics.size(); ++i) {
    if (head == SuiMagics[i]) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::uint8_t InferRange(double value, const std::array<double, 4>& full_scales) {
  for (std::size_t k = 0; k < full_scales.size(); ++k) {
    // A value equal to a full scale still fits that range. A value above all four, or NaN (which
    // fails every comparison), gives range 4.
    if (full_scales[k] >= value) return static_cast<std::uint8_t>(k + 1);
  }
  return 4;
}

SuiBodyResult ReadSuiBody(int version, std::string_view body, SuiContent& content) {
  ByteCursor cursor(body);
  // Any version outside 1..10 is Invalid without reading.
  SuiBodyResult result = SuiBodyResult::Invalid;
  switch (version) {
    case 1:
    case 2:
    case 3:
    case 4:
      result = ReadV1_4(cursor, version, content);
      break;
    case 5:
      result = ReadV5(cursor, content);
      break;
    case 6:
      result = ReadV6(cursor, content);
      break;
    case 7:
      result = ReadV7(cursor, content);
      break;
    case 8:
      result = ReadV8(cursor, content);
      break;
    case 9:
      result = ReadV9(cursor, content);
      break;
    case 10:
      result = ReadV10(cursor, content);
      break;
    default:
      return SuiBodyResult::Invalid;
  }
  // Whole-record layouts carry the count as it is: a record holds 251 points at most.
  if (result == SuiBodyResult::Ok && content.record.AnzDaten > kMaxPointIndex) {
    return SuiBodyResult::Invalid;
  }
  return result;
}

QByteArray SuiFileBytes(const MessDatenTyp02& record) {
  // Index kCurrentSuiVersion - 1 picks the magic of version 10, since versions are index plus one.
  QByteArray bytes(SuiMagics[kCurrentSuiVersion - 1].data(), kSuiMagicSize);
  // The raw record follows the magic, making the file kCurrentSuiFileSize bytes; ReadV10 reads it
  // back the same way.
  const std::string_view body = RecordBytes(record);
  bytes.append(body.data(), static_cast<qsizetype>(body.size()));
  return bytes;
}

}  // namespace dravik
