/*
 * Reads and writes dBase-style table files through a dBStruktur that holds the open file, the
 * field descriptors, the current record number and a buffer of that record's field data. dBCreate
 * writes a header for the fields already set in Feld, and dBOpen reads the header and descriptors
 * back. dBReadRecord, dBAppendBlank and dBPutField then read, add and fill records directly in the
 * file. Each call reports through Status, 0 on success. The record count reaches the file only
 * through dBClose, which rewrites date and count when anything changed. Field numbers are 1-based.
 */
#include "masterdata/exports/dbase_table.h"

#include <QFileInfo>
#include <QtEndian>

#include "platform/ansi_text.h"

namespace dravik {

namespace {

constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr char kEndOfHeader = 0x0D;
constexpr char kEndOfFile = 0x1A;

// A name whose file part has no dot gets .DBF; a dot in a folder name does not count.
QString WithDbfExtension(const QString& name) {
  return QFileInfo(name).fileName().contains(u'.') ? name : name + QStringLiteral(".DBF");
}

// The file's error as status; a failure Qt does not name still counts as one.
int FileStatus(const QFile& file, QFileDevice::FileError fallback) {
  const QFileDevice::FileError e = file.error();
  return e != QFileDevice::NoError ? static_cast<int>(e) : static_cast<int>(fallback);
}

bool WriteAt(dBStruktur& db, qint64 pos, const QByteArray& bytes) {
  if (!db.Datei.seek(pos)) {
    db.Status = FileStatus(db.Datei, QFileDevice::PositionError);
    return false;
  }
  if (db.Datei.write(bytes) != bytes.size()) {
    db.Status = FileStatus(db.Datei, QFileDevice::WriteError);
    return false;
  }
  db.Status = 0;
  return true;
}

bool ReadAt(dBStruktur& db, qint64 pos, qint64 size, QByteArray& bytes) {
  if (!db.Datei.seek(pos)) {
    db.Status = FileStatus(db.Datei, QFileDevice::PositionError);
    return false;
  }
  bytes = db.Datei.read(size);
  if (bytes.size() != size) {
    db.Status = FileStatus(db.Datei, QFileDevice::ReadError);
    return false;
  }
  db.Status = 0;
  return true;
}

void PutDate(QByteArray& header, QDate today) {
  header[1] = static_cast<char>(today.year() - 1900);
  header[2] = static_cast<char>(today.month());
  header[3] = static_cast<char>(today.day());
}

// The year is stored as year minus 1900 in one byte: 2155 gives 255, the largest value.
bool DateFits(QDate today) {
  return today.isValid() && today.year() >= 1900 && today.year() <= 2155;
}

void ResetTable(dBStruktur& db) {
  if (db.Datei.isOpen()) db.Datei.close();
  db.Felder = 0;
  db.Feld.fill(dBFeld{});
  db.j = db.m = db.t = 0;
  db.recs = 0;
  db.FPos = 0;
  db.HDSize = 0;
  db.RSize = 0;
  db.Buff.clear();
  db.Modi = false;
}

}  // namespace

QByteArray dBUpperCase(const QByteArray& text) {
  QByteArray upper = text;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// Example: two fields of lengths 10 and 8 give a record size of 1 + 10 + 8 = 19, buffer offsets 0
// and 10, and a header size of 32 * 2 + 32 + 1 = 97.
void dBCreate(dBStruktur& db, const QString& name, QDate today) {
  if (db.Felder > kDbMaxFields || !DateFits(today)) {
    db.Status = kDbRefused;
    return;
  }
  if (db.Datei.isOpen()) db.Datei.close();
  db.Datei.setFileName(WithDbfExtension(name));
  if (!db.Datei.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
    db.Status = FileStatus(db.Datei, QFileDevice::OpenError);
    return;
  }

  // The first byte of each record is not field data, so the size starts at 1 and offsets count
  // from the byte after it.
  int record_size = 1;
  QByteArray descriptors;
  for (int k = 1; k <= db.Felder; ++k) {
    dBFeld& f = db.Feld[k];
    if (f.Typ == 'D') f.Len = 8;
    if (f.Typ == 'L') f.Len = 1;
    f.Name = dBUpperCase(f.Name.left(kDbFieldNameLength));
    f.Offset = static_cast<std::uint16_t>(record_size - 1);
    QByteArray d(kDescriptorSize, '\0');
    d.replace(0, f.Name.size(), f.Name);
    d[11] = f.Typ;
    d[16] = static_cast<char>(f.Len);
    d[17] = static_cast<char>(f.Typ == 'N' ? f.Dez : 0);
    descriptors += d;
    record_size += f.Len;
  }
  const int header_size = kDescriptorSize * db.Felder + kHeaderSize + 1;
  // The record size is stored in two bytes, so a larger record is refused and the file closed.
  if (record_size > 0xFFFF) {
    db.Status = kDbRefused;
    db.Datei.close();
    return;
  }

  QByteArray header(kHeaderSize, '\0');
  header[0] = 3;
  PutDate(header, today);
  qToLittleEndian<std::uint16_t>(header_size, header.data() + 8);
  qToLittleEndian<std::uint16_t>(record_size, header.data() + 10);
  const QByteArray bytes =
      header + descriptors + QByteArray(1, kEndOfHeader) + QByteArray(1, kEndOfFile);
  if (!WriteAt(db, 0, bytes)) return;

  db.j = static_cast<std::uint8_t>(today.year() - 1900);
  db.m = static_cast<std::uint8_t>(today.month());
  db.t = static_cast<std::uint8_t>(today.day());
  // HDSize points one byte past the header end, at the first field byte of record 1 rather than
  // its leading byte: 98 for a header size of 97.
  db.HDSize = static_cast<std::uint16_t>(header_size + 1);
  db.RSize = static_cast<std::uint16_t>(record_size);
  db.recs = 0;
  db.FPos = 1;
  db.Modi = false;
  db.Empty = true;
  db.Buff = QByteArray(record_size - 1, ' ');
}

void dBOpen(dBStruktur& db, const QString& name) {
  ResetTable(db);
  db.Datei.setFileName(WithDbfExtension(name));
  if (!db.Datei.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
    db.Status = FileStatus(db.Datei, QFileDevice::OpenError);
    return;
  }
  const auto refuse = [&db] {
    ResetTable(db);
    db.Status = kDbRefused;
  };
  QByteArray header;
  // A failure from here on closes the file and clears the table, with Status set to refused rather
  // than to the file error.
  if (!ReadAt(db, 0, kHeaderSize, header)) return refuse();
  const int header_size = qFromLittleEndian<std::uint16_t>(header.constData() + 8);
  const int record_size = qFromLittleEndian<std::uint16_t>(header.constData() + 10);
  const std::int32_t recs = qFromLittleEndian<std::int32_t>(header.constData() + 4);
  // The field count comes from the header size: 97 gives (97 - 32 - 1) / 32 = 2.
  const int fields =
      header_size > kHeaderSize ? (header_size - kHeaderSize - 1) / kDescriptorSize : 0;
  // A header that claims more than the model holds, or records that cannot hold their fields,
  // would make every later read and write miss its place.
  if (fields > kDbMaxFields || record_size < 1 || recs < 0) return refuse();

  int offset = 0;
  for (int k = 1; k <= fields; ++k) {
    QByteArray d;
    if (!ReadAt(db, kHeaderSize + (k - 1) * kDescriptorSize, kDescriptorSize, d)) return refuse();
    dBFeld& f = db.Feld[k];
    const qsizetype zero = d.indexOf('\0');
    // A name runs up to its first zero byte, at most 11 bytes and at most kDbFieldNameLength.
    f.Name = d.left(std::min<qsizetype>(zero < 0 ? 11 : zero, kDbFieldNameLength));
    f.Typ = d[11];
    f.Len = static_cast<std::uint8_t>(d[16]);
    f.Dez = static_cast<std::uint8_t>(d[17]);
    f.Offset = static_cast<std::uint16_t>(offset);
    offset += f.Len;
  }
  // The fields plus the leading byte must fit the stated record size; lengths 10 and 8 need at
  // least 19.
  if (offset + 1 > record_size) return refuse();

  db.Felder = static_cast<std::uint16_t>(fields);
  db.j = static_cast<std::uint8_t>(header[1]);
  db.m = static_cast<std::uint8_t>(header[2]);
  db.t = static_cast<std::uint8_t>(header[3]);
  db.HDSize = static_cast<std::uint16_t>(header_size + 1);
  db.RSize = static_cast<std::uint16_t>(record_size);
  db.recs = recs;
  db.Buff = QByteArray(record_size - 1, ' ');
  db.Modi = false;
  db.Empty = recs == 0;
  db.Status = 0;
  if (!db.Empty) dBReadRecord(db, 1);
  db.FPos = 1;
}

void dBClose(dBStruktur& db, QDate today) {
  db.Status = 0;
  if (!db.Datei.isOpen()) return;
  if (db.Modi) {
    QByteArray header;
    // Only a changed table gets the header rewritten, with today's date and the record count that
    // dBAppendBlank kept in memory until now.
    if (DateFits(today) && ReadAt(db, 0, kHeaderSize, header)) {
      PutDate(header, today);
      qToLittleEndian<std::int32_t>(db.recs, header.data() + 4);
      WriteAt(db, 0, header);
    } else if (db.Status == 0) {
      db.Status = kDbRefused;
    }
  }
  // Buffered bytes that cannot be written are a failure of the table, not of a later file.
  if (!db.Datei.flush() && db.Status == 0)
    db.Status = FileStatus(db.Datei, QFileDevice::WriteError);
  db.Datei.close();
  db.Buff.clear();
  db.Modi = false;
}

void dBReadRecord(dBStruktur& db, std::int32_t n) {
  if (n < 1 || n > db.recs) {
    db.Status = kDbBadRecordNumber;
    return;
  }
  // Only the field data: the last record of a file without end mark is read all the same.
  QByteArray data;
  // Reads RSize - 1 bytes from the first field byte; on a failed read Buff and FPos keep the
  // previous record.
  if (!ReadAt(db, db.HDSize + qint64(n - 1) * db.RSize, db.RSize - 1, data)) return;
  db.Buff = data;
  db.FPos = n;
}

void dBAppendBlank(dBStruktur& db) {
  const std::int32_t n = db.recs + 1;
  QByteArray bytes(db.RSize, ' ');
  bytes += kEndOfFile;
  // The blank record overwrites the old end mark, starting at its leading byte, and a new mark
  // follows; with header size 97 and record size 19, record 1 starts at byte 97 and the mark lands
  // at 116.
  if (!WriteAt(db, db.HDSize - 1 + qint64(n - 1) * db.RSize, bytes)) return;
  db.recs = n;
  db.FPos = n;
  db.Buff = QByteArray(db.RSize - 1, ' ');
  db.Modi = true;
  db.Empty = false;
}

void dBFindField(dBStruktur& db, const QString& name) {
  // Names compare in upper case and only on their first kDbFieldNameLength characters; the first
  // match wins.
  const QByteArray wanted = dBUpperCase(QStringToAnsi(name.left(kDbFieldNameLength)));
  for (int k = 1; k <= db.Felder; ++k) {
    if (dBUpperCase(db.Feld[k].Name) == wanted) {
      db.FieldNo = static_cast<std::uint16_t>(k);
      db.Status = 0;
      return;
    }
  }
  db.Status = kDbFieldNotFound;
}

void dBPutField(dBStruktur& db, const QString& field_name, const QByteArray& value) {
  if (db.FPos > db.recs || db.FPos < 1) {
    db.Status = kDbNoCurrentRecord;
    return;
  }
  dBFindField(db, field_name);
  if (db.Status != 0) return;
  const dBFeld& f = db.Feld[db.FieldNo];
  // The value is cut to the field length or padded with spaces, so the write never spills into the
  // next field.
  QByteArray bytes = value.left(f.Len);
  bytes += QByteArray(f.Len - bytes.size(), ' ');
  if (!WriteAt(db, db.HDSize + qint64(db.FPos - 1) * db.RSize + f.Offset, bytes)) return;
  // Buff is updated only when it is long enough to hold the field.
  if (db.Buff.size() >= f.Offset + f.Len) db.Buff.replace(f.Offset, f.Len, bytes);
  db.Modi = true;
}

QByteArray dBFieldText(const dBStruktur& db, int field_no) {
  if (field_no < 1 || field_no > db.Felder) return {};
  const dBFeld& f = db.Feld[field_no];
  return db.Buff.mid(f.Offset, f.Len);
}

}  // namespace dravik
