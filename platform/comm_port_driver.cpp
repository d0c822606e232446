/*
 * Wraps a ByteTransport with the link's blocking primitives. Received bytes are pulled from the
 * transport into an internal queue capped at the input buffer size. Reads and writes wait through
 * the transport and the injected Clock with fixed time-outs. Every byte moved is logged and passed
 * to the observer once, in Pull or SendData. SendData also keeps an estimate of when the last
 * written byte leaves the line, which Drain waits out after the transport's own queue empties.
 */
#include "platform/comm_port_driver.h"

#include <QLoggingCategory>
#include <algorithm>
#include <vector>

namespace dravik {

// Debug output is off by default: only warnings show unless the category is enabled.
Q_LOGGING_CATEGORY(lcSerial, "dravik.serial", QtWarningMsg)

TCommPortDriver::TCommPortDriver(std::unique_ptr<ByteTransport> transport, Clock& clock)
    : transport_(std::move(transport)), clock_(clock) {}

TCommPortDriver::~TCommPortDriver() {
  Disconnect();
}

// Example: "\\.\COM3:" becomes "COM3:"; other names pass unchanged.
QString TCommPortDriver::Port() const {
  QString name = port_name_;
  if (name.startsWith(QLatin1String("\\\\.\\"))) name.remove(0, 4);
  return name;
}

// Bytes queued from an earlier session are dropped whether or not the open succeeds.
bool TCommPortDriver::Connect() {
  if (Connected()) return true;
  connected_ = transport_->Open(port_name_, settings_);
  rx_.clear();
  if (!connected_) {
    qCWarning(lcSerial) << "cannot open" << port_name_ << transport_->ErrorText();
  }
  return connected_;
}

void TCommPortDriver::Disconnect() {
  if (!connected_) return;
  Drain();  // a last command (the clock, say) leaves before the port closes
  transport_->Close();
  connected_ = false;
  rx_.clear();
}

// Both must hold: the transport may report closed while connected_ is still set, and every
// transfer then stops.
bool TCommPortDriver::Connected() const {
  return connected_ && transport_->IsOpen();
}

QString TCommPortDriver::LastError() const {
  return transport_->ErrorText();
}

void TCommPortDriver::FlushBuffers(bool input, bool output) {
  if (!Connected()) return;
  if (input) {
    Pull();  // so that the log shows what is thrown away
    if (!rx_.empty()) qCDebug(lcSerial) << "discarded" << rx_.size() << "received bytes";
    rx_.clear();
    transport_->DiscardInput();
  }
  if (output) {
    transport_->DiscardOutput();
    // Discarded output will never reach the line, so Drain must not wait for its estimated time.
    line_free_us_ = 0;
  }
}

// Reads only what fits below input_buffer, and the rest stays in the transport for a later pull.
// Example: with 8192 allowed, 8000 queued and 500 waiting, 192 are read.
void TCommPortDriver::Pull() {
  if (!Connected()) return;
  const std::size_t space =
      settings_.input_buffer > rx_.size() ? settings_.input_buffer - rx_.size() : 0;
  if (space == 0 || transport_->BytesWaiting() == 0) return;
  std::vector<char> chunk(std::min(space, transport_->BytesWaiting()));
  const std::size_t n = transport_->Read(chunk.data(), chunk.size());
  if (n == 0) return;
  Log(false, std::string_view(chunk.data(), n));
  rx_.insert(rx_.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
}

std::size_t TCommPortDriver::CountRX() {
  Pull();
  return rx_.size();
}

bool TCommPortDriver::WaitForInput(int ms) {
  if (CountRX() > 0) return true;
  if (!Connected()) {
    clock_.SleepMs(ms);
    return false;
  }
  transport_->WaitForInput(ms);
  return CountRX() > 0;
}

// The 200 ms deadline is fixed on entry, and each wait asks only for the time left. A port that
// closes during the wait ends the read with false.
bool TCommPortDriver::ReadChar(char& c) {
  if (!Connected()) return false;
  Pull();
  const std::int64_t deadline = clock_.NowMs() + kReadCharTimeoutMs;
  while (rx_.empty()) {
    const std::int64_t remaining = deadline - clock_.NowMs();
    if (remaining <= 0 || !Connected()) return false;
    transport_->WaitForInput(static_cast<int>(remaining));
    Pull();
  }
  c = rx_.front();
  rx_.pop_front();
  return true;
}

std::size_t TCommPortDriver::SendData(const char* data, std::size_t size) {
  if (!Connected()) return 0;
  std::size_t sent = 0;
  std::int64_t last_progress = clock_.NowMs();
  while (sent < size && Connected()) {
    const std::size_t n = transport_->Write(data + sent, size - sent);
    if (n > 0) {
      const std::int64_t now_us = clock_.NowMs() * 1000;
      // Each byte takes ten bit times (start, eight data, stop). At 19200 baud, 10 bytes add
      // 10*10'000'000/19200 = 5208 µs, counted from now or from the end of earlier bytes still on
      // the line.
      line_free_us_ = std::max(line_free_us_, now_us) +
                      static_cast<std::int64_t>(n) * 10'000'000 / settings_.baud_rate;
      Log(true, std::string_view(data + sent, n));
      sent += n;
      last_progress = clock_.NowMs();
      continue;
    }
    // The stall time restarts at each accepted chunk, so a slow but moving port never times out.
    // 500 ms with no accepted byte ends the write with a partial count.
    const std::int64_t stalled = clock_.NowMs() - last_progress;
    if (stalled >= kWriteStallMs) {
      qCWarning(lcSerial) << "write stalled after" << sent << "of" << size << "bytes";
      break;
    }
    // Waits in steps of at most 20 ms, never past the stall limit.
    if (!transport_->WaitForWritten(
            static_cast<int>(std::min<std::int64_t>(20, kWriteStallMs - stalled)))) {
      // Nothing left: the wait could not pass time on its own.
      if (transport_->PendingOutput() == 0) clock_.SleepMs(1);
    }
  }
  return sent;
}

// Works in two stages. It first waits for the transport's pending count to fall, under the same
// 500 ms stall rule, reset each time the count shrinks. It then sleeps until line_free_us_.
bool TCommPortDriver::Drain() {
  std::size_t pending = Connected() ? transport_->PendingOutput() : 0;
  std::int64_t last_progress = clock_.NowMs();
  while (pending > 0 && Connected()) {
    const std::int64_t stalled = clock_.NowMs() - last_progress;
    if (stalled >= kWriteStallMs) {
      qCWarning(lcSerial) << "output stalled with" << pending << "bytes not sent";
      return false;
    }
    transport_->WaitForWritten(
        static_cast<int>(std::min<std::int64_t>(20, kWriteStallMs - stalled)));
    const std::size_t left = transport_->PendingOutput();
    if (left < pending) last_progress = clock_.NowMs();
    pending = left;
  }
  if (pending > 0) return false;
  // Sleeps are rounded up to whole milliseconds: 1500 µs left sleeps 2 ms.
  for (std::int64_t left_us = line_free_us_ - clock_.NowMs() * 1000; left_us > 0 && Connected();
       left_us = line_free_us_ - clock_.NowMs() * 1000) {
    clock_.SleepMs(static_cast<int>((left_us + 999) / 1000));
  }
  return Connected();
}

// True only when every byte was accepted; a partial write returns false even though part of it
// went out.
bool TCommPortDriver::SendString(std::string_view text) {
  return SendData(text.data(), text.size()) == text.size();
}

bool TCommPortDriver::SendChar(char c) {
  return SendData(&c, 1) == 1;
}

void TCommPortDriver::Log(bool sent, std::string_view bytes) {
  if (lcSerial().isDebugEnabled()) {
    qCDebug(lcSerial).noquote()
        << clock_.NowMs() << (sent ? "TX" : "RX")
        << QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toHex(' ');
  }
  // The observer receives the clock time of logging, not of arrival on the line.
  if (observer_) observer_(sent, bytes, clock_.NowMs());
}

}  // namespace dravik
