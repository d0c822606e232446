// Files on the instrument against the simulated instrument on virtual time: the file list,
// whole records in both layouts, raw files, deletion and the CRC probe.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "link_fixture.h"
#include "measurement/file_frames.h"

namespace dravik::testing {
namespace {

using kyvo_sim::Fault;

// Each test drives the link against the simulator. The fixture adds a stored measurement with
// code-page texts and a check that a fetched record matches it.
class FilesTest : public LinkTest {
 protected:
  // A measurement stored on the instrument on 24 March 2020 at 10:00:00, object number 7.
  std::string StoreMeasurement(std::uint16_t day = 0xAB88, std::uint16_t time2s = 0x4650) {
    // The part text is longer than 20 characters, so the older layout's part field cuts it.
    kyvo_sim::Measurement m = sim.Sweep();
    m.sensor.object_number = 7;
    m.customer = "M\x81ller Solar";  // "Müller Solar" in the instrument's code page
    m.plant = "Dach Nord";
    m.part =
        "S\x81"
        "dfl\x84"
        "che, Reihe 12 West";  // "Südfläche, Reihe 12 West"
    // The name is the day and time words in hex followed by the object number in three digits,
    // "AB884650007" for the defaults.
    return sim.StoreMeasurement(m, day, time2s);
  }

  // Callers pass only names they have just stored, since the result of FindFile is dereferenced.
  const kyvo_sim::Measurement& Stored(const std::string& name) { return *sim.FindFile(name); }

  void ExpectRecordOf(const kyvo_sim::Measurement& m, const MessDatenTyp02& r) {
    // AnzDaten is the index of the last point, one less than the point count. The ASSERT stops the
    // test before the loop reads past the record's points.
    ASSERT_EQ(r.AnzDaten + 1u, m.points.size());
    for (std::size_t k = 0; k < m.points.size(); ++k) {
      ASSERT_EQ(+r.Wert_U[k], m.points[k].u) << k;
      ASSERT_EQ(+r.Wert_I[k], m.points[k].i) << k;
    }
    EXPECT_FLOAT_EQ(+r.Strahlung, static_cast<float>(m.meteo.irradiance));
    EXPECT_FLOAT_EQ(+r.ModTemperatur, static_cast<float>(m.meteo.module_temperature));
    EXPECT_EQ(+r.ModSens.ObjectNumber, 7);
    EXPECT_EQ(r.ModSens.Modul.mName.Bytes(), m.module.name);
    // The record's serial field holds 14 characters of the instrument's serial.
    EXPECT_EQ(r.Geraet.SerienNr.Bytes(), sim.State().serial_number.substr(0, 14));
    EXPECT_EQ(r.Kunde.Text(), QStringLiteral(u"Müller Solar"));
    EXPECT_EQ(r.Anlage.Text(), QStringLiteral(u"Dach Nord"));
    EXPECT_EQ(r.DatumDerMessung.Bytes(), "24.03.2020 10:00:00");
    // Voc is the voltage of the last point, and Isc is the current of the first.
    EXPECT_DOUBLE_EQ(+r.Voc, m.points.back().u);
    EXPECT_DOUBLE_EQ(+r.Isc, m.points.front().i);
    EXPECT_EQ(RemarkText(r), QString());
  }

