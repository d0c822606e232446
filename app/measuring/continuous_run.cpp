/*
 * Runs continuous measurements and keeps their log. StartDauerMessungBtnClick either asks a
 * running run to stop or enters LOOP, which calls Prepare once, then Cycle and Wait in turn until
 * Ended, and then Finish. Prepare takes the instrument guard, checks the interval and storage
 * choices, and reads the instrument's settings record over a connection it closes again. Each
 * Cycle reconnects under its own guard, transfers a curve, logs the outcome through Report, then
 * evaluates and stores the measurement. The log is kept newest first; Insert, AppendToTop and
 * ReplaceTop each call log_changed after editing it.
 */
#include "app/measuring/continuous_run.h"

#include <cmath>
#include <exception>
#include <typeinfo>

#include "app/measuring/measurement_command.h"
#include "measurement/instrument_guard.h"
#include "measurement/trans_form.h"
#include "measurement/util.h"

namespace dravik {

namespace {
// Sleep step while the time is outside the daily window; events are pumped after each step, so a
// stop click is seen within about this time.
constexpr int kDelayStepMs = 200;
// Sleep step of the countdown between cycles; the remaining seconds are redrawn at this pace.
constexpr int kWaitStepMs = 100;
constexpr int kShownFileLength = 20;
// Shortest interval, in seconds; a setting of 1 second is raised to this.
constexpr int kMinimumSeconds = 2;
// Seconds per unit index (seconds, minutes, hours): interval 5 with unit 1 gives 5 * 60 * 1000 =
// 300000 ms.
constexpr std::int64_t kUnitSeconds[] = {1, 60, 3600};
}  // namespace

QString RunWithoutStorageWarning() {
  return QStringLiteral(
      "VORSICHT!\r\nSie haben keine Einstellung für die Datenspeicherung vorgenommen.\r\n"
      "Gemessen Daten werden nicht gespeichert!\r\nTroztdem fortfahren?");
}

void ContinuousRun::ClearLog() {
  log_.clear();
  if (hooks_.log_changed) hooks_.log_changed();
}

void ContinuousRun::Insert(const QString& text) {
  log_.prepend(Stamp() + text);
  if (hooks_.log_changed) hooks_.log_changed();
}

void ContinuousRun::AppendToTop(const QString& text) {
  // An empty log first gets an empty top entry so that front() exists; the text then lands there
  // without a time stamp.
  if (log_.isEmpty()) log_.prepend(QString());
  log_.front() += text;
  if (hooks_.log_changed) hooks_.log_changed();
}

void ContinuousRun::ReplaceTop(const QString& text) {
  if (log_.isEmpty()) log_.prepend(QString());
  log_.front() = text;
  if (hooks_.log_changed) hooks_.log_changed();
}

QString ContinuousRun::NoResponse() const {
  return c_.DialogText(u"DevNotReady1") + u' ' + c_.comm->PortName() +
         c_.DialogText(u"DevNotReady2");
}

void ContinuousRun::StartDauerMessungBtnClick(const RunSettings& settings,
                                              const StorageSettings& storage,
                                              const ProjectValues& values,
                                              const QString& description) {
  // A second click during a run only sets Ende. The loop sees it at its next Ended() check, so the
  // current cycle still completes. A click after Ende is already set does nothing.
  if (Running && !Ende) {
    Ende = true;
    AppendToTop(QStringLiteral(" - aborted!"));
    Insert(c_.DialogText(u"WaitingForCurrentProcess"));
    c_.DialogStatus(c_.DialogText(u"WaitingForCurrentProcess"));
    if (hooks_.stop_requested) hooks_.stop_requested();
    // Lets the log and status repaint before control returns to the event pump of the loop, which
    // is still running further up the stack.
    ProcessEvents();
  } else if (!Running) {
    LOOP(settings, storage, values, description);
  }
}

void ContinuousRun::LOOP(RunSettings settings, const StorageSettings& storage,
                         const ProjectValues& values, const QString& description) {
  // Prepare has already told the user why, or undone the running state.
  if (!Prepare(settings, storage)) return;
  while (!Ended()) {
    const QTime t = c_.now().time();
    // From is inclusive and to is exclusive: with 08:00 to 17:00, a look at 17:00:00 delays. After
    // the window closes, the loop keeps delaying past midnight until from comes round again.
    if (t < settings.from || t >= settings.to) {
      ReplaceTop(c_.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                 QStringLiteral(": Delaying until ") +
                 settings.from.toString(QStringLiteral("HH:mm:ss ...")));
      c_.GetClock().SleepMs(kDelayStepMs);
      ProcessEvents();
      // Moving the grid start while delaying makes the first cycle after the window opens start a
      // fresh grid instead of catching up on the intervals it missed.
      next_start_ms_ = c_.GetClock().NowMs();
      continue;
    }
    // A cycle that throws is logged, and the run goes on at the next interval.
    try {
      Cycle(storage, values, description);
    } catch (const std::exception& e) {
      Insert(QStringLiteral("EXCEPTION: ") + QString::fromLocal8Bit(e.what()) + u'(' +
             QString::fromLatin1(typeid(e).name()) + u')');
    }
    Wait();
    // The grid advances by exactly one interval, not to the current time. With 20 s and a 3 s
    // cycle, the next cycle starts 20 s after the last one started. A cycle longer than the
    // interval makes the next one start without waiting.
    next_start_ms_ += interval_ms_;
  }
  Finish();
}

bool ContinuousRun::Prepare(RunSettings& settings, const StorageSettings& storage) {
  MeasurementState& s = *c_.state;
  MainWindowServices& ui = c_.Services();
  // Undoes the running state after running_changed(true) has been sent; used on the failure paths
  // that have nothing to log.
  const auto reset = [&] {
    Running = false;
    if (hooks_.running_changed) hooks_.running_changed(false);
  };
  // The guard is held only during preparation; each cycle takes its own.
  InstrumentGuard guard(u"Dauermessung");
  if (!guard) {
    ui.MessageDlg(InstrumentGuard::BusyText(ui), MsgDlgType::Information, mbOK);
    return false;
  }
  // The run replaces the measurement in memory, as a single measurement does.
  if (s.MessDaten02.AnzDaten > 0 && s.DataModified &&
      ui.MessageDlg(c_.MainText(u"DiscardChanges"), MsgDlgType::Confirmation,
                    mbYes | mbNo | mbCancel) != mrYes) {
    // No or Cancel leaves everything unchanged, and no hook has been called yet.
    return false;
  }

  // From here on every failure path must clear the running state, through reset or Finish.
  if (hooks_.running_changed) hooks_.running_changed(true);
  s.MessDaten02.ModSens.SensorName.Assign(UnknownValueText);
  s.MessDaten02.ModSens.ObjectNumber = 1;
  Ende = false;
  Running = true;

  if (settings.interval < 1) {
    Running = false;
    ui.MessageDlg(c_.DialogText(u"TimeIntervalWrong"), MsgDlgType::Error, mbOK);
    reset();
    return false;
  }
  // An out-of-range unit index falls back to seconds instead of reading past kUnitSeconds.
  const int unit = settings.unit >= 0 && settings.unit <= 2 ? settings.unit : 0;
  // The minimum applies only to seconds; one minute is already above it.
  if (unit == 0 && settings.interval < kMinimumSeconds) {
    settings.interval = kMinimumSeconds;
    if (hooks_.interval_changed) hooks_.interval_changed(settings.interval);
  }
  // Computed in 64 bits because of kUnitSeconds' type: 999 hours gives 3,596,400,000 ms, beyond a
  // 32-bit int.
  interval_ms_ = settings.interval * kUnitSeconds[unit] * 1000;
  endless_ = settings.count <= 0;
  count_ = settings.count;

  // The user is asked only when nothing is saved or exported; any answer but Yes cancels the run.
  if (!storage.Saves() && !storage.Exports() &&
      ui.MessageDlg(RunWithoutStorageWarning(), MsgDlgType::Warning, mbYes | mbNo | mbCancel) !=
          mrYes) {
    reset();
    return false;
  }
  // The storage choices are moved into the globals before the first cycle stores anything.
  storage.TakeIntoGlobals();

  TCommPortDriver& comm = *c_.comm;
  if (!comm.Connect() || !comm.Connected()) {
    ui.MessageDlg(c_.MainText(u"CannotOpenPort") + QStringLiteral(": ") + c_.ReducedPort(),
                  MsgDlgType::Error, mbOK);
    // Finish, unlike reset, also logs "Stopped" and restores the main window's buttons.
    Finish();
    return false;
  }
  ProcessEvents();
  comm.FlushBuffers(true, false);
  ProcessEvents();
  // The instrument's settings record is read once here and copied into every measurement of the
  // run.
  if (c_.link->HolGeraeteDaten(s.GeraeteDaten, comm, s.KYVOTyp) != TransferResult::Done) {
    Insert(NoResponse());
    comm.Disconnect();
    reset();
    return false;
  }
  settings_record_ = s.GeraeteDaten;
  Insert(QStringLiteral("Start"));
  // The port stays closed between cycles; each Cycle opens it again.
  comm.Disconnect();
  next_start_ms_ = c_.GetClock().NowMs();
  return true;
}

void ContinuousRun::Cycle(const StorageSettings& storage, const ProjectValues& values,
                          const QString& description) {
  MeasurementState& s = *c_.state;
  MainWindowServices& ui = c_.Services();
  TCommPortDriver& comm = *c_.comm;
  // Each cycle holds the guard; the waits between cycles leave the instrument to others.
  InstrumentGuard guard(u"Dauermessung");
  if (!guard) {
    Insert(InstrumentGuard::BusyText(ui));
    // A busy instrument skips only this cycle; returning here leaves count_ unchanged.
    return;
  }
  if (!comm.Connect() || !comm.Connected()) {
    Insert(c_.MainText(u"CannotOpenPort") + QStringLiteral(": ") + c_.ReducedPort());
    return;
  }
  ProcessEvents();
  WaitWithMessages(c_.GetClock(), 10);
  ClearForNewMeasurement(s);
  // Clearing first and then copying in the record read at the start gives every measurement the
  // same instrument data.
  s.MessDaten02.Geraet = settings_record_;
  c_.DialogStatus(c_.DialogText(u"MeasuringInProcess"));
  Insert(c_.DialogText(u"MessGestartet"));

  const TransferOutcome outcome =
      RunMeasureTransfer(*c_.link, comm, s, settings_record_.Firmware.Bytes());
  const bool arrived = Report(outcome);
  ProcessEvents();
  // A failed transfer leaves no partial curve to be shown or taken for a measurement.
  if (!arrived) ClearForNewMeasurement(s);

  StoreResult stored;
  // Without points, `stored` keeps its defaults, so the measurement counts neither as saved nor as
  // modified.
  const bool has_points = s.MessDaten02.AnzDaten != 0;
  if (has_points) {
    c_.DialogStatus(c_.DialogText(u"Calculating"));
    const QDateTime at = c_.now();
    s.MessDaten02.DatumDerMessung.SetText(at.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    EvaluateWithProjectValues(s, values, description);
    const MeasurementFileNames names = FreeFileNames(at, storage);
    stored = StoreMeasurement(c_, storage, names, true);
    if (stored.failed) {
      Insert(c_.MainText(u"WasNotSaved"));
      // A failed save ends the run after this cycle.
      Ende = true;
    }
    // This name is shown in the waiting status; the SUI file is preferred when SUI files are
    // saved.
    last_file_ = storage.save_sui ? names.sui_file : names.export_file;
  }

  ui.SetDisplay();
  s.DataIsAssigned = has_points;
  // Only a measurement that no SUI file holds is unsaved work.
  s.DataModified = has_points && !stored.saved;
  c_.DrawCanvas();  // a failed cycle shows the empty diagram

  // Every cycle that gets this far counts, including one whose transfer failed. A count of 3 goes
  // 2, 1, 0, and at 0 the run ends after its third cycle.
  if (!endless_) {
    --count_;
    if (hooks_.count_changed) hooks_.count_changed(count_);
    if (!Ende && count_ <= 0) Ende = true;
  }
  if (comm.Connected()) comm.Disconnect();
}

bool ContinuousRun::Report(const TransferOutcome& outcome) {
  MeasurementState& s = *c_.state;
  std::uint8_t r = outcome.result;
  // For RB, a curve that arrived is only complete after a second transfer, whose result then
  // replaces r.
  const bool oldest = outcome.variant == MeasureVariant::RB;
  if (oldest && r == TransferResult::Done) {
    c_.DialogStatus(c_.DialogText(u"GettingIrrTemp"));
    r = FetchMeteoOfOldestInstrument(*c_.link, *c_.comm, s);
  }
  if (r == TransferResult::Done) {
    ClampIrradiance(s);
    AppendToTop(QStringLiteral(" - o.k."));
    return true;
  }
  const QString port = c_.comm->PortName();
  // RB and RX are reported from a single result. The other variants report Code() with a suffix: "
  // (1)" when the start failed, " (2)" otherwise.
  if (outcome.variant == MeasureVariant::RB || outcome.variant == MeasureVariant::RX) {
    // Only the oldest instruments stop the run on these failures.
    switch (r) {
      case TransferResult::NotDone:
        Insert(c_.DialogText(u"UnknownError"));
        // RB ends the run on this failure; RX logs it and goes on.
        if (oldest) Ende = true;
        break;
      case 2:
        break;
      case TransferResult::TimeOut:
      case TransferResult::AttemptsUsedUp:
        Insert(NoResponse());
        if (oldest) Ende = true;
        break;
      case TransferResult::UnexpectedReply:
        Insert(c_.DialogText(u"NotYetReady") + u' ' + port);
        break;
      default:
        AppendToTop(QStringLiteral(" - EXCEPTION!"));
        break;
    }
    return false;
  }
  const QString which = outcome.StartFailed() ? QStringLiteral(" (1)") : QStringLiteral(" (2)");
  switch (outcome.Code()) {
    case TransferResult::NotDone:
      Insert(c_.DialogText(u"UnknownError"));
      break;
    case 2:
      break;
    case TransferResult::TimeOut:
    case TransferResult::AttemptsUsedUp:
      Insert(NoResponse() + which);
      break;
    case TransferResult::UnexpectedReply:
      Insert(c_.DialogText(u"NotYetReady") + u' ' + port + which);
      break;
    // CrcWrong is told apart only for the other variants; for RB and RX it falls to the default
    // case.
    case TransferResult::CrcWrong:
      AppendToTop(QStringLiteral(" - FAILED!"));
      break;
    default:
      AppendToTop(QStringLiteral(" - EXCEPTION!"));
      break;
  }
  return false;
}

void ContinuousRun::Wait() {
  const QString waiting =
      c_.DialogText(u"WaitingForMeasurement") + ShortenFileName(kShownFileLength, last_file_);
  c_.DialogStatus(waiting);
  Clock& clock = c_.GetClock();
  for (;;) {
    ProcessEvents();
    // With a 20000 ms interval, next_start_ms_ at 100000 and the clock at 113400, 6600 ms remain
    // and "7 s" is shown. Below 1000 ms the loop stops, so the last part of a second is not waited
    // out.
    const std::int64_t remaining_ms = interval_ms_ - (clock.NowMs() - next_start_ms_);
    if (!Ended() && remaining_ms >= 1000) {
      c_.DialogStatus(QString::number(std::llround(remaining_ms / 1000.0)) + QStringLiteral(" s ") +
                      waiting);
      clock.SleepMs(kWaitStepMs);
    } else {
      c_.DialogStatus(QStringLiteral("0 s ") + waiting);
      break;
    }
  }
}

void ContinuousRun::Finish() {
  // Ends both a normal run and one whose port could not be opened in Prepare.
  Running = false;
  Insert(QStringLiteral("Stopped"));
  c_.DialogStatus(QString());
  c_.Services().KorrektButtons();
  if (hooks_.running_changed) hooks_.running_changed(false);
}

}  // namespace dravik
