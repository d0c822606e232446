/*
 * Tests the search for an instrument across serial ports, run on virtual time over a transport
 * that stands for several lines. PortsTransport routes the port driver to one line by device name:
 * an instrument line forwards to its own simulator transport, a silent line accepts writes and
 * only sleeps when waiting, and an unopenable line refuses to open. PortSearchTest builds the
 * driver on that transport, together with the link, the state and a PortSearch whose existence
 * check consults the absent list, and it collects every SearchLine the search reports. Each test
 * runs the search over a port list and checks the device found, the lines, the devices opened, the
 * messages and the elapsed time.
 */
#include "measurement/port_search.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "measurement/measurement_state.h"
#include "measurement/trans_form.h"
#include "platform/clock.h"
#include "platform/comm_port_driver.h"
#include "support/fake_services.h"
#include "tools/kyvo-sim/sim_transport.h"
#include "tools/kyvo-sim/simulator.h"

namespace dravik {
namespace {

using testing::FakeServices;

// Several serial lines behind one port driver: each device is a simulated instrument, a
// silent line, or a device that does not open.
class PortsTransport final : public ByteTransport {
 public:
  explicit PortsTransport(Clock& clock) : clock_(clock) {}

  kyvo_sim::Simulator& AddInstrument(const QString& device) {
    // operator[] creates the entry if needed. The simulator and its transport are owned by the map
    // entry, so the returned reference stays valid as long as the transport exists.
    auto& line = lines_[device];
    line.sim = std::make_unique<kyvo_sim::Simulator>();
    line.transport = std::make_unique<kyvo_sim::SimTransport>(*line.sim, clock_);
    return *line.sim;
  }
  // A default Line opens but has no transport, so writes are accepted and reads return nothing.
  void AddSilentLine(const QString& device) { lines_[device]; }
  void AddUnopenable(const QString& device) { lines_[device].opens = false; }
  QStringList opened;

  bool Open(const QString& device, const SerialSettings& settings) override {
    const auto it = lines_.find(device);
    // Unknown devices and lines marked not to open fail here. Only devices that get past this
    // check are recorded in opened and become the active line.
    if (it == lines_.end() || !it->second.opens) return false;
    opened.append(device);
    active_ = &it->second;
    // A silent line has no transport and simply reports success.
    return active_->transport ? active_->transport->Open(device, settings) : true;
  }
  void Close() override {
    if (active_ != nullptr && active_->transport) active_->transport->Close();
    active_ = nullptr;
  }
  bool IsOpen() const override { return active_ != nullptr; }
  QString ErrorText() const override { return {}; }
  std::size_t BytesWaiting() override { return Sim() ? Sim()->BytesWaiting() : 0; }
  std::size_t Read(char* data, std::size_t max) override {
    return Sim() ? Sim()->Read(data, max) : 0;
  }
  // Without a simulator the wait sleeps its full time on the virtual clock and reports no input,
  // which is how a silent port uses up its time-out.
  bool WaitForInput(int ms) override {
    if (Sim()) return Sim()->WaitForInput(ms);
    clock_.SleepMs(ms);
    return false;
  }
  std::size_t Write(const char* data, std::size_t size) override {
    // A silent line reports every byte as written.
    return Sim() ? Sim()->Write(data, size) : size;
  }
  std::size_t PendingOutput() override { return 0; }
  bool WaitForWritten(int) override { return true; }
  void DiscardInput() override {
    if (Sim()) Sim()->DiscardInput();
  }
  void DiscardOutput() override {}

 private:
  struct Line {
    bool opens = true;
    std::unique_ptr<kyvo_sim::Simulator> sim;
    std::unique_ptr<kyvo_sim::SimTransport> transport;
  };
  // Returns the active line's transport, or null when no line is open or the active line is
  // silent.
  kyvo_sim::SimTransport* Sim() const {
    return active_ != nullptr ? active_->transport.get() : nullptr;
  }

  Clock& clock_;
  std::map<QString, Line> lines_;
  // Points into lines_. std::map nodes do not move when entries are added, so the pointer stays
  // valid while more lines are set up.
  Line* active_ = nullptr;
};

class PortSearchTest : public ::testing::Test {
 protected:
  PortSearchTest() {
    search.on_line = [this](const SearchLine& line) { lines.push_back(line); };
  }

  std::unique_ptr<TCommPortDriver> MakeComm() {
    auto transport = std::make_unique<PortsTransport>(clock);
    ports = transport.get();
    return std::make_unique<TCommPortDriver>(std::move(transport), clock);
  }

  static QList<SerialPortEntry> Ports(const QStringList& devices) {
    QList<SerialPortEntry> list;
    for (const QString& d : devices)
      list.append({d.section(u'/', -1), d});
    return list;
  }

