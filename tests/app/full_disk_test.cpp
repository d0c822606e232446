// Every writer of the program on a full disk: the old file stays byte for byte, no temporary
// file is left, the failure is reported with the file's name; with room the same write works.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/main_window/file_type_registration.h"
#include "app/main_window/settings.h"
#include "masterdata/exports/export_data_file_dlg.h"
#include "masterdata/exports/export_fixture.h"
#include "measurement/defines.h"
#include "measurement/measurement_state.h"
#include "platform/report/report_document.h"
#include "platform/report/report_layout.h"
#include "platform/report/report_preview.h"
#include "support/fake_services.h"
#include "support/file_size_limit.h"
#include "support/pdf_tools.h"
#include "support/python_reader.h"
#include "support/scripted_prompts.h"

namespace dravik {
namespace {

using testing::WriteOutcome;

// Joins all recorded messages, one per line, so a test can look for the file name in whatever the
// writer reported.
QString Shown(const testing::FakeServices& services) {
  QStringList texts;
  for (const auto& m : services.messages)
    texts << m.text;
  return texts.join(u'\n');
}

// A measurement of a few points with results, as the exports and the SUI writer take it.
void Fill(MeasurementState& state) {
  // DataIsAssigned is set on top of the shared export filling, marking the measurement as holding
  // data.
  testing::FillExportMeasurement(state);
  state.DataIsAssigned = true;
}

class FullDiskTest : public ::testing::Test {
 protected:
  // Every test writes below this folder, so a folder that failed to be created stops the test at
  // once.
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Path(const QString& name) const { return dir_.filePath(name); }

  QTemporaryDir dir_;
};

TEST_F(FullDiskTest, EveryWriterKeepsTheOldFileAndNamesItWhenTheDiskIsFull) {
  struct Writer {
    const char* what;
    QString file;  // below the test folder
    // Each writer returns whether it reported success, together with the messages it showed.
    std::function<WriteOutcome(const QString& path)> write;
  };
  const auto sui = [](const QString& path) {
    testing::FakeServices services;
    MeasurementState state(&services);
    Fill(state);
    QString name = path;
    // SaveToFile takes the name as a modifiable string, so a copy of the path is passed.
    const bool saved = state.SaveToFile(name, 255);
    return WriteOutcome{saved, Shown(services)};
  };
  // Makes one writer per export type. Each run gets new services and a new measurement, and a
  // result of 0 counts as written.
  const auto export_as = [](ExportFileTypes type) {
    return [type](const QString& path) {
      testing::FakeServices services;
      MeasurementState state(&services);
      Fill(state);
      TExportDataFileDlg holder(services);
      const int result = holder.ExportSingleSet(state, path, type, false);
      return WriteOutcome{result == 0, Shown(services)};
    };
  };
  // The path argument is ignored. The INI is written to config_dir plus AppDataSubPath plus
  // Dravik.INI, which gives the table's config/Quellhaus/Dravik/Dravik.INI. AppDataSubPath and
  // ComPortName are globals set here before writing.
  const auto settings = [this](const QString&) {
    testing::FakeServices services;
    MeasurementState state(&services);
    AppDataSubPath = QStringLiteral("/Quellhaus/Dravik/");
    SettingsLocations locations;
    locations.config_dir = Path(QStringLiteral("config"));
    locations.common_data_dir = Path(QStringLiteral("data"));
    locations.documents_dir = Path(QStringLiteral("docs"));
    locations.executable = Path(QStringLiteral("bin/Dravik"));
    locations.default_port = [] { return QStringLiteral("/dev/ttyTEST0"); };
    Settings s(services, locations);
    ComPortName = QStringLiteral("/dev/ttyTEST1");
    const bool written = s.WriteToIni(state);
    return WriteOutcome{written, Shown(services)};
  };
  const auto report_pdf = [this](const QString& path) {
    ReportLayout layout;
    QString error;
    EXPECT_TRUE(ReadReportLayout(R"(<report title="Bericht"><band kind="master" height="10">
      <text x="0" y="0" width="100" height="5">Seite</text></band></report>)",
                                 "p.xml", layout, error));
    ReportDocument document;
    document.Append(layout, {});
    testing::FakeServices services;
    testing::ScriptedPrompts prompts;
    testing::PdfPagePrinter printer(Path(QStringLiteral("unused.pdf")));
    ReportPreview preview(document, services, prompts, printer);
    // The scripted prompt answers the save question with the test path, so the export goes there
    // and not to the printer's unused.pdf.
    prompts.AnswerFiles({path});
    const bool written = preview.ExportPdfClick();
    return WriteOutcome{written, Shown(services)};
  };
  const auto file_association = [this](const QString&) {
    FileTypeRegistration registration;
    registration.folders.data_home = Path(QStringLiteral("home/data"));
    registration.folders.config_home = Path(QStringLiteral("home/config"));
    registration.folders.data_dirs = {Path(QStringLiteral("system/data"))};
    registration.folders.config_dirs = {Path(QStringLiteral("system/config"))};
    // The MIME lookup and the external tool are stubbed, so registration runs no program. Its
    // failure text comes back through error.
    registration.mime_type_of = [](const QString&) { return QStringLiteral("text/x-sui"); };
    registration.run_tool = [](const QString&, const QStringList&) { return true; };
    QString error;
    const bool registered =
        registration.RegisterFileType(QStringLiteral("SUI"), QStringLiteral("/opt/dravik"), &error);
    // The path is ignored here as well: the desktop file goes to the applications folder below
    // data_home, as the table expects.
    return WriteOutcome{registered, error};
  };
  const Writer writers[] = {
      {"SUI file", QStringLiteral("meas/m.SUI"), sui},
      {"SDF export", QStringLiteral("exp/m.SDF"), export_as(ExportFileTypes::SDF)},
      {"ASC export", QStringLiteral("exp/m.ASC"), export_as(ExportFileTypes::ASCII)},
      {"PRN export", QStringLiteral("exp/m.PRN"), export_as(ExportFileTypes::ASCII_Komma)},
      {"TXT export", QStringLiteral("exp/m.TXT"), export_as(ExportFileTypes::ASCII_Semicolon)},
      {"DBF export", QStringLiteral("exp/m.DBF"), export_as(ExportFileTypes::dBase)},
      {"settings", QStringLiteral("config/Quellhaus/Dravik/Dravik.INI"), settings},
      {"report PDF", QStringLiteral("reports/Bericht.pdf"), report_pdf},
      {"file association", QStringLiteral("home/data/applications/dravik.desktop"),
       file_association},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.what);
    const QString path = Path(w.file);
    // The helper calls the writer at the given path; its bool argument is not used here.
    testing::ExpectFullDiskKeepsTheOldFile(path, [&](bool) { return w.write(path); });
  }
}

