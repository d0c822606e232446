#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "measurement/defines.h"

namespace dravik {

// Frames of the files the instrument keeps: its file list, the whole measurement record it
// sends with a CRC, and the length word in front of a raw file. Pure functions on buffers.

// ---- File list ("FL;") --------------------------------------------------------------------

// One entry: characters 1..4 the day (hex, day 0 = 1 January 1900, FFFF none), 5..8 the
// time of day in units of 2 s (hex), then the rest of the name. The whole entry is the file's
// name on the instrument.
struct FileListEntry {
  QString date_line;  // "dd.mm.yyyy  hh:mm:ss", or "ERR: " + entry when the codes are unreadable
  QString entry;
  bool readable = true;
};

// The entries of a reply, up to its first "<"; each is ended by "?", an unfinished one is
// dropped. Entry bytes are taken as they stand, so that they go back to the instrument
// unchanged.
std::vector<FileListEntry> ParseFileList(std::string_view reply);

// The date line of an entry's codes; false when the entry is too short or not hexadecimal.
bool FileListDateLine(std::string_view entry, QString& line);

// The date and time codes of the entries. Day 0 is 1 January 1900; the count knows no
// 29 February 1900; $FFFF, negative numbers and numbers above 536870973 give 0, 0, 0.
void DayNumberToDate(int DayNumber, int& Day, int& Month, int& Year);
// $7FFFFFFF gives 0, 0, 0.
void SecondsToHMS(std::int64_t Secs, std::uint8_t& Hours, std::uint8_t& Minutes,
                  std::uint8_t& Seconds);
// Decimal text padded on the left with "0" up to `Width` characters.
QString IntToStrZeroPad(std::int64_t Value, int Width);

// ---- Whole measurement record ("RQ" / "RV01" + name + ";") ---------------------------------

// Length word (2), 17 bytes not evaluated, the record up to its remark (current layout 2687
// bytes, older layout 2657), the file name (short string of capacity 11), the CRC trailer.
inline constexpr std::size_t kFileRecordOffset = 19;
inline constexpr std::size_t kCurrentFileRecordSize = offsetof(MessDatenTyp02, Bemerkung);
inline constexpr std::size_t kOlderFileRecordSize = 2657;

constexpr std::size_t FileRecordFrameLength(bool current_record) {
  return kFileRecordOffset + (current_record ? kCurrentFileRecordSize : kOlderFileRecordSize) + 12 +
         8;
}

// Copies the record of a complete frame (at least FileRecordFrameLength bytes) into `Data`:
// the older layout field by field, the remark emptied, customer, plant and part converted
// from the instrument's OEM code page.
void TakeApartFileRecord(std::string_view frame, bool current_record, MessDatenTyp02& Data);

// The file name the instrument echoes, blanks and control characters trimmed.
std::string_view FileRecordName(std::string_view frame, bool current_record);

// The little-endian word at the start of a frame (needs two bytes).
std::uint16_t FrameLengthWord(std::string_view frame);

}  // namespace dravik

namespace dravik {

// ---- Raw measurement file of firmware below 1.98 ("RF") ------------------------------------

// Length word, last point index n, sensor temperature and three irradiances (Real48), the
// fluctuation word, n + 1 voltages and n + 1 currents (Real48), object number, one unused
// byte, sensor name (capacity 20); from a length word of 1265 on also the sensor's
// calibration (Single), its cell type index and the instrument's serial number (capacity 14).
inline constexpr std::size_t CurveFileRFLength(std::size_t n, bool extended) {
  return 66 + 12 * n + (extended ? 20 : 0);
}
inline constexpr std::uint16_t kCurveFileRFExtendedSize = 1265;

// Takes a file as "RF" delivers it (length word first) apart into `Data`, which the caller has
// cleared, and the serial number it carries into `SerienNr`. 0 done; 1 when the point index
// is above what a record holds or the file is shorter than its layout, with nothing changed.
std::uint8_t CurveFileRF(std::string_view file, MessDatenTyp02& Data, ShortString<14>& SerienNr);

}  // namespace dravik
