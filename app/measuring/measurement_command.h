#pragma once

#include <QDateTime>

#include "app/measuring/measuring_context.h"

namespace dravik {

// How a measurement command ended.
enum class MeasureOutcome {
  Cancelled,  // the user kept the unsaved measurement; nothing changed
  Failed,     // told to the user; the measurement in memory is cleared
  Measured,   // a curve with points is in memory, stamped and evaluated
};

// The main window's measurement command (Messung): one sweep from the connected instrument
// into the measurement in memory, evaluated with messages and shown. The caller holds the
// instrument guard.
class MeasurementCommand {
 public:
  explicit MeasurementCommand(const MeasuringContext& context) : c_(context) {}

  MeasureOutcome Messung();

  // The PC's date and time the last measurement was stamped with.
  const QDateTime& MeasuredAt() const { return measured_at_; }

 private:
  bool Fetch();  // true when the transfer delivered its curve
  void ShowNoResponse();
  void ProcessEvents() { c_.GetClock().ProcessEvents(PumpMode::AllEvents); }

  MeasuringContext c_;
  QDateTime measured_at_;
};

// Empties the measurement in memory before the next one is taken: besides the record, its
// remark, the maxima the diagram scales to and the file it came from, so that neither a failed
// measurement nor an unsaved one shows or is saved under anything of the previous one.
void ClearForNewMeasurement(MeasurementState& state);

// "dd.mm.yyyy hh:mm:ss", as measurements are stamped.
QString MeasurementStamp(const QDateTime& at);

}  // namespace dravik
