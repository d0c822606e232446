// Settings record, clock and meteo values against the simulated instrument.
#include <gtest/gtest.h>

#include <QDate>
#include <cstring>
#include <limits>

#include "link_fixture.h"
#include "measurement/file_frames.h"

namespace dravik::testing {
namespace {

using IdentificationTest = LinkTest;

// Progress text while the settings are read. %1 is the attempt and %2 the byte count received, so
// arg(1).arg(217) is the text for a first attempt that got 217 bytes.
const QString kReadingSettings = QStringLiteral(u"Hole Gerätedaten... (Versuch %1), Counter= %2");

// Copies the raw bytes of a settings record so that parts can be compared with substr against the
// simulator's reply.
std::string RecordOf(const GeraeteDatenTyp& r) {
  return std::string(RecordBytes(r));
}

// Only the 217-byte reply returns before the five-second time-out, and each shorter reply waits it
// out. Shorter replies land at the record's front, and the rest keeps what it held before.
TEST_F(IdentificationTest, SettingsRecordInEachOfItsFourLengths) {
  struct Case {
    int length;
    const char* firmware;
    int kyvo_typ;
    bool waits_full_time_out;
  };
  const Case cases[] = {
      {217, "2.20", 10, false},
      {191, "1.99k", 10, true},
      {167, "1.98", 10, true},
      {139, "?", 1, true},  // no serial number sent: the one read before stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    sim.State().settings_length = c.length;
    // The simulator gets a real-looking text, yet the 139-byte case expects "?" in the record
    // afterwards, so the link sets that text itself.
    sim.State().firmware = c.firmware == std::string("?") ? "x.yz" : c.firmware;
    sim.ClearLog();
    services.status_history[0].clear();
    GeraeteDatenTyp before;
    // The 0x5A fill marks every byte that the transfer leaves alone, so the substr checks against
    // old can tell kept bytes from written ones.
    std::memset(&before, 0x5A, sizeof before);
    before.SerienNr.Assign("KYVO7010C-0001");
    GeraeteDatenTyp settings = before;
    // Starts at 77 so that the check below proves the link wrote the model number.
    std::uint8_t kyvo_typ = 77;

    const std::int64_t t0 = Now();
    EXPECT_EQ(link.HolGeraeteDaten(settings, *comm, kyvo_typ), TransferResult::Done);
    EXPECT_EQ(sim.Received(), "RS;");
    EXPECT_EQ(kyvo_typ, c.kyvo_typ);
    // At least 5000 ms shows a read ended by its time-out. Staying under 6000 ms rules out a
    // second five-second attempt.
    EXPECT_EQ(Now() - t0 >= 5000, c.waits_full_time_out);
    EXPECT_LT(Now() - t0, 6000);
    // front() is the first status text shown: attempt 1 with the byte count the simulator sent.
    EXPECT_EQ(services.status_history[0].front(), kReadingSettings.arg(1).arg(c.length));
    EXPECT_TRUE(services.status[0].isEmpty());

    const std::string reply = sim.SettingsReply();
    const std::string got = RecordOf(settings);
    const std::string old = RecordOf(before);
    switch (c.length) {
      case 217:
        EXPECT_EQ(got, reply);
        break;
      case 191:
        EXPECT_EQ(got.substr(0, 80), reply.substr(0, 80));
        // The 191-byte reply is packed into the record as follows. Bytes 0 to 79 are taken as they
        // are, and bytes 80 to 103 have no place. Bytes 104 to 190 move to offset 80, so the
        // record is filled up to 80 + 87 = 167.
        EXPECT_EQ(got.substr(80, 87), reply.substr(104, 87));  // the 24 extra bytes dropped
        EXPECT_EQ(got.substr(167), old.substr(167));
        EXPECT_EQ(settings.Firmware.Bytes(), "1.99k");
        break;
      case 167:
        EXPECT_EQ(got.substr(0, 167), reply);
        EXPECT_EQ(got.substr(167), old.substr(167));
        break;
      case 139:
        EXPECT_EQ(got.substr(0, 139), reply);
        EXPECT_EQ(settings.Firmware.Bytes(), "?");
        EXPECT_EQ(settings.Reserve[0], 0);
        EXPECT_EQ(settings.SerienNr.Bytes(), "KYVO7010C-0001");
        EXPECT_EQ(got.substr(161, 40), old.substr(161, 40));
        break;
    }
  }
}

// A silent instrument is asked only once: the logged single "RS;" shows that the time-out ends the
// call at once. kyvo_typ is reset from 5 to 0.
TEST_F(IdentificationTest, NoReplyEndsAfterOneAttemptOfFiveSeconds) {
  // The fault covers three requests, so any retry would also meet silence and would show up in the
  // command log.
  sim.InjectFault("RS", kyvo_sim::Fault::Silence(), 3);
  std::uint8_t kyvo_typ = 5;
  const std::int64_t t0 = Now();
  EXPECT_EQ(link.HolGeraeteDaten(state.GeraeteDaten, *comm, kyvo_typ), TransferResult::TimeOut);
  EXPECT_EQ(sim.Commands(), std::vector<std::string>{"RS;"});
  EXPECT_GE(Now() - t0, 5000);
  EXPECT_LT(Now() - t0, 5500);
  EXPECT_EQ(kyvo_typ, 0);
  EXPECT_TRUE(services.status[0].isEmpty());
}

// Both a cut reply (100 of 217 bytes) and an over-long one (217 + 20 = 237) lead to three
// requests. The cut reply ends in TimeOut and the long one in NotDone. The third attempt's
// progress text carries the byte count.
TEST_F(IdentificationTest, ReplyOfAnotherLengthIsAskedForThreeTimes) {
  struct Case {
    kyvo_sim::Fault fault;
    std::uint8_t result;
    int received;
  };
  const Case cases[] = {
      {kyvo_sim::Fault::CutOff(100), TransferResult::TimeOut, 100},
      {kyvo_sim::Fault::ExtraBytes(std::string(20, '\x11')), TransferResult::NotDone, 237},
  };
  for (const Case& c : cases) {
    sim.ClearLog();
    sim.InjectFault("RS", c.fault, 3);
    std::uint8_t kyvo_typ = 5;
    EXPECT_EQ(link.HolGeraeteDaten(state.GeraeteDaten, *comm, kyvo_typ), c.result);
    EXPECT_EQ(sim.Commands(), (std::vector<std::string>{"RS;", "RS;", "RS;"}));
    EXPECT_TRUE(services.status_history[0].contains(kReadingSettings.arg(3).arg(c.received)));
    EXPECT_EQ(kyvo_typ, 0);
  }
}

// Only the first request is cut at 50 bytes. The second gets the full record, so Done follows two
// commands and model 10 is set.
TEST_F(IdentificationTest, ASecondAttemptCanSucceed) {
  sim.InjectFault("RS", kyvo_sim::Fault::CutOff(50));
  EXPECT_EQ(link.HolGeraeteDaten(state.GeraeteDaten, *comm, state.KYVOTyp), TransferResult::Done);
  EXPECT_EQ(sim.Commands().size(), 2u);
  EXPECT_EQ(state.KYVOTyp, 10);
}

// 217 + 40 = 257 bytes is more than 256 and ends in SendFailed, whereas 237 bytes gave NotDone. No
// status text is left behind.
TEST_F(IdentificationTest, BurstOfMoreThan256BytesIsAFailure) {
  sim.InjectFault("RS", kyvo_sim::Fault::ExtraBytes(std::string(40, '\x22')));
  EXPECT_EQ(link.HolGeraeteDaten(state.GeraeteDaten, *comm, state.KYVOTyp),
            TransferResult::SendFailed);
  EXPECT_TRUE(services.status[0].isEmpty());
}

// The three bytes are queued before the command. Reading "2.20" intact shows they were discarded
// and not taken as the start of the reply.
TEST_F(IdentificationTest, StaleBytesAreFlushedBeforeTheCommand) {
  sim.QueueStaleBytes("\x13\x37\x13", NowUs());
  EXPECT_EQ(link.HolGeraeteDaten(state.GeraeteDaten, *comm, state.KYVOTyp), TransferResult::Done);
  EXPECT_EQ(state.GeraeteDaten.Firmware.Bytes(), "2.20");
}

// The record is stored with the foreign serial number anyway. The model drops from 3 to 0, and
// exactly one error dialog names the serial.
TEST_F(IdentificationTest, UnknownSerialNumberIsReportedButTheRecordIsKept) {
  sim.State().serial_number = "ACME-0815";
  state.KYVOTyp = 3;
  EXPECT_EQ(link.HolGeraeteDaten(state.GeraeteDaten, *comm, state.KYVOTyp),
            TransferResult::UnknownDevice);
  EXPECT_EQ(state.KYVOTyp, 0);
  EXPECT_EQ(state.GeraeteDaten.SerienNr.Bytes(), "ACME-0815");
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text, QStringLiteral("TTransForm.UnknownDevice: ACME-0815"));
  EXPECT_EQ(services.messages[0].type, MsgDlgType::Error);
}

// Lower-case "kyvo7090x" still gives model 9, so the search ignores case.
TEST_F(IdentificationTest, ModelIsTheLastNameOfTheTableFoundInLowerOrUpperCase) {
  sim.State().serial_number = "kyvo7090x-12";
  EXPECT_EQ(link.HolGeraeteDaten(state.GeraeteDaten, *comm, state.KYVOTyp), TransferResult::Done);
  EXPECT_EQ(state.KYVOTyp, 9);
  // A serial number holds 14 characters; two names only fit the test of the search itself.
  EXPECT_EQ(ModelFromSerial("KYVO7120C KYVO7010C"), 13);
  // Both orders give 13, so the result follows the order of the name table and not the position of
  // a name in the text.
  EXPECT_EQ(ModelFromSerial("KYVO7010C kyvo7120c"), 13);
  EXPECT_EQ(ModelFromSerial("KYVO7140Z"), 14);
  // Without its final letter the name matches nothing, and the result is 0.
  EXPECT_EQ(ModelFromSerial("KYVO7140"), 0);
}

// The injected clock fixes the command: day, month, four-digit year, hour, minute and second. 5
// March 2024 07:08:09 becomes 05032024070809.
TEST_F(IdentificationTest, ClockIsSentAsFourteenDigitsAndConfirmed) {
  link.SetDateTimeSource([] { return QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)); });
  EXPECT_EQ(link.SetDateTime(*comm), TransferResult::Done);
  EXPECT_EQ(sim.Received(), "SD05032024070809;");
  EXPECT_EQ(sim.State().clock_set, "05032024070809");
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].type, MsgDlgType::Information);
  EXPECT_TRUE(services.messages[0].text.startsWith(QStringLiteral("TTransForm.DateTimeWereSet: ")));
  EXPECT_TRUE(services.messages[0].text.contains(QStringLiteral("07:08:09")));

  // With writes stalled the command cannot go out. SendFailed is returned and no second message is
  // added.
  line->SetWriteStalled(true);
  EXPECT_EQ(link.SetDateTime(*comm), TransferResult::SendFailed);
  EXPECT_EQ(services.messages.size(), 1u);
}