  // The lists and the record start with marker contents, so a test can see whether a failing call
  // left them untouched.
  QStringList dates{QStringLiteral("before")};
  QStringList entries{QStringLiteral("before")};
  MessDatenTyp02 record{};
};

// ---- File list ------------------------------------------------------------------------------

TEST_F(FilesTest, ListGivesADateLineAndTheRawEntryOfEveryFile) {
  const std::string first = StoreMeasurement();
  // Day $FFFF prints as 00.00.0000, and one time unit is 2 s.
  const std::string second = StoreMeasurement(0xFFFF, 0x0001);
  // Stale bytes waiting before the command are flushed and do not join the list.
  sim.QueueStaleBytes("stale<", NowUs());
  EXPECT_EQ(link.HolDateiliste(dates, entries, *comm), TransferResult::Done);
  EXPECT_EQ(sim.Received(), "FL;");
  EXPECT_EQ(first, "AB884650007");
  EXPECT_EQ(dates, (QStringList{QStringLiteral("24.03.2020  10:00:00"),
                                QStringLiteral("00.00.0000  00:00:02")}));
  EXPECT_EQ(entries, (QStringList{QString::fromStdString(first), QString::fromStdString(second)}));
  EXPECT_TRUE(services.status_history[0].contains(QStringLiteral("Data: 0 - 0 s")));
}

TEST_F(FilesTest, EmptyListAndUndecodableEntry) {
  // An empty list is Done and replaces the marker contents with nothing.
  EXPECT_EQ(link.HolDateiliste(dates, entries, *comm), TransferResult::Done);
  EXPECT_TRUE(dates.isEmpty());
  EXPECT_TRUE(entries.isEmpty());

  const std::string name = StoreMeasurement();
  // An undecodable entry makes the result NotDone, yet both lists are still filled, with the bad
  // entry as an ERR line beside its raw text.
  sim.InjectFault("FL", Fault::BadListEntry("XY884650BAD"));
  EXPECT_EQ(link.HolDateiliste(dates, entries, *comm), TransferResult::NotDone);
  EXPECT_EQ(dates, (QStringList{QStringLiteral("ERR: XY884650BAD"),
                                QStringLiteral("24.03.2020  10:00:00")}));
  EXPECT_EQ(entries[1], QString::fromStdString(name));
}

TEST_F(FilesTest, ListThatNeverEndsTimesOutAfterAnHourLeavingTheListsAlone) {
  StoreMeasurement();
  sim.InjectFault("FL", Fault::NoAcknowledgement());
  const std::int64_t t0 = Now();
  // Without the closing "<", the list waits an hour of virtual time and ends within 300 ms of it.
  EXPECT_EQ(link.HolDateiliste(dates, entries, *comm), TransferResult::TimeOut);
  EXPECT_GE(Now() - t0, 3600000);
  EXPECT_LT(Now() - t0, 3600000 + 300);
  EXPECT_EQ(dates, QStringList{QStringLiteral("before")});
  EXPECT_EQ(entries, QStringList{QStringLiteral("before")});
  // The status line counted the seconds, in the first tenth of each; it is not cleared.
  EXPECT_TRUE(services.status_history[0].contains(QStringLiteral("Data: 12 - 1800 s")));
  EXPECT_TRUE(services.status[0].startsWith(QLatin1String("Data: 12 - 3600 s")));
  EXPECT_GT(clock.EventPumps(), 1000);  // the program stayed usable
}

TEST_F(FilesTest, ListLongerThanItsBufferIsRefused) {
  // With a zero byte time, the whole oversized list arrives at once.
  sim.State().byte_time_us = 0;
  kyvo_sim::Measurement m;
  for (int k = 0; k < 10700; ++k)  // 12 bytes an entry: 128400 bytes
    sim.StoreMeasurement(m, static_cast<std::uint16_t>(k), 0);
  // A list that overruns its buffer is NotDone and leaves both lists untouched.
  EXPECT_EQ(link.HolDateiliste(dates, entries, *comm), TransferResult::NotDone);
  EXPECT_EQ(dates, QStringList{QStringLiteral("before")});
}

TEST_F(FilesTest, WhatFollowsTheListsEndInTheSameBurstIsNotLeftForTheNextReply) {
  StoreMeasurement();
  sim.InjectFault("FL", Fault::ExtraBytes("\x55\x55\x55"));
  // The three extra bytes came after "<" in the same burst and are consumed with the list, so the
  // receive count is zero afterwards.
  EXPECT_EQ(link.HolDateiliste(dates, entries, *comm), TransferResult::Done);
  EXPECT_EQ(entries.size(), 1);
  EXPECT_EQ(comm->CountRX(), 0u);
  // "RM;" does not flush: a stray 0x55 would announce 85 modules.
  ModulListenTyp modules{};
  modules.AnzModule = 9;
  EXPECT_EQ(link.HolModulData(state.GeraeteDaten, modules, *comm), TransferResult::Done);
  // With nothing left over, the module reply is read from its own count byte, which is zero here.
  EXPECT_EQ(+modules.AnzModule, 0);

  // Once the line is quiet for 50 ms the list returns; later bytes are another matter.
  sim.InjectFault("FL", Fault::StaleBytes("xyz", 400));
  const std::int64_t t0 = Now();
  // The list returns well before the stale bytes arrive at 400 ms, so they are left for whatever
  // reads next.
  EXPECT_EQ(link.HolDateiliste(dates, entries, *comm), TransferResult::Done);
  EXPECT_LT(Now() - t0, 400);
}

// ---- Whole records ---------------------------------------------------------------------------

TEST_F(FilesTest, RecordFetchByFirmware) {
  struct Case {
    const char* firmware;
    const char* command;
    bool current;
  };
  // Firmware up to 2.013 asks with RQ and from 2.013a with RV01, but the current layout arrives
  // only from 2.014.
  const Case cases[] = {
      {"2.00", "RQ", false},     {"2.013", "RQ", false},
      {"2.013a", "RV01", false},  // asks the new way, still gets the older record
      {"2.014", "RV01", true},   {"2.20", "RV01", true},
  };
  const std::string name = StoreMeasurement();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firmware);
    UseFirmware(c.firmware);
    sim.ClearLog();
    record = MessDatenTyp02{};
    // The 'x' fill lets ExpectRecordOf show that the remark is cleared.
    std::memset(record.Bemerkung, 'x', sizeof record.Bemerkung);
    // Paint-only pumps must rise during the fetch, so the window is repainted while it waits.
    const int busy_before = clock.PaintOnlyPumps();
    EXPECT_EQ(link.HolDatei_4(QString::fromStdString(name), record, *comm, true),
              TransferResult::Done);
    EXPECT_EQ(sim.Received(), std::string(c.command) + name + ";");
    ExpectRecordOf(Stored(name), record);
    // The older layout holds 20 characters of the part.
    EXPECT_EQ(record.Teil.Text(), c.current ? QStringLiteral(u"Südfläche, Reihe 12 West")
                                            : QStringLiteral(u"Südfläche, Reihe 12 "));
    EXPECT_GT(clock.PaintOnlyPumps(), busy_before);
    EXPECT_TRUE(services.status_history[0].contains(QStringLiteral("TTransForm.ReadBytes2650")));
    // The status line is cleared when the fetch ends.
    EXPECT_TRUE(services.status[0].isEmpty());
  }
}

