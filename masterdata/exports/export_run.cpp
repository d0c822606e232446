/*
 * Holds the export dialog's logic apart from its widgets: the list of files with their measurement
 * dates, the format and checkbox choices with the enabling rules between them, and the export
 * itself. Each file is read into the run's own copy of the measurement state and then written
 * through the dialog holder in one of three ways: all results into one chosen workbook, one
 * results workbook per file, or the measured data in the chosen format. Overwrite answers given
 * "to all" last for a single OKBtnClick, and Finish reports the count and may open the last table.
 */
#include "masterdata/exports/export_run.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "masterdata/exports/export_data_file_dlg.h"
#include "measurement/file_list_date.h"
#include "measurement/sui_file.h"
#include "platform/prompt_service.h"
#include "platform/workbook/workbook.h"

namespace dravik {

namespace {
// Section of the window texts that every WindowText call in this file reads from.
constexpr QStringView kTexts = u"TExportDlg";
}

// "run.xls" keeps its dot and becomes "run." plus the extension at index 0 of ExportFileExt; "run"
// or "run.csv" gets "." plus that extension appended; a name already ending in it, in any letter
// case, is returned unchanged.
QString WorkbookFileName(const QString& chosen) {
  const QString ext = QLatin1String(ExportFileExt[0]);
  const QString suffix = QFileInfo(chosen).suffix();
  if (suffix.compare(ext, Qt::CaseInsensitive) == 0) return chosen;
  if (suffix.compare(u"xls", Qt::CaseInsensitive) == 0)
    return chosen.left(chosen.size() - suffix.size()) + ext;
  return chosen + u'.' + ext;
}

ExportRun::ExportRun(TExportDataFileDlg& holder, MainWindowServices& services,
                     PromptService& prompts, const TextCatalog& texts,
                     const MeasurementState& evaluation_settings)
    : holder_(holder),
      services_(services),
      prompts_(prompts),
      texts_(texts),
      state_(evaluation_settings) {
  // Messages raised while the copied state reads files go to the run's silent_ member rather than
  // to services_.
  state_.SetServices(&silent_);
  // Default opener; tests replace it through the public member.
  open_file = [](const QString& file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
}

void ExportRun::AddFiles(const QStringList& files) {
  for (const QString& file : files) {
    ExportListRow row{file, 0};
    // A file that cannot be read is still appended, with date 0.
    if (ReadSUIFile(state_, file))
      row.date = FileListDateTime(state_.MessDaten02.DatumDerMessung.Text());
    rows.push_back(row);
  }
}

void ExportRun::Button1Click() {
  FilePrompt prompt;
  prompt.kind = FilePrompt::Kind::OpenMany;
  prompt.caption = services_.WindowText(kTexts, u"OpenDialogTitle");
  prompt.directory = open_dir;
  // Files from other systems may end in any letter case; the file dialog matches without it.
  prompt.filter = services_.WindowText(kTexts, u"SuiFiles") + QStringLiteral(" (*.SUI)");
  AddFiles(prompts_.AskFiles(prompt));
}

void ExportRun::FormShow() {
  const int chosen = ExportFormatOf(ExportFormat);
  // ExportFormatOf gives a negative number when ExportFormat matches no format, and the
  // spreadsheet is used then.
  ComboBox1Change(chosen < 0 ? ExportFileTypes::XLS : static_cast<ExportFileTypes>(chosen));
}

void ExportRun::ComboBox1Change(ExportFileTypes chosen) {
  format = chosen;
  // Only the spreadsheet format can take results; any other format forces measured data and turns
  // off every option that depends on results.
  if (format == ExportFileTypes::XLS) {
    enabled.results = true;
    enabled.all_in_one = results;
    // Adding module and customer is offered only while all-in-one is both checked and enabled, so
    // unchecking results also disables it.
    enabled.add_module_customer = all_in_one && enabled.all_in_one;
    enabled.open_after_export = true;
  } else {
    results = false;
    enabled.results = false;
    enabled.all_in_one = false;
    enabled.add_module_customer = false;
    enabled.open_after_export = false;
  }
}

void ExportRun::RadioClick(bool results_checked) {
  results = results_checked;
  ComboBox1Change(format);
  // ComboBox1Change has just enabled opening for the spreadsheet; this narrows it so that opening
  // stays off for measured data.
  enabled.open_after_export = results && format == ExportFileTypes::XLS;
}

void ExportRun::AllInOneClick(bool checked) {
  all_in_one = checked;
  // ComboBox1Change would switch opening back on for the spreadsheet, so the state set by the last
  // RadioClick is carried across the call.
  const bool open_after = enabled.open_after_export;
  ComboBox1Change(format);
  enabled.open_after_export = open_after;
}

QString ExportRun::ExportName(const QString& file) const {
  const QFileInfo info(file);
  // The folder is cut from the given string, so its separators stay as given; completeBaseName
  // drops only the last suffix, so "C:/m/a.b.SUI" gives "C:/m/a.b." plus the extension of the
  // current format.
  const QString folder = file.left(file.size() - info.fileName().size());
  return folder + info.completeBaseName() + u'.' +
         QLatin1String(ExportFileExt[static_cast<int>(format)]);
}

ExportRun::Overwrite ExportRun::AskOverwrite(const QString& export_name) {
  // A missing file is exported without asking; after Yes to all, every later existing file is
  // overwritten, and after No to all every one is skipped, until OKBtnClick resets both flags.
  if (!QFileInfo::exists(export_name) || yes_to_all_) return Overwrite::Export;
  if (no_to_all_) return Overwrite::Skip;
  const int answer = services_.MessageDlg(
      QDir::toNativeSeparators(export_name) + QStringLiteral(": ") +
          services_.WindowText(kTexts, u"OverWriteFile"),
      MsgDlgType::Confirmation, mbYes | mbNo | mbAbort | mbNoToAll | mbYesToAll);
  switch (answer) {
    case mrYesToAll:
      yes_to_all_ = true;
      return Overwrite::Export;
    case mrYes:
      return Overwrite::Export;
    case mrNoToAll:
      no_to_all_ = true;
      return Overwrite::Skip;
    default:  // No, and Abort, which skips only this file
      return Overwrite::Skip;
  }
}

bool ExportRun::Load(const QString& file) {
  // Fails both when the file cannot be loaded and when it loads with AnzDaten of zero or less, so
  // empty measurements are passed over without a message.
  return state_.LoadFromFile(file, true, true) && state_.MessDaten02.AnzDaten > 0;
}

void ExportRun::ShowError(const QString& error) {
  services_.MessageDlg(holder_.Text(u"ExportError") + error, MsgDlgType::Error, mbOK);
}

ExportRun::Outcome ExportRun::OKBtnClick() {
  // The to-all answers hold for this run only.
  yes_to_all_ = false;
  no_to_all_ = false;
  Outcome outcome;
  QString all_in_one_file;
  // Three ways: results into one workbook, results into one workbook per file, or measured data in
  // the chosen format.
  if (results && format == ExportFileTypes::XLS && all_in_one) {
    FilePrompt prompt;
    prompt.kind = FilePrompt::Kind::Save;
    prompt.caption = services_.WindowText(kTexts, u"SaveDialogTitle");
    prompt.directory = open_dir;
    prompt.filter = services_.WindowText(kTexts, u"ExcelFiles") + QStringLiteral(" (*.xlsx)");
    prompt.default_suffix = QLatin1String(ExportFileExt[0]);
    const QStringList chosen = prompts_.AskFiles(prompt);
    // Cancelling returns before Finish, so no count is shown.
    if (chosen.isEmpty()) {
      outcome.cancelled = true;
      return outcome;
    }
    all_in_one_file = WorkbookFileName(chosen.front());
    // The save dialog asked about the name typed, not about the one it became.
    if (all_in_one_file != chosen.front() && AskOverwrite(all_in_one_file) == Overwrite::Skip) {
      outcome.cancelled = true;
      return outcome;
    }
    Workbook book;
    WorkSheet& sheet = book.AddSheet(QStringLiteral("Results"));
    for (const ExportListRow& row : rows) {
      if (row.file.isEmpty()) continue;
      holder_.ExportFileName = ExportName(row.file);
      if (!Load(row.file)) continue;
      QString error;
      // The fourth argument is true only until one file has exported without error; a file that
      // fails is neither counted nor reported, and the next file still gets true.
      holder_.ExportResultsTOXLS(state_, row.file, sheet, outcome.exported == 0,
                                 add_module_customer, error);
      if (error.isEmpty()) ++outcome.exported;
    }
    // The workbook is saved even when no file was exported; a failed save ends the run before
    // Finish.
    const QString error = book.Save(all_in_one_file);
    if (!error.isEmpty()) {
      ShowError(all_in_one_file + QStringLiteral(": ") + error);
      outcome.ended_by_error = true;
      return outcome;
    }
  } else if (results && format == ExportFileTypes::XLS) {
    for (const ExportListRow& row : rows) {
      if (row.file.isEmpty()) continue;
      const QString name = ExportName(row.file);
      holder_.ExportFileName = name;
      // Skipped or empty files are passed over without counting, but their name is already in
      // holder_.ExportFileName, which Finish may open.
      if (AskOverwrite(name) == Overwrite::Skip || !Load(row.file)) continue;
      Workbook book;
      QString error;
      holder_.ExportResultsTOXLS(state_, row.file, book.AddSheet(QStringLiteral("Results")), true,
                                 add_module_customer, error);
      if (error.isEmpty()) {
        const QString saved = book.Save(name);
        if (!saved.isEmpty()) error = name + QStringLiteral(": ") + saved;
      }
      if (!error.isEmpty()) {
        // A workbook that cannot be written ends the run there.
        ShowError(error);
        outcome.ended_by_error = true;
        return outcome;
      }
      ++outcome.exported;
    }
  } else {
    for (const ExportListRow& row : rows) {
      if (row.file.isEmpty()) continue;
      const QString name = ExportName(row.file);
      holder_.ExportFileName = name;
      // Stores the extension of the format used, which FormShow maps back to a format the next
      // time.
      ExportFormat = QLatin1String(ExportFileExt[static_cast<int>(format)]);
      if (AskOverwrite(name) == Overwrite::Skip || !Load(row.file)) continue;
      QString error;
      // A spreadsheet error ends the run; an error in any other format is shown and the run goes
      // on with the next file.
      if (format == ExportFileTypes::XLS) {
        holder_.ExportTOXLS(state_, name, state_.MessDaten02.AnzDaten, error);
        if (!error.isEmpty()) {
          ShowError(error);
          outcome.ended_by_error = true;
          return outcome;
        }
      } else {
        holder_.ExportData(state_, format, name, state_.MessDaten02.AnzDaten, error);
      }
      if (!error.isEmpty()) {
        ShowError(error);
      } else {
        ++outcome.exported;
      }
    }
  }
  Finish(outcome, all_in_one_file);
  return outcome;
}

void ExportRun::Finish(const Outcome& outcome, const QString& all_in_one_file) {
  services_.NewSmartMessage(QString::number(outcome.exported) +
                            services_.WindowText(kTexts, u"FilesWereExported"));
  if (!open_after_export) return;
  // In a per-file run this is the name of the last file handled, whether or not that file was
  // written, which is why its existence is checked.
  const QString table = all_in_one_file.isEmpty() ? holder_.ExportFileName : all_in_one_file;
  if (!table.isEmpty() && QFileInfo::exists(table) && open_file) open_file(table);
}

}  // namespace dravik
