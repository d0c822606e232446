// Starting a measurement, the four measurement generations and the fetch of stored curves,
// against the simulated instrument on virtual time.
#include <gtest/gtest.h>

#include <vector>

#include "link_fixture.h"
#include "measurement/firmware_gates.h"

namespace dravik::testing {
namespace {

using kyvo_sim::Fault;
using Commands = std::vector<std::string>;

// Fixture that adds a CurveData record and a capture of the status texts the link sends to the
// measure status panel. Each test drives one of the link's measurement or stored-file calls and
// compares the record with what the simulator sent.
class MeasuringTest : public LinkTest {
 protected:
  MeasuringTest() {
    // Every status text the link hands to the panel is appended, so a test can check the last one
    // reported for a start, such as "StartMeas: ok" or "StartMeas: TimeOut".
    link.SetMeasureStatusPanel([this](const QString& text) { dialog_status.push_back(text); });
  }

  // Maps a generation to the link call that performs it. Every call passes voltage range 4 and
  // current range 4, which is why each expected command list begins with "SM4,4;". RR breaks out
  // of the switch and reaches MachMessung4 below, so any value not listed also ends there.
  std::uint8_t Measure(MeasureVariant variant) {
    switch (variant) {
      case MeasureVariant::RB:
        return link.MachMessung(4, 4, data, *comm);
      case MeasureVariant::RX:
        return link.MachMessung2(4, 4, data, *comm);
      case MeasureVariant::RY:
        return link.MachMessung3(4, 4, data, *comm);
      case MeasureVariant::RR:
        break;
    }
    return link.MachMessung4(4, 4, data, *comm);
  }

  // The points the instrument measured.
  void ExpectCurveOf(const kyvo_sim::Measurement& m) {
    // Anzahl is the index of the last point, not the count. A stored file of 80 points gives
    // Anzahl 79, as the echoed-name test shows.
    ASSERT_EQ(data.Anzahl + 1u, m.points.size());
    for (std::size_t k = 0; k < m.points.size(); ++k) {
      ASSERT_EQ(data.DataU[k], m.points[k].u) << k;
      ASSERT_EQ(data.DataI[k], m.points[k].i) << k;
    }
    // Entries past the measured points, up to the 251 the record holds, must stay zero, so a
    // shorter curve carries nothing over from a longer one. Only the voltages are checked there.
    for (std::size_t k = m.points.size(); k < 251; ++k)
      ASSERT_EQ(data.DataU[k], 0.0f);
  }

  // The state a failed fetch of the file generation leaves behind: no points, zero voltage and
  // current, no temperature reading, zero irradiance and the fluctuation flag cleared.
  void ExpectResetOutputs() {
    EXPECT_EQ(data.Anzahl, 0);
    EXPECT_EQ(data.DataU[0], 0.0f);
    EXPECT_EQ(data.DataI[5], 0.0f);
    EXPECT_EQ(data.Temperatur, kNoTemperature);
    EXPECT_EQ(data.Strahlung, 0.0f);
    EXPECT_FALSE(data.StrahlungSchwankt);
  }

  // A measurement stored on the instrument, as the file list names it.
  kyvo_sim::Measurement StoreFile(const std::string& name) {
    // A fresh sweep cut to 80 points and stored under the given name. The returned copy is what a
    // later fetch of that name must reproduce.
    kyvo_sim::Measurement m = sim.Sweep();
    m.points.resize(80);
    sim.StoreFile(name, m);
    return m;
  }

