// The link against a line that never falls silent, and against long replies streaming in one
// burst, on virtual time: every operation ends within its limit, and window events are
// processed at least every 100 ms while bytes keep coming.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "measurement/curve_frames.h"
#include "measurement/measurement_state.h"
#include "measurement/reply_reader.h"
#include "measurement/trans_form.h"
#include "platform/byte_transport.h"
#include "platform/clock.h"
#include "platform/comm_port_driver.h"
#include "support/fake_services.h"

namespace dravik::testing {
namespace {

// Virtual time that notes when window events were processed.
class PumpRecordingClock final : public Clock {
 public:
  // Time moves only through SleepMs, so a test's duration is the sum of the waits the link asks
  // for. A negative sleep counts as zero.
  std::int64_t NowMs() const override { return now_ms_; }
  void SleepMs(int ms) override { now_ms_ += std::max(ms, 0); }
  void ProcessEvents(PumpMode) override {
    // Each event pump records the time since the previous pump and keeps the largest such gap.
    longest_gap_ms_ = std::max(longest_gap_ms_, now_ms_ - last_pump_ms_);
    last_pump_ms_ = now_ms_;
  }
  bool Terminating() const override { return false; }

  // Starts a new measurement of the longest stretch without processed events.
  void ResetGap() {
    last_pump_ms_ = now_ms_;
    longest_gap_ms_ = 0;
  }
  std::int64_t LongestGapMs() const { return longest_gap_ms_; }

 private:
  std::int64_t now_ms_ = 1000;
  std::int64_t last_pump_ms_ = 1000;
  std::int64_t longest_gap_ms_ = 0;
};

// A line with no instrument behind it: it takes every byte written and, from the first write
// on, delivers `bytes` one every `interval_us`, over and over when `repeat` is set. A line
// that babbles stops after three virtual hours, so that a loop that would never end fails
// its test instead of hanging it.
class StreamingLine final : public ByteTransport {
 public:
  StreamingLine(Clock& clock, std::string bytes, int interval_us, bool repeat)
      : clock_(clock), bytes_(std::move(bytes)), interval_us_(interval_us), repeat_(repeat) {}

  bool Open(const QString&, const SerialSettings&) override { return open_ = true; }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  QString ErrorText() const override { return {}; }

  // Delivers every byte whose due time has passed since the last call. sent_ keeps counting, and
  // the modulo cycles through bytes_ when the line repeats.
  std::size_t BytesWaiting() override {
    while (started_ && More() && next_us_ <= NowUs()) {
      rx_ += bytes_[sent_++ % bytes_.size()];
      next_us_ += interval_us_;
    }
    return rx_.size();
  }
  std::size_t Read(char* data, std::size_t max) override {
    const std::size_t n = std::min(max, rx_.size());
    std::copy_n(rx_.data(), n, data);
    rx_.erase(0, n);
    return n;
  }
  bool WaitForInput(int ms) override {
    if (BytesWaiting() > 0) return true;
    std::int64_t wait = ms;
    if (started_ && More())
      wait = std::clamp<std::int64_t>((next_us_ - NowUs() + 999) / 1000, 1, ms);
    clock_.SleepMs(static_cast<int>(wait));
    return BytesWaiting() > 0;
  }

  std::size_t Write(const char*, std::size_t size) override {
    // The first write starts the stream 3 ms later, so bytes appear only after the link has sent
    // something.
    if (!started_) {
      started_ = true;
      next_us_ = NowUs() + 3000;
    }
    return size;
  }
  std::size_t PendingOutput() override { return 0; }
  // Every wait for output takes its full time and returns false.
  bool WaitForWritten(int ms) override {
    clock_.SleepMs(ms);
    return false;
  }
  void DiscardInput() override {
    // Catches up on the bytes due by now before clearing, so a flush also drops what arrived
    // during the elapsed time.
    BytesWaiting();
    rx_.clear();
  }
  void DiscardOutput() override {}

 private:
  // Three hours in microseconds is 1.08 × 10^10, which needs the 64-bit LL arithmetic.
  static constexpr std::int64_t kGiveUpUs = 3LL * 3600 * 1000 * 1000;
  std::int64_t NowUs() const { return clock_.NowMs() * 1000; }
  // A repeating line stops at the give-up time, and a one-shot line stops after one pass over its
  // bytes.
  bool More() const { return repeat_ ? next_us_ < kGiveUpUs : sent_ < bytes_.size(); }

