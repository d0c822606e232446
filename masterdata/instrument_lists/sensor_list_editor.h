#pragma once

#include <QLocale>
#include <QString>
#include <vector>

#include "measurement/defines.h"

namespace dravik {

class MainWindowServices;

// The sensor list kept on the instrument as its two editors show and take it: up to ten
// reference cells, each with name and calibration value, and in the extended editor its
// calibration date, temperature probe and temperature coefficient. Plain functions.
namespace sensor_list {

inline constexpr int kMaxRows = 10;

// One grid row as texts.
struct Row {
  QString name;
  QString calibration;
  QString date;  // extended editor only
  QString cell_type;
  QString probe;        // extended editor only: "Pt1000" or "Pt100"
  QString coefficient;  // extended editor only
};

// The date format of the grid: the locale's short date with a four-digit year, so that a
// date read back is the date shown.
QString DateFormat(const QLocale& locale);

// The rows of the slots in use (a name that is more than blanks), in slot order.
std::vector<Row> RowsOf(const SensorDataType& data, const QLocale& locale);

// What the OK button takes over: every slot reset, then one slot per row with a name and a
// calibration value, then defaults for an empty first slot (a calibration value only when no
// row was taken). The number of sensors taken.
struct Taken {
  int count = 0;
  QString bad_date_sensor;  // the first sensor whose date cell is no date
  bool bad_date = false;
};
Taken TakeRows(const std::vector<Row>& rows, bool extended, const QLocale& locale,
               SensorDataType& data);

// The close check of the first `count` slots: the message of the first invalid value, or
// empty when every value is valid (calibration 1..150, coefficient 0..0.01, finite numbers).
QString CheckValues(const SensorDataType& data, const Taken& taken, bool extended,
                    const MainWindowServices& ui, QStringView texts);

}  // namespace sensor_list
}  // namespace dravik
