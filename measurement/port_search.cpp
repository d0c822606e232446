/*
 * Searches serial ports for an instrument. For each port the probe reports present, Run reopens
 * the driver on it, asks the link for the settings record and reports the outcome through on_line.
 * Each probe writes the shared state's GeraeteDaten and KYVOTyp, so the state holds the last
 * port's answer, which need not be the found one. Run clears stop_requested_ on entry, so only a
 * RequestStop made during the search counts.
 */
#include "measurement/port_search.h"

#include "measurement/measurement_state.h"
#include "measurement/trans_form.h"
#include "measurement/transfer_result.h"
#include "platform/comm_port_driver.h"
#include "platform/main_window_services.h"

namespace dravik {

PortSearch::PortSearch(TTransForm& link, TCommPortDriver& comm, MeasurementState& state,
                       MainWindowServices& services, PortProbe port_exists)
    : link_(link),
      comm_(comm),
      state_(state),
      services_(services),
      port_exists_(std::move(port_exists)) {}

QString PortSearch::Text(const char16_t* id) const {
  return services_.WindowText(u"TFindKYVOForm", id);
}

void PortSearch::Add(SearchLine::Kind kind, const QString& text) {
  if (on_line) on_line(SearchLine{kind, text});
}

std::optional<QString> PortSearch::Run(const QList<SerialPortEntry>& ports) {
  running_ = true;
  stop_requested_ = false;
  std::optional<QString> found;
  Clock& clock = comm_.GetClock();
  for (const SerialPortEntry& port : ports) {
    if (stop_requested_) break;
    if (!port_exists_ || !port_exists_(port.device)) continue;
    Add(SearchLine::Kind::Testing, Text(u"TestingPort") + port.device + QStringLiteral("..."));
    // Handles pending window events, such as the new Testing line or a stop request, before the
    // port is opened and probed.
    clock.ProcessEvents(PumpMode::AllEvents);

    comm_.Disconnect();
    comm_.SetPortName(port.device);
    if (!comm_.Connect()) {
      services_.MessageDlg(Text(u"CannotOpenPort") + QStringLiteral(": ") + port.device,
                           MsgDlgType::Error, mbOK);
      continue;
    }
    clock.ProcessEvents(PumpMode::AllEvents);
    const std::uint8_t result = link_.HolGeraeteDaten(state_.GeraeteDaten, comm_, state_.KYVOTyp);
    if (result == TransferResult::Done) {
      found = port.device;
      Add(SearchLine::Kind::Found, state_.GeraeteDaten.SerienNr.Text() + Text(u"KYVOfound") +
                                       port.device + QStringLiteral("!"));
    } else {
      Add(SearchLine::Kind::NotFound, Text(u"KYVONotfound") + port.device);
    }
  }
  // Closes the last port tried, also when the loop ended on a stop request.
  comm_.Disconnect();
  if (!found) Add(SearchLine::Kind::NoneFound, Text(u"NoKYVOFound"));
  running_ = false;
  return found;
}

}  // namespace dravik
