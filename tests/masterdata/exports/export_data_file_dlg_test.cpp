// One measurement exported in the six formats and read back by independent readers.
#include "masterdata/exports/export_data_file_dlg.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <limits>

#include "export_fixture.h"
#include "masterdata/exports/export_number_text.h"
#include "platform/workbook/workbook.h"
#include "support/python_reader.h"

namespace dravik {
namespace {

using testing::FileBytes;
using testing::FolderEntries;
using testing::RunPython;

// services_ is declared first because state_ and holder_ take it while they are constructed.
// FillExportMeasurement gives every test the same eight-line measurement.
class ExportOneMeasurementTest : public ::testing::Test {
 protected:
  ExportOneMeasurementTest() : state_(&services_), holder_(services_) {
    testing::FillExportMeasurement(state_);
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  // Exports as the measurement dialog does; the result code.
  int Export(const QString& name, ExportFileTypes type) {
    // 0 means exported or nothing to export; the failure test expects 255.
    return holder_.ExportSingleSet(state_, Path(name), type, false);
  }
  QString Python(const QString& script, const QString& name) {
    // The file path arrives as sys.argv[1]. A failing script is reported, but its output is still
    // returned and compared.
    const testing::PythonOutput py = RunPython(script, {Path(name)});
    EXPECT_EQ(py.exit_code, 0) << py.err.toStdString();
    return py.out;
  }

  testing::FakeServices services_;
  MeasurementState state_;
  TExportDataFileDlg holder_;
  QTemporaryDir dir_;
};

TEST_F(ExportOneMeasurementTest, SdfHasEightLinesOfThirtyCharacters) {
  ASSERT_EQ(Export(QStringLiteral("m.SDF"), ExportFileTypes::SDF), 0);
  // Eight lines end in "\r\n", so splitting at "\n" leaves a ninth, empty piece.
  const QList<QByteArray> lines = FileBytes(Path(QStringLiteral("m.SDF"))).split('\n');
  ASSERT_EQ(lines.size(), 9);  // the last line end leaves an empty piece
  for (int k = 0; k < 8; ++k) {
    // Three right-aligned columns of 10 characters plus "\r" make 31. "1000.0000" fills its column
    // with no leading space.
    EXPECT_EQ(lines[k].size(), 31) << k;
    EXPECT_TRUE(lines[k].endsWith('\r')) << k;
  }
  EXPECT_EQ(lines[1], "   12.5000    3.2500   40.6250\r");
  EXPECT_EQ(lines[3], "   25.0000 1000.0000   45.5000\r");
  EXPECT_EQ(lines[5], "   21.0000    3.7500    0.0000\r");
  EXPECT_EQ(lines[7], "   20.0000    3.5000    0.0000\r");
  EXPECT_TRUE(services_.messages.empty());
}

// Each case lists a file name, its type, the delimiter handed to the csv reader and the expected
// second and eighth rows.
TEST_F(ExportOneMeasurementTest, TextFormatsAreReadByPythonsCsvModule) {
  struct Case {
    const char* name;
    ExportFileTypes type;
    const char* delimiter;
    const char* point;
    const char* fifth_summary;
  };
  const Case cases[] = {
      {"m.ASC", ExportFileTypes::ASCII, " ", "['12.5000', '3.2500', '40.6250']",
       "['20.0000', '3.5000', '0.0000']"},
      {"m.PRN", ExportFileTypes::ASCII_Komma, ",", "['12.5000', '3.2500', '40.6250']",
       "['20.0000', '3.5000', '0.0000']"},
      {"m.TXT", ExportFileTypes::ASCII_Semicolon, ";", "['12,5000', '3,2500', '40,6250']",
       "['20,0000', '3,5000', '0,0000']"},
  };
  // The decimal comma of the semicolon format does not depend on the user's locale.
  for (QLocale::Language language : {QLocale::German, QLocale::English}) {
    QLocale::setDefault(QLocale(language));
    for (const Case& c : cases) {
      const QString name = QString::fromLatin1(c.name);
      ASSERT_EQ(Export(name, c.type), 0) << c.name;
      const QString out = Python(
          QStringLiteral("import sys, csv\n"
                         "raw = open(sys.argv[1], 'rb').read()\n"
                         "print(raw.count(b'\\r\\n'), raw.count(b'\\n'))\n"
                         "rows = list(csv.reader(open(sys.argv[1], newline=''), delimiter='%1'))\n"
                         "print(len(rows)); print(rows[1]); print(rows[7])\n")
              .arg(QString::fromLatin1(c.delimiter)),
          name);
      // Equal counts of "\r\n" and "\n", both 8, mean every line ends in CRLF and none in a bare
      // LF.
      EXPECT_EQ(out.toStdString(),
                std::string("8 8\n8\n") + c.point + "\n" + c.fifth_summary + "\n")
          << c.name;
    }
  }
  // Restores the C locale so the changed default does not reach later tests.
  QLocale::setDefault(QLocale::c());
}

TEST_F(ExportOneMeasurementTest, DbaseHoldsEightRecordsOfUIP) {
  ASSERT_EQ(Export(QStringLiteral("m.DBF"), ExportFileTypes::dBase), 0);
  const QString out = Python(
      QStringLiteral("import sys, dbfread\n"
                     "t = dbfread.DBF(sys.argv[1])\n"
                     "print([(f.name, f.type, f.length, f.decimal_count) for f in t.fields])\n"
                     "rows = list(t)\n"
                     "print(len(rows)); print(dict(rows[1])); print(dict(rows[5]))\n"),
      QStringLiteral("m.DBF"));
  EXPECT_EQ(out.toStdString(),
            "[('U', 'N', 10, 4), ('I', 'N', 10, 4), ('P', 'N', 10, 4)]\n8\n"
            "{'U': 12.5, 'I': 3.25, 'P': 40.625}\n{'U': 21.0, 'I': 3.75, 'P': 0.0}\n");
  // Only the target is left, so any file written on the way is gone, and the result is readable by
  // other users.
  EXPECT_EQ(FolderEntries(dir_.path()), QStringList{QStringLiteral("m.DBF")});
  EXPECT_TRUE(QFile::permissions(Path(QStringLiteral("m.DBF"))) & QFile::ReadOther);
}

TEST_F(ExportOneMeasurementTest, SpreadsheetNamedXlsIsAnXlsxWorkbook) {
  // The file carries the ".XLS" name but must load as an xlsx workbook.
  ASSERT_EQ(Export(QStringLiteral("m.XLS"), ExportFileTypes::XLS), 0);
  // openpyxl refuses the name ".XLS": it gets the file as a stream.
  const QString out = Python(
      QStringLiteral("import sys, openpyxl\n"
                     "ws = openpyxl.load_workbook(open(sys.argv[1], 'rb'))['Data']\n"
                     "for r in ws.iter_rows(min_row=1, max_row=21): print([c.value for c in r])\n"
                     "print(ws['A19'].number_format, ws['B19'].number_format, "
                     "ws['A17'].border.bottom.style)\n"),
      QStringLiteral("m.XLS"));
  const QString file = Path(QStringLiteral("m.XLS"));
  // The Python script prints rows 1 to 21; the empty row 21 shows that the three data points end
  // at row 20.
  EXPECT_EQ(out.toStdString(),
            "['Datei/File:', '" + file.toStdString() +
                "', None]\n"
                "['Datum der Messung/\\nDate of measurement:', '24.03.10 11:30', None]\n"
                "['KYVO Nr./No.:', 'KYVO-1234', None]\n"
                "['Irr.-Sensor Nr./No.:', 'Ref 7', None]\n"
                "['T sens:', 25, 'GrdC']\n"
                "['T mod:', 45.5, 'GrdC']\n"
                "['E eff:', 1000, 'W/m2']\n"
                "['Isc:', 3.5, 'A']\n"
                "['Uoc:', 20, 'V']\n"
                "['Ipmax:', 3.25, 'A']\n"
                "['Upmax:', 12.5, 'V']\n"
                "['Isc 0:', 3.75, 'A']\n"
                "['Uoc 0:', 21, 'V']\n"
                "['Ipmax0:', 3.5, 'A']\n"
                "['Upmax0:', 13, 'V']\n"
                "['Ppk:', 45.5, 'W']\n"
                "['U in V', 'I in A', 'P in W']\n"
                "[0, 3.5, 0]\n"
                "[12.5, 3.25, 40.625]\n"
                "[20, 0, 0]\n"
                "[None, None, None]\n"
                "0.0 0.00 medium\n");
}

TEST_F(ExportOneMeasurementTest, NothingToExportWritesAndShowsNothing) {
  // With no data points the export still succeeds and remembers the file name, but creates no file
  // and shows no message.
  state_.MessDaten02.AnzDaten = 0;
  EXPECT_EQ(Export(QStringLiteral("m.SDF"), ExportFileTypes::SDF), 0);
  EXPECT_EQ(holder_.ExportFileName, Path(QStringLiteral("m.SDF")));
  EXPECT_TRUE(FolderEntries(dir_.path()).isEmpty());
  EXPECT_TRUE(services_.messages.empty());
}

// Every failure is shown once, gives 255, leaves an older file as it was and no temporary file.
TEST_F(ExportOneMeasurementTest, FailuresKeepTheOldTargetAndLeaveNoTemporaryFile) {
  // Folders named like the targets make opening those targets fail.
  QDir(dir_.path()).mkdir(QStringLiteral("folder.DBF"));
  QDir(dir_.path()).mkdir(QStringLiteral("folder.TXT"));
  QDir(dir_.path()).mkdir(QStringLiteral("folder.XLS"));
  struct Case {
    const char* name;
    ExportFileTypes type;
    bool fail_writing;
    const char* error;
  };
  const Case cases[] = {
      {"no/such/m.SDF", ExportFileTypes::SDF, false, "TExportDataFileDlg.ErrOpeningFile"},
      {"no/such/m.DBF", ExportFileTypes::dBase, false, "TExportDataFileDlg.ErrOpeningFile"},
      {"folder.DBF", ExportFileTypes::dBase, false, "TExportDataFileDlg.ErrOpeningFile"},
      {"folder.TXT", ExportFileTypes::ASCII_Semicolon, false, "TExportDataFileDlg.ErrOpeningFile"},
      {"old.DBF", ExportFileTypes::dBase, true, "TExportDataFileDlg.ErrWritingFile"},
      {"old.ASC", ExportFileTypes::ASCII, true, "TExportDataFileDlg.ErrWritingFile"},
      {"folder.XLS", ExportFileTypes::XLS, false, "folder.XLS"},
      {"no/such/m.XLS", ExportFileTypes::XLS, false, "m.XLS"},
      {"old.ODS", ExportFileTypes::XLS, false, "old.ODS"},
  };
  for (const Case& c : cases) {
    const QString name = QString::fromLatin1(c.name);
    if (name.startsWith(u"old")) testing::WriteBytes(Path(name), "old contents");
    const QStringList before = FolderEntries(dir_.path());
    int rows = 0;
    // For fail_writing cases the second row write fails. rows starts at 0 for each case, so the
    // count never carries over.
    holder_.write_fault = [&rows, &c] { return c.fail_writing && ++rows == 2; };
    // Cleared for each case, so the check for exactly one message counts only this export.
    services_.messages.clear();

    EXPECT_EQ(Export(name, c.type), 255) << c.name;
    ASSERT_EQ(services_.messages.size(), 1u) << c.name;
    const QString text = services_.messages[0].text;
    EXPECT_TRUE(text.startsWith(u"TExportDataFileDlg.ExportError")) << text.toStdString();
    // The text names the error key, or for the workbook cases the file name, followed by the full
    // path and ": ".
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.error))) << text.toStdString();
    EXPECT_TRUE(text.contains(Path(name) + QStringLiteral(": "))) << text.toStdString();
    EXPECT_EQ(services_.messages[0].type, MsgDlgType::Error);
    // An unchanged listing means no temporary file is left and no new target was made.
    EXPECT_EQ(FolderEntries(dir_.path()), before) << c.name;
    if (name.startsWith(u"old")) {
      EXPECT_EQ(FileBytes(Path(name)), "old contents") << c.name;
    }
    EXPECT_FALSE(holder_.ExportFileOpen);
  }
}

