#pragma once

#include <QString>
#include <QStringView>

namespace dravik {

// The date of a measurement as the file lists show it, from the record's DatumDerMessung
// ("24.03.2010  11:30:05"): two blanks before the time count as one; day, month, four-digit
// year, hour, minute and second are read from their fixed places; otherwise the instrument's
// own "dd.mm.yy hh:mm" is read. A text that is neither gives 0 (1899-12-30 00:00:00). The serial
// date-time counts days since 1899-12-30 plus the fraction of the day.
double FileListDateTime(QStringView DatumDerMessung);

// "yyyy-mm-dd  hh:nn:ss" (two blanks) of a serial date-time.
QString FileListDateText(double serial);

}  // namespace dravik
