#pragma once

#include "platform/serial_port_entry.h"

namespace dravik {

// The ports QSerialPortInfo lists, each as its name and device path.
QList<SerialPortEntry> SystemSerialPorts();

// True when `device` opens exclusively for reading and writing; it is closed at once.
bool PortExists(const QString& device);

}  // namespace dravik