  Clock& clock_;
  std::string bytes_;
  std::int64_t interval_us_;
  bool repeat_;
  bool open_ = false;
  bool started_ = false;
  std::size_t sent_ = 0;
  std::int64_t next_us_ = 0;
  std::string rx_;
};

class LineFaultsTest : public ::testing::Test {
 protected:
  void Attach(std::string bytes, int interval_us, bool repeat) {
    // Each call replaces the driver and its line, so every case starts on a fresh stream that has
    // not yet started.
    comm = std::make_unique<TCommPortDriver>(
        std::make_unique<StreamingLine>(clock, std::move(bytes), interval_us, repeat), clock);
    comm->SetPortName(QStringLiteral("/dev/ttyNoise"));
    ASSERT_TRUE(comm->Connect());
  }

  // The time the reply reader allows for this many bytes on the line. Each operation's limit is
  // built from it.
  static int Line(std::size_t bytes) { return ReplyReader::LineTimeMs(bytes); }

  PumpRecordingClock clock;
  std::unique_ptr<TCommPortDriver> comm;
  FakeServices services;
  MeasurementState state{&services};
  // Declared after state, because members are built in declaration order and link is constructed
  // from state.
  TTransForm link{state};
};

// ---- A line that never falls silent ---------------------------------------------------------

TEST_F(LineFaultsTest, EveryOperationEndsWithinItsLimitOnABabblingLine) {
  // Firmware "2.20" selects the newest layouts for every operation that depends on the firmware
  // text.
  state.GeraeteDaten.Firmware.Assign("2.20");
  QTemporaryDir temp;
  link.SetTempFolderSource([&temp] { return temp.path(); });
  // A 3000-byte file in a temporary folder gives SendFile something to send.
  QFile firmware(temp.filePath(QStringLiteral("FW.BIN")));
  ASSERT_TRUE(firmware.open(QIODevice::WriteOnly));
  firmware.write(QByteArray(3000, 'f'));
  firmware.close();

  CurveData data;
  std::vector<char> buffer(TTransForm::kMeasureBufferSize);
  std::vector<char> file(131071);
  std::size_t length = 0;
  QStringList dates, entries;
  auto record = std::make_unique<MessDatenTyp02>();
  auto modules = std::make_unique<ModulListenTyp>();
  auto missions = std::make_unique<MissionDataType>();
  auto sensors = std::make_unique<SensorDataType>();
  float t = 0, m = 0, e = 0;
  std::uint8_t model = 0;
  GeraeteDatenTyp settings = state.GeraeteDaten;

  // Limits: the time-outs of each operation, its pauses and retries, and the time the most
  // bytes it takes in need at 19200 baud.
  constexpr int kStart = 50 + 15000 + 6;  // pause, time-out, 10 bytes of buffer
  // The reading operations get one 5 s time-out plus the line time of the largest reply they can
  // take.
  const int rb = 5000 + Line(CurveFrameRBLength(8190));
  const int rx = 5000 + Line(CurveFrameRXLength(8190));
  const int file_buffer = 5000 + Line(TTransForm::kFileBufferSize);
  // Three starts with their extra 50 and 500 ms pauses, plus one second: 3 × (15056 + 550) + 1000
  // = 47818 ms.
  const int measurement = 3 * (kStart + 50 + 500) + 1000;
  struct Case {
    const char* operation;
    std::function<int()> run;
    int limit_ms;
    int result;  // on a line of zero bytes
  };
  // A limit of 0, as for SetDateTime, still allows the 10 ms slack checked below. HolDateiliste
  // allows a full hour (3600000 ms), which the line's three-hour cut-off still exceeds.
  const Case cases[] = {
      {"HolGeraeteDaten", [&] { return link.HolGeraeteDaten(settings, *comm, model); },
       50 + 3 * (5000 + Line(256) + 100), TransferResult::SendFailed},
      {"SetDateTime", [&] { return link.SetDateTime(*comm); }, 0, TransferResult::Done},
      {"HolTempStrahl", [&] { return link.HolTempStrahl(t, e, *comm); }, 5000 + Line(12),
       TransferResult::SendFailed},
      {"HolTempStrahl_2", [&] { return link.HolTempStrahl_2(t, m, e, *comm); }, 5000 + Line(12),
       TransferResult::Done},
      {"StartMeasure", [&] { return link.StartMeasure(4, 4, *comm); }, 50 + kStart,
       TransferResult::TimeOut},
      {"MachMessung", [&] { return link.MachMessung(4, 4, data, *comm); }, measurement,
       TransferResult::TimeOut},
      {"MachMessung2", [&] { return link.MachMessung2(4, 4, data, *comm); }, measurement,
       TransferResult::TimeOut},
      {"MachMessung3", [&] { return link.MachMessung3(4, 4, data, *comm); }, measurement,
       TransferResult::TimeOut},
      {"MachMessung4", [&] { return link.MachMessung4(4, 4, data, *comm); }, measurement,
       TransferResult::StartFailedOffset + TransferResult::TimeOut},
      {"HolDatei",
       [&] { return link.HolDatei(QStringLiteral("AB884650 (MEAS01.DAT)"), data, *comm); }, rb,
       TransferResult::TimeOut},
      {"HolDatei_3 with CRC",
       [&] { return link.HolDatei_3(QStringLiteral("MESS0001.SUI"), data, *comm, true); },
       file_buffer, TransferResult::TimeOut},
      {"HolDatei_3 without CRC",
       [&] { return link.HolDatei_3(QStringLiteral("MESS0001.SUI"), data, *comm, false); },
       file_buffer, TransferResult::TimeOut},
      {"RetrieveDataBinary", [&] { return link.RetrieveDataBinary(buffer, *comm); }, rb,
       TransferResult::TimeOut},
      {"RetrieveDataBinary_2", [&] { return link.RetrieveDataBinary_2(buffer, *comm); }, rx,
       TransferResult::TimeOut},
      {"RetrieveDataBinary_3", [&] { return link.RetrieveDataBinary_3(buffer, *comm, length); },
       5000 + Line(buffer.size()), TransferResult::UnexpectedReply},
      {"HolDateiliste", [&] { return link.HolDateiliste(dates, entries, *comm); },
       10 + 3600000 + Line(TTransForm::kFileListBufferSize) + 1000, TransferResult::NotDone},
      {"HolDatei_4", [&] { return link.HolDatei_4(QStringLiteral("AB884650007"), *record, *comm); },
       file_buffer + 5000, TransferResult::UnexpectedReply},
      {"HolFile", [&] { return link.HolFile(QStringLiteral("AB884650007"), file, *comm); },
       15000 + Line(file.size()), TransferResult::Done},  // an empty file
      {"LoeschDatei",
       [&] {
         return link.LoeschDatei(QStringLiteral("AB884650007"), *comm, state.GeraeteDaten.Firmware);
       },
       5000 + Line(1), TransferResult::TimeOut},
      {"KYVOKannCRC", [&] { return int{link.KYVOKannCRC(*comm)}; }, 3 * 1000 + Line(16), false},
      {"SendFile",
       [&] { return link.SendFile(temp.path(), QStringLiteral("FW.BIN"), *comm, true, false); },
       2000 + 5000 + 100 + 500 + 500, TransferResult::TimeOut},
      {"SendModulData", [&] { return link.SendModulData(*modules, *comm); },
       2000 + 5000 + 100 + 500 + 500, TransferResult::TimeOut},
      {"HolModulData", [&] { return link.HolModulData(settings, *modules, *comm); },
       5000 + Line(TTransForm::kModuleListBufferSize), TransferResult::TimeOut},
      {"SendMissionData", [&] { return link.SendMissionData(*missions, *comm); },
       2000 + 100 + 500 + 500, TransferResult::Done},
      {"HolMissionData", [&] { return link.HolMissionData(*missions, *comm); }, file_buffer,
       TransferResult::TimeOut},
      {"HolSensorData", [&] { return link.HolSensorData(settings, *sensors, *comm); },
       5000 + Line(TTransForm::kSensorBufferSize), TransferResult::TimeOut},
      {"SendSensorData", [&] { return link.SendSensorData(*sensors, *comm); }, Line(10 + 262),
       TransferResult::Done},
      {"SendSensorData2", [&] { return link.SendSensorData2(*sensors, *comm); }, Line(10 + 632),
       TransferResult::Done},
  };
  // A break reads as zero bytes; a line of "<" answers every prompt at once.
  for (const char noise : {'\0', '<'}) {
    // Every case runs on both lines. Results are checked only on the zero-byte line, while the "<"
    // line checks only the time limit.
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.operation) + (noise == '<' ? " on a line of \"<\"" : ""));
      // One byte every 3000 µs, repeated, so the line does not fall silent before its three-hour
      // cut-off.
      Attach(std::string(1, noise), 3000, true);
      const std::int64_t t0 = clock.NowMs();
      const int result = c.run();
      // Each operation may run at most 10 ms past its limit.
      EXPECT_LE(clock.NowMs() - t0, c.limit_ms + 10);
      if (noise == '\0') {
        EXPECT_EQ(result, c.result);
      }
    }
  }
}