TEST_F(ExportOneMeasurementTest, NumbersTooWideForTheirColumnNeverBecomeOtherNumbers) {
  struct Case {
    float value;
    const char* ten;
    const char* full;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The ten-wide form keeps 4 decimals if they fit, then fewer (123456.781), then none ("
  // -12345678"), then fills with stars. The full form always has 4 decimals and writes NaN and
  // infinity as text. "123456.7813" comes from float precision.
  const Case cases[] = {
      {12.5f, "   12.5000", "12.5000"},
      {-1234.5f, "-1234.5000", "-1234.5000"},
      {123456.78f, "123456.781", "123456.7813"},
      {-12345678.0f, " -12345678", "-12345678.0000"},
      {2e10f, "**********", "20000000000.0000"},
      {nan, "**********", "NAN"},
      {-inf, "**********", "-INF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExportFixedTen(c.value), QString::fromLatin1(c.ten)) << c.ten;
    EXPECT_EQ(ExportFixed(c.value), QString::fromLatin1(c.full)) << c.full;
  }
  // In a file: the wide value fills its own column only.
  state_.MessDaten02.Wert_U[1] = 2e10f;
  ASSERT_EQ(Export(QStringLiteral("w.SDF"), ExportFileTypes::SDF), 0);
  EXPECT_EQ(FileBytes(Path(QStringLiteral("w.SDF"))).split('\n')[1],
            "**********    3.2500**********\r");
}

TEST_F(ExportOneMeasurementTest, ResultRowsShowNotAvailableWhereThereIsNoValue) {
  struct Case {
    const char* what;
    double rs;
    double rp;
    bool module;
    const char* rs_cell;
    const char* rp_cell;
    const char* pnom_cell;
  };
  // Per the expected cells, Rs 0 and Rp 99999.99 are shown as "n.a." while 99900 is kept, and a
  // module named "-" gives no Pnom.
  const Case cases[] = {
      {"all values", 0.5, 250, true, "0.5", "250", "500.0"},
      {"Rs 0", 0, 250, true, "n.a.", "250", "500.0"},
      {"no parallel resistance", 0.5, 99999.99, true, "0.5", "n.a.", "500.0"},
      {"Rp at the limit", 0.5, 99900, true, "0.5", "99900", "500.0"},
      {"no comparison module", 0.5, 250, false, "0.5", "250", "n.a."},
  };
  Workbook book;
  WorkSheet& sheet = book.AddSheet(QStringLiteral("Results"));
  for (const Case& c : cases) {
    state_.Rs = c.rs;
    state_.Rp = c.rp;
    ModulRecTyp& m = state_.MessDaten02.ModSens.Modul;
    // Pnom is mPpk × ModsSer × ModsPar = 250 × 2 × 1 = 500.0.
    m.mName.SetText(c.module ? u"SM-250" : u"-");
    m.mPpk = 250;
    state_.MessDaten02.ModsSer = 2;
    state_.MessDaten02.ModsPar = 1;
    QString error;
    // The header is written only while the sheet is empty, that is, for the first case.
    holder_.ExportResultsTOXLS(state_, QString::fromLatin1(c.what), sheet, sheet.RowCount() == 0,
                               true, error);
    EXPECT_TRUE(error.isEmpty());
  }
  // An empty string from Save means the workbook was written.
  ASSERT_EQ(book.Save(Path(QStringLiteral("r.xlsx"))), QString());
  const QString out =
      Python(QStringLiteral("import sys, openpyxl\n"
                            "ws = openpyxl.load_workbook(open(sys.argv[1], 'rb'))['Results']\n"
                            "print(ws.max_row, ws.max_column, ws['A2'].value, ws['Y2'].value, "
                            "round(ws['R3'].value, 2))\n"
                            "print(ws['B3'].value, ws['B3'].number_format)\n"
                            "for r in range(3, ws.max_row + 1):\n"
                            "  v = [ws.cell(r, c).value for c in (1, 19, 20, 25)]\n"
                            "  print(';'.join(x if isinstance(x, str) else format(x, 'g') if c != "
                            "25 else format(x, '.1f') for x, c in zip(v, (1, 19, 20, 25))))\n"),
             QStringLiteral("r.xlsx"));
  // Two header rows plus five case rows give 7 rows. Columns 1, 19, 20 and 25 hold the case name,
  // Rs, Rp and Pnom.
  std::string expected = "7 28 Filename Pnom 57.78\n2010-03-24 11:30:00 yyyy-mm-dd hh:mm:ss\n";
  for (const Case& c : cases)
    expected += std::string(c.what) + ";" + c.rs_cell + ";" + c.rp_cell + ";" + c.pnom_cell + "\n";
  EXPECT_EQ(out.toStdString(), expected);
}

}  // namespace
}  // namespace dravik
