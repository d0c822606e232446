/*
 * Runs the main window's file commands against its measurement state and its window seams. Bind
 * attaches menu actions and tool buttons, and a command is enabled only if its seam was filled at
 * that moment. Opening through the browser or the gallery first passes SaveQuestion, then loads
 * through LoadShown. Saving and exporting update the shared DataDir, ExportDir and FName so the
 * next dialog opens where the last one ended. The module chooser writes into a module entry, and
 * only the main window's own entry updates the measurement and calls the count editors.
 */
#include "app/files/file_commands.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <limits>

#include "app/files/count_editors.h"
#include "app/files/module_entry.h"
#include "app/main_window/main_form.h"
#include "masterdata/exports/export_data_file_dlg.h"
#include "masterdata/exports/export_dlg.h"
#include "masterdata/wait_form.h"
#include "measurement/file_list_date.h"
#include "measurement/measurement_file_name.h"
#include "measurement/util.h"
#include "platform/ansi_text.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/gui/widget_prompt_service.h"
#include "platform/prompt_service.h"

namespace dravik {

namespace {

// At most this many bytes of remark are copied into the record.
constexpr int kRemarkCapacity = 255;

QString FolderOf(const QString& file) {
  return AddBackslash(QFileInfo(file).absolutePath());
}

// Converts to CRLF before cutting to size, so each line break costs two of the 255 bytes. For
// example, "a\nb" becomes four bytes. The array is zeroed first, so bytes past the copied text are
// zero.
void SetRemark(MessDatenTyp02& record, const QString& memo_text) {
  QString text = memo_text;
  text.replace(u'\n', QStringLiteral("\r\n"));
  const QByteArray bytes = QStringToAnsi(text).left(kRemarkCapacity);
  std::fill(std::begin(record.Bemerkung), std::end(record.Bemerkung), '\0');
  std::copy(bytes.begin(), bytes.end(), record.Bemerkung);
}

// Holds the wait cursor for one scope and restores it on every exit path, including early returns.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// By default the export dialog runs modally; tests replace show_export_dialog with their own
// driver.
FileCommands::FileCommands(TMainForm& form)
    : form_(form), export_holder_(std::make_unique<TExportDataFileDlg>(form.Services())) {
  show_export_dialog = [](TExportDlg& dlg) { dlg.exec(); };
}

FileCommands::~FileCommands() = default;

// The single-set export seam is filled only when empty, so a seam set earlier is not replaced.
void FileCommands::Bind() {
  WindowSeams& seams = form_.Seams;
  if (!seams.export_single_set) {
    seams.export_single_set = [this](MeasurementState& state, const QString& file,
                                     ExportFileTypes type, bool results) {
      return export_holder_->ExportSingleSet(state, file, type, results);
    };
  }
  // An id with no action is skipped. When not available, the action is disabled and gets no
  // handler. The "handled" property records the outcome on the action.
  const auto bind = [this](const char* id, bool available, std::function<void()> handler) {
    QAction* action = form_.CommandById(QString::fromLatin1(id));
    if (action == nullptr) return;
    action->setProperty("handled", available);
    action->setEnabled(available);
    if (available) QObject::connect(action, &QAction::triggered, &form_, [handler] { handler(); });
  };
  // Seams are read once here, so a seam filled after Bind does not enable its command.
  const bool browser = static_cast<bool>(seams.show_file_browser);
  const bool gallery = static_cast<bool>(seams.choose_from_gallery);
  const bool modules = static_cast<bool>(seams.choose_module);
  const bool customers = static_cast<bool>(seams.edit_customer_database);
  for (const char* id : {"ffnen2", "DateiBtn"})
    bind(id, browser, [this] { ffnen2Click(); });
  for (const char* id : {"Browse1", "BrowseBtn"})
    bind(id, gallery, [this] { Browse1Click(); });
  bind("SaveBtn", true, [this] { SaveBtnClick(); });  // the menu's "save as" is the window's own
  for (const char* id : {"Export1", "ExportBtn"})
    bind(id, true, [this] { ExportBtnClick(); });
  for (const char* id : {"KundenDatenbankbearbeiten1", "ToolButton1"})
    bind(id, customers, [this] { KundenDatenbankbearbeiten1Click(); });
  for (const char* id : {"ModulDatenbankbearbeiten1", "ToolButton5"})
    bind(id, modules, [this] { ModulDatenbankbearbeiten1Click(); });
  // Targets the main window's own module entry, which is the case ModuleBtnClick applies to the
  // measurement shown.
  const auto choose_module = [this] {
    ModuleBtnClick(true, form_.State().MessDaten02.ModSens.Modul);
  };
  bind("ModulHinzufuegen1", modules, choose_module);
  bind("ZahlModuleSerie1", true, [this] { Lbl_AnzReiheDblClick(); });
  bind("ZahlModuleParallel1", true, [this] { Lbl_AnzParaDblClick(); });
  // The counts only mean something with a comparison module.
  QObject::connect(form_.PopupMenu2, &QMenu::aboutToShow, &form_, [this] {
    const bool defined = form_.State().VergleichsModulDefiniert();
    for (const char* id : {"ZahlModuleSerie1", "ZahlModuleParallel1"}) {
      if (QAction* a = form_.CommandById(QString::fromLatin1(id))) a->setEnabled(defined);
    }
  });
  form_.BitBtn1->setEnabled(modules);
  if (modules) QObject::connect(form_.BitBtn1, &QToolButton::clicked, &form_, choose_module);

  form_.Services().KorrektButtons();
}

bool FileCommands::SaveBtnClick() {
  MeasurementState& s = form_.State();
  MainWindowServices& ui = form_.Services();
  FilePrompt prompt;
  prompt.kind = FilePrompt::Kind::Save;
  prompt.caption = ui.GetTextOrDefault(u"SaveAsTitle");
  prompt.directory = DataDir;
  // A measurement that no file holds yet is named after its date and time, never after the
  // file shown before it.
  prompt.file_name = s.CurrentFileName > QStringLiteral(" ")
                         ? QFileInfo(s.CurrentFileName).fileName()
                         : ProposedMeasurementFileName(s.MessDaten02.DatumDerMessung.Text());
  prompt.filter = ui.GetTextOrDefault(u"SuiFilter") + QStringLiteral(" (*.SUI)");
  prompt.default_suffix = QStringLiteral("SUI");
  const QStringList chosen = form_.Prompts().AskFiles(prompt);
  if (chosen.isEmpty()) return false;

  // FName takes the path exactly as chosen.
  FName = chosen.front();  // never cut: a shorter path names another file
  SetRemark(s.MessDaten02, form_.Memo1->toPlainText());
  const bool saved = s.SaveToFile(FName, std::numeric_limits<int>::max());
  if (!saved) ui.MessageDlg(ui.GetTextOrDefault(u"WasNotSaved"), MsgDlgType::Error, mbOK);
  // DataDir follows the chosen folder even when writing failed, so the next dialog opens there.
  DataDir = FolderOf(FName);
  ui.KorrektButtons();
  return saved;
}

// Returns true without asking when nothing is loaded or nothing changed.
bool FileCommands::SaveQuestion() {
  MeasurementState& s = form_.State();
  if (!s.DataIsAssigned || !s.DataModified) return true;
  const int answer = form_.Services().MessageDlg(form_.Services().GetTextOrDefault(u"SaveDataNow"),
                                                 MsgDlgType::Warning, mbYes | mbNo | mbCancel);
  // Yes continues only if the save went through. A cancelled save dialog also ends the command.
  if (answer == mrYes) return SaveBtnClick();
  // Cancel keeps the measurement and ends the command; No goes on without saving.
  return answer == mrNo;
}

void FileCommands::ffnen2Click() {
  if (!form_.Seams.show_file_browser || !SaveQuestion()) return;
  form_.Seams.show_file_browser(DataDir);
}

// The load result is not checked. Whether anything was read is judged by AnzDaten alone, and only
// then is the canvas drawn.
void FileCommands::LoadShown(const QString& file) {
  MeasurementState& s = form_.State();
  s.LoadFromFile(file, true, false);
  // Follows the record: a failed load leaves it cleared.
  s.DataIsAssigned = s.MessDaten02.AnzDaten > 0;
  if (s.DataIsAssigned) form_.DrawCanvas();
  form_.Services().KorrektButtons();
}

void FileCommands::SelectFile(const QString& selected_file, const QString& folder) {
  // The browser is not modal: the measurement may have changed since it was opened.
  if (!SaveQuestion()) return;
  DataDir = folder;
  FName = selected_file;
  // Lets pending non-input events, such as repaints, run before the load, while mouse and keyboard
  // input waits.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  LoadShown(FName);
}

void FileCommands::Browse1Click() {
  if (!form_.Seams.choose_from_gallery || !SaveQuestion()) return;
  QString chosen;
  {
    // The wait cursor covers only this event pass; the gallery itself then runs with the normal
    // cursor.
    WaitCursor wait;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  // Saved before the gallery call so it can be put back below when nothing is chosen.
  const QString kept_dir = DataDir;
  chosen = form_.Seams.choose_from_gallery(DataDir);
  if (chosen > QStringLiteral(" ")) {
    FName = chosen;
    DataDir = FolderOf(FName);
    LoadShown(FName);
    return;
  }
  // Without a choice the measurement shown stays: the gallery lists into measurements of its own.
  DataDir = kept_dir;
}

void FileCommands::ExportBtnClick() {
  DatenExport();
  // The window's own writer keeps a port given only for this run out of the file.
  form_.WriteSettings();
}

// Presets the dialog with the current file as its only row, dated from the measurement. After the
// dialog, ExportFileName holds the name the dialog left there.
void FileCommands::DatenExport() {
  MeasurementState& s = form_.State();
  TExportDlg dlg(*export_holder_, form_.Services(), form_.Prompts(), form_.Texts(), s, &form_);
  ExportRun& run = dlg.Run();
  run.open_dir = ExportDir;
  export_holder_->ExportFileName = s.CurrentFileName;
  run.rows.clear();
  if (export_holder_->ExportFileName > QStringLiteral(" ")) {
    run.rows.push_back(
        {export_holder_->ExportFileName, FileListDateTime(s.MessDaten02.DatumDerMessung.Text())});
  }
  dlg.ShowRun();
  show_export_dialog(dlg);
  // Without a name the export folder stays where it was.
  const QString name = export_holder_->ExportFileName;
  if (name > QStringLiteral(" ")) {
    s.CurrentExportFileName = name;
    ExportDir = FolderOf(name);
  }
}

// Clears ExportFileName before the dialog, so only a name set during this run moves ExportDir and
// CurrentExportFileName.
void FileCommands::ExportFiles(const QStringList& files) {
  // Over the browser that hands over the files.
  TExportDlg dlg(*export_holder_, form_.Services(), form_.Prompts(), form_.Texts(), form_.State(),
                 AskingWindow(&form_));
  ExportRun& run = dlg.Run();
  run.open_dir = ExportDir;
  run.rows.clear();
  run.AddFiles(files);
  export_holder_->ExportFileName.clear();
  dlg.ShowRun();
  show_export_dialog(dlg);
  // The next export starts where this one wrote; without a name the folder stays.
  const QString name = export_holder_->ExportFileName;
  if (name > QStringLiteral(" ")) {
    form_.State().CurrentExportFileName = name;
    ExportDir = FolderOf(name);
  }
  form_.WriteSettings();
}

bool FileCommands::ModuleBtnClick(bool RefreshDisp, ModulRecTyp& ModulRec) {
  if (!form_.Seams.choose_module) return false;
  std::optional<ChosenModule> chosen;
  {
    WaitCursor wait;
    // The wait form is shown before the chooser is called and hidden right after it returns.
    TWaitForm::ShowNow(&form_);
    chosen = form_.Seams.choose_module();
    // Also when the chooser never came up to hide it.
    TWaitForm::HideIfShown();
  }
  // No choice leaves `ModulRec` untouched.
  if (!chosen) return false;
  FillModuleEntry(*chosen, ModulRec);
  MeasurementState& s = form_.State();
  // Another window's entry (the measurement dialog's) leaves the measurement shown alone.
  if (&ModulRec != &s.MessDaten02.ModSens.Modul) return true;
  // Copies the chosen module's temperature coefficients into the state for later calculations.
  s.cTP = ModulRec.mctP;
  s.cTU = ModulRec.mctU;
  if (RefreshDisp) {
    s.DataModified = true;
    // The counts are asked for right after a module change, and their results are ignored here.
    // Each editor returns kNotAsked when no comparison module is defined. Afterwards the nominal
    // curve is recomputed and the display is redrawn whatever was entered.
    dravik::Lbl_AnzReiheDblClick(s, form_.Prompts(), form_.Texts());
    dravik::Lbl_AnzParaDblClick(s, form_.Prompts(), form_.Texts());
    s.CalcNennKurve();
    s.DataIsAssigned = s.MessDaten02.AnzDaten > 0;
    form_.SetDisplay();
    form_.DrawCanvas();
  }
  return true;
}

// Opens the same chooser only for editing the database; any choice it returns is discarded.
void FileCommands::ModulDatenbankbearbeiten1Click() {
  if (!form_.Seams.choose_module) return;
  WaitCursor wait;
  TWaitForm::ShowNow(&form_);
  form_.Seams.choose_module();
  TWaitForm::HideIfShown();
}

void FileCommands::KundenDatenbankbearbeiten1Click() {
  // DataModified is set only when the editor's seam returns true.
  if (form_.Seams.edit_customer_database && form_.Seams.edit_customer_database())
    form_.State().DataModified = true;
}

void FileCommands::Redraw() {
  form_.DrawCanvas();
  form_.SetDisplay();
}

// Redraws only after kStored; a cancel, refusal or missing comparison module leaves the display as
// it is.
void FileCommands::Lbl_AnzReiheDblClick() {
  if (dravik::Lbl_AnzReiheDblClick(form_.State(), form_.Prompts(), form_.Texts()) ==
      CountEdit::kStored) {
    Redraw();
  }
}

void FileCommands::Lbl_AnzParaDblClick() {
  if (dravik::Lbl_AnzParaDblClick(form_.State(), form_.Prompts(), form_.Texts()) ==
      CountEdit::kStored) {
    Redraw();
  }
}

}  // namespace dravik
