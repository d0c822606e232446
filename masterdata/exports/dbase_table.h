#pragma once

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <array>
#include <cstdint>

namespace dravik {

// A small reader and writer of dBase III tables (".DBF") without memo fields. Every routine
// reports its outcome in the table's `Status`; none throws.

inline constexpr int kDbMaxFields = 50;
inline constexpr int kDbFieldNameLength = 10;

// Status values besides 0 (success) and the positive file error codes of a failed open,
// read, write, seek or close.
inline constexpr int kDbBadRecordNumber = -1;  // record number outside 1..recs
inline constexpr int kDbFieldNotFound = -2;
inline constexpr int kDbNoCurrentRecord = -3;  // FPos outside 1..recs
inline constexpr int kDbRefused = -4;          // more than 50 fields, a damaged header, a bad date

struct dBFeld {
  QByteArray Name;  // at most 10 bytes, upper case once created
  char Typ = 'C';   // "C", "N", "D", "L", ...
  std::uint8_t Len = 0;
  std::uint8_t Dez = 0;
  std::uint16_t Offset = 0;  // within the record data, 0 for the first field
};

// One open table. The caller fills Felder and Feld before dBCreate, and calls dBClose once.
struct dBStruktur {
  std::uint16_t Felder = 0;
  std::array<dBFeld, kDbMaxFields + 1> Feld{};  // 1-based, as the field numbers
  QFile Datei;
  std::uint8_t j = 0, m = 0, t = 0;  // year - 1900, month, day of the open file's header
  std::int32_t recs = 0;
  std::int32_t FPos = 0;
  std::uint16_t HDSize = 0;  // header size + 1: file position of record 1's first field
  std::uint16_t RSize = 0;   // deletion flag + field lengths
  QByteArray Buff;           // field data of the current record
  bool Modi = false;

  int Status = 0;
  std::uint16_t FieldNo = 0;  // the field found by the last search
  bool Empty = false;         // created, or opened without records
};

// Creates (or truncates) the table file; ".DBF" is appended when the name has no ".".
void dBCreate(dBStruktur& db, const QString& name, QDate today = QDate::currentDate());
// Opens an existing table for reading and writing and reads record 1 when there is one.
void dBOpen(dBStruktur& db, const QString& name);
// Writes date and record count into the header when the table changed, then closes it.
void dBClose(dBStruktur& db, QDate today = QDate::currentDate());
// Reads record n (1..recs) into Buff and makes it current.
void dBReadRecord(dBStruktur& db, std::int32_t n);
// Adds a record of blanks at the end and makes it current.
void dBAppendBlank(dBStruktur& db);
// Writes `value` (one byte per character, padded or cut to the field length) into the field
// `field_name` of the current record.
void dBPutField(dBStruktur& db, const QString& field_name, const QByteArray& value);
// Sets FieldNo to the first field named `name` (case-insensitive, first 10 characters).
void dBFindField(dBStruktur& db, const QString& name);
// Upper-cases the letters a to z only.
QByteArray dBUpperCase(const QByteArray& text);

// The text of field `field_no` in Buff, as stored (with its padding).
QByteArray dBFieldText(const dBStruktur& db, int field_no);

}  // namespace dravik
