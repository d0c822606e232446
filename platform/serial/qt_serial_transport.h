#pragma once

#include <QSerialPort>

#include "platform/byte_transport.h"

namespace dravik {

// A real serial port through QSerialPort, polled synchronously (the link runs on the
// user-interface thread and pumps events itself). Device names are paths ("/dev/ttyUSB0");
// a Windows name "\\.\COM3:" loses its prefix and colon and becomes "COM3".
class QtSerialTransport final : public ByteTransport {
 public:
  QtSerialTransport() = default;
  ~QtSerialTransport() override;

  bool Open(const QString& device, const SerialSettings& settings) override;
  void Close() override;
  bool IsOpen() const override;
  QString ErrorText() const override { return error_text_; }

  std::size_t BytesWaiting() override;
  std::size_t Read(char* data, std::size_t max) override;
  bool WaitForInput(int ms) override;

  std::size_t Write(const char* data, std::size_t size) override;
  std::size_t PendingOutput() override;
  bool WaitForWritten(int ms) override;

  void DiscardInput() override;
  void DiscardOutput() override;

  // The device name QSerialPort is given for a name from the settings.
  static QString DeviceFor(const QString& port_name);

 private:
  void CheckFatalError();
  // Bytes the system's driver holds that have not yet left the port.
  std::size_t DriverOutput();

  QSerialPort port_;
  std::size_t output_buffer_ = 2048;
  QString error_text_;
};

}  // namespace dravik