// "TS;" delivers both values as Real48 numbers, which the link converts to float.
TEST_F(IdentificationTest, OldMeteoValuesAreReal48) {
  sim.State().meteo.sensor_temperature = 23.5;
  sim.State().meteo.irradiance = 812.0;
  float temp = 0, strahl = 0;
  EXPECT_EQ(link.HolTempStrahl(temp, strahl, *comm), TransferResult::Done);
  EXPECT_EQ(sim.Received(), "TS;");
  EXPECT_FLOAT_EQ(temp, 23.5f);
  EXPECT_FLOAT_EQ(strahl, 812.0f);
}

// The reply must be exactly 12 bytes, two six-byte Real48 values. One extra byte, making 13, ends
// in SendFailed.
TEST_F(IdentificationTest, OldMeteoReplyOfThirteenBytesOrNoneFails) {
  float temp = 1, strahl = 2;
  sim.InjectFault("TS", kyvo_sim::Fault::ExtraBytes("\x01"));
  EXPECT_EQ(link.HolTempStrahl(temp, strahl, *comm), TransferResult::SendFailed);

  // No flush before "TS;": a stale byte is read as the start of the reply.
  sim.QueueStaleBytes("\x7F", NowUs());
  EXPECT_EQ(link.HolTempStrahl(temp, strahl, *comm), TransferResult::SendFailed);

  sim.InjectFault("TS", kyvo_sim::Fault::Silence());
  const std::int64_t t0 = Now();
  EXPECT_EQ(link.HolTempStrahl(temp, strahl, *comm), TransferResult::TimeOut);
  EXPECT_GE(Now() - t0, 5000);
  // After two failures and a time-out, both outputs still hold 1 and 2, so they are written only
  // on success.
  EXPECT_FLOAT_EQ(temp, 1.0f);
  EXPECT_FLOAT_EQ(strahl, 2.0f);
}

