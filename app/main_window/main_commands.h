#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "app/main_window/file_type_registration.h"
#include "platform/report/page_printer.h"

class QAction;
class QMenu;
class QWidget;

namespace dravik {

class HelpWindow;
class TGetParamForm;
class TMainForm;
class TMessDatenListeForm;

// The main window's own commands: enabling of the file and edit menus, cut, copy and paste,
// save as, printer set-up, help, the file association, the module database, the calculator and
// the point list, and the rules that hide the instrument tool bar and keep the mouse wheel
// from scrolling the window's controls.
class MainCommands : public QObject {
  Q_OBJECT

 public:
  explicit MainCommands(TMainForm& form);
  ~MainCommands() override;

  // Saves the measurement under a name asked for (the files family's SaveBtnClick); save as
  // stays disabled without it.
  std::function<void()> SaveBtnClick;
  FileTypeRegistration Registration;
  // The printer the measurement report prints on.
  // The printer the measurement report goes to, chosen by the printer set-up for the run.
  PagePrinter& ReportPrinter1() { return *report_printer_; }
  void SetReportPrinter(std::unique_ptr<PagePrinter> printer);

  // The first showing: commands whose windows are plugged in now become usable.
  void FormShow();
  // The main window closes: so does the help.
  void FormClose();

  void Datei2Click();
  void Bearbeiten1Click();
  void Ausschneiden1Click();
  void Kopieren1Click();
  void Einfgen1Click();
  void MessBtnClick();
  void Speichernals1Click();
  void Druckereinrichtung2Click();
  void Inhalt2Click();
  void Suchen3Click();
  void DateiverknpfungfrSUIregistrieren1Click();
  void SerieninnenwiderstandRsberechnen1Click();
  void Messdatenanzeigen1Click();
  void DiesesModulzurDatenbankhinzufgen1Click();

  // The windows, once made.
  HelpWindow* Help() const;
  TGetParamForm* GetParamForm() const;
  TMessDatenListeForm* MessDatenListeForm() const;
  // The help section of a widget's place: "" for the start.
  QString HelpSectionOf(QWidget* widget) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* Bind(const QString& id, std::function<void()> handler);
  void UpdateEditCommands(bool look_at_clipboard);
  // The edit control that had the focus last in the main window, if it still exists.
  QWidget* FocusedEdit() const;
  void ShowHelp(const QString& section);

  TMainForm& form_;
  std::unique_ptr<PagePrinter> report_printer_;
  QPointer<QWidget> last_focus_;
  QPointer<HelpWindow> help_;
  QPointer<TGetParamForm> get_param_;
  QPointer<TMessDatenListeForm> point_list_;
  QWidget* kyvo_button_ = nullptr;
  QWidget* rs_button_ = nullptr;
  QWidget* save_button_ = nullptr;
};

}  // namespace dravik
