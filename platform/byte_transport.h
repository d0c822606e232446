#pragma once

#include <QString>
#include <cstddef>

namespace dravik {

// Line settings of the instrument's serial port. The instrument knows no other.
struct SerialSettings {
  int baud_rate = 19200;  // 8 data bits, no parity, 1 stop bit, no flow control
  std::size_t input_buffer = 8192;
  std::size_t output_buffer = 2048;
  bool raise_dtr = true;  // a device that refuses DTR (a pseudo-terminal) is no error
};

// The byte stream under the serial port driver: a real serial port in the program, the
// simulated instrument in tests. It knows nothing of the protocol; every call returns at
// once except the two waits, which end early when there is something to do.
class ByteTransport {
 public:
  virtual ~ByteTransport() = default;

  virtual bool Open(const QString& device, const SerialSettings& settings) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Why the last Open or transfer failed, for messages and logs.
  virtual QString ErrorText() const = 0;

  // Bytes received and not yet read.
  virtual std::size_t BytesWaiting() = 0;
  // Takes up to `max` received bytes; returns how many.
  virtual std::size_t Read(char* data, std::size_t max) = 0;
  // Waits up to `ms` for received bytes; true when some wait.
  virtual bool WaitForInput(int ms) = 0;

  // Queues as many of the bytes as the output buffer takes now; returns how many.
  virtual std::size_t Write(const char* data, std::size_t size) = 0;
  // Bytes queued and not yet on the line.
  virtual std::size_t PendingOutput() = 0;
  // Waits up to `ms` for queued bytes to leave; true when some did.
  virtual bool WaitForWritten(int ms) = 0;

  virtual void DiscardInput() = 0;
  virtual void DiscardOutput() = 0;
};

}  // namespace dravik
