/*
 * Wraps a QSerialPort as a polled byte transport. Open sets eight data bits, no parity, one stop
 * bit and no flow control at the given baud rate. Reads and writes never block; only the two Wait
 * methods take a timeout. After each wait or write, CheckFatalError sorts the port's error: errors
 * that mean the device is gone close the port, and others are recorded and cleared. Callers
 * therefore learn of a pulled adapter when IsOpen turns false, with the reason in ErrorText.
 */
#include "platform/serial/qt_serial_transport.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#include <termios.h>
#endif

namespace dravik {

QtSerialTransport::~QtSerialTransport() {
  Close();
}

// Example: " \\.\COM3: " is trimmed, loses its four-character prefix and then its trailing colon,
// giving "COM3". A path such as "/dev/ttyUSB0" passes unchanged.
QString QtSerialTransport::DeviceFor(const QString& port_name) {
  QString name = port_name.trimmed();
  if (name.startsWith(QLatin1String("\\\\.\\"))) name.remove(0, 4);
  if (name.endsWith(QLatin1Char(':'))) name.chop(1);
  return name;
}

bool QtSerialTransport::Open(const QString& device, const SerialSettings& settings) {
  Close();
  error_text_.clear();
  output_buffer_ = settings.output_buffer;
  port_.setPortName(DeviceFor(device));
  port_.setBaudRate(settings.baud_rate);
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  port_.setReadBufferSize(static_cast<qint64>(settings.input_buffer));
  if (!port_.open(QIODevice::ReadWrite)) {
    error_text_ = port_.errorString();
    return false;
  }
  // Pseudo-terminals and some adapters have no modem lines; that is no reason to fail.
  port_.setDataTerminalReady(settings.raise_dtr);
  // Setting DTR can leave an error on the port. Clearing it here keeps the next CheckFatalError
  // from taking it for a fault of the link.
  port_.clearError();
  return true;
}

void QtSerialTransport::Close() {
  if (port_.isOpen()) port_.close();
}

bool QtSerialTransport::IsOpen() const {
  return port_.isOpen();
}

void QtSerialTransport::CheckFatalError() {
  switch (port_.error()) {
    case QSerialPort::NoError:
    case QSerialPort::TimeoutError:  // a poll that found nothing
      return;
    case QSerialPort::ResourceError:  // the adapter was pulled out
    case QSerialPort::PermissionError:
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::NotOpenError:
      error_text_ = port_.errorString();
      port_.close();
      return;
    // Other errors, such as parity or framing errors, keep their text, but the port stays open.
    // The error is cleared so that later checks do not see it again.
    default:
      error_text_ = port_.errorString();
      port_.clearError();
      return;
  }
}

std::size_t QtSerialTransport::BytesWaiting() {
  if (!port_.isOpen()) return 0;
  // The driver is polled only when Qt's buffer is empty. A zero wait may leave a TimeoutError,
  // which CheckFatalError ignores.
  if (port_.bytesAvailable() == 0) {
    port_.waitForReadyRead(0);  // takes what the driver holds without blocking
    CheckFatalError();
    if (!port_.isOpen()) return 0;
  }
  return static_cast<std::size_t>(port_.bytesAvailable());
}

std::size_t QtSerialTransport::Read(char* data, std::size_t max) {
  if (!port_.isOpen()) return 0;
  const qint64 n = port_.read(data, static_cast<qint64>(max));
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool QtSerialTransport::WaitForInput(int ms) {
  if (BytesWaiting() > 0) return true;
  if (!port_.isOpen()) return false;
  port_.waitForReadyRead(ms);
  CheckFatalError();
  return port_.isOpen() && port_.bytesAvailable() > 0;
}

std::size_t QtSerialTransport::Write(const char* data, std::size_t size) {
  if (!port_.isOpen()) return 0;
  const std::size_t pending = static_cast<std::size_t>(port_.bytesToWrite());
  // Example: with output_buffer_ 2048 and 2000 bytes still in Qt's buffer, room is 48, so a
  // 100-byte write sends 48 and returns 48. The caller must resend the rest. Once the pending
  // bytes reach the limit, nothing is written.
  const std::size_t room = pending < output_buffer_ ? output_buffer_ - pending : 0;
  const std::size_t n = std::min(room, size);
  if (n == 0) return 0;
  const qint64 written = port_.write(data, static_cast<qint64>(n));
  port_.flush();  // hands what it can to the driver now, without blocking
  CheckFatalError();
  return written > 0 ? static_cast<std::size_t>(written) : 0;
}

std::size_t QtSerialTransport::DriverOutput() {
#ifdef Q_OS_UNIX
  int queued = 0;
  if (port_.isOpen() && ::ioctl(static_cast<int>(port_.handle()), TIOCOUTQ, &queued) == 0 &&
      queued > 0) {
    return static_cast<std::size_t>(queued);
  }
#endif
  return 0;
}

std::size_t QtSerialTransport::PendingOutput() {
  if (!port_.isOpen()) return 0;
  return static_cast<std::size_t>(port_.bytesToWrite()) + DriverOutput();
}

bool QtSerialTransport::WaitForWritten(int ms) {
  if (!port_.isOpen()) return false;
  if (port_.bytesToWrite() > 0) {
    const bool progress = port_.waitForBytesWritten(ms);
    CheckFatalError();
    return progress;
  }
  // Handed to the driver but still in its queue: at 19200 baud a byte leaves every 0.5 ms.
  const std::size_t before = DriverOutput();
  if (before == 0) return false;
  QElapsedTimer waited;
  waited.start();
  // Polls every millisecond. Any drop below the starting count counts as progress, so true means
  // some bytes left, not all of them.
  while (waited.elapsed() < ms) {
    QThread::msleep(1);
    if (DriverOutput() < before) return true;
  }
  return false;
}

void QtSerialTransport::DiscardInput() {
  if (port_.isOpen()) port_.clear(QSerialPort::Input);
}

void QtSerialTransport::DiscardOutput() {
  if (port_.isOpen()) port_.clear(QSerialPort::Output);
}

}  // namespace dravik
