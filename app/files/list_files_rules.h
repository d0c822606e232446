#pragma once

#include <QDateTime>
#include <QString>

#include "measurement/defines.h"

namespace dravik {

class MeasurementState;

// The date-time a list shows for a measurement file, taken from the record's date text
// "dd.mm.yyyy hh:nn:ss" (the instrument may put two blanks before the time). A text that is
// too short, holds no number where one belongs or names no real date or time gives the zero
// date-time, 30 December 1899 00:00:00. Times are kept as written, without a time zone.
QDateTime FileDateTime(const MessDatenTyp02& record);
// "yyyy-mm-dd  hh:nn:ss", with two blanks.
QString FileDateText(const QDateTime& date_time);

// The maximum power a list shows for a file just read with the light reader: the file's own
// Pm (versions 1..7 keep it), else Um x Im when both are positive, else the largest U x I of
// its points (0 when there is none).
double ListedPm(const MeasurementState& state);

}  // namespace dravik
