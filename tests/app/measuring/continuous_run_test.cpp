// The continuous run on virtual time against the simulated instrument: interval grid, count,
// daily window, stopping, failures and the files it leaves.
#include "app/measuring/continuous_run.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/measuring/single_measurement.h"
#include "measurement/instrument_guard.h"
#include "measurement/sui_file.h"
#include "measuring_fixture.h"

namespace dravik::testing {
namespace {

using kyvo_sim::Fault;

// Fixture that runs one ContinuousRun against the simulated instrument and records every hook
// report, so each test can check the whole sequence once Start returns.
class ContinuousRunTest : public MeasuringTest {
 protected:
  // Measurements are written into the test's own folder. The hooks are installed before any Start,
  // so the first count, interval and running reports are captured too.
  ContinuousRunTest() {
    storage.sui_dir = Folder();
    values.DM_Modul = QStringLiteral("-");
    ContinuousRun::Hooks hooks;
    // Keeps each count report in order. With a count of 3 the first test expects {2, 1, 0}, the
    // number still to go after each cycle.
    hooks.count_changed = [this](int count) { counts.push_back(count); };
    // Only the latest interval shown is kept. It can differ from settings.interval: 1 is reported
    // as 2.
    hooks.interval_changed = [this](int interval) { shown_interval = interval; };
    // A run that starts and ends on its own reports true, then false.
    hooks.running_changed = [this](bool running) { running_states.push_back(running); };
    run.SetHooks(hooks);
  }

  // Start returns only when the run has ended, which is why the tests check the results right
  // after it. Anything done during the run has to come in through WhenThen. Calling Start again
  // from inside a run acts as the stop button.
  void Start() { run.StartDauerMessungBtnClick(settings, storage, values, QString()); }

  // Wall-clock times at which the instrument was told to measure.
  std::vector<std::int64_t> StartTimesMs() const {
    // Collects the instrument's log entries whose command begins with "SM" (rfind at position 0 is
    // a prefix test). Their microsecond times become milliseconds by integer division: 3 000 999
    // µs gives 3000 ms.
    std::vector<std::int64_t> times;
    for (const auto& e : sim.Log())
      if (e.raw.rfind("SM", 0) == 0) times.push_back(e.time_us / 1000);
    return times;
  }
  // Virtual time 1000 ms maps to start_wall itself, so 2500 ms maps to start_wall plus 1.5 s.
  QDateTime WallAt(std::int64_t ms) const { return start_wall.addMSecs(ms - 1000); }

  // Ends the run from inside it once `condition` holds, as the stop button or closing would.
  void WhenThen(std::function<bool()> condition, std::function<void()> action) {
    // The condition is tested on every clock tick. `done` is held by the mutable lambda, so the
    // action fires once even if the condition stays true afterwards.
    clock.SetOnTick([this, condition, action, done = false]() mutable {
      if (!done && condition()) {
        done = true;
        action();
      }
    });
  }

