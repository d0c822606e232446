// The main window's options command: the dialog, then the port, the evaluation, the displays
// and the settings file taken up again.
#include <QApplication>
#include <QGuiApplication>

#include "app/dialogs/dialog_commands.h"
#include "app/dialogs/dialog_environment.h"
#include "app/dialogs/find_kyvo_form.h"
#include "app/dialogs/options_dlg.h"
#include "app/main_window/main_form.h"
#include "measurement/defines.h"
#include "measurement/instrument_guard.h"
#include "measurement/port_search.h"
#include "measurement/trans_form.h"
#include "platform/comm_port_driver.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/gui/language_switch.h"
#include "platform/port_name.h"
#include "platform/serial_port_entry.h"
#include "platform/text_catalog.h"

namespace dravik {

namespace {

// Runs the search window modally over the form and returns the device it reports on closing.
// Without a transport form nothing is searched and nothing is found.
std::optional<QString> SearchPorts(TMainForm& form, const QList<SerialPortEntry>& ports) {
  TTransForm* link = form.TransForm();
  if (link == nullptr) return std::nullopt;
  // The search works through the form's link, port driver, state and services, and checks ports
  // with the same probe the dialog uses.
  PortSearch search(*link, form.Comm1(), form.State(), form.Services(), Dialogs().port_exists);
  TFindKYVOForm window(search, ports, form.Services(), &form);
  RunModal(window);
  return window.Found();
}

}  // namespace

// Shows the options dialog while holding the instrument guard. It then applies the chosen values,
// switches the language if it changed, reopens the port, saves the settings and redraws the
// displays.
void Optionen1Click(TMainForm& form) {
  GuiMainWindowServices& services = form.Services();
  TextCatalog& texts = form.Texts();
  Settings& settings = form.IniSettings();
  MeasurementState& state = form.State();
  TCommPortDriver& comm = form.Comm1();
  // The dialog probes and searches the ports: no other instrument traffic meanwhile.
  InstrumentGuard guard(u"Optionen1");
  // If the guard cannot be taken, the user is warned and no option changes.
  if (!guard) {
    services.MessageDlg(InstrumentGuard::BusyText(services), MsgDlgType::Warning, mbOK);
    return;
  }
  // Closes the port so the dialog's probes and search can open the devices themselves.
  comm.Disconnect();

  OptionsDialogContext context;
  context.texts = &texts;
  context.prompts = &form.Prompts();
  context.list_ports = Dialogs().list_ports;
  context.port_exists = Dialogs().port_exists;
  // Captures the form by reference. It is called only while the dialog inside this function is
  // alive.
  context.search = [&form](const QList<SerialPortEntry>& ports) {
    return SearchPorts(form, ports);
  };
  context.default_logo = settings.DefaultReportLogo();
  context.default_company = texts.GetTextOrDefault(u"EigenFirma");
  // These current values seed the dialog; the dialog edits only its own copy.
  const OptionsValues current{ComPortName,         DataDir,
                              settings.Language,   state.TemperaturOffs,
                              settings.ReportLogo, settings.ReportFirma};
  OptionsValues chosen;
  {
    TOptionsDlg dialog(std::move(context), current, &form);
    RunModal(dialog);
    chosen = dialog.Values();  // after cancel the values handed in
  }
  // Applied without checking for OK. After cancel these are the values handed in, with the port
  // stripped of "\\.\".
  ComPortName = chosen.port;
  DataDir = chosen.data_dir;
  state.TemperaturOffs = chosen.temperature_offset;
  settings.ReportLogo = chosen.logo;
  settings.ReportFirma = chosen.company;
  // Only an actual change of language retranslates the windows.
  if (chosen.language != settings.Language) {
    settings.Language = chosen.language;
    SwitchLanguage(texts, chosen.language);
  }

  // The instrument must not be reset by the port opening.
  comm.SetRaiseDtr(false);
  comm.SetPortName(ComPortName);
  // A port that will not open is only reported, and the remaining steps still run.
  if (!comm.Connect()) {
    services.MessageDlg(texts.GetTextOrDefault(u"CannotOpenPort") + QStringLiteral(": ") +
                            ReducedPortName(ComPortName),
                        MsgDlgType::Error, mbOK);
  }
  // Handles pending events other than user input before the window title is taken as the display
  // name.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  QGuiApplication::setApplicationDisplayName(form.windowTitle());

  form.WriteSettings();
  // Recalculates only when measurement data is loaded, for example after the temperature offset
  // changed.
  if (state.DataIsAssigned) state.Berechne(false);
  form.InitDatenDisplay();
  form.DrawCanvas();
  form.SetDisplay();
  // Leaves the port closed again, and the connection display shows that state.
  comm.Disconnect();
  services.DispConnectState();
}

}  // namespace dravik
