/*
 * Names measurement files after their date and time. A proposed name takes the record's date text
 * through the serial date-time and its list text, then back into a QDateTime.
 */
#include "measurement/measurement_file_name.h"

#include "measurement/file_list_date.h"

namespace dravik {

QString MeasurementBaseName(const QDateTime& at) {
  return at.toString(QStringLiteral("dd-MM-yyyy  hh_mm_ss"));
}

QString ProposedMeasurementFileName(QStringView DatumDerMessung) {
  const double serial = FileListDateTime(DatumDerMessung);
  // 0 is what FileListDateTime returns for an unreadable text.
  if (serial == 0) return {};
  const QDateTime at =
      QDateTime::fromString(FileListDateText(serial), QStringLiteral("yyyy-MM-dd  hh:mm:ss"));
  if (!at.isValid()) return {};
  return MeasurementBaseName(at) + QStringLiteral(".SUI");
}

}  // namespace dravik
