// The main window's options command: the dialog, then the port, the evaluation, the displays
// and the settings file taken up again.
#include <QApplication>
#include <QGuiApplication>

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

std::optional<QString> SearchPorts(TMainForm& form, const QList<SerialPortEntry>& ports) {
  TTransForm* link = form.TransForm();
  if (link == nullptr) return std::nullopt;
  PortSearch search(*link, form.Comm1(), form.State(), form.Services(), Dialogs().port_exists);
  TFindKYVOForm window(search, ports, form.Services(), &form);
  RunModal(window);
  return window.Found();
}

}  // namespace

void TMainForm::Optionen1Click() {
  // The dialog probes and searches the ports: no other instrument traffic meanwhile.
  InstrumentGuard guard(u"Optionen1");
  if (!guard) {
    services_->MessageDlg(InstrumentGuard::BusyText(*services_), MsgDlgType::Warning, mbOK);
    return;
  }
  comm_->Disconnect();

  OptionsDialogContext context;
  context.texts = texts_.get();
  context.prompts = prompts_;
  context.list_ports = Dialogs().list_ports;
  context.port_exists = Dialogs().port_exists;
  context.search = [this](const QList<SerialPortEntry>& ports) {
    return SearchPorts(*this, ports);
  };
  context.default_logo = settings_.DefaultReportLogo();
  context.default_company = texts_->GetTextOrDefault(u"EigenFirma");
  const OptionsValues current{ComPortName,          DataDir,
                              settings_.Language,   state_.TemperaturOffs,
                              settings_.ReportLogo, settings_.ReportFirma};
  OptionsValues chosen;
  {
    TOptionsDlg dialog(std::move(context), current, this);
    RunModal(dialog);
    chosen = dialog.Values();  // after cancel the values handed in
  }
  ComPortName = chosen.port;
  DataDir = chosen.data_dir;
  state_.TemperaturOffs = chosen.temperature_offset;
  settings_.ReportLogo = chosen.logo;
  settings_.ReportFirma = chosen.company;
  if (chosen.language != settings_.Language) {
    settings_.Language = chosen.language;
    SwitchLanguage(*texts_, chosen.language);
  }

  // The instrument must not be reset by the port opening.
  comm_->SetRaiseDtr(false);
  comm_->SetPortName(ComPortName);
  if (!comm_->Connect()) {
    services_->MessageDlg(texts_->GetTextOrDefault(u"CannotOpenPort") + QStringLiteral(": ") +
                              ReducedPortName(ComPortName),
                          MsgDlgType::Error, mbOK);
  }
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  QGuiApplication::setApplicationDisplayName(windowTitle());

  WriteSettings();
  if (state_.DataIsAssigned) state_.Berechne(false);
  InitDatenDisplay();
  DrawCanvas();
  SetDisplay();
  comm_->Disconnect();
  services_->DispConnectState();
}

}  // namespace dravik
