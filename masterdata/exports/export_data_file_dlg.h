#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "masterdata/exports/dbase_table.h"
#include "masterdata/exports/export_file_types.h"
#include "platform/whole_file_writer.h"

namespace dravik {

class MainWindowServices;
class MeasurementState;
class WorkSheet;

// One export row.
struct DatenFeldTyp {
  std::array<float, 3> Werte{};
};

// The open export.
struct DescribeType {
  ExportFileTypes D_FType = ExportFileTypes::NoType;
  QString D_FName;
  std::array<QString, 3> D_Header{QStringLiteral("U"), QStringLiteral("I"), QStringLiteral("P")};
};

// The export of one measurement: a workbook with its data, a row of a results workbook, or a
// dBase table or text file of the curve points followed by five summary rows. One holder for
// the run; the routines take the measurement they export. Files are written beside the target
// and replace it only when complete, so a failure leaves an existing file as it was.
class TExportDataFileDlg {
 public:
  explicit TExportDataFileDlg(MainWindowServices& services) : services_(services) {}
  ~TExportDataFileDlg();

  // Exports `state`'s measurement to `FileName` (extension already on it). 0 when exported or
  // there was nothing to export; 255 when it failed, after showing the error.
  std::uint8_t ExportSingleSet(MeasurementState& state, const QString& FileName,
                               ExportFileTypes FileType, bool ExportErgebnisse);
  // A dBase table or text file of the curve and the summary rows; ErrStr empty on success.
  void ExportData(const MeasurementState& state, ExportFileTypes DataType,
                  const QString& ExpFileName, int AnzDaten, QString& ErrStr);
  // A workbook with the sheet "Data"; ErrStr empty on success.
  void ExportTOXLS(const MeasurementState& state, const QString& ExpFileName, int AnzDaten,
                   QString& ErrStr);
  // Appends the result row of the measurement read from `ImpFileName` to `sheet` (with the two
  // header rows before it when `MitHeader`).
  void ExportResultsTOXLS(const MeasurementState& state, const QString& ImpFileName,
                          WorkSheet& sheet, bool MitHeader, bool AddModuleCustomer,
                          QString& ErrStr);

  // The file layer of ExportData; 0 means success.
  std::uint8_t OpenExportFile();
  std::uint8_t WriteExportFile(const DatenFeldTyp& row);
  std::uint8_t CloseExportFile();

  // A text of the holder's table in the active language.
  QString Text(QStringView id) const;

  bool ExportFileOpen = false;
  QString ExportFileName;  // the last export file, read by the callers
  DescribeType Describ;
  std::unique_ptr<dBStruktur> dBStru;
  std::unique_ptr<WholeFileWriter> TextDatei;

  // For tests: when it answers true, the next row is not written (a failing disk).
  std::function<bool()> write_fault;

 private:
  MainWindowServices& services_;
  QString db_temp_name_;  // the table being written beside the target
  bool write_failed_ = false;
};

}  // namespace dravik
