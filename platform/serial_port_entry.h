#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace dravik {

// A serial port of the system: its short name ("ttyUSB0") and its device path.
struct SerialPortEntry {
  QString port_name;
  QString device;
  friend bool operator==(const SerialPortEntry&, const SerialPortEntry&) = default;
};

// Whether a device can be opened at all (exclusively, for reading and writing).
using PortProbe = std::function<bool(const QString& device)>;
// The serial ports the system lists, in its order.
using PortLister = std::function<QList<SerialPortEntry>()>;

}  // namespace dravik
