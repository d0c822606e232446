/*
 * Builds the main window's command that opens the measurement dialog. The command prepares the
 * port, finds or makes the dialog and shows it modally. Once the dialog closes, it disconnects the
 * port and refreshes the connection display. The returned function holds `form` by reference, so
 * it must not run after the form is gone.
 */
#include "app/measuring/measurement_dialog_command.h"

#include <QToolBar>

#include "app/main_window/main_form.h"
#include "app/measuring/dauer_messung_dlg.h"
#include "measurement/trans_form.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/gui/status_bar.h"
#include "platform/text_catalog.h"

namespace dravik {

std::function<void()> MeasurementDialogCommand(
    TMainForm& form, std::function<bool(bool refresh, ModulRecTyp& module)> module_btn_click) {
  return [&form, module_btn_click] {
    form.ToolBar3->hide();
    MeasurementState& s = form.State();
    TCommPortDriver& comm = form.Comm1();
    // Without the transfer window the command does nothing and shows no message.
    if (!form.TransForm()) return;
    // Opening leaves the measurement in memory alone; a measurement asks before replacing it.
    s.ActSpannung = 4;
    s.ActStrom = 4;
    comm.SetPortName(ComPortName);
    // Both calls must succeed. A failure names the reduced port and leaves before any dialog is
    // shown.
    if (!comm.Connect() || !comm.Connected()) {
      form.Services().MessageDlg(form.Services().GetTextOrDefault(u"CannotOpenPort") +
                                     QStringLiteral(": ") + ReducedPortName(comm.PortName()),
                                 MsgDlgType::Error, mbOK);
      return;
    }
    comm.GetClock().ProcessEvents(PumpMode::AllEvents);

    // The dialog is searched by object name among the form's children. Only when none is found is
    // a new one made with the form as parent, and later calls reuse that one.
    auto* dialog = form.findChild<TDauerMessungDlg*>(QStringLiteral("DauerMessungDlg"));
    if (!dialog) {
      MeasurementDialogDeps deps;
      deps.context.state = &s;
      deps.context.link = form.TransForm();
      deps.context.comm = &comm;
      deps.context.export_single_set = form.Seams.export_single_set;
      deps.context.draw_canvas = [&form] { form.DrawCanvas(); };
      // The dialog gets a module chooser only when both the module seam and a click handler are
      // set.
      if (form.Seams.choose_module && module_btn_click) {
        // The dialog's own module entry: only it is filled, the measurement shown stays.
        deps.module_btn_click = [module_btn_click](QWidget*, bool refresh, ModulRecTyp& module) {
          return module_btn_click(refresh, module);
        };
      }
      deps.prompts = &form.Prompts();
      deps.texts = &form.Texts();
      deps.dm = form.DataModule();
      deps.choosers = form.Seams.customer_choosers;
      dialog = new TDauerMessungDlg(std::move(deps), &form);
    }
    dialog->ShowModal();
    if (comm.Connected()) comm.Disconnect();
    form.Services().DispConnectState();
  };
}

}  // namespace dravik
