#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "app/main_window/file_type_registration.h"

class QAction;
class QMenu;
class QWidget;

namespace dravik {

class TMainForm;

// The main window's own commands: enabling of the file and edit menus, cut, copy and paste,
// save as, the file association, the help section of the focused place, and the rules that
// hide the instrument tool bar and keep the mouse wheel from scrolling the window's controls.
class MainCommands : public QObject {
  Q_OBJECT

 public:
  explicit MainCommands(TMainForm& form);
  ~MainCommands() override;

  // Saves the measurement under a name asked for (the files family's SaveBtnClick); save as
  // stays disabled without it.
  std::function<void()> SaveBtnClick;
  FileTypeRegistration Registration;

  // The first showing: commands whose windows are plugged in now become usable.
  void FormShow();
  // The main window closes: so do the windows beside it.
  void FormClose();

  void Datei2Click();
  void Bearbeiten1Click();
  void Ausschneiden1Click();
  void Kopieren1Click();
  void Einfgen1Click();
  void MessBtnClick();
  void Speichernals1Click();
  void DateiverknpfungfrSUIregistrieren1Click();
  void DiesesModulzurDatenbankhinzufgen1Click();

  // The help section of a widget's place: "" for the start.
  QString HelpSectionOf(QWidget* widget) const;
  // The help section of the place that had the focus last ("Suchen").
  QString FocusedHelpSection() const { return HelpSectionOf(last_focus_.data()); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* Bind(const QString& id, std::function<void()> handler);
  void UpdateEditCommands(bool look_at_clipboard);
  // The edit control that had the focus last in the main window, if it still exists.
  QWidget* FocusedEdit() const;

  TMainForm& form_;
  QPointer<QWidget> last_focus_;
  QWidget* kyvo_button_ = nullptr;
  QWidget* rs_button_ = nullptr;
  QWidget* save_button_ = nullptr;
};

}  // namespace dravik
