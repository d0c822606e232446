/*
 * Implements the live display's switch and its timed read. Switching on takes the instrument
 * guard, opens the port, reads the device data and checks the firmware; any failure stops the
 * display, so the box is unchecked and the labels show "***". Each timer tick then does one
 * guarded read of irradiance and both temperatures. The timer is off while the read runs and is
 * restarted from checked_ afterwards. checked_ holds the box's state and timer_on_ the timer's,
 * and Stop resets both.
 */
#include "app/measuring/live_display.h"

#include "measurement/firmware_gates.h"
#include "measurement/instrument_guard.h"
#include "measurement/trans_form.h"
#include "measurement/util.h"

namespace dravik {

namespace {
constexpr float kNoProbeLimit = -90.0f;
const QString kNoValue = QStringLiteral("***");

// The limit is exclusive: -90.0 itself shows "***" just like -95.0.
QString TemperatureText(float t) {
  return t > kNoProbeLimit ? TrimBlanks(FloatToShortStr(t, 5, 1)) : kNoValue;
}
}  // namespace

LiveMeteoTexts LiveMeteoTexts::None() {
  return {kNoValue, kNoValue, kNoValue};
}

LiveMeteoTexts LiveTexts(float irradiance, float sensor_temperature, float module_temperature) {
  return {TrimBlanks(FloatToShortStr(irradiance, 5, 0)), TemperatureText(sensor_temperature),
          TemperatureText(module_temperature)};
}

void LiveDisplay::SetTimer(bool on) {
  timer_on_ = on;
  if (hooks_.set_timer) hooks_.set_timer(on);
}

void LiveDisplay::ClosePort() const {
  if (c_.comm->Connected()) c_.comm->Disconnect();
}

void LiveDisplay::Stop() {
  // Taken before SetTimer(false) clears timer_on_, so the port is closed only when the display had
  // been reading.
  const bool was_on = timer_on_;
  SetTimer(false);
  checked_ = false;
  if (hooks_.set_checked) hooks_.set_checked(false);
  Show(LiveMeteoTexts::None());
  if (was_on) ClosePort();
}

void LiveDisplay::cb_LiveAnzeige(bool checked) {
  checked_ = checked;
  if (!checked) {
    Stop();
    return;
  }
  MainWindowServices& ui = c_.Services();
  // If another operation holds the guard, the display stops and the busy text is shown instead of
  // touching the port.
  InstrumentGuard guard(u"Live");
  if (!guard) {
    Stop();
    ui.MessageDlg(InstrumentGuard::BusyText(ui), MsgDlgType::Information, mbOK);
    return;
  }
  TCommPortDriver& comm = *c_.comm;
  if (!comm.Connect() || !comm.Connected()) {
    Stop();
    ui.MessageDlg(c_.MainText(u"CannotOpenPort") + QStringLiteral(": ") + c_.ReducedPort(),
                  MsgDlgType::Error, mbOK);
    return;
  }
  c_.GetClock().ProcessEvents(PumpMode::AllEvents);
  MeasurementState& s = *c_.state;
  if (c_.link->HolGeraeteDaten(s.GeraeteDaten, comm, s.KYVOTyp) != TransferResult::Done) {
    Stop();
    ui.MessageDlg(
        c_.DialogText(u"DevNotReady1") + u' ' + comm.PortName() + c_.DialogText(u"DevNotReady2"),
        MsgDlgType::Error, mbOK);
    ClosePort();
    return;
  }
  if (CompareFirmware(s.GeraeteDaten.Firmware.Bytes(), kFirstFirmware) < 0) {
    ui.MessageDlg(c_.DialogText(u"FirmwareNotCapable"), MsgDlgType::Error, mbOK);
    ClosePort();
    Stop();  // no values will come: the box does not stay checked
    return;
  }
  // The labels stay "***" until the first tick; checked_ rather than true is used so that an
  // uncheck arriving during the pumped events is not undone.
  Show(LiveMeteoTexts::None());
  SetTimer(checked_);
}

void LiveDisplay::LiveAnzeigeTimerTimer() {
  // A skipped tick leaves the timer running, so the next tick tries again.
  if (RunActive() || InstrumentGuard::Held()) return;
  InstrumentGuard guard(u"Live");
  // The timer and the single-measurement button are off during the read, so neither a new tick nor
  // a measurement starts on the port meanwhile; both are restored at the end.
  SetTimer(false);
  if (hooks_.start_button) hooks_.start_button(false);

  TCommPortDriver& comm = *c_.comm;
  float sensor = 0;
  float module = 0;
  float irradiance = 0;
  // A run between two reads closes the port.
  const bool open = comm.Connected() || (comm.Connect() && comm.Connected());
  if (open && c_.link->HolTempStrahl_2(sensor, module, irradiance, comm) == TransferResult::Done) {
    Show(LiveTexts(irradiance, sensor, module));
  } else {
    // A failed open or read only blanks the labels; the display stays on.
    Show(LiveMeteoTexts::None());
  }

  // Not restarted if a run became active during the read.
  SetTimer(checked_ && !RunActive());
  if (hooks_.start_button) hooks_.start_button(true);
}

}  // namespace dravik
