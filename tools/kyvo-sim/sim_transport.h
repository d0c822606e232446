#pragma once

#include <string>

#include "platform/byte_transport.h"
#include "platform/clock.h"
#include "tools/kyvo-sim/simulator.h"

namespace kyvo_sim {

// The simulated instrument as the byte transport of a serial port, in the same process. Time
// is the clock's: with a virtual clock a wait jumps straight to the next reply byte (or to
// its end), so time-outs cost no real time.
class SimTransport final : public dravik::ByteTransport {
 public:
  SimTransport(Simulator& sim, dravik::Clock& clock) : sim_(sim), clock_(clock) {}

  bool Open(const QString& device, const dravik::SerialSettings& settings) override;
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  QString ErrorText() const override { return error_; }

  std::size_t BytesWaiting() override;
  std::size_t Read(char* data, std::size_t max) override;
  bool WaitForInput(int ms) override;

  std::size_t Write(const char* data, std::size_t size) override;
  std::size_t PendingOutput() override;
  bool WaitForWritten(int ms) override;

  void DiscardInput() override;
  void DiscardOutput() override;

  // ---- Faults of the port itself ----
  void SetOpenFails(bool fails) { open_fails_ = fails; }
  // The line takes no more bytes (writes stall).
  void SetWriteStalled(bool stalled) { write_stalled_ = stalled; }
  // Written bytes leave at the instrument's byte time, as through a real adapter, instead of
  // reaching it at once: until then they count as pending output and a flush of the output
  // throws them away.
  void SetOutputPaced(bool paced) { output_paced_ = paced; }
  const QString& Device() const { return device_; }

 private:
  std::int64_t NowUs() const { return clock_.NowMs() * 1000; }
  // Hands the paced bytes whose time has come to the instrument.
  void DeliverOutput();

  Simulator& sim_;
  dravik::Clock& clock_;
  bool open_ = false;
  bool open_fails_ = false;
  bool write_stalled_ = false;
  bool output_paced_ = false;
  std::string tx_;               // paced bytes not yet on the line
  std::int64_t tx_next_us_ = 0;  // when the first of them has left
  std::size_t input_buffer_ = 8192;
  std::string rx_;
  QString device_;
  QString error_;
};

}  // namespace kyvo_sim
