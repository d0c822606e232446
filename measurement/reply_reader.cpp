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
  std::int64_t t0 = begin;
  count_ = 0;
  while (count_ < expected && clock.NowMs() - t0 < timeout_ms) {
    if (comm_.CountRX() > 0) {
      char c;
      while (!(stop_at_expected && count_ >= expected) && comm_.ReadChar(c)) {
        if (count_ < buffer_.size()) {
          buffer_[count_] = c;
        } else if (overflow == Overflow::Fail) {
          return End::Overflow;
        }
        ++count_;
        last_ = c;
        if (progress_every > 0 && count_ % progress_every == 0) {
          if (on_progress) on_progress(count_);
          if (restart_timeout_on_progress) t0 = clock.NowMs();
        }
        if (on_byte && !on_byte(*this)) return End::Refused;
      }
    } else {
      comm_.WaitForInput(kPollStepMs);
    }
    if (on_poll) on_poll(count_, clock.NowMs() - begin);
    clock.ProcessEvents(pump);
  }
  return count_ >= expected ? End::Complete : End::TimeOut;
}

}  // namespace dravik
