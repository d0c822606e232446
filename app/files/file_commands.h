#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "measurement/defines.h"

namespace dravik {

class TExportDataFileDlg;
class TExportDlg;
class TMainForm;

// The main window's commands that open, save and export measurements and open the two
// master-data databases, with the module chooser. A command whose window comes from another
// family stays disabled while its seam is empty.
class FileCommands {
 public:
  explicit FileCommands(TMainForm& form);
  ~FileCommands();

  // Gives the menu items and tool buttons their commands; at the first showing, once the
  // seams are plugged in. Plugs the single-set export into the seams.
  void Bind();

  // "Speichern als...": asks for a name and writes the measurement. True when written.
  bool SaveBtnClick();
  // "SaveDataNow" for a changed measurement; false when the command is to end there.
  bool SaveQuestion();
  // Opens through the file browser.
  void ffnen2Click();
  // Loads the file chosen in the file browser (whose tree shows `folder`).
  void SelectFile(const QString& selected_file, const QString& folder);
  // Opens through the thumbnail gallery.
  void Browse1Click();
  // The export dialog with the current file, then the settings file.
  void ExportBtnClick();
  void DatenExport();
  // The export dialog with the files given (the file browser's checked files).
  void ExportFiles(const QStringList& files);
  // The module database as a chooser writing into `ModulRec`; true when a module was chosen.
  // Only the main window's own entry changes the measurement shown.
  bool ModuleBtnClick(bool RefreshDisp, ModulRecTyp& ModulRec);
  void ModulDatenbankbearbeiten1Click();
  void KundenDatenbankbearbeiten1Click();
  // The count editors on the measurement shown, with the redraw after a change.
  void Lbl_AnzReiheDblClick();
  void Lbl_AnzParaDblClick();

  TExportDataFileDlg& ExportDataFileDlg() { return *export_holder_; }

  QString FName;  // the file last opened through the browser or the gallery

  // Shows the export dialog modally; tests drive it instead.
  std::function<void(TExportDlg&)> show_export_dialog;

 private:
  // Loads `file` into the measurement shown and shows it when it holds points.
  void LoadShown(const QString& file);
  void Redraw();

  TMainForm& form_;
  std::unique_ptr<TExportDataFileDlg> export_holder_;
};

}  // namespace dravik
