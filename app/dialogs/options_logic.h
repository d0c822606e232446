#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

#include "platform/serial_port_entry.h"

namespace dravik {

// One entry of the options dialog's port list.
struct PortListEntry {
  QString port_name;
  QString device;
  bool available = false;  // the device opened
  bool listed = true;      // the system lists it; false for the current port added by hand
};

// The device path of a port name as the settings may hold it: every "\\.\" removed.
QString WithoutDevicePrefix(QString port);

// The system's ports, each probed, and the current port added at the end when the system
// does not list it (a pseudo-terminal, a port unplugged), so that it can be kept.
std::vector<PortListEntry> BuildPortList(const QList<SerialPortEntry>& ports,
                                         const QString& current, const PortProbe& port_exists);

// The entry whose device path or port name is exactly `port`; -1 when none is.
int IndexOfPort(const std::vector<PortListEntry>& list, const QString& port);

// The temperature offset as the edit shows it: one decimal, the locale's separator.
QString FormatTemperatureOffset(float offset, const QLocale& locale);
// The offset typed: 0 to 99.9 with at most one decimal after the locale's separator; none
// for anything else. An empty text is 0.
std::optional<float> ParseTemperatureOffset(const QString& text, const QLocale& locale);
// The pattern the edit accepts while typing (the same rule, partial input allowed).
QString TemperatureOffsetPattern(const QLocale& locale);

}  // namespace dravik
