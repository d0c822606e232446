/*
 * Decodes instrument data: file-list replies, whole measurement record frames and raw "RF" curve
 * files. A list entry's first eight hex digits hold a day number and a two-second time count,
 * which become a date line through DayNumberToDate and SecondsToHMS. A record frame is copied into
 * MessDatenTyp02 in one piece for the current layout, or in parts for the older one. A curve file
 * is read field by field through a ByteCursor, with its tail read at fixed offsets.
 */
#include "measurement/file_frames.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

#include "measurement/ascii_ansi.h"
#include "measurement/byte_cursor.h"
#include "measurement/byte_fields.h"
#include "measurement/util.h"

namespace dravik {

namespace {
// Accepts hex digits in either case and stops with false at the first other character; empty text
// gives true and 0. With four digits the value stays within 0..65535, for example "00FF" gives
// 255.
bool HexWord(std::string_view text, int& value) {
  value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return false;
    }
    value = value * 16 + digit;
  }
  return true;
}

// Only the bytes of the copied text are replaced by the converted ones.
Str50 OemToAnsi(const Str50& text) {
  const std::string_view oem = text.Bytes();
  const QByteArray ansi =
      OemToAnsiStr(QByteArrayView(oem.data(), static_cast<qsizetype>(oem.size())));
  Str50 out = text;
  out.Assign(std::string_view(ansi.constData(), static_cast<std::size_t>(ansi.size())));
  return out;
}

// Offsets inside the older record layout, where it parts from the current one.
constexpr std::size_t kOlderTeil = 2583;
constexpr std::size_t kOlderDatum = 2604;
constexpr std::size_t kOlderVoc = 2625;
}  // namespace

// ---- File list ----------------------------------------------------------------------------

void DayNumberToDate(int DayNumber, int& Day, int& Month, int& Year) {
  const int n = DayNumber;
  // Beyond this the count of four-year cycles overflows; no list holds such a code.
  constexpr int kLastDayNumber = 536870973;
  // 0xFFFF, negative day numbers and those past the limit all give the date 0.0.0.
  if (n == 0xFFFF || n < 0 || n > kLastDayNumber) {
    Day = Month = Year = 0;
  } else if (n <= 30) {
    Day = n + 1;
    Month = 1;
    Year = 1900;
  } else if (n <= 58) {
    Day = n - 30;
    Month = 2;
    Year = 1900;
  } else {
    // From 1 March 1900 on: days counted in four-year cycles from a March start.
    const std::int64_t a = std::int64_t{4} * n - 233;
    auto y = static_cast<int>(a / 1461);
    const auto b = static_cast<int>((a % 1461) / 4 * 5 + 2);
    int m = b / 153;
    const int d = (b % 153 + 5) / 5;
    // Months count from March as 0, so m = 10 and 11 are January and February of the next year.
    if (m > 9) {
      m -= 9;
      ++y;
    } else {
      m += 3;
    }
    Day = d;
    Month = m;
    Year = y + 1900;
  }
}

void SecondsToHMS(std::int64_t Secs, std::uint8_t& Hours, std::uint8_t& Minutes,
                  std::uint8_t& Seconds) {
  if (Secs == 0x7FFFFFFF || Secs < 0) {
    Hours = Minutes = Seconds = 0;
    return;
  }
  // Hours are capped at 255 so that they fit the byte.
  Hours = static_cast<std::uint8_t>(std::min<std::int64_t>(Secs / 3600, 255));
  Minutes = static_cast<std::uint8_t>(Secs % 3600 / 60);
  Seconds = static_cast<std::uint8_t>(Secs % 60);
}

QString IntToStrZeroPad(std::int64_t Value, int Width) {
  return QString::number(Value).rightJustified(Width, QLatin1Char('0'));
}

bool FileListDateLine(std::string_view entry, QString& line) {
  int day = 0;
  int time = 0;
  if (entry.size() < 8 || !HexWord(entry.substr(0, 4), day) || !HexWord(entry.substr(4, 4), time)) {
    return false;
  }
  int d = 0, m = 0, y = 0;
  DayNumberToDate(day, d, m, y);
  std::uint8_t hours = 0, minutes = 0, seconds = 0;
  // The time word counts two-second units: 1800 gives 3600 s, which is 01:00:00.
  SecondsToHMS(std::int64_t{time} * 2, hours, minutes, seconds);
  // Format DD.MM.YYYY  HH:MM:SS, with two blanks between date and time.
  line = IntToStrZeroPad(d, 2) + QLatin1Char('.') + IntToStrZeroPad(m, 2) + QLatin1Char('.') +
         IntToStrZeroPad(y, 4) + QStringLiteral("  ") + IntToStrZeroPad(hours, 2) +
         QLatin1Char(':') + IntToStrZeroPad(minutes, 2) + QLatin1Char(':') +
         IntToStrZeroPad(seconds, 2);
  return true;
}

