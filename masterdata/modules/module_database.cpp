/*
 * Owns the program's one module browser window, made on first use, and turns a modal run of it
 * into an optional chosen module for callers that only want a module.
 */
#include "masterdata/modules/module_database.h"

#include "masterdata/data_module.h"
#include "masterdata/modules/modul_db1_form.h"
#include "masterdata/wait_form.h"
#include "platform/gui/widget_prompt_service.h"

namespace dravik {

ModuleDatabase::ModuleDatabase(TDM1& dm, MainWindowServices& services, ModulEditHooks hooks,
                               QWidget* parent)
    : dm_(dm), services_(services), hooks_(std::move(hooks)), parent_(parent) {}

ModuleDatabase::~ModuleDatabase() {
  // form_ is a QPointer, so a window already destroyed elsewhere, for example with its parent,
  // gives null here, and deleting null does nothing.
  delete form_.data();
}

TModulDB1Form* ModuleDatabase::ModulDB1Form() {
  if (form_.isNull()) {
    if (!dm_.IsOpen()) {
      // The wait window is hidden before the message. No window is made, so a later call tries
      // again.
      TWaitForm::HideIfShown();
      services_.MessageDlg(services_.WindowText(u"TDM1", u"MissingCustDB"), MsgDlgType::Error,
                           mbOK);
      return nullptr;
    }
    form_ = new TModulDB1Form(dm_, services_, hooks_, parent_);
  }
  return form_;
}

std::optional<ChosenModule> ModuleDatabase::Choose() {
  TModulDB1Form* form = ModulDB1Form();
  std::optional<ChosenModule> chosen;
  // Chosen is read only when the window was accepted; on any other result nothing is returned.
  if (form != nullptr && ExecOverAskingWindow(*form) == QDialog::Accepted) chosen = form->Chosen();
  TWaitForm::HideIfShown();
  return chosen;
}

ModuleChooser ModuleDatabase::Chooser() {
  // The function holds `this`, so it must not be called after this object is gone.
  return [this] { return Choose(); };
}

}  // namespace dravik
