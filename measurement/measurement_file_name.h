#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace dravik {

// "dd-mm-yyyy  hh_mm_ss": the name, without folder and extension, under which a measurement
// taken at `at` is stored.
QString MeasurementBaseName(const QDateTime& at);

// The name a measurement that no file holds is proposed under when it is saved: its own date
// and time (the record's DatumDerMessung) named as measurements are named when they are
// taken, with ".SUI". Empty when the date cannot be read.
QString ProposedMeasurementFileName(QStringView DatumDerMessung);

}  // namespace dravik
