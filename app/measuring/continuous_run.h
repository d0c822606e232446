#pragma once

#include <QStringList>
#include <QTime>
#include <cstdint>
#include <functional>

#include "app/measuring/measure_transfer.h"
#include "app/measuring/measurement_storage.h"
#include "app/measuring/project_values.h"

namespace dravik {

// The continuous page's settings as the run starts with them.
struct RunSettings {
  int interval = 20;  // IntervallEdit
  int unit = 0;       // Einheit_cb: seconds, minutes, hours
  int count = 0;      // AnzahlEdit: measurements still to take, 0 or less: endless
  QTime from{0, 0};   // the daily window
  QTime to{23, 59, 59};
};

// Repeated measurements at a fixed interval, a given number of times or without end, within
// a daily window; each is evaluated with the project values, stored and exported like a
// single measurement. The run owns the window's loop (LOOP) while it lasts: it keeps the
// window alive through the clock's event pump, and the stop button or closing the dialog end
// it at its next look at `Ende`. The interval grid runs on the monotonic clock, so a change
// of the wall clock neither pauses nor hurries it; window, stamps and names follow the wall
// clock.
class ContinuousRun {
 public:
  struct Hooks {
    std::function<void(bool running)> running_changed;  // button, settings panel, gradient
    // A stop was asked: the settings panel is free again while the last cycle ends.
    std::function<void()> stop_requested;
    std::function<void()> log_changed;
    std::function<void(int interval)> interval_changed;
    std::function<void(int count)> count_changed;
  };

  explicit ContinuousRun(const MeasuringContext& context) : c_(context) {}
  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

  // StartDauerMessungBtnClick: starts a run and returns when it has ended, or asks a running
  // one to stop.
  void StartDauerMessungBtnClick(const RunSettings& settings, const StorageSettings& storage,
                                 const ProjectValues& values, const QString& description);
  // Closing the dialog: the run ends at its next look.
  void RequestEnd() { Ende = true; }

  bool Running = false;
  bool Ende = false;

  // Newest entry first.
  const QStringList& Log() const { return log_; }
  void ClearLog();

 private:
  void LOOP(RunSettings settings, const StorageSettings& storage, const ProjectValues& values,
            const QString& description);
  bool Prepare(RunSettings& settings, const StorageSettings& storage);
  void Cycle(const StorageSettings& storage, const ProjectValues& values,
             const QString& description);
  // The transfer's result as log entries; false when the curve did not arrive.
  bool Report(const TransferOutcome& outcome);
  void Wait();
  void Finish();

  void Insert(const QString& text);  // a new top entry after the time stamp
  void AppendToTop(const QString& text);
  void ReplaceTop(const QString& text);
  QString Stamp() const { return LogStamp(c_.now()); }
  QString NoResponse() const;
  void ProcessEvents() const { c_.GetClock().ProcessEvents(PumpMode::AllEvents); }
  bool Ended() const { return Ende || c_.GetClock().Terminating(); }

  MeasuringContext c_;
  Hooks hooks_;
  QStringList log_;
  GeraeteDatenTyp settings_record_{};  // read at the start; goes into every measurement
  std::int64_t interval_ms_ = 0;
  bool endless_ = true;
  int count_ = 0;
  std::int64_t next_start_ms_ = 0;
  QString last_file_;
};

// The warning before a run that stores nothing (German only, as the instrument's field crews
// have always seen it).
QString RunWithoutStorageWarning();

}  // namespace dravik