TEST_F(FilesTest, RecordFetchFailures) {
  const std::string name = StoreMeasurement();
  const QString qname = QString::fromStdString(name);
  struct Case {
    Fault fault;
    std::uint8_t result;
    bool record_taken;
  };
  // Each fault maps to its own result: timeouts, a bad complement that uses up the attempts, a bad
  // CRC that takes precedence over a bad complement, a wrong name, a wrong length word, and too
  // many points. A name that differs only in case and by a trailing space is still taken.
  const Case cases[] = {
      {Fault::Silence(), TransferResult::TimeOut, false},
      {Fault::CutOff(2000), TransferResult::TimeOut, false},
      {Fault::BadComplement(), TransferResult::AttemptsUsedUp, false},
      {Fault::BadCrc(), TransferResult::CrcWrong, false},
      {Fault::BadCrcAndComplement(), TransferResult::CrcWrong, false},
      // Another file's record is refused before it replaces the measurement.
      {Fault::WrongName("AB884650008"), TransferResult::UnexpectedReply, false},
      {Fault::WrongName("ab884650007 "), TransferResult::Done, true},
      // A length word the layout does not have: no trailer is looked for in the record.
      {Fault::LengthWord(8), TransferResult::UnexpectedReply, false},
      {Fault::LengthWord(2696), TransferResult::UnexpectedReply, false},
      {Fault::LengthWord(2727), TransferResult::UnexpectedReply, false},
      // A record of more points than it can hold is not taken, right CRC or not.
      {Fault::PointCount(251), TransferResult::NotDone, false},
      {Fault::PointCount(65535), TransferResult::NotDone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault.kind));
    record = MessDatenTyp02{};
    sim.InjectFault("RV01", c.fault);
    EXPECT_EQ(link.HolDatei_4(qname, record, *comm), c.result);
    // AnzDaten stays 0 unless the record was taken.
    EXPECT_EQ(record.AnzDaten != 0, c.record_taken);
    // The next fetch is not disturbed by what is left of this one.
    record = MessDatenTyp02{};
    EXPECT_EQ(link.HolDatei_4(qname, record, *comm), TransferResult::Done);
    ExpectRecordOf(Stored(name), record);
  }

  sim.ClearLog();
  // A ten-character name is refused before anything is sent, and a message names it.
  EXPECT_EQ(link.HolDatei_4(QStringLiteral("AB88465007"), record, *comm), TransferResult::NotDone);
  EXPECT_TRUE(sim.Received().empty());
  EXPECT_EQ(services.messages.back().text,
            QStringLiteral("TTransForm.IllegalFilenameAB88465007\nTTransForm.FunctionCancelled"));
  line->SetWriteStalled(true);
  // A stalled write makes the fetch ReceiveFailed.
  EXPECT_EQ(link.HolDatei_4(qname, record, *comm), TransferResult::ReceiveFailed);
}

