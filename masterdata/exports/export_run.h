#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "masterdata/exports/export_file_types.h"
#include "measurement/measurement_state.h"

namespace dravik {

class PromptService;
class TExportDataFileDlg;
class TextCatalog;

// One file of the export list.
struct ExportListRow {
  QString file;
  double date = 0;  // serial date-time of the measurement, 0 when unknown
};

// What the export dialog does, without its widgets: the list of files, the choices and their
// enabling rules, and the run. Files are read into a measurement of its own (with the
// evaluation settings of the main window's), so the measurement shown stays as it is.
// The name a results workbook is written under: the name chosen, with ".xls" turned into
// ".xlsx" and ".xlsx" added to any other.
QString WorkbookFileName(const QString& chosen);

class ExportRun {
 public:
  // `evaluation_settings` is copied: its switches decide how each file is evaluated.
  ExportRun(TExportDataFileDlg& holder, MainWindowServices& services, PromptService& prompts,
            const TextCatalog& texts, const MeasurementState& evaluation_settings);

  // ---- The list ----
  std::vector<ExportListRow> rows;
  // Appends the files with the dates of their measurements.
  void AddFiles(const QStringList& files);
  // Asks for files (the open dialog) and appends them.
  void Button1Click();
  void BitBtn1Click() { rows.clear(); }
  QString open_dir;  // where the open dialog starts

  // ---- The choices, as the controls hold them ----
  ExportFileTypes format = ExportFileTypes::XLS;
  bool results = true;  // "Ergebnisse" checked, else "Messdaten"
  bool all_in_one = false;
  bool add_module_customer = false;
  bool open_after_export = false;
  struct Enabled {
    bool results = true;
    bool all_in_one = true;
    bool add_module_customer = false;
    bool open_after_export = true;
  } enabled;
  // The format whose extension is `ExportFormat`, the spreadsheet when none is.
  void FormShow();
  void ComboBox1Change(ExportFileTypes chosen);
  void RadioClick(bool results_checked);
  void AllInOneClick(bool checked);
  bool StartEnabled() const { return !rows.empty(); }

  // ---- The run ----
  struct Outcome {
    bool cancelled = false;       // the save dialog of the all-in-one run was cancelled
    bool ended_by_error = false;  // a workbook could not be written
    int exported = 0;
  };
  Outcome OKBtnClick();

  // Opens a finished table (the desktop's "open"); replaced in tests.
  std::function<void(const QString& file)> open_file;

 private:
  enum class Overwrite { Export, Skip };
  Overwrite AskOverwrite(const QString& export_name);
  // Loads `file` into the run's measurement; false when it holds no points.
  bool Load(const QString& file);
  QString ExportName(const QString& file) const;
  void ShowError(const QString& error);
  Outcome ExportMeasuredData();
  Outcome ExportResults();
  void Finish(const Outcome& outcome, const QString& all_in_one_file);

  TExportDataFileDlg& holder_;
  MainWindowServices& services_;
  PromptService& prompts_;
  const TextCatalog& texts_;
  SilentServices silent_;
  MeasurementState state_;
  bool yes_to_all_ = false;
  bool no_to_all_ = false;
};

}  // namespace dravik
