#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/byte_transport.h"
#include "platform/clock.h"

namespace dravik {

// The serial port the instrument link talks through: the few operations the protocol needs,
// with the time-outs it was built around, over any byte transport. Every byte that passes is
// logged once here (category "dravik.serial") and shown to an optional observer, so that a
// log of real traffic can become a test fixture.
class TCommPortDriver {
 public:
  static constexpr int kReadCharTimeoutMs = 200;  // ReadChar gives up after this
  static constexpr int kWriteStallMs = 500;       // writes give up after this without progress

  explicit TCommPortDriver(std::unique_ptr<ByteTransport> transport, Clock& clock = DefaultClock());
  ~TCommPortDriver();
  TCommPortDriver(const TCommPortDriver&) = delete;
  TCommPortDriver& operator=(const TCommPortDriver&) = delete;

  // The device, as the settings file holds it: a path such as "/dev/ttyUSB0" (a Windows name
  // "\\.\COM3:" is kept as it is and read by the transport).
  void SetPortName(const QString& device) { port_name_ = device; }
  const QString& PortName() const { return port_name_; }
  // The device as messages show it, without the "\\.\" prefix.
  QString Port() const;

  // DTR is raised on open until the options dialog has run once.
  void SetRaiseDtr(bool raise) { settings_.raise_dtr = raise; }
  const SerialSettings& Settings() const { return settings_; }

  bool Connect();
  void Disconnect();
  bool Connected() const;
  QString LastError() const;

  // Discards received bytes and/or bytes not yet sent.
  void FlushBuffers(bool input, bool output);
  // Bytes received and not yet read (0 on a closed port).
  std::size_t CountRX();
  // Takes one byte; false when none arrives within 200 ms.
  bool ReadChar(char& c);
  // Waits up to `ms` for a byte without taking it; the polling step of the link's loops.
  // On a closed port it just lets the time pass.
  bool WaitForInput(int ms);

  // Writes give up after 500 ms without progress and return what was written.
  bool SendString(std::string_view text);
  std::size_t SendData(const char* data, std::size_t size);
  bool SendChar(char c);
  // Waits until every byte written has left the port, the driver's own buffers included, and
  // has had its time on the line (an adapter holds bytes the system no longer counts), so
  // that a flush that follows cannot throw any of it away. Gives up after 500 ms without
  // progress: false then.
  bool Drain();

  using TrafficObserver = std::function<void(bool sent, std::string_view bytes, std::int64_t ms)>;
  void SetTrafficObserver(TrafficObserver observer) { observer_ = std::move(observer); }

  Clock& GetClock() const { return clock_; }

 private:
  void Pull();
  void Log(bool sent, std::string_view bytes);

  std::unique_ptr<ByteTransport> transport_;
  Clock& clock_;
  QString port_name_;
  SerialSettings settings_;
  bool connected_ = false;
  std::deque<char> rx_;
  std::int64_t line_free_us_ = 0;  // when the bytes written so far have all been on the line
  TrafficObserver observer_;
};

}  // namespace dravik