// The workbook's parts are written unpacked before they are packed: a disk with room for the
// packed file may still cut a part short. Whatever the room, the export writes a workbook that
// reads whole, or reports the failure with the file's name and keeps the old file.
TEST_F(FullDiskTest, AWorkbookExportIsWrittenWholeOrNotAtAll) {
  // Builds a 251-point curve, since AnzDaten is the last index. Voltage rises from 0 to 20 V in
  // steps of 0.08 V, and current falls from 3.5 A to 1.0 A.
  const auto export_to = [](const QString& path) {
    testing::FakeServices services;
    MeasurementState state(&services);
    Fill(state);
    // A measurement of the usual length: its sheet is the largest part.
    MessDatenTyp02& d = state.MessDaten02;
    d.AnzDaten = 250;
    for (int k = 0; k <= d.AnzDaten; ++k) {
      d.Wert_U[k] = 0.08f * static_cast<float>(k);
      d.Wert_I[k] = 3.5f - 0.01f * static_cast<float>(k);
    }
    TExportDataFileDlg holder(services);
    const int result = holder.ExportSingleSet(state, path, ExportFileTypes::XLS, false);
    return WriteOutcome{result == 0, Shown(services)};
  };
  const QString roomy = Path(QStringLiteral("exp/roomy.xlsx"));
  ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("exp"))));
  // A first export without any limit gives the packed size to aim the limits at.
  ASSERT_TRUE(export_to(roomy).ok);
  const qint64 size = QFileInfo(roomy).size();
  // Python's zipfile reports the largest unpacked part of the workbook.
  const testing::PythonOutput parts = testing::RunPython(
      QStringLiteral("import sys, zipfile\n"
                     "print(max(i.file_size for i in zipfile.ZipFile(sys.argv[1]).infolist()))\n"),
      {roomy});
  const qint64 largest_part = parts.out.trimmed().toLongLong();
  // The test needs a part larger than the whole packed file. Only then do the limits between size
  // and largest_part allow room for the packed file while still cutting that part short.
  ASSERT_GT(largest_part, size) << parts.err.toStdString();
  ASSERT_TRUE(QFile::remove(roomy));

  const QString path = Path(QStringLiteral("exp/m.xlsx"));
  const QByteArray old_bytes("old contents");
  // The limits range from almost nothing, through half and just under the packed size, up to just
  // under and exactly the largest part.
  for (const qint64 room : {qint64{40}, size / 2, size - 1, size, largest_part - 1, largest_part}) {
    SCOPED_TRACE("room " + std::to_string(room));
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(f.write(old_bytes), old_bytes.size());
    }
    // The export runs under a file size limit. The report it hands back is 1 or 0 for the reported
    // result, a newline, and then the messages shown.
    const testing::LimitedRun run = testing::RunWithFileSizeLimit(room, [&] {
      const WriteOutcome outcome = export_to(path);
      return QByteArray(outcome.ok ? "1" : "0") + '\n' + outcome.shown.toUtf8();
    });
    EXPECT_TRUE(run.ended_cleanly);
    // Only the target is left in the folder, so no temporary or part file survives any limit.
    EXPECT_EQ(testing::NamesIn(Path(QStringLiteral("exp"))), QStringList{QStringLiteral("m.xlsx")});
    if (run.report.startsWith("1\n")) {
      // A workbook reported as written must load in openpyxl. This catches a file that was packed
      // from a part that was cut short.
      const testing::PythonOutput py =
          testing::RunPython(QStringLiteral("import sys, openpyxl\n"
                                            "wb = openpyxl.load_workbook(open(sys.argv[1], 'rb'))\n"
                                            "print(wb.sheetnames)\n"),
                             {path});
      EXPECT_EQ(py.exit_code, 0) << "reported as written, but cut short: " << py.err.toStdString();
    } else {
      // A reported failure must name the file in native form and leave the old bytes untouched.
      EXPECT_TRUE(QString::fromUtf8(run.report).contains(QDir::toNativeSeparators(path)))
          << run.report.toStdString();
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), old_bytes);
    }
  }
}

}  // namespace
}  // namespace dravik
