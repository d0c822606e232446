/*
 * Opens the main window's side windows on demand. Each window is built on first use and kept in a
 * QPointer, so a window that was destroyed is built again on the next call. The calculator is
 * reloaded from the current measurement each time it opens and runs modally. The help and the
 * point list stay open beside the main window.
 */
#include "app/dialogs/dialog_commands.h"

#include "app/dialogs/get_param_form.h"
#include "app/dialogs/help_window.h"
#include "app/dialogs/mess_daten_liste_form.h"
#include "measurement/measurement_state.h"
#include "platform/main_window_services.h"
#include "platform/text_catalog.h"

namespace dravik {

DialogCommands::DialogCommands(MainWindowServices& services, MeasurementState& state,
                               const TextCatalog& texts, const ModuleChooser& choose_module,
                               QWidget* parent)
    : services_(services),
      state_(state),
      texts_(texts),
      choose_module_(choose_module),
      parent_(parent) {}

HelpWindow* DialogCommands::Help() const {
  return help_;
}
TGetParamForm* DialogCommands::GetParamForm() const {
  return get_param_;
}
TMessDatenListeForm* DialogCommands::MessDatenListeForm() const {
  return point_list_;
}

void DialogCommands::SerieninnenwiderstandRsberechnen1Click() {
  if (!get_param_) get_param_ = new TGetParamForm(services_, choose_module_, parent_);
  get_param_->Logic().TakeMeasurement(state_);
  get_param_->ShowLogic();
  get_param_->exec();
}

void DialogCommands::Messdatenanzeigen1Click() {
  if (!point_list_) point_list_ = new TMessDatenListeForm(services_, parent_);
  point_list_->Fill(state_.MessDaten02);
}

void DialogCommands::ShowHelp(const QString& section) {
  // The language is asked again at each ShowSection, so the help follows a later language switch.
  if (!help_) help_ = new HelpWindow([this] { return texts_.Language(); }, parent_);
  help_->ShowSection(section);
}

void DialogCommands::CloseSideWindows() {
  if (help_) help_->close();
  if (point_list_) point_list_->close();
}

}  // namespace dravik
