// Workbooks written by our writer and read back by openpyxl.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <iterator>
#include <limits>
#include <string>

#include "platform/workbook/workbook.h"
#include "support/file_size_limit.h"
#include "support/python_reader.h"

namespace dravik {
namespace {

// The script first loads the workbook named by argv[1] into wb and then runs the body. Passing a
// file object instead of the path keeps openpyxl from judging the file by its extension, so the
// .XLS name can be read. A nonzero exit fails the test, but the output is still returned.
QString ReadCells(const QString& path, const QString& body) {
  const testing::PythonOutput py =
      testing::RunPython(QStringLiteral("import sys, openpyxl\n"
                                        "wb = openpyxl.load_workbook(open(sys.argv[1], 'rb'))\n") +
                             body,
                         {path});
  EXPECT_EQ(py.exit_code, 0) << py.err.toStdString();
  return py.out;
}

QStringList Entries(const QString& folder) {
  // Hidden entries are listed too, so a dot-named temporary file left behind would show up here.
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(Workbook, CellsKeepTheirValuesFormatsAndLayout) {
  QTemporaryDir dir;
  Workbook book;
  WorkSheet& s = book.AddSheet(QStringLiteral("Data"));
  s.SetText(0, 0, QStringLiteral("Datum der Messung/\nDate of measurement:"),
            CellStyle{HAlign::Center, VAlign::Bottom, true, true});
  s.SetNumber(0, 1, 40.625, 1);
  s.SetSingle(0, 2, 3.2f, 2);
  // openpyxl reads this serial value back as 2010-03-24 11:30:05, as the expected output shows.
  s.SetDateTime(1, 0, 40261.479224537, QStringLiteral("yyyy-mm-dd hh:mm:ss"));
  // NaN and negative infinity come back as the texts 'NAN' and '-INF'.
  s.SetNumber(1, 1, std::numeric_limits<double>::quiet_NaN(), 1);
  s.SetNumber(1, 2, -std::numeric_limits<double>::infinity(), 1);
  s.SetText(2, 0, QStringLiteral("Grüße"));
  s.SetColumnWidth(0, 20);
  s.SetRowHeight(0, 40);
  book.AddSheet(QStringLiteral("Results"));
  // The extension is upper case, and the writer accepts it.
  const QString path = dir.filePath(QStringLiteral("w.XLS"));
  ASSERT_EQ(book.Save(path), QString());
  EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("w.XLS")});

  const QString out = ReadCells(
      path, QStringLiteral(
                "ws = wb['Data']\n"
                "print(wb.sheetnames)\n"
                "for r in ws.iter_rows(): print([c.value for c in r])\n"
                "a1 = ws['A1']\n"
                "print(ws['B1'].number_format, ws['C1'].number_format, ws['A2'].number_format)\n"
                "print(a1.alignment.horizontal, a1.alignment.vertical in (None, 'bottom'), "
                "a1.alignment.wrap_text, a1.border.bottom.style)\n"
                "print(ws.column_dimensions['A'].width > 20, ws.row_dimensions[1].height)\n"));
  // The number formats follow the decimals given: 1 gives "0.0" and 2 gives "0.00". A1 reads back
  // centred, wrapped, with a medium bottom border.
  EXPECT_EQ(out.toStdString(),
            "['Data', 'Results']\n"
            "['Datum der Messung/\\nDate of measurement:', 40.625, 3.2]\n"
            "[datetime.datetime(2010, 3, 24, 11, 30, 5), 'NAN', '-INF']\n"
            "['Grüße', None, None]\n"
            "0.0 0.00 yyyy-mm-dd hh:mm:ss\n"
            "center True True medium\n"
            "True 40.0\n");  // bottom is the format's default alignment
}

// Texts come back whole (a NUL dropped, not ending the text) and numbers as the same double,
// the largest finite ones too.
TEST(Workbook, TextsAndNumbersReadBackAsTheyWereGiven) {
  QTemporaryDir dir;
  Workbook book;
  WorkSheet& s = book.AddSheet(QStringLiteral("Data"));
  // The explicit lengths keep the NULs inside the strings; they are read back without them.
  s.SetText(0, 0, QString::fromUtf16(u"AB\0CD", 5));
  s.SetText(0, 1, QString::fromUtf16(u"\0Kunde\0", 7));
  const double max = std::numeric_limits<double>::max();
  // The expected output is Python's repr of each value: the largest finite double both ways, its
  // neighbour, a rounding case, the smallest subnormal, and long significands.
  const double numbers[] = {max,    -max,   1.7976931348623155e308, 0.1 + 0.2, 5e-324,
                            40.625, 1e-300, 123456789.12345678};
  for (int k = 0; k < static_cast<int>(std::size(numbers)); ++k)
    s.SetNumber(1, k, numbers[k], 2);
  s.SetDateTime(2, 0, 40261.479224537037, QStringLiteral("yyyy-mm-dd hh:mm:ss"));
  // Row and column indexes are zero-based, so row 9, column 3 reads back as D10.
  book.AddSheet(QStringLiteral("Second")).SetNumber(9, 3, max, 0);
  const QString path = dir.filePath(QStringLiteral("w.xlsx"));
  ASSERT_EQ(book.Save(path), QString());
  EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("w.xlsx")});

  const QString out =
      ReadCells(path, QStringLiteral("ws = wb['Data']\n"
                                     "print(repr(ws['A1'].value), repr(ws['B1'].value))\n"
                                     "print([c.value for c in ws[2]])\n"
                                     "print(ws['A3'].value)\n"
                                     "print(wb['Second']['D10'].value)\n"));
  EXPECT_EQ(out.toStdString(),
            "'ABCD' 'Kunde'\n"
            "[1.7976931348623157e+308, -1.7976931348623157e+308, 1.7976931348623155e+308, "
            "0.30000000000000004, 5e-324, 40.625, 1e-300, 123456789.12345678]\n"
            "2010-03-24 11:30:05\n"
            "1.7976931348623157e+308\n");
}