// ---- Raw files -------------------------------------------------------------------------------

TEST_F(FilesTest, RawFileOf70000BytesGoesOnWhileBytesAreWaiting) {
  // 70000 bytes are more than the 16-bit length word can count.
  std::string file(70000, '\0');
  for (std::size_t k = 0; k < file.size(); ++k)
    file[k] = static_cast<char>(k * 7 + k / 256);
  sim.State().data_files["BIG.DAT"] = file;
  sim.State().byte_time_us = 0;  // all of it waits when the length word's count is reached
  std::vector<char> buffer(131071, 'q');

  sim.QueueStaleBytes("stale", NowUs());
  EXPECT_EQ(link.HolFile(QStringLiteral("BIG.DAT"), buffer, *comm), TransferResult::Done);
  EXPECT_EQ(sim.Received(), "RFBIG.DAT;");
  EXPECT_EQ(std::string(buffer.data(), 2), Hex("7011"));  // 70000 mod 65536 = 4464
  EXPECT_EQ(std::string(buffer.data() + 2, 70000), file);
  // Nothing is written past the length word and the 70000 bytes.
  EXPECT_EQ(buffer[70002], 'q');
  EXPECT_TRUE(services.status_history[0].contains(QStringLiteral("TTransForm.ReadBytes70000")));

  // Nothing waiting when the 4466th byte is stored: the file ends there.
  std::fill(buffer.begin(), buffer.end(), 'q');
  comm->FlushBuffers(true, true);
  // At 521 µs a byte, the stall at byte 4466 finds nothing waiting.
  sim.State().byte_time_us = 521;
  // The 4466th byte ends the two length bytes and 4464 data bytes, and the stall after it lasts
  // 1000 ms.
  sim.InjectFault("RF", Fault::Stall(4466, 1000));
  EXPECT_EQ(link.HolFile(QStringLiteral("BIG.DAT"), buffer, *comm), TransferResult::Done);
  // Buffer byte 4465 is data byte 4463, the last byte the length word counted.
  EXPECT_EQ(buffer[4465], file[4463]);
  EXPECT_EQ(buffer[4466], 'q');
}

TEST_F(FilesTest, RawFileNeverRunsPastTheCallersBuffer) {
  sim.State().data_files["BIG.DAT"] = std::string(70000, 'f');
  sim.State().byte_time_us = 0;
  std::vector<char> memory(12000, 'q');
  // The span gives the call only the first 10000 bytes of the 12000.
  const std::span<char> buffer(memory.data(), 10000);
  EXPECT_EQ(link.HolFile(QStringLiteral("BIG.DAT"), buffer, *comm), TransferResult::ReceiveFailed);
  // The read fills the span to its last byte, stops there and returns ReceiveFailed.
  EXPECT_EQ(memory[9999], 'f');
  EXPECT_EQ(memory[10000], 'q');
}

TEST_F(FilesTest, RawFileTimeOutIsFifteenSecondsWithoutProgress) {
  sim.State().data_files["LOG.DAT"] = std::string(3000, 'l');
  std::vector<char> buffer(131071);
  const std::int64_t t0 = Now();
  // A file the simulator lacks gets no reply, so the call times out after 15 s and writes nothing.
  EXPECT_EQ(link.HolFile(QStringLiteral("NONE.DAT"), buffer, *comm), TransferResult::TimeOut);
  EXPECT_GE(Now() - t0, 15000);
  EXPECT_EQ(buffer[0], 0);

  // 1500 bytes, then silence: 14 s after the 1000th byte is still in time, 16 s is not.
  sim.InjectFault("RF", Fault::Stall(1500, 14000));
  EXPECT_EQ(link.HolFile(QStringLiteral("LOG.DAT"), buffer, *comm), TransferResult::Done);
  sim.InjectFault("RF", Fault::Stall(1500, 16000));
  EXPECT_EQ(link.HolFile(QStringLiteral("LOG.DAT"), buffer, *comm), TransferResult::TimeOut);
}

