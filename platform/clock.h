#pragma once

#include <cstdint>
#include <functional>

namespace dravik {

// What a wait does with pending window events between its steps.
enum class PumpMode {
  AllEvents,  // the window stays fully usable
  PaintOnly,  // "busy" waits: the window repaints but takes no input
};

// Time and the event pump behind every wait of the program. The program uses the system
// clock; tests use a virtual one, so that a 15 s time-out takes no real time.
class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds on a 64-bit monotonic clock: never wraps, never goes back.
  virtual std::int64_t NowMs() const = 0;
  virtual void SleepMs(int ms) = 0;
  virtual void ProcessEvents(PumpMode mode) = 0;
  // True once the application is shutting down; waits end early then.
  virtual bool Terminating() const = 0;
};

// The real clock: QElapsedTimer, thread sleep and QCoreApplication's event loop.
class SystemClock final : public Clock {
 public:
  SystemClock();
  std::int64_t NowMs() const override;
  void SleepMs(int ms) override;
  void ProcessEvents(PumpMode mode) override;
  bool Terminating() const override;

 private:
  std::int64_t start_ns_;
};

// Virtual time for tests: sleeping advances the clock at once; every sleep and every event
// pump call runs the hook, so a simulated peer can deliver bytes due by then.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(std::int64_t start_ms = 0) : now_ms_(start_ms) {}

  std::int64_t NowMs() const override { return now_ms_; }
  void SleepMs(int ms) override;
  void ProcessEvents(PumpMode mode) override;
  bool Terminating() const override { return terminating_; }

  void Advance(std::int64_t ms);
  void SetTerminating(bool terminating) { terminating_ = terminating; }
  void SetOnTick(std::function<void()> hook) { on_tick_ = std::move(hook); }
  int EventPumps() const { return event_pumps_; }
  int PaintOnlyPumps() const { return paint_only_pumps_; }

 private:
  std::int64_t now_ms_;
  bool terminating_ = false;
  int event_pumps_ = 0;
  int paint_only_pumps_ = 0;
  std::function<void()> on_tick_;
};

// The clock the program's waits use when no other is given; tests may replace it.
Clock& DefaultClock();
void SetDefaultClock(Clock* clock);  // nullptr restores the system clock

}  // namespace dravik
