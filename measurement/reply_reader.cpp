/*
 * Runs the receive loop that ReplyReader's settings configure. Read polls the port and drains each
 * burst into the fixed buffer. It ends on the expected count, a time-out, an overflow or a refusal
 * from on_byte.
 */
#include "measurement/reply_reader.h"

#include <algorithm>

namespace dravik {

std::string_view ReplyReader::Bytes() const {
  return std::string_view(buffer_.data(), std::min(count_, buffer_.size()));
}

ReplyReader::End ReplyReader::Read() {
  Clock& clock = comm_.GetClock();
  const PumpMode pump =
      waiting == Waiting::WithMessages ? PumpMode::AllEvents : PumpMode::PaintOnly;
  const std::int64_t begin = start_ms.value_or(clock.NowMs());
  // Without limit_ms, a 5000 ms time-out and a 1000-byte buffer give 5000 + LineTimeMs(1000) =
  // 5000 + 521 = 5521 ms.
  const std::int64_t limit =
      limit_ms ? *limit_ms : std::int64_t{timeout_ms} + LineTimeMs(buffer_.size());
  // t0 starts the time-out and moves only on progress reports; begin stays fixed for the total
  // limit and for on_poll.
  std::int64_t t0 = begin;
  std::int64_t pumped_at = clock.NowMs();
  const auto process_events = [&] {
    if (on_poll) on_poll(count_, clock.NowMs() - begin);
    clock.ProcessEvents(pump);
    pumped_at = clock.NowMs();
  };
  count_ = 0;
  while (count_ < expected && clock.NowMs() - t0 < timeout_ms && clock.NowMs() - begin < limit) {
    if (comm_.CountRX() > 0) {
      // The burst: bytes for as long as they come, until 200 ms pass without one.
      std::int64_t last_byte_at = clock.NowMs();
      while (!(stop_at_expected && count_ >= expected)) {
        char c;
        if (comm_.CountRX() > 0 && comm_.ReadChar(c)) {
          // Under Drop, bytes past the capacity are still counted, so Count can exceed
          // Bytes().size().
          if (count_ < buffer_.size()) {
            buffer_[count_] = c;
          } else if (overflow == Overflow::Fail) {
            return End::Overflow;
          }
          ++count_;
          last_ = c;
          last_byte_at = clock.NowMs();
          if (progress_every > 0 && count_ % progress_every == 0) {
            if (on_progress) on_progress(count_);
            if (restart_timeout_on_progress) t0 = clock.NowMs();
          }
          if (on_byte && !on_byte(*this)) return End::Refused;
        } else if (clock.NowMs() - last_byte_at >= TCommPortDriver::kReadCharTimeoutMs) {
          break;
        } else {
          // Waits only until the next event pump is due, clamped to 1..kPollStepMs ms.
          const std::int64_t to_pump = kPumpEveryMs - (clock.NowMs() - pumped_at);
          comm_.WaitForInput(static_cast<int>(std::clamp<std::int64_t>(to_pump, 1, kPollStepMs)));
        }
        if (clock.NowMs() - begin >= limit) return End::TimeOut;
        if (clock.NowMs() - pumped_at >= kPumpEveryMs) process_events();
      }
    } else {
      comm_.WaitForInput(kPollStepMs);
    }
    process_events();
  }
  return count_ >= expected ? End::Complete : End::TimeOut;
}

}  // namespace dravik
