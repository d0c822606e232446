/*
 * Writes one measurement out as a workbook, a dBase table or a text file, and appends result rows
 * to a results sheet. ExportSingleSet picks ExportTOXLS for workbooks and ExportData for the rest.
 * ExportData drives the file layer in the order OpenExportFile, one WriteExportFile per row, then
 * CloseExportFile; these share Describ, ExportFileOpen and write_failed_. A dBase table is built
 * under a temporary name beside the target and moved over it in CloseExportFile, and text goes
 * through a WholeFileWriter that is committed or cancelled there. Any failed row marks the export,
 * so the close discards the file instead of putting it in place.
 */
#include "masterdata/exports/export_data_file_dlg.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include "masterdata/exports/export_number_text.h"
#include "measurement/measurement_state.h"
#include "measurement/util.h"
#include "platform/ansi_text.h"
#include "platform/main_window_services.h"
#include "platform/whole_file_writer.h"
#include "platform/workbook/workbook.h"

namespace dravik {

namespace {

// Return codes of the file layer: kNotOpen for a write with no open file, kFailed for any other
// failure, except that a positive dBase file error code is passed on as it is.
constexpr std::uint8_t kNotOpen = 1;
constexpr std::uint8_t kFailed = 2;
// Each of the three dBase columns is numeric, 10 bytes wide with 4 decimals.
constexpr int kFieldLength = 10;
constexpr int kFieldDecimals = 4;

// Formats each of the three values with ExportFixed and joins them with `separator`; with
// `decimal_comma` every '.' in a value becomes ',' before joining, so the separator itself is
// never touched.
QString JoinTexts(const DatenFeldTyp& row, QChar separator, bool decimal_comma) {
  QStringList texts;
  for (float v : row.Werte) {
    QString t = ExportFixed(v);
    if (decimal_comma) t.replace(u'.', u',');
    texts.append(t);
  }
  return texts.join(separator);
}

// A name beside `target` that nothing else uses, for the table until it is complete.
QString TempNameBeside(const QString& target) {
  // The template "<dir>/.<name>.XXXXXX" makes QTemporaryFile create a new file with a unique name
  // in the target's own directory, e.g. "/data/.run.DBF.a1B2c3" for "/data/run.DBF".
  const QFileInfo info(target);
  QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                      QStringLiteral(".XXXXXX"));
  // Without this the file would be deleted when `temp` goes out of scope, and the name must stay
  // taken until dBCreate reuses it; an empty name tells the caller no file could be made.
  temp.setAutoRemove(false);
  if (!temp.open()) return {};
  return temp.fileName();
}

}  // namespace

// A file still open at destruction counts as failed, so CloseExportFile removes the dBase
// temporary or cancels the text writer instead of putting the file in place.
TExportDataFileDlg::~TExportDataFileDlg() {
  if (ExportFileOpen) {
    write_failed_ = true;  // never leave half an export in place of a file
    CloseExportFile();
  }
}

QString TExportDataFileDlg::Text(QStringView id) const {
  return services_.WindowText(u"TExportDataFileDlg", id);
}

// The fourth parameter is unnamed and not read here.
std::uint8_t TExportDataFileDlg::ExportSingleSet(MeasurementState& state, const QString& FileName,
                                                 ExportFileTypes FileType, bool) {
  ExportFileName = FileName;
  const int points = state.MessDaten02.AnzDaten;
  // With no points nothing is written and 0 is returned, although ExportFileName already holds the
  // new name.
  if (points == 0) return 0;
  QString error;
  if (FileType == ExportFileTypes::XLS) {
    ExportTOXLS(state, ExportFileName, points, error);
  } else {
    ExportData(state, FileType, ExportFileName, points, error);
  }
  // An empty error compares below " ", so a successful export shows no message; a message is shown
  // and turns the result into 255.
  if (error > QStringLiteral(" ")) {
    services_.MessageDlg(Text(u"ExportError") + error, MsgDlgType::Error, mbOK);
    return 255;
  }
  return 0;
}

