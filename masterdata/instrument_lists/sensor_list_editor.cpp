/*
 * Moves the instrument's sensor list between its fixed slots and grid rows of text, then checks
 * the result before the editor closes. RowsOf formats the slots in use with the locale's decimal
 * point and date format. TakeRows parses the rows back, packing them from slot 0, and records the
 * first unreadable date in the returned Taken. CheckValues reads that Taken together with the
 * filled slots to produce the first error message. Dates are stored as dd.MM.yyyy text and shown
 * in the locale's short format with a four-digit year.
 */
#include "masterdata/instrument_lists/sensor_list_editor.h"

#include <cmath>
#include <type_traits>

#include "measurement/number_format.h"
#include "measurement/util.h"
#include "platform/main_window_services.h"

namespace dravik::sensor_list {

namespace {
const QString kNoDate = QStringLiteral("01.01.1900");
const QString kStoredDate = QStringLiteral("dd.MM.yyyy");

// An empty text is no name, and neither is one that after trimming sorts at or below a single
// blank.
bool InUse(const QString& text) {
  return TrimBlanks(text) > QStringLiteral(" ");
}

// An empty or unreadable stored date counts as 1 January 1900.
QDate StoredDate(const QString& text) {
  const QDate date = QDate::fromString(TrimBlanks(text), kStoredDate);
  return date.isValid() ? date : QDate(1900, 1, 1);
}

double Number(const QString& text, const QLocale& locale, bool& ok) {
  return locale.toDouble(TrimBlanks(text), &ok);
}
}  // namespace

QString DateFormat(const QLocale& locale) {
  QString format = locale.dateFormat(QLocale::ShortFormat);
  // A short format with a two-digit year, such as dd.MM.yy, becomes dd.MM.yyyy; a format that
  // already has yyyy is kept as it is.
  if (!format.contains(QStringLiteral("yyyy")))
    format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  return format;
}

std::vector<Row> RowsOf(const SensorDataType& d, const QLocale& locale) {
  std::vector<Row> rows;
  const QChar point = DecimalPointOf(locale);
  for (int i = 0; i < kMaxRows; ++i) {
    const QString name = d.Name[i].Text();
    if (!InUse(name)) continue;
    Row r;
    r.name = name;
    r.calibration = FormatFloat(u"##0.000", d.Faktor[i], point).trimmed();
    r.date = locale.toString(StoredDate(d.SensorKalibDate[i].Text()), DateFormat(locale));
    r.cell_type = d.SensorTyp[i].Text();
    // Any nonzero probe flag shows the second probe name, and zero shows the first.
    r.probe = QString::fromLatin1(SensorTypNamen[d.SensorPt1000[i] != 0 ? 1 : 0]);
    r.coefficient = FormatFloat(u"##0.00000", d.SensorcTI[i], point).trimmed();
    rows.push_back(r);
  }
  return rows;
}

Taken TakeRows(const std::vector<Row>& rows, bool extended, const QLocale& locale,
               SensorDataType& d) {
  // Every slot is reset first, so slots beyond the rows taken hold no earlier sensor, and fields
  // the simple editor does not set keep these defaults.
  for (int i = 0; i < kMaxRows; ++i) {
    d.Name[i].Clear();
    d.Faktor[i] = 0;
    d.SensorTyp[i].Assign(ZellTypNamen[0]);
    d.SensorcTI[i] = static_cast<float>(Default_cTI);
    d.SensorPt1000[i] = 0;
    d.SensorKalibDate[i].SetText(kNoDate);
  }
  Taken taken;
  for (const Row& row : rows) {
    // Rows beyond the tenth are dropped.
    if (taken.count >= kMaxRows) break;
    // Decided on the name as the record keeps it: blanks with a letter beyond its capacity
    // are no name.
    std::remove_reference_t<decltype(d.Name[0])> name;
    name.SetText(row.name);
    // A row without a name or without a calibration text takes no slot, so the remaining rows are
    // packed from slot 0.
    if (!InUse(name.Text()) || !InUse(row.calibration)) continue;
    const int i = taken.count;
    d.Name[i] = name;
    bool ok = false;
    const double factor = Number(row.calibration, locale, ok);
    // An unreadable calibration becomes 0, which CheckValues then refuses as below 1.
    d.Faktor[i] = ok ? static_cast<float>(factor) : 0.0f;
    d.SensorTyp[i].SetText(TrimBlanks(row.cell_type));
    if (extended) {
      const QString date_text = TrimBlanks(row.date);
      if (date_text.isEmpty()) {
        d.SensorKalibDate[i].SetText(kNoDate);
      } else {
        const QDate date = locale.toDate(date_text, DateFormat(locale));
        if (date.isValid()) {
          d.SensorKalibDate[i].SetText(date.toString(kStoredDate));
        } else if (!taken.bad_date) {
          taken.bad_date = true;
          taken.bad_date_sensor = row.name;
        }
      }
      d.SensorPt1000[i] = row.probe == QLatin1String(SensorTypNamen[1]) ? 1 : 0;
      const double cti = Number(row.coefficient, locale, ok);
      d.SensorcTI[i] = ok ? static_cast<float>(cti) : static_cast<float>(Default_cTI);
    }
    ++taken.count;
  }
  // An empty first slot still gets a name and a cell type, so slot 0 is filled even when no row
  // was taken.
  if (d.Name[0].Compare(" ") <= 0) d.Name[0].Assign("Standard");
  // Only a list left without any sensor gets the standard value: one typed for the first
  // sensor goes to the check, however wrong it is.
  if (taken.count == 0 && !(d.Faktor[0] > 0)) d.Faktor[0] = 100;
  if (d.SensorTyp[0].Compare(" ") <= 0) d.SensorTyp[0].Assign(ZellTypNamen[0]);
  d.AktSensor = 0;
  return taken;
}

QString CheckValues(const SensorDataType& d, const Taken& taken, bool extended,
                    const MainWindowServices& ui, QStringView texts) {
  const auto text = [&](const char* id) { return ui.WindowText(texts, QString::fromLatin1(id)); };
  const QChar point = DecimalPointOf(QLocale());
  // A bad date is reported before any number is checked.
  if (taken.bad_date) return text("DateInvalid") + taken.bad_date_sensor;
  // Only the slots TakeRows filled are checked, and the first failing value decides the message.
  for (int i = 0; i < taken.count && i < kMaxRows; ++i) {
    const float factor = d.Faktor[i];
    // Written so that a value that is no finite number fails too.
    if (!(factor >= 1 && factor <= 150)) {
      return text("KalibFalsch1") + u' ' + FormatFloat(u"###0.00#", factor, point) + u' ' +
             text("KalibFalsch2") + u'\n' + text("KalibFalsch3");
    }
    const float cti = d.SensorcTI[i];
    // The coefficient is checked only for the extended editor; the simple one leaves the default
    // in place.
    if (extended && !(cti >= 0 && cti <= 0.01f)) {
      return text("TempKoeffFalsch") + u' ' + FormatFloat(u"0.000000", cti, point) + u' ' +
             text("TempKoeffFalsch1") + u'\n' + text("TempKoeffFalsch2");
    }
  }
  return QString();
}

}  // namespace dravik::sensor_list
