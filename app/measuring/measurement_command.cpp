/*
 * Performs one single measurement. Messung asks before discarding modified data, resets the state,
 * calls Fetch and always disconnects afterwards. When points came back it stamps, corrects and
 * computes the curve. Fetch opens the port, reads the device data, runs the transfer and turns a
 * failure code into a message. The outcome depends only on whether the record holds points at the
 * end.
 */
#include "app/measuring/measurement_command.h"

#include "app/measuring/measure_transfer.h"
#include "measurement/trans_form.h"

namespace dravik {

// Day.month.year with hours 00-23, minutes and seconds.
QString MeasurementStamp(const QDateTime& at) {
  return at.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

void ClearForNewMeasurement(MeasurementState& s) {
  s.ClearData();
  SetRemarkText(s.MessDaten02, u"");
  s.Max_U = 0;
  s.Max_I = 0;
  s.CurrentFileName.clear();
}

MeasureOutcome MeasurementCommand::Messung() {
  MeasurementState& s = *c_.state;
  MainWindowServices& ui = c_.Services();
  // Asked only when there are points and they are modified; No and Cancel both cancel, only Yes
  // proceeds.
  if (s.MessDaten02.AnzDaten > 0 && s.DataModified &&
      ui.MessageDlg(c_.MainText(u"DiscardChanges"), MsgDlgType::Confirmation,
                    mbYes | mbNo | mbCancel) != mrYes) {
    return MeasureOutcome::Cancelled;
  }

  ClearForNewMeasurement(s);
  s.DataModified = false;
  // Both ranges start from the same setting for every measurement; RunMeasureTransfer passes them
  // to the sweep.
  s.ActSpannung = 4;
  s.ActStrom = 4;
  s.GrafikAnpassen = false;
  s.TheoMoeglich = false;
  s.Theo0Moeglich = false;
  s.NOCTMoeglich = false;
  s.Show_Theo = false;
  ui.SetRemarkText(QString());
  ui.SetDisplay();
  ui.SetStatusText(0, c_.MainText(u"MeasuringInProcess"));
  ProcessEvents();

  const bool measured = Fetch();

  TCommPortDriver& comm = *c_.comm;
  // Closed whatever Fetch returned; the live display's read reconnects on its own.
  if (comm.Connected()) comm.Disconnect();
  ui.DispConnectState();
  ProcessEvents();

  // A failed transfer leaves no partial curve behind to be taken for a measurement.
  if (!measured) ClearForNewMeasurement(s);
  // Only a curve with points is stamped, corrected, computed and marked modified.
  if (s.MessDaten02.AnzDaten != 0) {
    measured_at_ = c_.now();
    s.MessDaten02.DatumDerMessung.SetText(MeasurementStamp(measured_at_));
    s.DatenKorrektur();
    s.Berechne(true);
    s.DataModified = true;
  }

  ui.SetDisplay();
  // This flag alone decides between Measured and Failed.
  s.DataIsAssigned = s.MessDaten02.AnzDaten != 0;
  // Without points too: the diagram then shows its empty state, not the previous curve.
  c_.DrawCanvas();
  ui.SetStatusText(0, QString());
  ProcessEvents();
  ui.KorrektButtons();
  return s.DataIsAssigned ? MeasureOutcome::Measured : MeasureOutcome::Failed;
}

bool MeasurementCommand::Fetch() {
  MeasurementState& s = *c_.state;
  MainWindowServices& ui = c_.Services();
  TCommPortDriver& comm = *c_.comm;
  if (!comm.Connect() || !comm.Connected()) {
    ui.MessageDlg(c_.MainText(u"CannotOpenPort") + QStringLiteral(": ") + c_.ReducedPort(),
                  MsgDlgType::Error, mbOK);
    return false;
  }
  ProcessEvents();
  if (c_.link->HolGeraeteDaten(s.GeraeteDaten, comm, s.KYVOTyp) != TransferResult::Done) {
    ShowNoResponse();
    ProcessEvents();
    return false;
  }
  // The device data goes into the record before the sweep, so the measurement carries the
  // instrument it came from.
  s.MessDaten02.Geraet = s.GeraeteDaten;
  ui.DispConnectState();
  ProcessEvents();

  const TransferOutcome outcome =
      RunMeasureTransfer(*c_.link, comm, s, s.GeraeteDaten.Firmware.Bytes());
  if (outcome.result == TransferResult::Done) {
    // RB frames carry no meteo values, so they need the separate read. There the clamp follows
    // only a successful read, while a failed read still leaves the measurement valid if points
    // came.
    if (outcome.variant == MeasureVariant::RB) {
      ui.SetStatusText(0, c_.MainText(u"GettingIrrTemp"));
      ProcessEvents();
      if (FetchMeteoOfOldestInstrument(*c_.link, comm, s) == TransferResult::Done) {
        ClampIrradiance(s);
      }
    } else {
      ClampIrradiance(s);
    }
    return s.MessDaten02.AnzDaten != 0;
  }

  // Code() folds the start offset of RY and RR, so a failed start gets the same message as the
  // same failure of the fetch.
  switch (outcome.Code()) {
    case TransferResult::NotDone:
      ui.MessageDlg(c_.MainText(u"UnknownError"), MsgDlgType::Error, mbOK);
      break;
    case 2:  // the user broke off: nothing to tell
      break;
    case TransferResult::TimeOut:
      ShowNoResponse();
      break;
    case TransferResult::UnexpectedReply:
      ui.MessageDlg(c_.MainText(u"NotYetReady"), MsgDlgType::Information, mbOK);
      break;
    default:
      ui.MessageDlg(c_.MainText(u"DoesNotReact"), MsgDlgType::Error, mbOK);
      break;
  }
  ProcessEvents();
  return false;
}

// The port name stands between the first two texts, and the third text follows on a new line.
void MeasurementCommand::ShowNoResponse() {
  c_.Services().MessageDlg(c_.MainText(u"DevNotReady1") + c_.ReducedPort() +
                               c_.MainText(u"DevNotReady2") + QStringLiteral("\r\n") +
                               c_.MainText(u"DevNotReady3"),
                           MsgDlgType::Error, mbOK);
}

}  // namespace dravik