void TExportDataFileDlg::ExportData(const MeasurementState& state, ExportFileTypes DataType,
                                    const QString& ExpFileName, int AnzDaten, QString& ErrStr) {
  // ErrStr is cleared first, so the return for NoType reports success with no file written.
  ErrStr.clear();
  if (DataType == ExportFileTypes::NoType) return;
  Describ = DescribeType{};
  Describ.D_FType = DataType;
  Describ.D_FName = ExpFileName;
  // Named like the workbook's errors: the user sees which file failed.
  const QString writing_error = ExpFileName + QStringLiteral(": ") + Text(u"ErrWritingFile");
  // When opening fails nothing is left open, so the error is reported and no row is tried.
  if (OpenExportFile() != 0) {
    ErrStr = ExpFileName + QStringLiteral(": ") + Text(u"ErrOpeningFile");
    return;
  }
  const MessDatenTyp02& d = state.MessDaten02;
  // Rows run from point 0 to `last` inclusive: with AnzDaten 100 and LastPoint() 97 that is 98
  // rows, points 0 to 97.
  const int last = std::min(AnzDaten, state.LastPoint());
  for (int i = 0; i <= last; ++i) {
    const DatenFeldTyp row{{d.Wert_U[i], d.Wert_I[i], d.Wert_U[i] * d.Wert_I[i]}};
    // The first failing row stops the curve, but the summary rows and the close still run, so the
    // file is closed and, being marked failed, discarded.
    if (WriteExportFile(row) != 0) {
      ErrStr = writing_error;
      break;
    }
  }
  // The summary values held as double are narrowed to float, because a row holds three floats.
  const auto f = [](double v) { return static_cast<float>(v); };
  // Five summary rows follow the curve in a fixed order a reader of the file relies on:
  // SensTemperatur, Strahlung, ModTemperatur; UPmax0, IPMax0, Ppk; Uoc0, Isc0, 0; Um, Im and their
  // product; Voc, Isc, 0.
  const DatenFeldTyp summary[] = {
      {{d.SensTemperatur, d.Strahlung, d.ModTemperatur}},
      {{f(state.UPmax0), f(state.IPMax0), f(state.Ppk)}},
      {{f(state.Uoc0), f(state.Isc0), 0.0f}},
      {{f(d.Um), f(d.Im), f(d.Um) * f(d.Im)}},
      {{f(d.Voc), f(d.Isc), 0.0f}},
  };
  for (const DatenFeldTyp& row : summary) {
    if (WriteExportFile(row) != 0) ErrStr = writing_error;
  }
  // A close failure is reported only when no earlier error was, so the first cause stays in the
  // message.
  if (CloseExportFile() != 0 && ErrStr.isEmpty()) ErrStr = writing_error;
}

