/*
 * Presents an in-process Simulator to a dravik ByteTransport user. Writes reach Simulator::Receive
 * either at once or, when paced, one byte per byte time from tx_. Reads pull due reply bytes from
 * Simulator::TakeDue into rx_, limited by the input buffer size taken at Open. Pacing advances
 * only when the transport is polled, because every query runs DeliverOutput first, and waits sleep
 * on the shared clock only as long as the next due byte needs.
 */
#include "tools/kyvo-sim/sim_transport.h"

#include <algorithm>
#include <cstring>

namespace kyvo_sim {

// The device is recorded even on failure so that Device() still reports it; a successful open
// empties rx_ but leaves tx_ as it is.
bool SimTransport::Open(const QString& device, const dravik::SerialSettings& settings) {
  device_ = device;
  if (open_fails_) {
    error_ = QStringLiteral("cannot open ") + device;
    return false;
  }
  error_.clear();
  input_buffer_ = settings.input_buffer;
  rx_.clear();
  open_ = true;
  return true;
}

// Each byte is handed over with its own scheduled time, not the current time, so the simulator's
// log and reply timing follow the pacing. For example, with a byte time of 1000 µs and three bytes
// written at 0, a poll at 2500 delivers two bytes, stamped 1000 and 2000.
void SimTransport::DeliverOutput() {
  const std::int64_t byte_us = std::max(sim_.State().byte_time_us, 1);
  std::size_t n = 0;
  while (n < tx_.size() && tx_next_us_ <= NowUs()) {
    sim_.Receive(std::string_view(&tx_[n], 1), tx_next_us_);
    ++n;
    tx_next_us_ += byte_us;
  }
  tx_.erase(0, n);
}

// Fills rx_ only up to input_buffer_; bytes beyond that stay queued in the simulator until the
// reader drains rx_.
std::size_t SimTransport::BytesWaiting() {
  if (!open_) return 0;
  DeliverOutput();
  if (rx_.size() < input_buffer_) rx_ += sim_.TakeDue(NowUs(), input_buffer_ - rx_.size());
  return rx_.size();
}

// Does not poll the simulator itself; new bytes appear only through BytesWaiting or WaitForInput.
std::size_t SimTransport::Read(char* data, std::size_t max) {
  const std::size_t n = std::min(max, rx_.size());
  std::memcpy(data, rx_.data(), n);
  rx_.erase(0, n);
  return n;
}

// When a reply byte is queued, this sleeps only until it is due, rounded up to whole milliseconds
// and kept within 1..ms. For example, a byte due in 2300 µs gives a 3 ms sleep.
bool SimTransport::WaitForInput(int ms) {
  if (BytesWaiting() > 0) return true;
  int wait = ms;
  if (const auto due = sim_.NextDueUs()) {
    const std::int64_t until = (*due - NowUs() + 999) / 1000;  // whole ms, rounded up
    wait = static_cast<int>(std::clamp<std::int64_t>(until, 1, ms));
  }
  if (wait > 0) clock_.SleepMs(wait);
  return BytesWaiting() > 0;
}

// A stalled line accepts 0 bytes. When not paced, the whole block arrives at the current time.
// When paced, an empty queue starts one byte time from now, and later writes are scheduled after
// the bytes still queued.
std::size_t SimTransport::Write(const char* data, std::size_t size) {
  if (!open_ || write_stalled_) return 0;
  if (!output_paced_) {
    sim_.Receive(std::string_view(data, size), NowUs());
    return size;
  }
  DeliverOutput();
  const std::int64_t byte_us = std::max(sim_.State().byte_time_us, 1);
  if (tx_.empty()) tx_next_us_ = NowUs() + byte_us;
  tx_.append(data, size);
  return size;
}

std::size_t SimTransport::PendingOutput() {
  DeliverOutput();
  return tx_.size();
}

bool SimTransport::WaitForWritten(int ms) {
  const std::size_t before = PendingOutput();
  clock_.SleepMs(ms);  // a stalled line stays stalled
  return PendingOutput() < before;
}

// Bytes already due reach the instrument first, so a flush drops only those still in flight.
void SimTransport::DiscardOutput() {
  DeliverOutput();
  tx_.clear();
}

void SimTransport::DiscardInput() {
  BytesWaiting();  // what is on the line by now has reached the driver: drop it too
  rx_.clear();
}

}  // namespace kyvo_sim