// The link reads exactly 12 bytes for the three values. The two surplus bytes stay in the receive
// buffer, where CountRX finds them after a short wait.
TEST_F(IdentificationTest, NewMeteoValuesTakeTwelveBytesAndLeaveTheRest) {
  sim.State().meteo.sensor_temperature = 24.25;
  sim.State().meteo.module_temperature = 51.5;
  sim.State().meteo.irradiance = 977.0;
  sim.InjectFault("TX", kyvo_sim::Fault::ExtraBytes("\xAA\xBB"));
  float sens = 0, mod = 0, strahl = 0;
  EXPECT_EQ(link.HolTempStrahl_2(sens, mod, strahl, *comm), TransferResult::Done);
  EXPECT_EQ(sim.Received(), "TX;");
  EXPECT_FLOAT_EQ(sens, 24.25f);
  EXPECT_FLOAT_EQ(mod, 51.5f);
  EXPECT_FLOAT_EQ(strahl, 977.0f);
  comm->WaitForInput(50);
  EXPECT_EQ(comm->CountRX(), 2u);

  // Drops the two leftover bytes so that they cannot start the next reply.
  comm->FlushBuffers(true, false);
  // Eleven bytes are one short of twelve, and the read ends in TimeOut.
  sim.InjectFault("TX", kyvo_sim::Fault::CutOff(11));
  EXPECT_EQ(link.HolTempStrahl_2(sens, mod, strahl, *comm), TransferResult::TimeOut);
}

