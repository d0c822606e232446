/*
 * Implements the real clock over std::chrono's steady clock, Qt thread sleep and the Qt event
 * loop, and a virtual clock whose time moves only when it sleeps or is advanced. A process-wide
 * default falls back to a system clock built on first use.
 */
#include "platform/clock.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>

namespace dravik {

namespace {
std::int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

Clock* g_default_clock = nullptr;
}  // namespace

// Time counts from construction, so each SystemClock starts near 0.
SystemClock::SystemClock() : start_ns_(MonotonicNs()) {}

std::int64_t SystemClock::NowMs() const {
  return (MonotonicNs() - start_ns_) / 1'000'000;
}

void SystemClock::SleepMs(int ms) {
  if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

// Without an application object there is no loop to pump. PaintOnly excludes only user input, so
// repaints and timers still run.
void SystemClock::ProcessEvents(PumpMode mode) {
  if (QCoreApplication::instance() == nullptr) return;
  QCoreApplication::processEvents(mode == PumpMode::AllEvents ? QEventLoop::AllEvents
                                                              : QEventLoop::ExcludeUserInputEvents);
}

bool SystemClock::Terminating() const {
  return QCoreApplication::instance() == nullptr ? false : QCoreApplication::closingDown();
}

// Negative sleeps count as zero but still run the tick hook through Advance.
void VirtualClock::SleepMs(int ms) {
  Advance(ms > 0 ? ms : 0);
}

void VirtualClock::ProcessEvents(PumpMode mode) {
  ++event_pumps_;
  if (mode == PumpMode::PaintOnly) ++paint_only_pumps_;
  if (on_tick_) on_tick_();
}

void VirtualClock::Advance(std::int64_t ms) {
  now_ms_ += ms;
  if (on_tick_) on_tick_();
}

// A clock given to SetDefaultClock is only referenced, not owned.
Clock& DefaultClock() {
  static SystemClock system_clock;
  return g_default_clock != nullptr ? *g_default_clock : system_clock;
}

void SetDefaultClock(Clock* clock) {
  g_default_clock = clock;
}

}  // namespace dravik