  ContinuousRun run{context};
  RunSettings settings;
  StorageSettings storage;
  ProjectValues values;
  std::vector<int> counts;
  std::vector<bool> running_states;
  int shown_interval = 0;
};

// A count of 3 leaves three files. Each file carries the instrument's own serial number and
// firmware, not what MessDaten02 held before the run.
TEST_F(ContinuousRunTest, CountedRunStoresEachMeasurementWithTheInstrumentsSettings) {
  settings.interval = 1;  // seconds: raised to 2
  settings.count = 3;
  // A stale serial number is set first, so a file that copied the old value would fail the
  // comparison below.
  state.MessDaten02.Geraet.SerienNr.Assign("KYVO-OLD-FILE");
  Start();

  EXPECT_EQ(shown_interval, 2);
  EXPECT_EQ(counts, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(running_states, (std::vector<bool>{true, false}));
  EXPECT_FALSE(run.Running);
  const QStringList files = FilesIn(Folder());
  ASSERT_EQ(files.size(), 3);
  for (const QString& name : files) {
    MeasurementState read(&services);
    ASSERT_TRUE(read.LoadFromFile(Folder() + u'/' + name, false, true));
    EXPECT_EQ(read.MessDaten02.Geraet.SerienNr.Bytes(), state.GeraeteDaten.SerienNr.Bytes());
    EXPECT_EQ(read.MessDaten02.Geraet.Firmware.Bytes(), "2.20");
    EXPECT_GT(int{read.MessDaten02.AnzDaten}, 0);
  }
  const std::vector<std::int64_t> starts = StartTimesMs();
  ASSERT_EQ(starts.size(), 3u);
  for (std::size_t k = 1; k < starts.size(); ++k) {
    EXPECT_GE(starts[k] - starts[k - 1], 3000);  // a cycle takes longer than 2 s
  }
  // The log is newest first: the front entry is the stop and the back entry is the start.
  ASSERT_GE(run.Log().size(), 4);
  EXPECT_TRUE(run.Log().front().endsWith(" : Stopped"));
  EXPECT_TRUE(run.Log()[1].endsWith("MessGestartet - o.k."));
  EXPECT_TRUE(run.Log().back().endsWith(" : Start"));
  EXPECT_FALSE(state.DataModified);  // the last one is in its file
  EXPECT_TRUE(state.DataIsAssigned);
  EXPECT_FALSE(comm->Connected());
}

// The run starts ten seconds before an 8:00 to 17:00 window, and its only measurement has to begin
// within the first second of the window.
TEST_F(ContinuousRunTest, DelaysUntilTheWindowOpens) {
  start_wall = QDateTime(QDate(2019, 5, 7), QTime(7, 59, 50));
  settings.from = QTime(8, 0);
  settings.to = QTime(17, 0);
  settings.count = 1;
  Start();

  const std::vector<std::int64_t> starts = StartTimesMs();
  ASSERT_EQ(starts.size(), 1u);
  const QTime first = WallAt(starts[0]).time();
  EXPECT_GE(first, QTime(8, 0));
  EXPECT_LT(first, QTime(8, 0, 1));
  ASSERT_EQ(run.Log().size(), 3);
  // The entry is compared whole, timestamp included, so both its wording and the wall time at
  // which the delay is announced are pinned.
  EXPECT_EQ(run.Log()[2], "2019-05-07 07:59:59: Delaying until 08:00:00 ...");
}

// After the first file the wall clock is moved back an hour. Starts still follow 10 s apart on the
// virtual clock: more than 9000 and at most 10100 ms.
TEST_F(ContinuousRunTest, TheIntervalGridIgnoresTheWallClock) {
  settings.interval = 10;
  settings.count = 3;
  // The clocks go back an hour after the first measurement.
  WhenThen([this] { return FilesIn(Folder()).size() == 1; },
           [this] { wall_offset_ms = -3600 * 1000; });
  Start();
  const std::vector<std::int64_t> starts = StartTimesMs();
  ASSERT_EQ(starts.size(), 3u);
  for (std::size_t k = 1; k < starts.size(); ++k) {
    // Up to a second early, and the start command's own few milliseconds late.
    EXPECT_GT(starts[k] - starts[k - 1], 9000);
    EXPECT_LE(starts[k] - starts[k - 1], 10100);
  }
  EXPECT_EQ(FilesIn(Folder()).size(), 3);
}

// A second Start after the first file acts as the stop button. One file, a log of four entries and
// a virtual clock still under 60 s show that the one-minute wait was cut short.
TEST_F(ContinuousRunTest, TheStopButtonEndsTheRunDuringAWait) {
  settings.interval = 1;
  settings.unit = 1;  // minutes
  WhenThen([this] { return FilesIn(Folder()).size() == 1; }, [this] { Start(); });
  Start();
  EXPECT_EQ(FilesIn(Folder()).size(), 1);
  ASSERT_EQ(run.Log().size(), 4);
  EXPECT_TRUE(run.Log()[0].endsWith(" : Stopped"));
  EXPECT_TRUE(run.Log()[1].endsWith("WaitingForCurrentProcess"));
  EXPECT_TRUE(run.Log()[2].endsWith("MessGestartet - o.k. - aborted!"));
  EXPECT_LT(clock.NowMs(), 60 * 1000);  // the wait did not run out
}

// Both ways of ending are tried: RequestEnd, as closing does, and the clock's terminating flag, as
// shutting down does. Each has to end a two-hour wait within 60 s.
TEST_F(ContinuousRunTest, ClosingOrShuttingDownEndsTheRun) {
  settings.interval = 1;
  settings.unit = 2;  // hours
  for (bool shutting_down : {false, true}) {
    SCOPED_TRACE(shutting_down);
    const std::int64_t t0 = clock.NowMs();
    const qsizetype before = FilesIn(Folder()).size();
    // `before` is captured per pass, so each pass waits for exactly one new file.
    WhenThen([this, before] { return FilesIn(Folder()).size() == before + 1; },
             [this, shutting_down] {
               if (shutting_down)
                 clock.SetTerminating(true);
               else
                 run.RequestEnd();
             });
    Start();
    EXPECT_FALSE(run.Running);
    EXPECT_LT(clock.NowMs() - t0, 60 * 1000);
    EXPECT_TRUE(run.Log().front().endsWith(" : Stopped"));
    wall_offset_ms += 1000;  // a new name for the next file
  }
}

// First every "SM" goes unanswered for one cycle's three tries, then every "RR" does. Each failure
// is logged once, tagged (1) or (2), and the run carries on.
TEST_F(ContinuousRunTest, FailedStartsAndFetchesAreLoggedAndTheRunGoesOn) {
  UseInstrument("1.99p");  // the transfer that tells a failed start from a failed fetch
  settings.interval = 30;
  settings.count = 3;
  sim.InjectFault("SM", Fault::Silence(), 3);  // the first cycle's three tries
  Start();
  ASSERT_GE(FilesIn(Folder()).size(), 2);
  const QString no_response =
      QStringLiteral("TDauerMessungDlg.DevNotReady1 /dev/ttyKYVOTDauerMessungDlg.DevNotReady2");
  EXPECT_TRUE(run.Log().filter(no_response + " (1)").size() == 1)
      << run.Log().join('\n').toStdString();

  run.ClearLog();
  counts.clear();
  sim.InjectFault("RR", Fault::Silence(), 3);
  settings.count = 1;
  wall_offset_ms += 3600 * 1000;
  // Precondition: the first phase left a file name, so clearing it later can be seen.
  ASSERT_FALSE(state.CurrentFileName.isEmpty());
  // The draw count is taken before the failing run, to prove the diagram is redrawn after it.
  const int draws = canvas_draws;
  Start();
  EXPECT_EQ(run.Log().filter(no_response + " (2)").size(), 1);
  EXPECT_FALSE(state.DataIsAssigned);  // nothing of the failed transfer remains
  // Nor of the measurement before it: no file name, no curve to scale to, an empty diagram.
  EXPECT_EQ(state.CurrentFileName, QString());
  EXPECT_EQ(state.Max_U, 0.0f);
  EXPECT_GT(canvas_draws, draws);
}

// The storage folder cannot be written. Exactly one start reaches the instrument, and the
// measurement stays marked modified.
TEST_F(ContinuousRunTest, AFailedSaveStopsTheRunAndKeepsTheMeasurementUnsaved) {
  storage.sui_dir = QStringLiteral("/proc/no-such-folder");
  settings.count = 0;
  Start();
  EXPECT_EQ(StartTimesMs().size(), 1u);
  EXPECT_TRUE(run.Log()[1].endsWith("WasNotSaved"));
  EXPECT_TRUE(state.DataModified);
}

TEST_F(ContinuousRunTest, AnExceptionInACycleIsLoggedAndTheRunGoesOn) {
  storage.save_sui = false;
  storage.do_export = true;
  storage.export_dir = Folder();
  settings.count = 2;
  // The unreachable return gives the lambda the return type std::uint8_t. A bare throw would make
  // it void.
  context.export_single_set = [](MeasurementState&, const QString&, ExportFileTypes, bool) {
    throw std::runtime_error("disk gone");
    return std::uint8_t{0};
  };
  // A separate run is built after the export was replaced with the throwing one.
  ContinuousRun throwing(context);
  // A cycle cut short by the exception does not count: end the run after the second.
  WhenThen([&] { return throwing.Log().filter("EXCEPTION").size() == 2; },
           [&] { throwing.RequestEnd(); });
  throwing.StartDauerMessungBtnClick(settings, storage, values, QString());
  // Both logged exceptions carry the text followed by "(". Only two starts were sent, because
  // WhenThen ends the run once the second exception is logged.
  EXPECT_EQ(throwing.Log().filter("EXCEPTION: disk gone(").size(), 2);
  EXPECT_EQ(StartTimesMs().size(), 2u);
}

TEST_F(ContinuousRunTest, ASingleMeasurementFitsBetweenTwoCycles) {
  settings.interval = 30;
  settings.count = 2;
  MeasureOutcome single = MeasureOutcome::Cancelled;
  WhenThen(
      [this] {
        // The newest entry ends in "- o.k." and no guard is held, which means the run is waiting
        // between cycles.
        return !run.Log().isEmpty() && run.Log().front().endsWith("- o.k.") &&
               !InstrumentGuard::Held();
      },
      [&] {
        wall_offset_ms += 1000;  // a name of its own
        single = SingleMeasurement(context).Run(storage, values, QString());
      });
  Start();
  EXPECT_EQ(single, MeasureOutcome::Measured);
  // The single measurement adds a third start and a third file to the run's two.
  EXPECT_EQ(StartTimesMs().size(), 3u);
  EXPECT_EQ(FilesIn(Folder()).size(), 3);
  EXPECT_TRUE(run.Log().front().endsWith(" : Stopped"));
}

// Four refusals in turn: the instrument is in use, the interval is 0, nothing would be stored and
// the answer is No, unsaved data and the answer is Cancel. None of them sends anything to the
// instrument or leaves the run going.
TEST_F(ContinuousRunTest, RefusedStartsSendNothing) {
  {
    InstrumentGuard live(u"Live");
    Start();
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, "TTransForm.InstrumentBusy");
  }
  settings.interval = 0;
  Start();
  EXPECT_EQ(services.messages.back().text, "TDauerMessungDlg.TimeIntervalWrong");
  settings.interval = 5;
  storage.save_sui = false;
  services.AnswerNext(mrNo);
  Start();
  EXPECT_TRUE(services.messages.back().text.startsWith("VORSICHT!"));
  // Unsaved work kept.
  state.MessDaten02.AnzDaten = 10;
  state.DataModified = true;
  services.AnswerNext(mrCancel);
  Start();
  EXPECT_EQ(services.messages.back().text, "DiscardChanges");
  EXPECT_EQ(sim.Received(), "");
  EXPECT_FALSE(run.Running);
  EXPECT_EQ(int{state.MessDaten02.AnzDaten}, 10);
}

}  // namespace
}  // namespace dravik::testing
