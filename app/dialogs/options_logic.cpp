/*
 * Provides widget-free helpers for the options dialog. They normalise and match port names, build
 * the port list from the system's ports plus the current one, and format, check and parse the
 * temperature offset with the locale's decimal point. The dialog uses TemperatureOffsetPattern
 * while the user types and ParseTemperatureOffset on OK, so both accept the same characters.
 */
#include "app/dialogs/options_logic.h"

#include <QRegularExpression>

#include "measurement/number_format.h"

namespace dravik {

QString WithoutDevicePrefix(QString port) {
  // Removes every occurrence, anywhere in the name: "\\.\COM3" becomes "COM3".
  port.remove(QStringLiteral("\\\\.\\"));
  return port;
}

namespace {

// As the system names its ports: the path below /dev ("pts/4").
QString ShortNameOf(const QString& device) {
  // "/dev/ttyUSB0" gives "ttyUSB0", "/tmp/port" gives "port", and "COM3" stays as it is.
  if (device.startsWith(QLatin1String("/dev/"))) return device.mid(5);
  const qsizetype slash = device.lastIndexOf(u'/');
  return slash < 0 ? device : device.mid(slash + 1);
}

}  // namespace

std::vector<PortListEntry> BuildPortList(const QList<SerialPortEntry>& ports,
                                         const QString& current, const PortProbe& port_exists) {
  std::vector<PortListEntry> list;
  for (const SerialPortEntry& port : ports) {
    // Without a probe every port is marked unavailable.
    const bool available = port_exists && port_exists(port.device);
    list.push_back({port.port_name, port.device, available, true});
  }
  // The current port is matched by device path or by name. An empty current port adds nothing.
  if (!current.isEmpty() && IndexOfPort(list, current) < 0) {
    const bool available = port_exists && port_exists(current);
    list.push_back({ShortNameOf(current), current, available, false});
  }
  return list;
}

int IndexOfPort(const std::vector<PortListEntry>& list, const QString& port) {
  // An empty name never matches, even an entry with an empty name.
  if (port.isEmpty()) return -1;
  // Device paths are searched first, so a device-path match wins over another entry whose name is
  // equal.
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].device == port) return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].port_name == port) return static_cast<int>(i);
  }
  return -1;
}

QString FormatTemperatureOffset(float offset, const QLocale& locale) {
  // With ',' as the locale's decimal point, 1.5 shows as "1,5".
  QString text = QString::number(static_cast<double>(offset), 'f', 1);
  text.replace(u'.', DecimalPointOf(locale));
  return text;
}

// Unanchored, because the validator matches the whole text anyway. It lets "", "1", "12," and
// "12,5" through while the user types.
QString TemperatureOffsetPattern(const QLocale& locale) {
  return QStringLiteral("\\d{0,2}(%1\\d?)?")
      .arg(QRegularExpression::escape(QString(DecimalPointOf(locale))));
}

std::optional<float> ParseTemperatureOffset(const QString& text, const QLocale& locale) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return 0.0f;
  QRegularExpression pattern;
  const QString point = QRegularExpression::escape(QString(DecimalPointOf(locale)));
  // With ',' this accepts "7", "12,5" and ",5", and rejects "123", "1,25" and "-1".
  pattern.setPattern(QStringLiteral("^(\\d{1,2}(%1\\d?)?|%1\\d)$").arg(point));
  if (!pattern.match(trimmed).hasMatch()) return std::nullopt;
  QString c_text = trimmed;
  c_text.replace(DecimalPointOf(locale), u'.');
  bool ok = false;
  const double value = c_text.toDouble(&ok);
  if (!ok) return std::nullopt;
  return static_cast<float>(value);
}

}  // namespace dravik
