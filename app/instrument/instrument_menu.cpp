/*
 * Keeps one InstrumentMenu per main window, found among the window's children or made as a child
 * on first use, so Qt deletes it with the window. Commands() builds the InstrumentCommands only
 * once the window has its transfer form and wires each Windows hook to one of the editor windows
 * here. Each editor is made on its first opening and reused; QPointer members fall back to null
 * when Qt deletes one. InstrumentCommandHandler maps a menu or tool button id to a closure that
 * looks the menu up only when it runs.
 */
#include "app/instrument/instrument_menu.h"

#include <QApplication>
#include <QPointer>
#include <QToolBar>
#include <memory>

#include "app/instrument/dateiliste_form.h"
#include "app/instrument/instrument_commands.h"
#include "app/main_window/main_form.h"
#include "app/main_window/result_grid_view.h"
#include "masterdata/adress_db_form.h"
#include "masterdata/customer_choosers.h"
#include "masterdata/instrument_lists/edit_kyvo_modules_form.h"
#include "masterdata/instrument_lists/edit_missions_form.h"
#include "masterdata/instrument_lists/edit_sensor_form.h"
#include "masterdata/wait_form.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/gui/widget_prompt_service.h"
#include "platform/prompt_service.h"
#include "platform/text_catalog.h"

namespace dravik {

namespace {

// The instrument commands of one main window with their windows; a child of the window.
class InstrumentMenu : public QObject {
 public:
  explicit InstrumentMenu(TMainForm& form) : QObject(&form), form_(form) {
    // The mission editor uses the shared customer windows, which end before the main window.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { delete missions_; });
  }

  // Searches only direct children; the one made here is owned by the form through its parent, so
  // it is found on the next call.
  static InstrumentMenu& Of(TMainForm& form) {
    for (QObject* child : form.children()) {
      if (auto* menu = dynamic_cast<InstrumentMenu*>(child)) return *menu;
    }
    return *new InstrumentMenu(form);
  }

  InstrumentCommands* Commands() {
    if (commands_) return commands_.get();
    // Nothing is created yet, and the next call tries again; Run then does nothing.
    if (form_.TransForm() == nullptr) return nullptr;  // before the window is shown
    commands_ =
        std::make_unique<InstrumentCommands>(form_.State(), *form_.TransForm(), form_.Comm1());
    InstrumentWindows& w = commands_->Windows;
    w.hide_toolbar = [this] { form_.ToolBar3->hide(); };
    // Off pops every override cursor, not just one: KYVOBtnClick turns it on twice before one off,
    // and both pushes must go.
    w.hourglass = [](bool on) {
      if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
      } else {
        while (QApplication::overrideCursor() != nullptr)
          QApplication::restoreOverrideCursor();
      }
    };
    w.show_file_list = [this] { ShowFileList(); };
    w.edit_module_list = [this] { EditModuleList(); };
    w.edit_sensor_list = [this](bool extended) { EditSensorList(extended); };
    w.edit_missions = [this] { EditMissions(); };
    w.show_measurement = [this] {
      form_.State().Berechne(false);
      form_.SetDisplay();
      form_.DrawCanvas();
    };
    FileListView& view = commands_->FileList.View;
    view.clear_remark = [this] { form_.Services().SetRemarkText(QString()); };
    view.set_display = [this] { form_.SetDisplay(); };
    return commands_.get();
  }

  void ShowFileList() {
    if (!file_list_) {
      // The prompt returns the edited text, starting from `value`, or nullopt when the user
      // cancels.
      file_list_ = new TDateilisteForm(
          commands_->FileList, form_.Services(),
          [this](const QString& caption, const QString& label,
                 const QString& value) -> std::optional<QString> {
            QString text = value;
            if (!InputQuery(form_.Prompts(), form_.Texts(), caption, label, text)) {
              return std::nullopt;
            }
            return text;
          },
          &form_);
      FileListView& view = commands_->FileList.View;
      // Wraps whatever running hook exists once the list window has been made, adding the main
      // results grid's enable state to it.
      view.running = [this, window = view.running](bool running) {
        form_.AdvStringGrid1->setEnabled(!running);
        if (window) window(running);
      };
    }
    // Caption and status are refreshed from the last KYVOBtnClick each time the list is shown.
    file_list_->Prepare(commands_->FileListCaption, commands_->FileListStatus);
    file_list_->exec();
  }

