/*
 * Runs one measurement of the dialog end to end. It takes the instrument guard, opens the port and
 * runs MeasurementCommand. Only for a measured curve does it evaluate, name, store and redraw; the
 * port is disconnected at the end.
 */
#include "app/measuring/single_measurement.h"

#include "measurement/instrument_guard.h"

namespace dravik {

MeasureOutcome SingleMeasurement::Run(const StorageSettings& storage, const ProjectValues& values,
                                      const QString& description) {
  // Cleared first so a refused or failed run reports nothing stored.
  stored_ = {};
  MainWindowServices& ui = c_.Services();
  InstrumentGuard guard(u"Messung");
  if (!guard) {
    ui.MessageDlg(InstrumentGuard::BusyText(ui), MsgDlgType::Information, mbOK);
    return MeasureOutcome::Cancelled;
  }
  TCommPortDriver& comm = *c_.comm;
  if (!comm.Connect() || !comm.Connected()) {
    ui.MessageDlg(c_.MainText(u"CannotOpenPort") + QStringLiteral(": ") + c_.ReducedPort(),
                  MsgDlgType::Error, mbOK);
    return MeasureOutcome::Failed;
  }

  MeasurementCommand command(c_);
  const MeasureOutcome outcome = command.Messung();
  if (outcome == MeasureOutcome::Measured) {
    c_.DialogStatus(c_.DialogText(u"Calculating"));
    storage.TakeIntoGlobals();
    EvaluateWithProjectValues(*c_.state, values, description);
    // The names come from the command's stamp time, so the file names match the measurement's
    // stamp.
    const MeasurementFileNames names = FreeFileNames(command.MeasuredAt(), storage);
    stored_ = StoreMeasurement(c_, storage, names, false);
    ui.SetDisplay();
    c_.DrawCanvas();
  }
  // Progress texts end with the measurement; only a "saved as" stays.
  if (stored_.status.isEmpty()) c_.DialogStatus(QString());
  if (comm.Connected()) comm.Disconnect();
  return outcome;
}

}  // namespace dravik