// ---- Deletion --------------------------------------------------------------------------------

TEST_F(FilesTest, DeletionIsAcknowledgedFromFirmware197) {
  struct Case {
    const char* firmware;
    bool acknowledged;
  };
  for (const Case c :
       {Case{"?", false}, Case{"1.96z", false}, Case{"1.97", true}, Case{"2.20", true}}) {
    SCOPED_TRACE(c.firmware);
    UseFirmware(c.firmware);
    const std::string name = StoreMeasurement();
    sim.ClearLog();
    const std::int64_t t0 = Now();
    EXPECT_EQ(link.LoeschDatei(QString::fromStdString(name), *comm, state.GeraeteDaten.Firmware),
              TransferResult::Done);
    EXPECT_EQ(sim.Received(), "DF" + name + ";");
    EXPECT_EQ(sim.FindFile(name), nullptr);
    if (c.acknowledged) {
      EXPECT_GE(Now() - t0, 3);  // waited for "<"
    } else {
      EXPECT_EQ(Now(), t0);
    }
  }
}

TEST_F(FilesTest, DeletionFailures) {
  const std::string name = StoreMeasurement();
  const QString qname = QString::fromStdString(name);
  sim.InjectFault("DF", Fault::NoAcknowledgement());
  const std::int64_t t0 = Now();
  EXPECT_EQ(link.LoeschDatei(qname, *comm, state.GeraeteDaten.Firmware), TransferResult::TimeOut);
  // Without "<", deletion times out after at least 5 s and pumps events meanwhile.
  EXPECT_GE(Now() - t0, 5000);
  EXPECT_GT(clock.EventPumps(), 100);

  sim.ClearLog();
  // A nine-character name is refused before sending, with one message.
  EXPECT_EQ(link.LoeschDatei(QStringLiteral("AB8846500"), *comm, state.GeraeteDaten.Firmware),
            TransferResult::NotDone);
  EXPECT_TRUE(sim.Received().empty());
  EXPECT_EQ(services.messages.size(), 1u);

  line->SetWriteStalled(true);
  // A stalled write gives SendFailed here, whereas a record fetch reports ReceiveFailed.
  EXPECT_EQ(link.LoeschDatei(qname, *comm, state.GeraeteDaten.Firmware),
            TransferResult::SendFailed);
}

// ---- CRC probe -------------------------------------------------------------------------------

TEST_F(FilesTest, ProbeForCrcTransfers) {
  // The probe sends "CR;" and repaints while it waits.
  EXPECT_TRUE(link.KYVOKannCRC(*comm));
  EXPECT_EQ(sim.Received(), "CR;");
  EXPECT_GT(clock.PaintOnlyPumps(), 0);

  // Slow bytes: each one starts the second anew.
  sim.InjectFault("CR", Fault::Slow(900000));
  // At 0.9 s a byte, each byte arrives within its second.
  EXPECT_TRUE(link.KYVOKannCRC(*comm));

  sim.InjectFault("CR", Fault::CutOff(2));
  // Two bytes followed by nothing do not count as a yes.
  EXPECT_FALSE(link.KYVOKannCRC(*comm));

  sim.State().crc_capable = false;
  const std::int64_t t0 = Now();
  // An instrument without CRC gives false after the one-second wait, between 1000 and 1300 ms.
  EXPECT_FALSE(link.KYVOKannCRC(*comm));
  EXPECT_GE(Now() - t0, 1000);
  EXPECT_LT(Now() - t0, 1300);

  // No flush: whatever waits is taken as the answer.
  sim.QueueStaleBytes("CRx", NowUs());
  // Waiting "CRx" counts as a yes, while "RC;" counts as a no.
  EXPECT_TRUE(link.KYVOKannCRC(*comm));
  sim.QueueStaleBytes("RC;", NowUs());
  EXPECT_FALSE(link.KYVOKannCRC(*comm));
}

}  // namespace
}  // namespace dravik::testing