std::uint8_t TExportDataFileDlg::OpenExportFile() {
  // Opening again while a file is open returns 0 and leaves that file and its state as they are.
  if (ExportFileOpen) return 0;
  // Cleared here so that a failure of a previous export does not fail this one.
  write_failed_ = false;
  std::uint8_t result = 0;
  switch (Describ.D_FType) {
    case ExportFileTypes::dBase: {
      // A directory at the target could never be replaced by the finished table, so this fails
      // before anything is created.
      if (QFileInfo(Describ.D_FName).isDir()) {
        result = kFailed;
        break;
      }
      db_temp_name_ = TempNameBeside(Describ.D_FName);
      if (db_temp_name_.isEmpty()) {
        result = kFailed;
        break;
      }
      dBStru = std::make_unique<dBStruktur>();
      dBStru->Felder = 3;
      for (int k = 1; k <= 3; ++k) {
        dBStru->Feld[k] =
            dBFeld{QStringToAnsi(Describ.D_Header[k - 1]), 'N', kFieldLength, kFieldDecimals, 0};
      }
      // Create, close and reopen, each step only while Status stays 0; the table is then open
      // through dBOpen for the appends that follow.
      dBCreate(*dBStru, db_temp_name_);
      if (dBStru->Status == 0) dBClose(*dBStru);
      if (dBStru->Status == 0) dBOpen(*dBStru, db_temp_name_);
      result = static_cast<std::uint8_t>(dBStru->Status == 0 ? 0 : kFailed);
      // On failure the table is closed, freed and its temporary file removed, so neither an open
      // table nor a stray file remains.
      if (result != 0) {
        dBClose(*dBStru);
        dBStru.reset();
        QFile::remove(db_temp_name_);
      }
      break;
    }
    case ExportFileTypes::SDF:
    case ExportFileTypes::ASCII:
    case ExportFileTypes::ASCII_Komma:
    case ExportFileTypes::ASCII_Semicolon:
      // Text formats use a WholeFileWriter for the target; CloseExportFile commits it or, after a
      // failure, cancels it.
      TextDatei = std::make_unique<WholeFileWriter>(Describ.D_FName);
      if (!TextDatei->Open()) {
        result = kFailed;
        TextDatei.reset();
      }
      break;
    // Workbooks are written whole by ExportTOXLS, so nothing is opened and ExportFileOpen stays
    // false; a write would then return kNotOpen.
    case ExportFileTypes::XLS:
      return 0;
    case ExportFileTypes::NoType:
      result = kFailed;
      break;
  }
  ExportFileOpen = result == 0;
  return result;
}

std::uint8_t TExportDataFileDlg::WriteExportFile(const DatenFeldTyp& row) {
  if (!ExportFileOpen) return kNotOpen;
  // The test hook fails the row before anything is written and marks the export failed, as a real
  // failure would.
  if (write_fault && write_fault()) {
    write_failed_ = true;
    return kFailed;
  }
  switch (Describ.D_FType) {
    case ExportFileTypes::dBase: {
      dBStruktur& db = *dBStru;
      dBAppendBlank(db);
      // The row fails with its first failing write, not only with its append.
      for (int k = 0; k < 3 && db.Status == 0; ++k)
        dBPutField(db, Describ.D_Header[k], QStringToAnsi(ExportFixedTen(row.Werte[k])));
      if (db.Status == 0) return 0;
      // A positive Status is a file error code and is passed on; a negative one, such as
      // kDbFieldNotFound, becomes kFailed. Either way write_failed_ makes the close discard the
      // table.
      write_failed_ = true;
      return static_cast<std::uint8_t>(db.Status > 0 ? db.Status : kFailed);
    }
    case ExportFileTypes::SDF:
    case ExportFileTypes::ASCII:
    case ExportFileTypes::ASCII_Komma:
    case ExportFileTypes::ASCII_Semicolon: {
      QString line;
      switch (Describ.D_FType) {
        case ExportFileTypes::SDF:
          // SDF puts the ExportFixedTen texts side by side with no separator between them.
          for (float v : row.Werte)
            line += ExportFixedTen(v);
          break;
        case ExportFileTypes::ASCII:
          line = JoinTexts(row, u' ', false);
          break;
        case ExportFileTypes::ASCII_Komma:
          line = JoinTexts(row, u',', false);
          break;
        default:
          // "decimal comma", as the format list promises, whatever the locale.
          line = JoinTexts(row, u';', true);
          break;
      }
      // Every line ends with CR LF, whatever the platform.
      const QByteArray bytes = QStringToAnsi(line) + "\r\n";
      // A failed write marks the export, so CloseExportFile cancels the writer rather than
      // committing a partial file.
      if (!TextDatei->Write(bytes)) {
        write_failed_ = true;
        return kFailed;
      }
      return 0;
    }
    default:
      return kNotOpen;
  }
}