  // Every port "exists" except those named here.
  QStringList absent;
  VirtualClock clock{1000};
  PortsTransport* ports = nullptr;
  // Declared after clock and ports: MakeComm needs the clock built, and it sets ports, whose
  // nullptr initializer has already run. If ports were declared below comm, that initializer would
  // overwrite the pointer.
  std::unique_ptr<TCommPortDriver> comm = MakeComm();
  FakeServices services;
  MeasurementState state{&services};
  TTransForm link{state};
  // The existence check treats every device not listed in absent as present.
  PortSearch search{link, *comm, state, services,
                    [this](const QString& device) { return !absent.contains(device); }};
  std::vector<SearchLine> lines;
};

using Kind = SearchLine::Kind;

// Both instruments answer, and the one found last is returned. Each port yields a testing line and
// a found line. The serial number is cut to 14 characters in the found line and in the state, and
// the driver is left disconnected after the search.
TEST_F(PortSearchTest, TwoInstrumentsBothAnswerAndTheSecondIsChosen) {
  ports->AddInstrument(QStringLiteral("/dev/ttyUSB0")).State().serial_number = "KYVO7100X-00001";
  ports->AddInstrument(QStringLiteral("/dev/ttyUSB1")).State().serial_number = "KYVO7100X-00002";

  const auto found = search.Run(Ports({"/dev/ttyUSB0", "/dev/ttyUSB1"}));

  EXPECT_EQ(found, QStringLiteral("/dev/ttyUSB1"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].kind, Kind::Testing);
  EXPECT_EQ(lines[0].text, QStringLiteral("TFindKYVOForm.TestingPort/dev/ttyUSB0..."));
  EXPECT_EQ(lines[1].kind, Kind::Found);
  EXPECT_EQ(lines[1].text,
            QStringLiteral("KYVO7100X-0000TFindKYVOForm.KYVOfound/dev/ttyUSB0!"));  // 14 chars
  EXPECT_EQ(lines[3].kind, Kind::Found);
  EXPECT_FALSE(comm->Connected());
  EXPECT_EQ(state.GeraeteDaten.SerienNr.Text(), QStringLiteral("KYVO7100X-0000"));
  EXPECT_NE(state.KYVOTyp, 0);
}

// Two silent ports give a testing line and a NotFound line each, then one closing NoneFound line.
// One "RS;" attempt of about 5 s per port puts the total between 10 and 12 s.
TEST_F(PortSearchTest, NoInstrumentGivesRedLinesAndAClosingLine) {
  ports->AddSilentLine(QStringLiteral("/dev/ttyS0"));
  ports->AddSilentLine(QStringLiteral("/dev/ttyS1"));
  const std::int64_t start = clock.NowMs();

  const auto found = search.Run(Ports({"/dev/ttyS0", "/dev/ttyS1"}));

  EXPECT_FALSE(found);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1].kind, Kind::NotFound);
  EXPECT_EQ(lines[1].text, QStringLiteral("TFindKYVOForm.KYVONotfound/dev/ttyS0"));
  EXPECT_EQ(lines[3].kind, Kind::NotFound);
  EXPECT_EQ(lines[4].kind, Kind::NoneFound);
  EXPECT_EQ(lines[4].text, QStringLiteral("TFindKYVOForm.NoKYVOFound"));
  // One attempt of "RS;" per silent port, about 5 s each, on virtual time.
  EXPECT_GE(clock.NowMs() - start, 10000);
  EXPECT_LT(clock.NowMs() - start, 12000);
}

// A port the check reports absent is never opened and gets neither a line nor a message.
TEST_F(PortSearchTest, PortsThatCannotBeOpenedAreSkippedWithoutALine) {
  absent = {QStringLiteral("/dev/ttyS0")};
  ports->AddSilentLine(QStringLiteral("/dev/ttyS0"));
  ports->AddInstrument(QStringLiteral("/dev/ttyACM0"));

  const auto found = search.Run(Ports({"/dev/ttyS0", "/dev/ttyACM0"}));

  EXPECT_EQ(found, QStringLiteral("/dev/ttyACM0"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].text.endsWith(QStringLiteral("/dev/ttyACM0...")));
  EXPECT_EQ(ports->opened, QStringList{QStringLiteral("/dev/ttyACM0")});
  EXPECT_TRUE(services.messages.empty());
}

// A port that exists but fails to open gives one message, and only the searching line and the
// closing line.
TEST_F(PortSearchTest, APortThatExistsButDoesNotConnectIsReported) {
  ports->AddUnopenable(QStringLiteral("/dev/ttyS4"));
  const auto found = search.Run(Ports({"/dev/ttyS4"}));
  EXPECT_FALSE(found);
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text, QStringLiteral("TFindKYVOForm.CannotOpenPort: /dev/ttyS4"));
  ASSERT_EQ(lines.size(), 2u);  // the "searching" line and the closing line
  EXPECT_EQ(lines[1].kind, Kind::NoneFound);
}

// A serial number the link does not recognize gives an UnknownDevice message and a NotFound line
// for that port.
TEST_F(PortSearchTest, AnUnknownDeviceIsReportedAndGetsARedLine) {
  ports->AddInstrument(QStringLiteral("/dev/ttyUSB0")).State().serial_number = "<b>X</b>-123";
  const auto found = search.Run(Ports({"/dev/ttyUSB0"}));
  EXPECT_FALSE(found);
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_TRUE(services.messages[0].text.startsWith(QStringLiteral("TTransForm.UnknownDevice: ")));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].kind, Kind::NotFound);
}

// The stop is requested inside the first line callback. The search still finishes the port being
// tried, returns it as found, never opens the second port and is no longer running afterwards.
TEST_F(PortSearchTest, AStopRequestEndsTheSearchAfterThePortBeingTried) {
  ports->AddInstrument(QStringLiteral("/dev/ttyUSB0"));
  ports->AddInstrument(QStringLiteral("/dev/ttyUSB1"));
  search.on_line = [this](const SearchLine& line) {
    lines.push_back(line);
    search.RequestStop();  // as a Close click while the first port is tried
  };
  const auto found = search.Run(Ports({"/dev/ttyUSB0", "/dev/ttyUSB1"}));
  EXPECT_EQ(found, QStringLiteral("/dev/ttyUSB0"));
  EXPECT_EQ(ports->opened, QStringList{QStringLiteral("/dev/ttyUSB0")});
  EXPECT_FALSE(search.Running());
}

}  // namespace
}  // namespace dravik
