#include "tools/kyvo-sim/sim_transport.h"

#include <algorithm>
#include <cstring>

namespace kyvo_sim {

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

std::size_t SimTransport::BytesWaiting() {
  if (!open_) return 0;
  if (rx_.size() < input_buffer_) rx_ += sim_.TakeDue(NowUs(), input_buffer_ - rx_.size());
  return rx_.size();
}

std::size_t SimTransport::Read(char* data, std::size_t max) {
  const std::size_t n = std::min(max, rx_.size());
  std::memcpy(data, rx_.data(), n);
  rx_.erase(0, n);
  return n;
}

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

std::size_t SimTransport::Write(const char* data, std::size_t size) {
  if (!open_ || write_stalled_) return 0;
  sim_.Receive(std::string_view(data, size), NowUs());
  return size;
}

bool SimTransport::WaitForWritten(int ms) {
  clock_.SleepMs(ms);  // only a stalled line waits here; it stays stalled
  return false;
}

void SimTransport::DiscardInput() {
  BytesWaiting();  // what is on the line by now has reached the driver: drop it too
  rx_.clear();
}

}  // namespace kyvo_sim
