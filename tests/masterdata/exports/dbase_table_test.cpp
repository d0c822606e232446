// dBase III tables as the export writes them, read back by our reader and by dbfread.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "masterdata/exports/dbase_table.h"
#include "support/python_reader.h"

namespace dravik {
namespace {

// Both the creation and the closing date go into the header as year minus 1900, month and day.
// With this date that is 126, 3 and 24, which the appended-record test checks at bytes 1 to 3.
const QDate kToday(2026, 3, 24);

// Field slots are used from 1 to 3, so each table has a record of 31 bytes: one deletion byte plus
// three fields of 10.
void DefineUip(dBStruktur& db, int decimals = 3) {
  db.Felder = 3;
  const char* names[] = {"U", "I", "P"};
  for (int k = 1; k <= 3; ++k)
    db.Feld[k] = dBFeld{names[k - 1], 'N', 10, static_cast<std::uint8_t>(decimals), 0};
}

// Gives an empty array when the file cannot be opened, so a missing file fails the size checks
// instead of being read.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An ASSERT here returns only from this helper, not from the calling test.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Each test gets a fresh temporary folder, so file names can repeat between tests.
class DbaseTableTest : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  QTemporaryDir dir_;
};

TEST_F(DbaseTableTest, ANewTableOfThreeNumberFieldsHasItsHeaderAndNoRecords) {
  dBStruktur db;
  DefineUip(db);
  dBCreate(db, Path("t"), kToday);
  ASSERT_EQ(db.Status, 0);
  // A name without an extension gets ".DBF"; the next test's "t.dbf" keeps its own spelling.
  EXPECT_EQ(db.Datei.fileName(), Path("t.DBF"));
  // 32 header bytes, three 32-byte field descriptors and the 0x0D terminator make 129. The 0x1A
  // end mark after them brings an empty file to 130.
  EXPECT_EQ(db.HDSize, 130);
  EXPECT_EQ(db.RSize, 31);
  EXPECT_TRUE(db.Empty);
  dBClose(db, kToday);

  const QByteArray bytes = ReadAll(Path("t.DBF"));
  ASSERT_EQ(bytes.size(), 130);
  // Byte 0 is the version byte 3, the record count sits at offset 4, the header size at 8 and the
  // record size at 10.
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(qFromLittleEndian<std::int32_t>(bytes.constData() + 4), 0);
  EXPECT_EQ(qFromLittleEndian<std::uint16_t>(bytes.constData() + 8), 129);
  EXPECT_EQ(qFromLittleEndian<std::uint16_t>(bytes.constData() + 10), 31);
  // In each 32-byte descriptor the name is NUL-padded to 11 bytes, followed by the type at 11, the
  // length at 16 and the decimals at 17.
  EXPECT_EQ(bytes.mid(32, 11), QByteArray("U\0\0\0\0\0\0\0\0\0\0", 11));
  EXPECT_EQ(bytes[32 + 11], 'N');
  EXPECT_EQ(bytes[32 + 16], 10);
  EXPECT_EQ(bytes[32 + 17], 3);
  EXPECT_EQ(bytes[128], 0x0D);
  EXPECT_EQ(bytes[129], 0x1A);
}

// The date given at creation is replaced by the closing date.
TEST_F(DbaseTableTest, OneAppendedRecordEndsTheFileAndIsCountedAtClosing) {
  dBStruktur db;
  DefineUip(db);
  dBCreate(db, Path("t.dbf"), QDate(2020, 1, 1));
  dBAppendBlank(db);
  ASSERT_EQ(db.Status, 0);
  // The field is found by the lowercase "i", so name lookup ignores case.
  dBPutField(db, QStringLiteral("i"), "3.2500");
  ASSERT_EQ(db.Status, 0);
  dBClose(db, kToday);
  ASSERT_EQ(db.Status, 0);

  const QByteArray bytes = ReadAll(Path("t.dbf"));
  ASSERT_EQ(bytes.size(), 161);
  EXPECT_EQ(bytes.mid(129, 31),
            QByteArray(" ") + QByteArray(10, ' ') + "3.2500    " + QByteArray(10, ' '));
  EXPECT_EQ(bytes[160], 0x1A);
  EXPECT_EQ(qFromLittleEndian<std::int32_t>(bytes.constData() + 4), 1);
  EXPECT_EQ(bytes.mid(1, 3), QByteArray("\x7e\x03\x18", 3));  // 2026-03-24
}

TEST_F(DbaseTableTest, FieldValuesArePaddedOrCutToTheFieldLength) {
  struct Case {
    QByteArray value;
    QByteArray stored;
  };
  // "123456.78901" is cut to its first ten characters, not rounded.
  const Case cases[] = {
      {"   12.3456", "   12.3456"},
      {"12.5", "12.5      "},
      {"123456.78901", "123456.789"},
  };
  for (const Case& c : cases) {
    dBStruktur db;
    DefineUip(db);
    dBCreate(db, Path("v.dbf"), kToday);
    dBAppendBlank(db);
    dBPutField(db, QStringLiteral("P"), c.value);
    EXPECT_EQ(db.Status, 0);
    EXPECT_EQ(dBFieldText(db, 3), c.stored);
    dBClose(db, kToday);
    // The record starts at byte 129. P sits after the flag byte and two 10-wide fields, at 129 +
    // 21.
    EXPECT_EQ(ReadAll(Path("v.dbf")).mid(129 + 21, 10), c.stored) << c.value.constData();
  }
}

// Each refused call only sets Status. The one blank record stays all spaces, flag included.
TEST_F(DbaseTableTest, WritesWithoutARecordOrFieldAndReadsOutsideTheTableAreRefused) {
  dBStruktur db;
  DefineUip(db);
  dBCreate(db, Path("r.dbf"), kToday);
  dBPutField(db, QStringLiteral("U"), "1");
  EXPECT_EQ(db.Status, kDbNoCurrentRecord);
  dBAppendBlank(db);
  dBPutField(db, QStringLiteral("X"), "1");
  EXPECT_EQ(db.Status, kDbFieldNotFound);
  dBReadRecord(db, 0);
  EXPECT_EQ(db.Status, kDbBadRecordNumber);
  dBReadRecord(db, 2);
  EXPECT_EQ(db.Status, kDbBadRecordNumber);
  dBClose(db, kToday);
  EXPECT_EQ(ReadAll(Path("r.dbf")).mid(129, 31), QByteArray(31, ' '));
}

// The name fills 10 of the 11 bytes, and its NUL ends it. dBUpperCase changes only ASCII letters,
// so "ä" is kept.
TEST_F(DbaseTableTest, LongFieldNamesAreUpperCasedAndCutToTen) {
  dBStruktur db;
  db.Felder = 1;
  db.Feld[1] = dBFeld{"temperature", 'N', 10, 3, 0};
  dBCreate(db, Path("n.dbf"), kToday);
  EXPECT_EQ(db.Feld[1].Name, "TEMPERATUR");
  dBClose(db, kToday);
  EXPECT_EQ(ReadAll(Path("n.dbf")).mid(32, 11), QByteArray("TEMPERATUR\0", 11));
  EXPECT_EQ(dBUpperCase("aäz_9"), QByteArray("AäZ_9"));
}

// The field count is refused before any file is made. 2156 - 1900 = 256 does not fit the year
// byte.
TEST_F(DbaseTableTest, MoreThanFiftyFieldsOrAYearBeyond2155AreRefused) {
  dBStruktur db;
  db.Felder = kDbMaxFields + 1;
  dBCreate(db, Path("big.dbf"), kToday);
  EXPECT_EQ(db.Status, kDbRefused);
  EXPECT_FALSE(QFile::exists(Path("big.dbf")));
  // The same struct is reused, and DefineUip sets Felder back to 3, so the only thing refused here
  // is the date.
  DefineUip(db);
  dBCreate(db, Path("late.dbf"), QDate(2156, 1, 1));
  EXPECT_EQ(db.Status, kDbRefused);
}

TEST_F(DbaseTableTest, ATableIsReadBackRecordByRecord) {
  dBStruktur db;
  DefineUip(db);
  dBCreate(db, Path("rb.dbf"), kToday);
  for (const char* u : {"1.0", "2.0", "3.0"}) {
    dBAppendBlank(db);
    dBPutField(db, QStringLiteral("U"), u);
  }
  dBClose(db, kToday);

  dBStruktur in;
  // After opening, the first record is current, since its field is read without a dBReadRecord.
  dBOpen(in, Path("rb.dbf"));
  ASSERT_EQ(in.Status, 0);
  EXPECT_EQ(in.Felder, 3);
  EXPECT_EQ(in.recs, 3);
  // Two 10-wide fields come before P, and its offset is 20, so offsets do not count the deletion
  // byte.
  EXPECT_EQ(in.Feld[3].Offset, 20);
  EXPECT_EQ(dBFieldText(in, 1), "1.0       ");
  dBReadRecord(in, 3);
  EXPECT_EQ(dBFieldText(in, 1), "3.0       ");
  dBClose(in, kToday);
}

// Headers from other writers, and damaged ones.
TEST_F(DbaseTableTest, OpeningTrustsOnlyAHeaderThatFitsTheModel) {
  dBStruktur db;
  DefineUip(db);
  dBCreate(db, Path("good.dbf"), kToday);
  dBAppendBlank(db);
  dBPutField(db, QStringLiteral("U"), "12.5");
  dBClose(db, kToday);
  const QByteArray good = ReadAll(Path("good.dbf"));

  // A writer that adds a byte after 0x0D: still three fields.
  QByteArray padded = good;
  // With the header-size word raised to 130, reading "12.5" shows that records are located by the
  // stored header size, not by the end of the descriptors.
  padded.insert(129, '\0');
  qToLittleEndian<std::uint16_t>(130, padded.data() + 8);
  WriteAll(Path("padded.dbf"), padded);
  dBOpen(db, Path("padded.dbf"));
  EXPECT_EQ(db.Status, 0);
  EXPECT_EQ(db.Felder, 3);
  EXPECT_EQ(dBFieldText(db, 1), "12.5      ");
  dBClose(db, kToday);

  // Without the end mark the last record is whole all the same.
  WriteAll(Path("noeof.dbf"), good.left(good.size() - 1));
  dBOpen(db, Path("noeof.dbf"));
  EXPECT_EQ(db.Status, 0);
  EXPECT_EQ(dBFieldText(db, 1), "12.5      ");
  dBClose(db, kToday);

  struct Damage {
    const char* what;
    int offset;
    std::uint16_t value;
  };
  // 32 * 60 + 33 = 1953 claims 60 descriptors. A record size of 25 is smaller than the 31 that
  // three 10-wide fields and the flag need.
  const Damage damages[] = {
      {"60 fields", 8, 32 * 60 + 33},
      {"fields beyond the record", 10, 25},
      {"no record size", 10, 0},
  };
  for (const Damage& d : damages) {
    QByteArray bad = good;
    qToLittleEndian<std::uint16_t>(d.value, bad.data() + d.offset);
    WriteAll(Path("bad.dbf"), bad);
    dBOpen(db, Path("bad.dbf"));
    EXPECT_EQ(db.Status, kDbRefused) << d.what;
    // A refused header also leaves the file closed.
    EXPECT_FALSE(db.Datei.isOpen()) << d.what;
  }
  // 20 bytes do not even hold the 32-byte file header. A missing file gives some positive Status,
  // not necessarily kDbRefused.
  WriteAll(Path("short.dbf"), good.left(20));
  dBOpen(db, Path("short.dbf"));
  EXPECT_EQ(db.Status, kDbRefused);
  dBOpen(db, Path("missing.dbf"));
  EXPECT_GT(db.Status, 0);
}

TEST_F(DbaseTableTest, DbfreadReadsTheTable) {
  dBStruktur db;
  // With 4 decimals the values fill their 10 characters exactly.
  DefineUip(db, 4);
  dBCreate(db, Path("py.dbf"), kToday);
  const QByteArray rows[][3] = {{"   12.5000", "    3.2500", "   40.6250"},
                                {"    0.0000", "    0.0000", "    0.0000"}};
  for (const auto& row : rows) {
    dBAppendBlank(db);
    dBPutField(db, QStringLiteral("U"), row[0]);
    dBPutField(db, QStringLiteral("I"), row[1]);
    dBPutField(db, QStringLiteral("P"), row[2]);
  }
  dBClose(db, kToday);
  const testing::PythonOutput py =
      testing::RunPython(QStringLiteral("import sys, dbfread\n"
                                        "t = dbfread.DBF(sys.argv[1])\n"
                                        "print(t.field_names, t.date)\n"
                                        "for r in t: print(r['U'], r['I'], r['P'])\n"),
                         {Path("py.dbf")});
  ASSERT_EQ(py.exit_code, 0) << py.err.toStdString();
  // dbfread turns N fields into Python floats and the header date into a date, so trailing zeros
  // drop.
  EXPECT_EQ(py.out.toStdString(), "['U', 'I', 'P'] 2026-03-24\n12.5 3.25 40.625\n0.0 0.0 0.0\n");
}

}  // namespace
}  // namespace dravik