std::vector<FileListEntry> ParseFileList(std::string_view reply) {
  std::vector<FileListEntry> entries;
  // Each '?' ends an entry. Text from the first '<' on, and text after the last '?', is dropped.
  const std::size_t end = std::min(reply.find('<'), reply.size());
  std::size_t start = 0;
  for (std::size_t k = 0; k < end; ++k) {
    if (reply[k] != '?') continue;
    const std::string_view raw = reply.substr(start, k - start);
    FileListEntry e;
    e.entry = AnsiToQString(raw);
    e.readable = FileListDateLine(raw, e.date_line);
    // An entry whose date cannot be read is still listed, with its raw text after "ERR: ".
    if (!e.readable) e.date_line = QStringLiteral("ERR: ") + e.entry;
    entries.push_back(std::move(e));
    start = k + 1;
  }
  return entries;
}

// ---- Whole measurement record -------------------------------------------------------------

std::uint16_t FrameLengthWord(std::string_view frame) {
  return WordAt(frame, 0);
}

void TakeApartFileRecord(std::string_view frame, bool current_record, MessDatenTyp02& Data) {
  const std::string_view body = frame.substr(kFileRecordOffset);
  auto* record = reinterpret_cast<char*>(&Data);
  if (current_record) {
    // The frame must hold kFileRecordOffset bytes plus the record size; no length is checked here.
    std::memcpy(record, body.data(), kCurrentFileRecordSize);
  } else {
    // Equal up to the plant; then a shorter part text, the date text and the curve's values.
    std::memcpy(record, body.data(), kOlderTeil);
    Data.Teil.Assign(ShortStringAt<20>(body, kOlderTeil).Bytes());
    Data.DatumDerMessung = ShortStringAt<20>(body, kOlderDatum);
    Data.Voc = ValueAt<double>(body, kOlderVoc);
    Data.Isc = ValueAt<double>(body, kOlderVoc + 8);
    Data.Im = ValueAt<double>(body, kOlderVoc + 16);
    Data.Um = ValueAt<double>(body, kOlderVoc + 24);
  }
  // The remark text is cleared whatever the frame carried.
  std::memset(record + offsetof(MessDatenTyp02, Bemerkung), 0, sizeof(CharArr255));
  // The instrument keeps these texts in its own code page.
  Data.Kunde = OemToAnsi(Data.Kunde);
  Data.Anlage = OemToAnsi(Data.Anlage);
  Data.Teil = OemToAnsi(Data.Teil);
}

std::string_view FileRecordName(std::string_view frame, bool current_record) {
  // The name is one length byte, capped at 11, followed by the characters, 20 bytes before the
  // layout's frame length.
  const std::size_t at = FileRecordFrameLength(current_record) - 8 - 12;
  const std::size_t length = std::min<std::size_t>(static_cast<std::uint8_t>(frame[at]), 11);
  return TrimControlAndBlanks(frame.substr(at + 1, length));
}

}  // namespace dravik

namespace dravik {

// ---- Raw measurement file ("RF") ------------------------------------------------------------

std::uint8_t CurveFileRF(std::string_view file, MessDatenTyp02& Data, ShortString<14>& SerienNr) {
  // Returns 0 on success and 1 when the file is too short or the last point index n exceeds
  // kMaxPointIndex. The loops below read n + 1 points.
  if (file.size() < 4) return 1;
  const std::size_t n = WordAt(file, 2);
  if (n > static_cast<std::size_t>(kMaxPointIndex) || file.size() < CurveFileRFLength(n, false)) {
    return 1;
  }
  // The extended tail is read only when the first word announces it and the file is long enough
  // for it.
  const bool extended =
      WordAt(file, 0) >= kCurveFileRFExtendedSize && file.size() >= CurveFileRFLength(n, true);

  ByteCursor in(file.substr(4));
  Data.AnzDaten = static_cast<std::uint16_t>(n);
  const auto sensor = static_cast<float>(in.Read48());
  Data.SensTemperatur = sensor;
  // A sensor value at or below the limit is stored as kNoTemperature, and a negative irradiance is
  // stored as 0.
  Data.ModTemperatur = sensor > kTemperatureLimit ? sensor : kNoTemperature;
  const auto irradiance = static_cast<float>(in.Read48());
  Data.Strahlung = irradiance < 0 ? 0.0f : irradiance;
  Data.StrahlVor = static_cast<float>(in.Read48());
  Data.StrahlNach = static_cast<float>(in.Read48());
  Data.StrahlungSchwankt = in.Read<std::uint16_t>() != 0 ? 1 : 0;
  for (std::size_t i = 0; i <= n; ++i)
    Data.Wert_U[i] = static_cast<float>(in.Read48());
  for (std::size_t i = 0; i <= n; ++i)
    Data.Wert_I[i] = static_cast<float>(in.Read48());
  // The tail is read at fixed offsets in the file, not through the cursor; for n = 100 it starts
  // at byte 1242.
  const std::size_t tail = 42 + 12 * n;
  Data.ModSens.ObjectNumber = WordAt(file, tail);
  Data.ModSens.SensorName = ShortStringAt<20>(file, tail + 3);
  if (extended) {
    Data.ModSens.SensorKalFakt = ValueAt<float>(file, tail + 24);
    Data.ModSens.SensorTyp.Assign(CellTypeName(static_cast<std::uint8_t>(file[tail + 28])));
    SerienNr = ShortStringAt<14>(file, tail + 29);
  }
  return 0;
}

}  // namespace dravik