// Day 0 is 1 January 1900, and 1900 counts as a common year, so day 59 is 1 March. 0xFFFF yields
// 0.0.0.
TEST(DateCodes, DayNumbersFollowTheCalendarFrom1900) {
  const struct {
    int day_number, day, month, year;
  } cases[] = {
      {0, 1, 1, 1900},   {30, 31, 1, 1900},    {31, 1, 2, 1900},
      {58, 28, 2, 1900}, {59, 1, 3, 1900},     {60, 2, 3, 1900},
      {365, 1, 1, 1901}, {43912, 24, 3, 2020}, {0xFFFF, 0, 0, 0},
  };
  for (const auto& c : cases) {
    int d = -1, m = -1, y = -1;
    DayNumberToDate(c.day_number, d, m, y);
    EXPECT_EQ(d, c.day) << c.day_number;
    EXPECT_EQ(m, c.month) << c.day_number;
    EXPECT_EQ(y, c.year) << c.day_number;
  }
  // Every code the list can hold, against the calendar (1900 had no 29 February).
  const QDate first(1900, 1, 1);
  // ASSERT stops at the first wrong day, so a single fault does not flood the log with up to 65535
  // failures.
  for (int n = 0; n < 0xFFFF; ++n) {
    int d, m, y;
    DayNumberToDate(n, d, m, y);
    ASSERT_EQ(QDate(y, m, d), first.addDays(n)) << n;
  }
}

TEST(DateCodes, DayNumbersBeyondTheCountGiveNoDate) {
  // The last code the count takes: four-year cycles of 1461 days from 1900 on.
  int d = -1, m = -1, y = -1;
  // 536870973 is the largest code the formula accepts. 4 × 536870973 = 2147483892 exceeds a 32-bit
  // int, hence the 64-bit LL arithmetic in the expected year.
  DayNumberToDate(536870973, d, m, y);
  EXPECT_EQ(y, 1900 + (4 * 536870973LL - 233) / 1461);
  EXPECT_TRUE(m >= 1 && m <= 12 && d >= 1 && d <= 31) << d << "." << m;
  // One past that limit, the largest int and negative codes all set day, month and year to zero,
  // as 0xFFFF does.
  for (int n : {536870974, std::numeric_limits<int>::max(), -1, std::numeric_limits<int>::min()}) {
    DayNumberToDate(n, d, m, y);
    EXPECT_EQ(d + m + y, 0) << n;
  }
}

TEST(DateCodes, SecondsAndZeroPadding) {
  std::uint8_t h = 9, m = 9, s = 9;
  // 0x7FFFFFFF seconds yields 0:0:0. 131070 s is 36 h 24 min 30 s, so hours do not wrap at 24. The
  // padding fills up to the width but never shortens a longer number.
  SecondsToHMS(0x7FFFFFFF, h, m, s);
  EXPECT_EQ(h + m + s, 0);
  SecondsToHMS(36000, h, m, s);
  EXPECT_EQ(h, 10);
  EXPECT_EQ(m, 0);
  SecondsToHMS(131070, h, m, s);
  EXPECT_EQ(h, 36);
  EXPECT_EQ(m, 24);
  EXPECT_EQ(s, 30);
  EXPECT_EQ(IntToStrZeroPad(5, 2), QStringLiteral("05"));
  EXPECT_EQ(IntToStrZeroPad(0, 2), QStringLiteral("00"));
  EXPECT_EQ(IntToStrZeroPad(2020, 4), QStringLiteral("2020"));
  EXPECT_EQ(IntToStrZeroPad(12345, 2), QStringLiteral("12345"));
}

}  // namespace
}  // namespace dravik::testing
