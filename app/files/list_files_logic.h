#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "app/files/file_reader_services.h"
#include "app/files/list_files_model.h"
#include "measurement/measurement_state.h"

namespace dravik {

class PromptService;
class TextCatalog;

// The measurement reports, as the batches of the browser print them or write them into one
// PDF file. Incomplete, the batch commands stay disabled.
struct BatchReportHooks {
  // The print dialog, once before the first report; false when cancelled.
  std::function<bool()> choose_printer;
  // Prepares the report of `state`; `append` adds its pages to those prepared before.
  std::function<void(MeasurementState& state, bool append)> prepare;
  // Prints the prepared pages on the printer chosen, without preview.
  std::function<bool()> print;
  // Writes the prepared pages into `file`; false when it could not be written.
  std::function<bool(const QString& file)> export_pdf;
};

// What the browser reaches beyond itself. A command whose hook is empty stays disabled.
struct ListFilesHooks {
  // Opens a file in the main window (its SelectFile).
  std::function<void(const QString& path)> select_file;
  // The multi-curve diagram of up to 30 files.
  std::function<void(const QStringList& paths)> show_multi_diagram;
  // The export dialog, filled with these files.
  std::function<void(const QStringList& paths)> export_files;
  BatchReportHooks reports;
  // The measurement whose display switches the batch reports start from (the main window's).
  const MeasurementState* display_switches = nullptr;
  // The module database as chooser on a measurement (the main window's ModuleBtnClick): true
  // when a module was chosen into the module entry of `state`. The browser asks the counts.
  std::function<bool(MeasurementState& state)> choose_module;
  // Customer, plant and part choosers: the name chosen, nothing when cancelled or refused
  // (they show their own messages, "CustNotFound" and "PlantNotFound").
  std::function<std::optional<QString>()> choose_customer;
  std::function<std::optional<QString>(const QString& customer)> choose_plant;
  std::function<std::optional<QString>(const QString& customer, const QString& plant)> choose_part;
};

// Which commands of the browser can run now.
struct ListFilesButtons {
  bool open = false;
  bool multi_diagram = false;
  bool export_files = false;
  bool report = false;
  bool pdf = false;
  bool remove = false;
};

// The measurement file browser without its window: the listing of one folder, the checks,
// and every command on the checked files. Files are read into a measurement state of its own,
// so the main window's measurement stays as it is.
class TListfilesLogic {
 public:
  static constexpr int kMaxCurves = 30;

  TListfilesLogic(MainWindowServices& main, PromptService& prompts, const TextCatalog& texts,
                  ListFilesHooks hooks = {});

  ListFilesModel& Model() { return model_; }
  ListFilesProxy& Proxy() { return proxy_; }
  ListFilesHooks& Hooks() { return hooks_; }
  const QString& Folder() const { return folder_; }

  // Lists `folder` (filters cleared); progress and result in the main window's status line.
  void List(const QString& folder);
  // The folder again (after a rename or a delete).
  void Relist() { List(folder_); }

  // Paths of the checked rows in the order shown, and the source rows behind them.
  std::vector<int> CheckedRows() const;
  QStringList CheckedPaths() const;
  QString PathOf(int source_row) const;

  // Checks exactly the shown rows `first`..`last` (a selection dragged over data cells).
  void CheckShownRows(int first, int last);
  void CheckAll(bool checked);

  ListFilesButtons Buttons(bool has_current_row) const;
  // "12 Dateien, 3 markiert".
  QString StatusText() const;

  // The file Open takes: the shown row `current` (-1 none), else the first checked; "" none.
  QString OpenTarget(int current) const;
  // Opens that file in the main window; false when there is none.
  bool Open(int current);
  // The first 30 checked files (more: the "Limit" message first) to the diagram.
  void MultiDiagram();
  void ExportChecked();
  // Reports of the checked files that hold points: printed after one print dialog (Cancel
  // prints nothing), or written into one PDF file chosen first.
  void PrintReports();
  void PdfReports();
  // Progress of the batches, for the window's status line.
  std::function<void(const QString&)> on_status;

  void Rename();
  void Copy();
  void Delete();

  // A right click on data column `column` of shown row `row`: writes the module, customer,
  // plant or part chosen into the checked files (the clicked one when none is checked).
  void WriteMasterData(int column, int row);

  // A right click on a header while a filter hides rows: "Remove filter?".
  void AskRemoveFilters();

  QString Text(QStringView id) const;

 private:
  int AskYesNoCancel(const QString& text);
  // Reads a file for its report, from the main window's display switches; false when it
  // cannot be read or holds no points.
  bool LoadForReport(const QString& path);
  void ShowError(const QString& text);
  // Reads each target, lets `change` set its fields, saves it and refreshes its row.
  void WriteInto(const std::vector<int>& rows,
                 const std::function<void(MeasurementState&, SuiFileRow&)>& change);

  MainWindowServices& main_;
  PromptService& prompts_;
  const TextCatalog& texts_;
  ListFilesHooks hooks_;
  FileReaderServices reader_services_;
  MeasurementState state_;
  ListFilesModel model_;
  ListFilesProxy proxy_;
  QString folder_;
};

}  // namespace dravik
