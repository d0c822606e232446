/*
 * Runs the main window's instrument commands, each the same way: take the InstrumentGuard (or tell
 * the user it is busy and stop), turn the busy cursor on, open the port, read the settings record
 * into GeraeteDaten and KYVOTyp, do the one read the command exists for, and hand its result to a
 * window hook in Windows. The measurement state, the transfer link and the port are shared by
 * reference with FileList and the windows, so what a read stores stays in MeasurementState after
 * the command ends. Every hook may be empty, so each call tests it first. The port is closed again
 * at the end whatever happened.
 */
#include "app/instrument/instrument_commands.h"

#include <QLocale>
#include <cmath>
#include <memory>

#include "app/instrument/instrument_messages.h"
#include "measurement/firmware_gates.h"
#include "measurement/instrument_guard.h"
#include "measurement/trans_form.h"
#include "measurement/util.h"
#include "platform/comm_port_driver.h"

namespace dravik {

namespace {
// The line break used inside dialog texts.
const QString kCrLf = QStringLiteral("\r\n");
// About five minutes, in days.
constexpr double kClockTolerance = 0.00348;
// The file list is read at most this many times, and only results 1 and 2 lead to another read.
constexpr int kFileListCalls = 3;

// Uses the default locale, short date and long time, so the PC and instrument clocks appear side
// by side in one format.
QString ShortDateLongTime(const QDateTime& t) {
  const QLocale locale;
  return locale.toString(t.date(), QLocale::ShortFormat) + u' ' +
         locale.toString(t.time(), QLocale::LongFormat);
}
}  // namespace

// FileList gets the same state, link and port, all held by reference, so all three must outlive
// the commands.
InstrumentCommands::InstrumentCommands(MeasurementState& main, TTransForm& link,
                                       TCommPortDriver& comm)
    : FileList(main, link, comm), main_(main), link_(link), comm_(comm) {}

// At or above "2.2" yes, from "2.0" up to below "2.2" no, and below "2.0" only from "1.99u" on, in
// the order CompareFirmware gives.
bool InstrumentCommands::ExtendedSensorEditor(std::string_view firmware) {
  if (CompareFirmware(firmware, "2.2") >= 0) return true;
  if (CompareFirmware(firmware, "2.0") >= 0) return false;
  return CompareFirmware(firmware, "1.99u") >= 0;
}

// Model numbers 9, 10 and 11, both ends included.
bool InstrumentCommands::KeepsMissions(int model) {
  return model >= 9 && model <= 11;
}

void InstrumentCommands::Hourglass(bool on) {
  if (Windows.hourglass) Windows.hourglass(on);
}

// Lets pending events run before a blocking transfer, so the busy cursor and repaints appear.
void InstrumentCommands::Pump() {
  comm_.GetClock().ProcessEvents(PumpMode::AllEvents);
}

// A port that is already connected counts as open; otherwise one Connect is tried, and on failure
// the port name is shown and false returned.
bool InstrumentCommands::OpenPort() {
  if (comm_.Connected() || comm_.Connect()) return true;
  main_.Services().MessageDlg(PortMessage(main_.Services(), comm_.Port()), MsgDlgType::Error, mbOK);
  return false;
}

// Disconnects only when connected, but always refreshes the connection display, so it may follow a
// failed OpenPort.
void InstrumentCommands::ClosePort() {
  if (comm_.Connected()) comm_.Disconnect();
  main_.Services().DispConnectState();
}

// A guard that converts to true holds the instrument; otherwise the busy text is shown and true
// tells the caller to return at once.
bool InstrumentCommands::RefusedAsBusy(const InstrumentGuard& guard) {
  if (guard) return false;
  MainWindowServices& ui = main_.Services();
  ui.MessageDlg(InstrumentGuard::BusyText(ui), MsgDlgType::Information, mbOK);
  return true;
}

bool InstrumentCommands::InstrumentAnswers() {
  MeasurementState& s = main_;
  if (link_.HolGeraeteDaten(s.GeraeteDaten, comm_, s.KYVOTyp) == TransferResult::Done) return true;
  // The cursor goes off before the error dialog so the dialog does not sit under the busy cursor.
  Hourglass(false);
  MainWindowServices& ui = s.Services();
  ui.MessageDlg(NoResponseMessage(ui, comm_.Port()), MsgDlgType::Error, mbOK);
  return false;
}

// ---- File list and transfer ---------------------------------------------------------------

void InstrumentCommands::CheckClock() {
  MeasurementState& s = main_;
  MainWindowServices& ui = s.Services();
  double instrument = 0;
  // When the stored date text cannot be parsed, the settings record is read once more; the
  // conversion error is shown only when that read succeeds and the text still does not parse.
  if (!ParseInstrumentDateTime(s.GeraeteDaten.PC_Datum.Text(), instrument)) {
    if (link_.HolGeraeteDaten(s.GeraeteDaten, comm_, s.KYVOTyp) == TransferResult::Done &&
        !ParseInstrumentDateTime(s.GeraeteDaten.PC_Datum.Text(), instrument)) {
      ui.MessageDlg(ui.GetTextOrDefault(u"ConvertErr") + s.GeraeteDaten.PC_Datum.Text(),
                    MsgDlgType::Information, mbOK);
    }
  }
  const QDateTime pc = Now();
  // Serial dates count in days: 0.00348 × 1440 ≈ 5.0 minutes, so clocks within about five minutes
  // pass without a question.
  if (std::abs(DateTimeToSerial(pc) - instrument) <= kClockTolerance) return;
  const QString question = ui.GetTextOrDefault(u"IDS_100") + kCrLf + QStringLiteral("PC: ") +
                           ShortDateLongTime(pc) + QStringLiteral(" - KYVO: ") +
                           ShortDateLongTime(SerialToDateTime(instrument)) + kCrLf +
                           ui.GetTextOrDefault(u"IDS_101");
  // Only Yes writes the instrument's clock; No leaves it as it is.
  if (ui.MessageDlg(question, MsgDlgType::Confirmation, mbYes | mbNo) == mrYes) {
    link_.SetDateTime(comm_);
  }
}

void InstrumentCommands::KYVOBtnClick() {
  MeasurementState& s = main_;
  MainWindowServices& ui = s.Services();
  if (Windows.hide_toolbar) Windows.hide_toolbar();
  // The guard lives until the function returns, including the early return just below.
  InstrumentGuard guard(u"file list");
  if (RefusedAsBusy(guard)) return;
  Hourglass(true);
  Pump();
  if (OpenPort()) {
    // A short wait with events running between opening the port and the first request.
    WaitWithMessages(comm_.GetClock(), 10);
    const std::uint8_t r = link_.HolGeraeteDaten(s.GeraeteDaten, comm_, s.KYVOTyp);
    // Results other than Done, NotDone, TimeOut, SendFailed and ReceiveFailed show nothing here,
    // but the port is still closed below.
    if (r == TransferResult::NotDone) {
      ui.MessageDlg(ui.GetTextOrDefault(u"UnknownError"), MsgDlgType::Error, mbOK);
    } else if (r == TransferResult::TimeOut || r == TransferResult::SendFailed) {
      ui.MessageDlg(NoResponseMessage(ui, comm_.Port()), MsgDlgType::Error, mbOK);
    } else if (r == TransferResult::ReceiveFailed) {
      ui.MessageDlg(ui.GetTextOrDefault(u"CannotRetrieveFileList"), MsgDlgType::Error, mbOK);
    }
    if (r == TransferResult::Done) {
      const QString serial = s.GeraeteDaten.SerienNr.Text();
      ui.DispConnectState();
      CheckClock();
      // The clock check may have shown dialogs, so the busy cursor and an event pass are set again
      // before the file list read.
      Hourglass(true);
      Pump();

      QStringList display;
      QStringList raw;
      std::uint8_t listed = TransferResult::NotDone;
      for (int call = 0; call < kFileListCalls; ++call) {
        // Each attempt starts from empty lists, so a partial earlier read leaves nothing behind.
        display.clear();
        raw.clear();
        listed = link_.HolDateiliste(display, raw, comm_);
        // An entry whose date cannot be read is shown as "ERR: ": the others are fine.
        if (listed == TransferResult::NotDone && !display.isEmpty()) {
          listed = TransferResult::Done;
        }
        if (listed != 1 && listed != 2) break;  // only these two are asked again
      }
      if (listed == TransferResult::Done) {
        FileList.SetList(display, raw);
        // Cleared so an abort from an earlier window session does not skip the new operation.
        FileList.AbortOp = false;
        if (!display.isEmpty()) {
          // For example 12 entries give "12 " followed by the FilesInList text.
          FileListCaption =
              QString::number(display.size()) + u' ' + ui.GetTextOrDefault(u"FilesInList");
          FileListStatus = ui.GetTextOrDefault(u"Connected") + u' ' + serial;
          Hourglass(false);
          if (Windows.show_file_list) Windows.show_file_list();
        } else {
          ui.MessageDlg(ui.GetTextOrDefault(u"NoDataOnKYVO"), MsgDlgType::Information, mbOK);
        }
        // Runs after the modal list window has closed, and also when the list was empty: whatever
        // the state holds afterwards is drawn when it has points.
        s.DataIsAssigned = s.MessDaten02.AnzDaten > 0;
        if (s.DataIsAssigned && Windows.show_measurement) Windows.show_measurement();
      } else {
        ui.MessageDlg(ui.GetTextOrDefault(u"CannotRetrieveFileList"), MsgDlgType::Error, mbOK);
      }
    }
  }
  // Reached on every path after the guard check, including a failed OpenPort, so the port is
  // closed and the cursor reset each time.
  ClosePort();
  Hourglass(false);
  ui.KorrektButtons();
}

// ---- Date and time ------------------------------------------------------------------------

void InstrumentCommands::DatumUhrzeitaufKYVObertragen1Click() {
  MeasurementState& s = main_;
  MainWindowServices& ui = s.Services();
  InstrumentGuard guard(u"clock");
  if (RefusedAsBusy(guard)) return;
  if (OpenPort()) {
    Pump();
    // "SD" has no reply: only a settings record read tells whether an instrument is there.
    if (link_.HolGeraeteDaten(s.GeraeteDaten, comm_, s.KYVOTyp) != TransferResult::Done) {
      ui.MessageDlg(NoResponseMessage(ui, comm_.Port()), MsgDlgType::Error, mbOK);
    } else {
      link_.SetDateTime(comm_);
    }
  }
  ClosePort();
}

// ---- Module list --------------------------------------------------------------------------

void InstrumentCommands::EditKYVOModulDataClick() {
  MeasurementState& s = main_;
  MainWindowServices& ui = s.Services();
  if (Windows.hide_toolbar) Windows.hide_toolbar();
  InstrumentGuard guard(u"module list");
  if (RefusedAsBusy(guard)) return;
  Hourglass(true);
  if (OpenPort()) {
    Pump();
    if (InstrumentAnswers()) {
      ui.DispConnectState();
      Pump();
      // Firmware below "2.00" has no module list; the editor is not opened.
      if (CompareFirmware(s.GeraeteDaten.Firmware.Bytes(), "2.00") < 0) {
        Hourglass(false);
        ui.MessageDlg(ui.GetTextOrDefault(u"Firmware2"), MsgDlgType::Error, mbOK);
      } else {
        const std::uint8_t r = link_.HolModulData(s.GeraeteDaten, s.KYVOModulDaten, comm_);
        Hourglass(false);
        if (r != TransferResult::Done) {
          ui.MessageDlg(ui.GetTextOrDefault(u"CouldNotRetrieveModulesList"), MsgDlgType::Error,
                        mbOK);
          // A failed read empties the module list so the editor does not show an older list; the
          // editor still opens.
          s.KYVOModulDaten.AnzModule = 0;
        }
        if (Windows.edit_module_list) Windows.edit_module_list();
      }
    }
  }
  ClosePort();
  Hourglass(false);
}

// ---- Sensor list --------------------------------------------------------------------------

void InstrumentCommands::KYVOSensorbibliothek1Click() {
  MeasurementState& s = main_;
  MainWindowServices& ui = s.Services();
  if (Windows.hide_toolbar) Windows.hide_toolbar();
  InstrumentGuard guard(u"sensor list");
  if (RefusedAsBusy(guard)) return;
  Hourglass(true);
  if (OpenPort()) {
    Pump();
    if (InstrumentAnswers()) {
      ui.DispConnectState();
      Pump();
      const std::uint8_t r = link_.HolSensorData(s.GeraeteDaten, s.SensorData, comm_);
      Hourglass(false);
      if (r != TransferResult::Done) {
        ui.MessageDlg(ui.GetTextOrDefault(u"CouldNotRetrieveSensorList"), MsgDlgType::Error, mbOK);
      } else if (Windows.edit_sensor_list) {
        Windows.edit_sensor_list(ExtendedSensorEditor(s.GeraeteDaten.Firmware.Bytes()));
      }
    }
    // Here the port is closed only inside the OpenPort branch; the cursor is reset in either case.
    ClosePort();
  }
  Hourglass(false);
}

// ---- Missions -----------------------------------------------------------------------------

void InstrumentCommands::MissionsBtnClick() {
  MeasurementState& s = main_;
  MainWindowServices& ui = s.Services();
  if (Windows.hide_toolbar) Windows.hide_toolbar();
  InstrumentGuard guard(u"missions");
  if (RefusedAsBusy(guard)) return;
  Hourglass(true);
  const int answer = ui.MessageDlg(ui.GetTextOrDefault(u"RetrieveMissionsFromPC"),
                                   MsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
  // Cancel or closing the dialog ends without the editor; No goes on to the editor without
  // touching the port.
  if (answer != mrYes && answer != mrNo) {
    Hourglass(false);
    return;
  }
  // Short-circuits: the port is opened only on Yes, and InstrumentAnswers runs only when it
  // opened.
  if (answer == mrYes && OpenPort() && InstrumentAnswers()) {
    if (KeepsMissions(s.KYVOTyp)) {
      ui.DispConnectState();
      Pump();
      // Into a copy: a failed read leaves the plan in memory as it was.
      auto plan = std::make_unique<MissionDataType>(s.MissionData);
      const std::uint8_t r = link_.HolMissionData(*plan, comm_);
      Hourglass(false);
      if (r == TransferResult::Done) {
        // Only a complete read replaces the plan in memory.
        s.MissionData = *plan;
      } else {
        // The numeric result follows the text in parentheses, e.g. " (3)".
        ui.MessageDlg(ui.GetTextOrDefault(u"CouldNotRetrieveMissionsList") + QStringLiteral(" (") +
                          QString::number(r) + u')',
                      MsgDlgType::Error, mbOK);
      }
    } else {
      Hourglass(false);
      ui.MessageDlg(ui.GetTextOrDefault(u"OnlyCX"), MsgDlgType::Error, mbOK);
    }
  }
  Hourglass(false);
  // Opens after Yes and No alike, and after a failed read, always on the plan that is in memory.
  if (Windows.edit_missions) Windows.edit_missions();
  ClosePort();
  Hourglass(false);
}

}  // namespace dravik
