#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "platform/clock.h"
#include "platform/comm_port_driver.h"

namespace dravik {

// The loop every receiver of the link shares: poll the port; when bytes wait, read them for
// as long as they come (so a burst may run past the expected length, and the read ends 200 ms
// after the last byte) into a buffer of fixed capacity; let a hook learn the frame length
// from the first bytes or refuse the frame; report progress; stop when the expected length
// has arrived or the time-out has run out. Nothing is ever written outside the buffer.
// A line that never falls silent cannot keep a read going: a total limit ends it, and window
// events are processed at least every 100 ms also while bytes keep coming.
class ReplyReader {
 public:
  enum class Waiting {
    WithMessages,  // window events are processed after every poll
    Busy,          // only paint events: the window repaints but takes no input
  };
  enum class Overflow {
    Fail,  // a byte beyond the capacity ends the read (the operation's exception code)
    Drop,  // bytes beyond the capacity are read and thrown away
  };
  enum class End { Complete, TimeOut, Overflow, Refused };

  static constexpr int kPollStepMs = 10;    // wait for input between polls
  static constexpr int kPumpEveryMs = 100;  // longest stretch without window events

  // Milliseconds that `bytes` take on the line at 19200 baud (10 bits a byte), rounded up.
  static constexpr int LineTimeMs(std::size_t bytes) {
    constexpr std::size_t kMaxBytes = 100'000'000;  // about 14 hours; no reply is longer
    return static_cast<int>((std::min(bytes, kMaxBytes) * 10 * 1000 + 19199) / 19200);
  }

  ReplyReader(TCommPortDriver& comm, std::span<char> buffer) : comm_(comm), buffer_(buffer) {}

  // ---- How to read (set before Read) ----
  std::size_t expected = 0;
  int timeout_ms = 5000;
  bool restart_timeout_on_progress = false;  // inactivity time-out instead of a total one
  std::optional<std::int64_t> start_ms;      // the time-out runs from here (default: Read)
  // From the same start, the time after which the read ends with TimeOut whatever keeps
  // arriving. Default: the time-out plus the time a full buffer takes on the line.
  std::optional<int> limit_ms;
  Waiting waiting = Waiting::WithMessages;
  Overflow overflow = Overflow::Fail;
  bool stop_at_expected = false;   // never read beyond the expected length
  std::size_t progress_every = 0;  // bytes; 0 for no progress reports
  std::function<void(std::size_t count)> on_progress;
  // Sees the buffer after every byte read (stored or not, see LastByte); may change
  // `expected`; false refuses the frame.
  std::function<bool(ReplyReader&)> on_byte;
  // After every poll and at least every 100 ms while bytes stream, with the time since the
  // read began (never restarted).
  std::function<void(std::size_t count, std::int64_t elapsed_ms)> on_poll;

  End Read();

  std::size_t Count() const { return count_; }
  // The bytes stored (at most the capacity).
  std::string_view Bytes() const;
  // The byte read last, also when it was beyond the capacity.
  char LastByte() const { return last_; }

 private:
  TCommPortDriver& comm_;
  std::span<char> buffer_;
  std::size_t count_ = 0;
  char last_ = 0;
};

}  // namespace dravik