  void EditModuleList() {
    if (!modules_) {
      ModuleChooser choose;
      if (form_.Seams.choose_module) {
        choose = [this] {
          TWaitForm::ShowNow(&form_);
          std::optional<ChosenModule> chosen = form_.Seams.choose_module();
          TWaitForm::HideIfShown();  // also when the chooser never came up
          return chosen;
        };
      }
      modules_ = new TEditKYVOModulesForm(form_.State(), *form_.TransForm(), form_.Comm1(),
                                          std::move(choose), &form_);
    }
    modules_->exec();
  }

  void EditSensorList(bool extended) {
    // A reference to one of two cached editors, so the assignment below fills the one the firmware
    // chose.
    QPointer<SensorListForm>& editor = extended ? sensors2_ : sensors_;
    if (!editor) {
      if (extended) {
        editor = new TEditSensor2Form(form_.State(), *form_.TransForm(), form_.Comm1(), &form_);
      } else {
        editor = new TEditSensorForm(form_.State(), *form_.TransForm(), form_.Comm1(), &form_);
      }
    }
    editor->exec();
  }

  void EditMissions() {
    if (!missions_) {
      TDM1* dm = form_.DataModule();
      // The customer choosers are passed only when there is a data module.
      CustomerChoosers* choosers = dm != nullptr ? form_.Seams.customer_choosers : nullptr;
      missions_ = new TEditMissionsForm(
          form_.State(), *form_.TransForm(), form_.Comm1(), form_.Prompts(), dm, choosers,
          [this] { ShowCustomerDatabase(); }, &form_);
    }
    missions_->exec();
  }

  // The customer database of the open/save family when it is there, else the customer window.
  void ShowCustomerDatabase() {
    if (form_.Seams.edit_customer_database) {
      form_.Seams.edit_customer_database();
    } else if (CustomerChoosers* choosers = form_.Seams.customer_choosers) {
      if (TAdressDBForm* customers = choosers->AdressDBForm()) ExecOverAskingWindow(*customers);
    }
  }

  void Run(void (InstrumentCommands::*command)()) {
    // A member pointer call; nothing happens when the commands cannot be built yet.
    if (InstrumentCommands* c = Commands()) (c->*command)();
  }

 private:
  TMainForm& form_;
  std::unique_ptr<InstrumentCommands> commands_;
  QPointer<TDateilisteForm> file_list_;
  QPointer<TEditKYVOModulesForm> modules_;
  QPointer<SensorListForm> sensors_;
  QPointer<SensorListForm> sensors2_;
  QPointer<TEditMissionsForm> missions_;
};

}  // namespace

// Each closure keeps only a pointer to the form and finds the menu when clicked; an unknown id
// gets an empty function.
std::function<void()> InstrumentCommandHandler(TMainForm& form, QStringView id) {
  TMainForm* f = &form;
  const auto run = [f](void (InstrumentCommands::*command)()) {
    return [f, command] { InstrumentMenu::Of(*f).Run(command); };
  };
  if (id == u"ToolButton2") {
    return [f] {
      f->ToolBar3->setVisible(!f->ToolBar3->isVisible());
      // Raised only when shown, and the entered flag reset on each toggle.
      if (f->ToolBar3->isVisible()) f->ToolBar3->raise();
      f->ToolBar3Entered = false;
    };
  }
  if (id == u"ToolButton7" || id == u"DateienaufKYVOverwalten1") {
    return run(&InstrumentCommands::KYVOBtnClick);
  }
  if (id == u"DatumUhrzeitaufKYVOuebertragen1") {
    return run(&InstrumentCommands::DatumUhrzeitaufKYVObertragen1Click);
  }
  if (id == u"ToolButton4" || id == u"KYVOSensordatenbankbearbeiten1") {
    return run(&InstrumentCommands::KYVOSensorbibliothek1Click);
  }
  if (id == u"ToolButton9" || id == u"Dauermessung1") return [f] { f->Dauermessung1Click(); };
  if (id == u"ToolButton11") return run(&InstrumentCommands::MissionsBtnClick);
  if (id == u"ToolButton6") return run(&InstrumentCommands::EditKYVOModulDataClick);
  return {};
}

}  // namespace dravik