std::uint8_t TExportDataFileDlg::CloseExportFile() {
  // With nothing open this only clears ExportFileOpen and returns 0.
  std::uint8_t result = 0;
  if (dBStru) {
    dBClose(*dBStru);
    // As in WriteExportFile, a positive Status is passed on and a negative one becomes kFailed.
    if (dBStru->Status != 0)
      result = static_cast<std::uint8_t>(dBStru->Status > 0 ? dBStru->Status : kFailed);
    dBStru.reset();
    // The temporary goes into place only when the table closed cleanly and no row failed;
    // otherwise, or when the move fails, it is removed and the result is at least kFailed.
    if (result == 0 && !write_failed_ && MoveIntoPlace(db_temp_name_, Describ.D_FName)) {
      db_temp_name_.clear();
    } else {
      if (result == 0) result = kFailed;
      QFile::remove(db_temp_name_);
    }
  }
  if (TextDatei) {
    // After a failed row the writer is cancelled rather than committed, and the close reports
    // kFailed.
    if (write_failed_) {
      TextDatei->Cancel();
      result = kFailed;
    } else if (!TextDatei->Commit()) {
      result = kFailed;
    }
    TextDatei.reset();
  }
  ExportFileOpen = false;
  return result;
}

void TExportDataFileDlg::ExportTOXLS(const MeasurementState& state, const QString& ExpFileName,
                                     int AnzDaten, QString& ErrStr) {
  ErrStr.clear();
  const MessDatenTyp02& d = state.MessDaten02;
  // The whole workbook is built in memory and written by the single Save at the end.
  Workbook book;
  WorkSheet& s = book.AddSheet(QStringLiteral("Data"));
  for (int col = 0; col < 3; ++col)
    s.SetColumnWidth(col, 20);
  const CellStyle centred_bottom{HAlign::Center, VAlign::Bottom};
  const QString degrees = services_.GetTextOrDefault(u"GrdC");

  s.SetText(0, 0, QStringLiteral("Datei/File:"));
  s.SetText(0, 1, ExpFileName);
  // Row 1 is 40 high to fit the two-line label with its line break.
  s.SetRowHeight(1, 40);
  s.SetText(1, 0, QStringLiteral("Datum der Messung/\nDate of measurement:"),
            CellStyle{HAlign::General, VAlign::Default, false, true});
  s.SetText(1, 1, d.DatumDerMessung.Text(), centred_bottom);
  s.SetText(2, 0, QStringLiteral("KYVO Nr./No.:"));
  s.SetText(2, 1, d.Geraet.SerienNr.Text());
  s.SetText(3, 0, QStringLiteral("Irr.-Sensor Nr./No.:"));
  s.SetText(3, 1, d.ModSens.SensorName.Text());
  // `single` marks the values that are floats in the data; they go through SetSingle, the doubles
  // through SetNumber.
  struct Value {
    const char* label;
    double value;
    int decimals;
    QString unit;
    bool single;
  };
  const Value values[] = {
      {"T sens:", d.SensTemperatur, 1, degrees, true},
      {"T mod:", d.ModTemperatur, 1, degrees, true},
      {"E eff:", d.Strahlung, 0, QStringLiteral("W/m2"), true},
      {"Isc:", d.Isc, 2, QStringLiteral("A"), false},
      {"Uoc:", d.Voc, 1, QStringLiteral("V"), false},
      {"Ipmax:", d.Im, 2, QStringLiteral("A"), false},
      {"Upmax:", d.Um, 1, QStringLiteral("V"), false},
      {"Isc 0:", state.Isc0, 2, QStringLiteral("A"), false},
      {"Uoc 0:", state.Uoc0, 1, QStringLiteral("V"), false},
      {"Ipmax0:", state.IPMax0, 2, QStringLiteral("A"), false},
      {"Upmax0:", state.UPmax0, 1, QStringLiteral("V"), false},
      {"Ppk:", state.Ppk, 1, QStringLiteral("W"), false},
  };
  // Twelve values fill rows 4 to 15, so the column heads land on row 16 and point i on row 17 + i.
  int row = 4;
  for (const Value& v : values) {
    s.SetText(row, 0, QString::fromLatin1(v.label));
    if (v.single) {
      s.SetSingle(row, 1, static_cast<float>(v.value), v.decimals);
    } else {
      s.SetNumber(row, 1, v.value, v.decimals);
    }
    s.SetText(row, 2, v.unit);
    ++row;
  }
  s.SetRowHeight(row, 40);
  const CellStyle head{HAlign::Center, VAlign::Bottom, true};
  s.SetText(row, 0, QStringLiteral("U in V"), head);
  s.SetText(row, 1, QStringLiteral("I in A"), head);
  s.SetText(row, 2, QStringLiteral("P in W"), head);
  ++row;
  const int last = std::min(AnzDaten, state.LastPoint());
  for (int i = 0; i <= last; ++i, ++row) {
    s.SetSingle(row, 0, d.Wert_U[i], 1);
    s.SetSingle(row, 1, d.Wert_I[i], 2);
    s.SetSingle(row, 2, d.Wert_U[i] * d.Wert_I[i], 1);
  }
  const QString error = book.Save(ExpFileName);
  // Save's message gets the file name in front; an empty message leaves ErrStr empty for success.
  if (!error.isEmpty()) ErrStr = ExpFileName + QStringLiteral(": ") + error;
}