  CurveData data;
  QStringList dialog_status;
};

// ---- Start ----------------------------------------------------------------------------------

TEST_F(MeasuringTest, StartSendsRangesAfterAFlushAndWaitsBusyForReady) {
  // Stray bytes are already waiting on the line. The start must flush them before it sends, so
  // they cannot be read as its reply.
  sim.QueueStaleBytes("xx", NowUs());
  // A 14 s sweep means the ready reply only comes after 14 s. The elapsed-time check below shows
  // that the link waited for it instead of giving up.
  sim.State().sweep_ms = 14000;
  const std::int64_t t0 = Now();
  EXPECT_EQ(link.StartMeasure(3, 2, *comm), TransferResult::Done);
  EXPECT_EQ(sim.Received(), "SM3,2;");
  EXPECT_EQ(sim.State().voltage_range, 3);
  EXPECT_EQ(sim.State().current_range, 2);
  EXPECT_GE(Now() - t0, 14000);
  EXPECT_EQ(dialog_status, QStringList{QStringLiteral("StartMeas: ok")});
  EXPECT_GT(clock.PaintOnlyPumps(), 1000);  // the 14 s passed in a busy wait
}

TEST_F(MeasuringTest, StartFailsOnSilenceOrAnotherReply) {
  // The start command goes unanswered, so StartMeasure ends on its own time-out, between 15 and
  // 15.3 s of virtual time.
  sim.InjectFault("SM", Fault::Silence());
  const std::int64_t t0 = Now();
  EXPECT_EQ(link.StartMeasure(4, 4, *comm), TransferResult::TimeOut);
  EXPECT_GE(Now() - t0, 15000);
  EXPECT_LT(Now() - t0, 15300);
  EXPECT_EQ(dialog_status.back(), QStringLiteral("StartMeas: TimeOut"));

  // Each of these replies is not the one the start waits for, and each gives UnexpectedReply. The
  // status panel still reads "StartMeas: ok", so the panel text tells only a time-out apart.
  for (const char* reply : {"MR!", "XMR;", "OK;"}) {
    sim.InjectFault("SM", Fault::WrongStartReply(reply));
    EXPECT_EQ(link.StartMeasure(4, 4, *comm), TransferResult::UnexpectedReply) << reply;
    EXPECT_EQ(dialog_status.back(), QStringLiteral("StartMeas: ok"));
  }
  // A write that never completes ends the start with SendFailed.
  line->SetWriteStalled(true);
  EXPECT_EQ(link.StartMeasure(4, 4, *comm), TransferResult::SendFailed);
}

// ---- The four generations -----------------------------------------------------------------

TEST_F(MeasuringTest, EachGenerationFetchesItsFrame) {
  // The firmware string selects the generation through MeasurementFor. The assertion on that
  // choice checks the table itself, so a change in the firmware gates fails there and not as a
  // wrong command list.
  struct Case {
    const char* firmware;
    MeasureVariant variant;
    Commands commands;
  };
  const Case cases[] = {
      {"?", MeasureVariant::RB, {"SM4,4;", "RB;"}},
      {"1.97", MeasureVariant::RX, {"SM4,4;", "RX;"}},
      {"2.20", MeasureVariant::RY, {"SM4,4;", "RY;"}},
      {"1.99p", MeasureVariant::RR, {"SM4,4;", "RRcurrmeas.tmp;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firmware);
    UseFirmware(c.firmware);
    ASSERT_EQ(MeasurementFor(c.firmware), c.variant);
    // The log and the record are cleared for each case, so the commands and the curve that are
    // compared belong to this generation alone.
    sim.ClearLog();
    data = CurveData{};
    EXPECT_EQ(Measure(c.variant), TransferResult::Done);
    EXPECT_EQ(sim.Commands(), c.commands);
    ExpectCurveOf(*sim.Current());
    // After a successful fetch the first status field is left empty.
    EXPECT_TRUE(services.status[0].isEmpty());
    const kyvo_sim::Meteo& meteo = sim.State().meteo;
    // The RB frame carries only the curve. RX adds temperatures, irradiance and sensor identity.
    // RY and RR further add module and ambient temperature and the module data, which is why the
    // checks stop early for RB and RX.
    if (c.variant == MeasureVariant::RB) {
      EXPECT_EQ(data.Temperatur, kNoTemperature);  // the oldest frame has the curve only
      continue;
    }
    EXPECT_FLOAT_EQ(data.Temperatur, static_cast<float>(meteo.sensor_temperature));
    EXPECT_FLOAT_EQ(data.Strahlung, static_cast<float>(meteo.irradiance));
    EXPECT_FLOAT_EQ(data.StrahlVor, static_cast<float>(meteo.irradiance_before));
    EXPECT_FLOAT_EQ(data.StrahlNach, static_cast<float>(meteo.irradiance_after));
    EXPECT_EQ(+data.ModSensData.ObjectNumber, sim.State().sensor.object_number);
    EXPECT_EQ(data.ModSensData.SensorName.Bytes(), sim.State().sensor.name);
    if (c.variant == MeasureVariant::RX) {
      EXPECT_EQ(data.ModTemperatur, kNoTemperature);
      continue;
    }
    EXPECT_FLOAT_EQ(data.ModTemperatur, static_cast<float>(meteo.module_temperature));
    EXPECT_FLOAT_EQ(data.UmgebTemperatur, static_cast<float>(meteo.ambient_temperature));
    EXPECT_EQ(data.ModSensData.Modul.mName.Bytes(), sim.State().module.name);
    // The module's mPpk must equal the product of the simulated module's impp and umpp, each taken
    // as float.
    EXPECT_FLOAT_EQ(+data.ModSensData.Modul.mPpk, static_cast<float>(sim.State().module.impp) *
                                                      static_cast<float>(sim.State().module.umpp));
  }
}

TEST_F(MeasuringTest, WholeMeasurementTakesStartPauseAndTransfer) {
  // A 2 s sweep and the full 251 points, which is Anzahl 250, the largest regular frame.
  sim.State().sweep_ms = 2000;
  sim.State().points = 251;
  const std::int64_t t0 = Now();
  EXPECT_EQ(Measure(MeasureVariant::RY), TransferResult::Done);
  EXPECT_EQ(data.Anzahl, 250);
  // 50 ms pauses, the sweep, 1 s pause, 2164 bytes at 19200 baud and 200 ms of silence.
  EXPECT_GE(Now() - t0, 2000 + 1000 + 1127 + 200);
  // The upper bound keeps the pauses and the transfer from growing unnoticed.
  EXPECT_LT(Now() - t0, 4700);
}

// Of four neighbouring versions, only 1.99e and 1.99f get the extended RY frame with the sensor
// calibration date and probe type. With the other versions the record keeps "earlier", and the
// probe type reads Pt1000 although the simulator's probe is Pt100.
TEST_F(MeasuringTest, ExtendedRYFrameOnlyForFirmware199eAnd199f) {
  for (const char* firmware : {"1.99d", "1.99e", "1.99f", "1.99g"}) {
    SCOPED_TRACE(firmware);
    UseFirmware(firmware);
    const bool extended = std::string(firmware) == "1.99e" || std::string(firmware) == "1.99f";
    data = CurveData{};
    data.ModSensData.SensorKalDat.Assign("earlier");
    sim.State().sensor.probe = Pt100;
    EXPECT_EQ(link.MachMessung3(4, 4, data, *comm), TransferResult::Done);
    ExpectCurveOf(*sim.Current());
    EXPECT_EQ(data.ModSensData.SensorKalDat.Bytes(),
              extended ? sim.State().sensor.calibration_date : "earlier");
    EXPECT_EQ(data.ModSensData.ETSensTyp, extended ? Pt100 : Pt1000);
  }
}

// A cell-type index of 200 for both the sensor and the module is read as the name "mono".
TEST_F(MeasuringTest, CellTypeIndex200ReadsAsMono) {
  sim.State().sensor.cell_type = 200;
  sim.State().module.cell_type = 200;
  EXPECT_EQ(Measure(MeasureVariant::RY), TransferResult::Done);
  EXPECT_EQ(data.ModSensData.SensorTyp.Bytes(), "mono");
  EXPECT_EQ(data.ModSensData.Modul.mTyp.Bytes(), "mono");
}

// A measurement ends after three failed starts. RB and RY return the link's TransferResult, while
// the file generation RR returns 19 for silence and 20 for a wrong reply.
TEST_F(MeasuringTest, StartFailingThreeTimes) {
  struct Case {
    Fault fault;
    MeasureVariant variant;
    std::uint8_t result;
  };
  const Case cases[] = {
      {Fault::Silence(), MeasureVariant::RY, TransferResult::TimeOut},
      {Fault::Silence(), MeasureVariant::RR, 19},
      {Fault::WrongStartReply("MR:"), MeasureVariant::RB, TransferResult::UnexpectedReply},
      {Fault::WrongStartReply("MR:"), MeasureVariant::RR, 20},
  };
  for (const Case& c : cases) {
    sim.ClearLog();
    // The fault applies to three SM commands, so every attempt fails and the log must show three
    // starts and no fetch.
    sim.InjectFault("SM", c.fault, 3);
    const std::int64_t t0 = Now();
    EXPECT_EQ(Measure(c.variant), c.result);
    EXPECT_EQ(sim.Commands(), (Commands{"SM4,4;", "SM4,4;", "SM4,4;"}));
    if (c.fault.kind == Fault::Kind::Silence) {
      // Three starts of 15 s with their pauses: about 47 s (the last one without the 1 s
      // pause when the file generation failed).
      const std::int64_t expected = c.variant == MeasureVariant::RR ? 46650 : 47650;
      EXPECT_NEAR(static_cast<double>(Now() - t0), expected, 300);
    }
  }
}

// Each fetch fails three times in a row. RB, RX and RY always end with AttemptsUsedUp. RR ends
// with TimeOut on silence, CrcWrong whenever the CRC is bad (with or without a bad complement),
// UnexpectedReply for a wrong echoed name, and AttemptsUsedUp only for a bad complement alone.
TEST_F(MeasuringTest, FetchFailingThreeTimes) {
  struct Case {
    MeasureVariant variant;
    const char* command;
    Fault fault;
    std::uint8_t result;
  };
  const Case cases[] = {
      {MeasureVariant::RB, "RB", Fault::Silence(), TransferResult::AttemptsUsedUp},
      {MeasureVariant::RX, "RX", Fault::CutOff(300), TransferResult::AttemptsUsedUp},
      {MeasureVariant::RY, "RY", Fault::Silence(), TransferResult::AttemptsUsedUp},
      {MeasureVariant::RY, "RY", Fault::PointCount(49), TransferResult::AttemptsUsedUp},
      {MeasureVariant::RY, "RY", Fault::PointCount(251), TransferResult::AttemptsUsedUp},
      {MeasureVariant::RY, "RY", Fault::Stall(200, 6000), TransferResult::AttemptsUsedUp},
      {MeasureVariant::RR, "RR", Fault::Silence(), TransferResult::TimeOut},
      {MeasureVariant::RR, "RR", Fault::BadCrc(), TransferResult::CrcWrong},
      {MeasureVariant::RR, "RR", Fault::BadComplement(), TransferResult::AttemptsUsedUp},
      {MeasureVariant::RR, "RR", Fault::BadCrcAndComplement(), TransferResult::CrcWrong},
      {MeasureVariant::RR, "RR", Fault::WrongName("other.tmp"), TransferResult::UnexpectedReply},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " fault " + std::to_string(int(c.fault.kind)));
    sim.ClearLog();
    sim.InjectFault(c.command, c.fault, 3);
    data = CurveData{};
    EXPECT_EQ(Measure(c.variant), c.result);
    std::size_t fetches = 0;
    // Counts only the fetch commands in the log, so exactly three fetch attempts are required
    // whatever the fault.
    for (const auto& e : sim.Log())
      fetches += e.command == c.command;
    EXPECT_EQ(fetches, 3u);
    EXPECT_EQ(data.Anzahl, 0);
    if (c.variant == MeasureVariant::RR) {
      // The file generation resets its outputs and the record's sensor and module part.
      ExpectResetOutputs();
      EXPECT_EQ(data.ModTemperatur, kNoTemperature);
      EXPECT_EQ(data.ModSensData.SensorName.Bytes(), "Default");
      EXPECT_EQ(data.ModSensData.Modul.mName.Bytes(), "-");
      EXPECT_EQ(state.MessDaten02.ModSens.SensorName.Bytes(), "Default");
    }
  }
}

// RetrieveDataBinary_3 accepts point counts from 50 to 250. It refuses 0, 49, 251 and 8000 within
// 300 ms, as soon as the count has arrived. For an accepted count the returned length equals
// CurveFrameRYLength of n without the extension.
TEST_F(MeasuringTest, RYPointCountOutsideTheCurveIsRefusedAtOnce) {
  sim.SetCurrent(sim.Sweep());
  std::vector<char> buffer(TTransForm::kMeasureBufferSize);
  struct Case {
    int n;
    std::uint8_t result;
  };
  for (const Case c : {Case{0, TransferResult::UnexpectedReply},
                       {49, TransferResult::UnexpectedReply},
                       {50, TransferResult::Done},
                       {250, TransferResult::Done},
                       {251, TransferResult::UnexpectedReply},
                       {8000, TransferResult::UnexpectedReply}}) {
    SCOPED_TRACE(c.n);
    sim.InjectFault("RY", Fault::PointCount(c.n));
    std::size_t length = 0;
    const std::int64_t t0 = Now();
    EXPECT_EQ(link.RetrieveDataBinary_3(buffer, *comm, length), c.result);
    if (c.result == TransferResult::Done) {
      EXPECT_EQ(length, CurveFrameRYLength(static_cast<std::size_t>(c.n), false));
    } else {
      EXPECT_LT(Now() - t0, 300);  // as soon as the count has come
      // The rest of the refused frame is still on its way; let it pass.
      clock.Advance(40000);
    }
  }
}

// Counts from 251 up. RB ends NotDone and keeps the record untouched, RX ends CrcWrong and resets
// the record including its sensor part, and RR ends NotDone with a reset. At 9000 the RB and RX
// receivers fail outright and end with AttemptsUsedUp without a reset.
TEST_F(MeasuringTest, MoreThan251PointsEndWithTheFailureOfEachGeneration) {
  struct Case {
    MeasureVariant variant;
    const char* command;
    std::vector<int> counts;
    std::uint8_t result;
    bool reset;
  };
  const Case cases[] = {
      {MeasureVariant::RB, "RB", {251, 4000, 8190}, TransferResult::NotDone, false},
      // Above 8190 the receiver itself fails, so every one of the three fetches fails.
      {MeasureVariant::RB, "RB", {9000}, TransferResult::AttemptsUsedUp, false},
      {MeasureVariant::RX, "RX", {251, 4000, 8190}, TransferResult::CrcWrong, true},
      {MeasureVariant::RX, "RX", {9000}, TransferResult::AttemptsUsedUp, false},
      {MeasureVariant::RR, "RR", {251, 4000, 8190, 9000}, TransferResult::NotDone, true},
  };
  for (const Case& c : cases) {
    for (int n : c.counts) {
      SCOPED_TRACE(std::string(c.command) + " " + std::to_string(n));
      sim.ClearLog();
      sim.InjectFault(c.command, Fault::PointCount(n), 3);
      data = CurveData{};
      // The temperature is preset to 30 to show whether the generation reset its outputs: it must
      // still be 30 unless the case resets.
      data.Temperatur = 30;
      EXPECT_EQ(Measure(c.variant), c.result);
      EXPECT_EQ(data.Anzahl, 0);
      EXPECT_EQ(data.DataU[250], 0.0f);
      EXPECT_EQ(data.Temperatur, c.reset ? kNoTemperature : 30.0f);
      if (c.variant == MeasureVariant::RX && c.reset) {
        EXPECT_EQ(+data.ModSensData.ObjectNumber, 0);
        EXPECT_EQ(data.ModSensData.SensorName.Bytes(), "Default");
      }
      // Faults are cleared, and the line is flushed both before and after 60 s of virtual time, so
      // the rest of the oversized reply cannot spill into the next case.
      sim.ClearFaults();
      comm->FlushBuffers(true, true);
      clock.Advance(60000);  // let the rest of the long reply pass
      comm->FlushBuffers(true, true);
    }
  }
}

// A frame cut off after 500 bytes is fetched once more with a second "RY;" and no new start, and
// the curve then arrives whole.
TEST_F(MeasuringTest, OneBadFetchIsRepeated) {
  sim.InjectFault("RY", Fault::CutOff(500));
  EXPECT_EQ(Measure(MeasureVariant::RY), TransferResult::Done);
  EXPECT_EQ(sim.Commands(), (Commands{"SM4,4;", "RY;", "RY;"}));
  ExpectCurveOf(*sim.Current());
}

// Bytes following the RY frame are discarded with it, so the receive count is zero afterwards.
TEST_F(MeasuringTest, RYReceiverDiscardsWhatFollowsTheFrame) {
  sim.InjectFault("RY", Fault::ExtraBytes("trailing"));
  EXPECT_EQ(Measure(MeasureVariant::RY), TransferResult::Done);
  ExpectCurveOf(*sim.Current());
  EXPECT_EQ(comm->CountRX(), 0u);

  // The "RB;" receiver does not: bytes arriving late stay for the next operation.
  UseFirmware("?");
  // For RB, 4 bytes arriving 400 ms after the frame are still counted in the receive buffer 500 ms
  // later.
  sim.InjectFault("RB", Fault::StaleBytes("late", 400));
  EXPECT_EQ(Measure(MeasureVariant::RB), TransferResult::Done);
  clock.Advance(500);
  EXPECT_EQ(comm->CountRX(), 4u);
}

// At 20 ms a byte the first 150 bytes take 3 s, and then the line stays silent for 4 s. The RB
// receiver restarts its time-out while bytes come in, so it survives the gap and records a
// ReadBytes progress text in the status history. The RX receiver counts 5 s from the command, so
// the same stall ends it with TimeOut between 5 and 5.3 s.
TEST_F(MeasuringTest, RBTimeOutRestartsWithProgressButRXCountsFromTheCommand) {
  sim.State().points = 60;
  sim.SetCurrent(sim.Sweep());
  std::vector<char> buffer(TTransForm::kMeasureBufferSize);
  // 20 ms a byte, and after 150 bytes (3 s) a silence of 4 s.
  sim.State().byte_time_us = 20000;
  sim.InjectFault("RB", Fault::Stall(150, 4000));
  EXPECT_EQ(link.RetrieveDataBinary(buffer, *comm), TransferResult::Done);
  EXPECT_TRUE(services.status_history[0].contains(QStringLiteral("TTransForm.ReadBytes450")));
  EXPECT_TRUE(services.status[0].isEmpty());

  sim.InjectFault("RX", Fault::Stall(150, 4000));
  const std::int64_t t0 = Now();
  EXPECT_EQ(link.RetrieveDataBinary_2(buffer, *comm), TransferResult::TimeOut);
  EXPECT_GE(Now() - t0, 5000);
  EXPECT_LT(Now() - t0, 5300);

  // A steady stream keeps the burst going, but not beyond the time the largest frame read
  // whole takes at 19200 baud, after the time-out.
  clock.Advance(60000);
  comm->FlushBuffers(true, true);
  // 150 ms per byte is a steady trickle. The fetch must still stop within 5 s plus the line time
  // of the largest RX frame (8190 points) plus 200 ms of slack.
  sim.State().byte_time_us = 150000;
  const std::int64_t t1 = Now();
  EXPECT_EQ(link.RetrieveDataBinary_2(buffer, *comm), TransferResult::TimeOut);
  EXPECT_LE(Now() - t1, 5000 + ReplyReader::LineTimeMs(CurveFrameRXLength(8190)) + 200);
}

// ---- Stored curves ------------------------------------------------------------------------

TEST_F(MeasuringTest, StoredCurveInTheRBLayoutByItsListEntry) {
  // The same curve is stored under a short name and a long name, to cover both forms of list
  // entry.
  const kyvo_sim::Measurement m = StoreFile("MEAS01.DAT");
  sim.StoreFile("MEASURE01.DAT", m);
  struct Case {
    const char* entry;
    const char* sent;
  };
  // When the entry contains parentheses, the file name is the text inside them. HolDatei sends
  // "LF" with that name and then "RB;".
  const Case cases[] = {
      {"AB884650 1.0(MEAS01.DAT)", "LFMEAS01.DAT;RB;"},
      {"MEASURE01.DAT?", "LFMEASURE01.DAT;RB;"},  // no "(": all but the last character
  };
  for (const Case& c : cases) {
    sim.ClearLog();
    data = CurveData{};
    EXPECT_EQ(link.HolDatei(QString::fromLatin1(c.entry), data, *comm), TransferResult::Done);
    EXPECT_EQ(sim.Received(), c.sent);
    ExpectCurveOf(m);
  }
}

// An entry naming "MEAS01.D" is refused before anything is sent, with one message that names it
// and the cancellation. An unknown file ends in TimeOut, and a 251-point frame ends NotDone.
TEST_F(MeasuringTest, StoredCurveInTheRBLayoutFailures) {
  StoreFile("MEAS01.DAT");
  EXPECT_EQ(link.HolDatei(QStringLiteral("(MEAS01.D)"), data, *comm), TransferResult::NotDone);
  EXPECT_TRUE(sim.Received().empty());
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text,
            QStringLiteral("TTransForm.IllegalFilename(MEAS01.D)\nTTransForm.FunctionCancelled"));

  EXPECT_EQ(link.HolDatei(QStringLiteral("(UNKNOWN.DAT)"), data, *comm), TransferResult::TimeOut);
  sim.InjectFault("RB", Fault::PointCount(251));
  EXPECT_EQ(link.HolDatei(QStringLiteral("(MEAS01.DAT)"), data, *comm), TransferResult::NotDone);
}

// A refused frame of 251, 300 or 2000 points is read to its end, so the next fetch of the good
// file finds a clean line and delivers its curve.
TEST_F(MeasuringTest, StoredCurveWithTooManyPointsIsReadWholeSoTheNextFetchIsClean) {
  const kyvo_sim::Measurement good = StoreFile("MEAS01.DAT");
  StoreFile("MEAS02.DAT");
  for (int n : {251, 300, 2000}) {
    SCOPED_TRACE(n);
    sim.InjectFault("RB", Fault::PointCount(n));
    EXPECT_EQ(link.HolDatei(QStringLiteral("AB884650 1.0(MEAS02.DAT)"), data, *comm),
              TransferResult::NotDone);
    EXPECT_EQ(data.Anzahl, 0);
    // Nothing of the refused frame is left to be read as the start of the next one.
    data = CurveData{};
    EXPECT_EQ(link.HolDatei(QStringLiteral("AB884650 1.0(MEAS01.DAT)"), data, *comm),
              TransferResult::Done);
    ExpectCurveOf(good);
  }
}

// 8191 points exceed what the RB and RX receivers take, so both end with ReceiveFailed. After each
// one, 400 s of virtual time pass and the line is flushed so the long reply is gone.
TEST_F(MeasuringTest, PointCountAbove8190IsAReceiveFailure) {
  sim.SetCurrent(sim.Sweep());
  std::vector<char> buffer(TTransForm::kMeasureBufferSize);
  sim.InjectFault("RB", Fault::PointCount(8191));
  EXPECT_EQ(link.RetrieveDataBinary(buffer, *comm), TransferResult::ReceiveFailed);
  clock.Advance(400000);
  comm->FlushBuffers(true, true);
  sim.InjectFault("RX", Fault::PointCount(8191));
  EXPECT_EQ(link.RetrieveDataBinary_2(buffer, *comm), TransferResult::ReceiveFailed);
  clock.Advance(400000);
  comm->FlushBuffers(true, true);
  // A buffer that cannot even hold the count word is never read or written beyond; the frame
  // is then awaited at its starting length, which these 240 points do not reach.
  sim.State().points = 240;
  sim.SetCurrent(sim.Sweep());
  std::vector<char> tiny(1);
  EXPECT_EQ(link.RetrieveDataBinary(tiny, *comm), TransferResult::TimeOut);
  EXPECT_EQ(link.RetrieveDataBinary_2(tiny, *comm), TransferResult::TimeOut);
  // A stored curve: any failure of the receiver is a time-out.
  StoreFile("MEAS01.DAT");
  // Through HolDatei, the same receive failure at 9000 points comes back as TimeOut.
  sim.InjectFault("RB", Fault::PointCount(9000));
  EXPECT_EQ(link.HolDatei(QStringLiteral("AB884650 1.0(MEAS01.DAT)"), data, *comm),
            TransferResult::TimeOut);
}

// With crc true, HolDatei_3 sends "RR" with the file name and waits busily. With false it sends
// "LF" with the name and then "RY;", and firmware 1.99e, which otherwise gets the extended frame,
// does not change the layout.
TEST_F(MeasuringTest, StoredMeasurementInTheRYLayoutWithAndWithoutCrc) {
  const kyvo_sim::Measurement m = StoreFile("MESS0001.SUI");
  EXPECT_EQ(link.HolDatei_3(QStringLiteral("MESS0001.SUI"), data, *comm, true),
            TransferResult::Done);
  EXPECT_EQ(sim.Received(), "RRMESS0001.SUI;");
  ExpectCurveOf(m);
  EXPECT_GT(clock.PaintOnlyPumps(), 0);  // a busy wait

  sim.ClearLog();
  data = CurveData{};
  UseFirmware("1.99e");  // the file is always in the standard layout
  EXPECT_EQ(link.HolDatei_3(QStringLiteral("MESS0001.SUI"), data, *comm, false),
            TransferResult::Done);
  EXPECT_EQ(sim.Received(), "LFMESS0001.SUI;RY;");
  ExpectCurveOf(m);
}

// On both paths a 300-point stored file ends NotDone and leaves nothing that would spoil the next
// file's fetch.
TEST_F(MeasuringTest, StoredMeasurementWithTooManyPointsLeavesNothingForTheNextFetch) {
  const kyvo_sim::Measurement good = StoreFile("MESS0001.SUI");
  StoreFile("MESS0002.SUI");
  for (bool crc : {false, true}) {
    SCOPED_TRACE(crc);
    sim.InjectFault(crc ? "RR" : "RY", Fault::PointCount(300));
    EXPECT_EQ(link.HolDatei_3(QStringLiteral("MESS0002.SUI"), data, *comm, crc),
              TransferResult::NotDone);
    data = CurveData{};
    EXPECT_EQ(link.HolDatei_3(QStringLiteral("MESS0001.SUI"), data, *comm, crc),
              TransferResult::Done);
    ExpectCurveOf(good);
  }
}

// The echoed name is compared ignoring case and a trailing blank. A different name gives
// UnexpectedReply, yet the frame is still decoded: 80 points give Anzahl 79.
TEST_F(MeasuringTest, StoredMeasurementEchoedNameIgnoresCaseAndBlanks) {
  StoreFile("MESS0001.SUI");
  sim.InjectFault("RR", Fault::WrongName("mess0001.sui "));
  EXPECT_EQ(link.HolDatei_3(QStringLiteral("MESS0001.SUI"), data, *comm, true),
            TransferResult::Done);
  sim.InjectFault("RR", Fault::WrongName("MESS0002.SUI"));
  EXPECT_EQ(link.HolDatei_3(QStringLiteral("MESS0001.SUI"), data, *comm, true),
            TransferResult::UnexpectedReply);
  EXPECT_EQ(data.Anzahl, 79);  // taken apart all the same
}

// "MESS01.SUI" is refused with one message and nothing sent. A missing file waits at least 5 s for
// TimeOut. A bad complement alone gives AttemptsUsedUp with no points, a bad CRC gives CrcWrong,
// and 300 points give NotDone.
TEST_F(MeasuringTest, StoredMeasurementFailures) {
  StoreFile("MESS0001.SUI");
  EXPECT_EQ(link.HolDatei_3(QStringLiteral("MESS01.SUI"), data, *comm, true),
            TransferResult::NotDone);
  EXPECT_TRUE(sim.Received().empty());
  EXPECT_EQ(services.messages.size(), 1u);

  const std::int64_t t0 = Now();
  EXPECT_EQ(link.HolDatei_3(QStringLiteral("MISSING1.SUI"), data, *comm, true),
            TransferResult::TimeOut);
  EXPECT_GE(Now() - t0, 5000);

  sim.InjectFault("RR", Fault::BadComplement());
  EXPECT_EQ(link.HolDatei_3(QStringLiteral("MESS0001.SUI"), data, *comm, true),
            TransferResult::AttemptsUsedUp);
  EXPECT_EQ(data.Anzahl, 0);
  sim.InjectFault("RR", Fault::BadCrc());
  EXPECT_EQ(link.HolDatei_3(QStringLiteral("MESS0001.SUI"), data, *comm, true),
            TransferResult::CrcWrong);
  sim.InjectFault("RR", Fault::PointCount(300));
  EXPECT_EQ(link.HolDatei_3(QStringLiteral("MESS0001.SUI"), data, *comm, true),
            TransferResult::NotDone);
  // Fewer than 50 points are no reason to refuse a stored file.
  clock.Advance(10000);
  // After 10 s the rest of the refused 300-point frame is flushed, so the 10-point fetch starts
  // clean.
  comm->FlushBuffers(true, true);
  sim.InjectFault("RR", Fault::PointCount(10));
  EXPECT_EQ(link.HolDatei_3(QStringLiteral("MESS0001.SUI"), data, *comm, true),
            TransferResult::Done);
  EXPECT_EQ(data.Anzahl, 10);
}

}  // namespace
}  // namespace dravik::testing