TEST(Workbook, OnlySpreadsheetExtensionsAreWritten) {
  struct Case {
    const char* name;
    bool written;
  };
  // The extension check ignores letter case and looks only at the last suffix, so "a.xls.txt" is
  // refused.
  const Case cases[] = {{"a.xls", true},  {"a.XLSX", true}, {"a.Xls", true},
                        {"a.csv", false}, {"a", false},     {"a.xls.txt", false}};
  QTemporaryDir dir;
  for (const Case& c : cases) {
    Workbook book;
    book.AddSheet(QStringLiteral("Data")).SetText(0, 0, QStringLiteral("x"));
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    // Save returns an empty string on success and an error text otherwise.
    EXPECT_EQ(book.Save(path).isEmpty(), c.written) << c.name;
    EXPECT_EQ(QFile::exists(path), c.written) << c.name;
  }
}

TEST(Workbook, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("old.xlsx"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old contents");
  }
  // A folder with a workbook's name is a target that a file cannot replace.
  QDir(dir.path()).mkdir(QStringLiteral("folder.xls"));

  Workbook bad_sheet;
  // The workbook format refuses a slash in a sheet name, so this save must fail.
  bad_sheet.AddSheet(QStringLiteral("a/b"));
  Workbook good;
  good.AddSheet(QStringLiteral("Data"));
  struct Case {
    const char* what;
    const Workbook* book;
    QString target;
  };
  const Case cases[] = {
      {"sheet name the format refuses", &bad_sheet, path},
      {"missing folder", &good, dir.filePath(QStringLiteral("no/such/x.xls"))},
      {"a folder as target", &good, dir.filePath(QStringLiteral("folder.xls"))},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.book->Save(c.target).isEmpty()) << c.what;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old contents")) << c.what;
    // After each failure, only the old file and the folder may remain.
    EXPECT_EQ(Entries(dir.path()),
              (QStringList{QStringLiteral("folder.xls"), QStringLiteral("old.xlsx")}))
        << c.what;
  }
}

// However little room the disk has left, a save either writes the whole workbook or reports
// the failure and leaves the old file and no temporary file; numbers that need their exact
// text take a second pass over the file, which must hold to the same.
TEST(Workbook, ASaveOnAFullDiskWritesAllOrNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("old.xlsx"));
  const QByteArray old_bytes("old contents");
  struct Case {
    const char* what;
    double number;
  };
  const Case cases[] = {{"plain numbers", 40.625},
                        {"exact number text", std::numeric_limits<double>::max()}};
  for (const Case& c : cases) {
    Workbook book;
    WorkSheet& s = book.AddSheet(QStringLiteral("Data"));
    // With 200 rows the file is large enough for the smaller limits to cut a save part-way.
    for (int row = 0; row < 200; ++row) {
      s.SetText(row, 0, QStringLiteral("Zeile %1").arg(row));
      s.SetNumber(row, 1, c.number, 2);
    }
    const QString roomy = dir.filePath(QStringLiteral("roomy.xlsx"));
    ASSERT_EQ(book.Save(roomy), QString()) << c.what;
    // The size of a save with ample room is the baseline for the limits below.
    const qint64 size = QFileInfo(roomy).size();
    ASSERT_TRUE(QFile::remove(roomy));
    // The parts are written unpacked first: room for the packed file is not yet enough.
    const qint64 plenty = qint64{1} << 20;
    // The limits run from 100 bytes to one byte short, then 2000 bytes over, then 1 MiB. Only the
    // 1 MiB run must succeed.
    for (const qint64 limit : {qint64{100}, size / 2, size - 1, size + 2000, plenty}) {
      SCOPED_TRACE(std::string(c.what) + ", room " + std::to_string(limit));
      {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(old_bytes), old_bytes.size());
      }
      const testing::LimitedRun run =
          testing::RunWithFileSizeLimit(limit, [&] { return book.Save(path).toUtf8(); });
      EXPECT_TRUE(run.ended_cleanly);
      EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("old.xlsx")});
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      if (limit == plenty) EXPECT_EQ(run.report, QByteArray());
      // A success is only allowed when the limit is at least the full size, and then the last row
      // must read back the number unchanged.
      if (run.report.isEmpty()) {
        EXPECT_GE(limit, size);
        EXPECT_EQ(ReadCells(path, QStringLiteral("print(wb['Data']['B200'].value)\n")),
                  c.number == 40.625 ? QStringLiteral("40.625\n")
                                     : QStringLiteral("1.7976931348623157e+308\n"));
      } else {
        // A failed save must leave the old bytes exactly as they were.
        EXPECT_EQ(f.readAll(), old_bytes);
      }
    }
  }
}

}  // namespace
}  // namespace dravik
