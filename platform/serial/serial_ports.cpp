#include "platform/serial/serial_ports.h"

#include <QSerialPort>
#include <QSerialPortInfo>

#include "platform/serial/qt_serial_transport.h"

namespace dravik {

QList<SerialPortEntry> SystemSerialPorts() {
  QList<SerialPortEntry> ports;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    ports.append({info.portName(), info.systemLocation()});
  return ports;
}

bool PortExists(const QString& device) {
  if (device.isEmpty()) return false;
  // QSerialPort locks the device and opens it exclusively, as the link will.
  QSerialPort port(QtSerialTransport::DeviceFor(device));
  if (!port.open(QIODevice::ReadWrite)) return false;
  port.close();
  return true;
}

}  // namespace dravik