// ---- Long replies in one burst --------------------------------------------------------------

std::string FileList(int entries) {
  // Each entry has 23 characters and ends in "?", and the list ends in "<". 2800 entries give
  // 64400 bytes plus the terminator.
  std::string list;
  for (int k = 0; k < entries; ++k)
    list += "AB884650MESS" + std::to_string(100000 + k) + ".SUI?";
  return list + "<";
}

std::string LengthFirst(const std::string& bytes) {
  const auto n = static_cast<std::uint16_t>(bytes.size());
  // Puts a two-byte length in front, low byte first. 60000 bytes (0xEA60) give 0x60 then 0xEA.
  // Only the low 16 bits of the size are kept.
  return std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)} + bytes;
}

std::string MissionFile(int entries) {
  // Each mission line ends in CR LF, and the whole text is sent after its length.
  std::string text;
  for (int k = 0; k < entries; ++k)
    text += "12 3 " + std::to_string(k) + " Dach Nord, Reihe " + std::to_string(k) + "\r\n";
  return LengthFirst(text);
}

TEST_F(LineFaultsTest, WindowEventsAreProcessedWhileALongReplyStreams) {
  QStringList dates, entries;
  std::vector<char> file(131071);
  auto missions = std::make_unique<MissionDataType>();
  struct Case {
    const char* reply;
    std::string bytes;
    std::function<std::uint8_t()> run;
  };
  const Case cases[] = {
      {"file list of 60 KB", FileList(2800),
       [&] { return link.HolDateiliste(dates, entries, *comm); }},
      {"raw file of 60 KB", LengthFirst(std::string(60000, 'r')),
       [&] { return link.HolFile(QStringLiteral("MESS0001.SUI"), file, *comm); }},
      {"mission list of 1000 entries", MissionFile(1000),
       [&] { return link.HolMissionData(*missions, *comm); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // 521 µs per byte is one byte time at 19200 baud (10 bits per byte, about 520.8 µs). The reply
    // is sent once and not repeated.
    Attach(c.bytes, 521, false);
    clock.ResetGap();
    EXPECT_EQ(c.run(), TransferResult::Done);
    // The longest stretch without event processing, measured from ResetGap, may exceed
    // kPumpEveryMs by at most 1 ms.
    EXPECT_LE(clock.LongestGapMs(), ReplyReader::kPumpEveryMs + 1);
  }
  // Every entry of the file list and all 1000 missions arrived intact.
  EXPECT_EQ(entries.size(), 2800);
  EXPECT_EQ(missions->TotalEntries, 1000);
  // The file list's progress text moved on while the list came in.
  const QStringList& shown = services.status_history[0];
  // Texts starting with "Data: 0 " are excluded, so the check needs at least one update that
  // reported a received count above zero.
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& text) {
    return text.startsWith(QLatin1String("Data: ")) && text.endsWith(QLatin1String(" - 10 s")) &&
           !text.startsWith(QLatin1String("Data: 0 "));
  })) << shown.join(u'|').toStdString();
}

}  // namespace
}  // namespace dravik::testing