void TExportDataFileDlg::ExportResultsTOXLS(const MeasurementState& state,
                                            const QString& ImpFileName, WorkSheet& sheet,
                                            bool MitHeader, bool AddModuleCustomer,
                                            QString& ErrStr) {
  ErrStr.clear();
  const MessDatenTyp02& d = state.MessDaten02;
  const QString degrees = services_.GetTextOrDefault(u"GrdC");
  // Rows are appended after whatever the sheet already holds, so repeated calls build one results
  // table; MitHeader puts the two head rows first.
  int row = sheet.RowCount();
  if (MitHeader) {
    sheet.SetColumnWidth(0, 12);
    sheet.SetColumnWidth(1, 25);
    sheet.SetColumnWidth(2, 16);
    sheet.SetColumnWidth(3, 16);
    for (int col = 4; col < 20; ++col)
      sheet.SetColumnWidth(col, 8);
    // The eight module and customer columns, 20 to 27, exist only with AddModuleCustomer;
    // otherwise the heads and the data row stop at column 19.
    if (AddModuleCustomer) {
      for (int col = 20; col < 28; ++col)
        sheet.SetColumnWidth(col, 16);
    }
    // Each column has two head rows: German and English names for the first four columns, a name
    // and its unit for the rest.
    const QString head[][2] = {
        {QStringLiteral("Dateiname"), QStringLiteral("Filename")},
        {QStringLiteral("Datum Zeit"), QStringLiteral("Date Time")},
        {QStringLiteral("KYVO Nr."), QStringLiteral("KYVO No.")},
        {QStringLiteral("Einstr.-Sensor Nr.:"), QStringLiteral("Irr.-Sensor No.:")},
        {QStringLiteral("T sens"), degrees},
        {QStringLiteral("T mod"), degrees},
        {QStringLiteral("E eff"), QStringLiteral("W/m2")},
        {QStringLiteral("Isc"), QStringLiteral("A")},
        {QStringLiteral("Uoc"), QStringLiteral("V")},
        {QStringLiteral("Ipmax"), QStringLiteral("A")},
        {QStringLiteral("Upmax"), QStringLiteral("V")},
        {QStringLiteral("Pmax"), QStringLiteral("W")},
        {QStringLiteral("Isc 0"), QStringLiteral("A")},
        {QStringLiteral("Uoc 0"), QStringLiteral("V")},
        {QStringLiteral("Ipmax0"), QStringLiteral("A")},
        {QStringLiteral("Upmax0"), QStringLiteral("V")},
        {QStringLiteral("Ppk"), QStringLiteral("W")},
        {QStringLiteral("Fill factor"), QStringLiteral("%")},
        {QStringLiteral("Rs"), QStringLiteral("Ohm")},
        {QStringLiteral("Rp"), QStringLiteral("Ohm")},
        {QStringLiteral("Module"), QStringLiteral("Manufacturer")},
        {QStringLiteral("Module"), QStringLiteral("Type")},
        {QStringLiteral("Module"), QStringLiteral("in ser.")},
        {QStringLiteral("Module"), QStringLiteral("parallel")},
        {QStringLiteral("Module"), QStringLiteral("Pnom")},
        {QStringLiteral("Customer"), QString()},
        {QStringLiteral("Plant"), QString()},
        {QStringLiteral("Part"), QString()},
    };
    const int columns = AddModuleCustomer ? 28 : 20;
    const CellStyle centred{HAlign::Center};
    const CellStyle underlined{HAlign::Center, VAlign::Default, true};
    for (int col = 0; col < columns; ++col) {
      sheet.SetText(row, col, head[col][0], centred);
      sheet.SetText(row + 1, col, head[col][1], underlined);
    }
    row += 2;
  }

  double date_time = 0;
  // A date that cannot be parsed is written as 0 instead of failing the row.
  if (!ParseInstrumentDateTime(d.DatumDerMessung.Text(), date_time)) date_time = 0;
  const QString na = QStringLiteral("n.a.");
  sheet.SetText(row, 0, ImpFileName);
  sheet.SetDateTime(row, 1, date_time, QStringLiteral("yyyy-mm-dd hh:mm:ss"));
  sheet.SetText(row, 2, d.Geraet.SerienNr.Text());
  sheet.SetText(row, 3, d.ModSens.SensorName.Text());
  sheet.SetSingle(row, 4, d.SensTemperatur, 1);
  sheet.SetSingle(row, 5, d.ModTemperatur, 1);
  sheet.SetSingle(row, 6, d.Strahlung, 0);
  sheet.SetNumber(row, 7, d.Isc, 2);
  sheet.SetNumber(row, 8, d.Voc, 1);
  sheet.SetNumber(row, 9, d.Im, 2);
  sheet.SetNumber(row, 10, d.Um, 1);
  sheet.SetNumber(row, 11, state.Pm, 1);
  sheet.SetNumber(row, 12, state.Isc0, 2);
  sheet.SetNumber(row, 13, state.Uoc0, 1);
  sheet.SetNumber(row, 14, state.IPMax0, 2);
  sheet.SetNumber(row, 15, state.UPmax0, 1);
  sheet.SetNumber(row, 16, state.Ppk, 1);
  // Fill factor in percent, UPmax0 · IPMax0 / (Isc0 · Uoc0) · 100, and 0 when the product is not
  // positive: 30 V, 8 A, 9 A and 37.5 V give 240 / 337.5 · 100 = 71.11.
  const double isc_uoc = state.Isc0 * state.Uoc0;
  sheet.SetNumber(row, 17, isc_uoc > 0 ? state.UPmax0 * state.IPMax0 / isc_uoc * 100 : 0, 2);
  // Rs of 0 and Rp above 99900 are shown as "n.a." instead of a number.
  if (state.Rs == 0) {
    sheet.SetText(row, 18, na);
  } else {
    sheet.SetNumber(row, 18, state.Rs, 2);
  }
  if (state.Rp > 99900) {
    sheet.SetText(row, 19, na);
  } else {
    sheet.SetNumber(row, 19, state.Rp, 0);
  }
  if (!AddModuleCustomer) return;
  const ModulRecTyp& m = d.ModSens.Modul;
  sheet.SetText(row, 20, m.mHerst.Text());
  sheet.SetText(row, 21, m.mName.Text());
  sheet.SetNumber(row, 22, d.ModsSer, 0);
  sheet.SetNumber(row, 23, d.ModsPar, 0);
  // Pnom is ModsSer · mPpk · ModsPar, e.g. 10 · 250 · 2 = 5000.0, and "n.a." when
  // VergleichsModulDefiniert() is false.
  if (state.VergleichsModulDefiniert()) {
    sheet.SetNumber(row, 24, static_cast<double>(d.ModsSer) * m.mPpk * d.ModsPar, 1);
  } else {
    sheet.SetText(row, 24, na);
  }
  sheet.SetText(row, 25, d.Kunde.Text());
  sheet.SetText(row, 26, d.Anlage.Text());
  sheet.SetText(row, 27, d.Teil.Text());
}

}  // namespace dravik
