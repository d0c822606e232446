// The serial port driver's time-outs and buffers, over the simulated line on virtual time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link_fixture.h"

namespace dravik::testing {
namespace {

using DriverTest = LinkTest;

// Times are on the virtual clock. With nothing sent, ReadChar gives up after 200 ms; with a reply
// delayed 150 ms, it returns as soon as the first byte arrives.
TEST_F(DriverTest, ReadCharWaitsTwoHundredMillisecondsForAByte) {
  char c = 0;
  const std::int64_t t0 = Now();
  EXPECT_FALSE(comm->ReadChar(c));
  EXPECT_GE(Now() - t0, 200);
  EXPECT_LT(Now() - t0, 210);

  sim.State().response_us = 150'000;
  comm->SendString("TS;");  // the reply starts 150 ms later
  const std::int64_t t1 = Now();
  ASSERT_TRUE(comm->ReadChar(c));
  EXPECT_GE(Now() - t1, 150);
  EXPECT_LT(Now() - t1, 152);
}

TEST_F(DriverTest, FlushDropsWhatHasArrivedButNotWhatIsStillOnTheLine) {
  // With no time per byte, the queued stale bytes have already arrived when the command goes out.
  sim.State().byte_time_us = 0;
  sim.QueueStaleBytes("ab", NowUs());
  comm->SendString("TX;");  // 12 bytes, 3 ms from now
  EXPECT_EQ(comm->CountRX(), 2u);
  // Only the 2 stale bytes are dropped; the 12-byte reply is still on the line and arrives
  // afterwards.
  comm->FlushBuffers(true, true);
  EXPECT_EQ(comm->CountRX(), 0u);
  EXPECT_TRUE(comm->WaitForInput(10));
  EXPECT_EQ(comm->CountRX(), 12u);
}

TEST_F(DriverTest, InputBufferHoldsEightKilobytesAndTheRestWaitsOnTheLine) {
  // 10000 bytes: only 8192 fit in the input buffer, and the rest come in as reading frees space,
  // so every byte is still read.
  const std::string burst(10000, 'x');
  sim.QueueStaleBytes(burst, NowUs());
  EXPECT_EQ(comm->CountRX(), 8192u);
  std::size_t read = 0;
  char c;
  while (comm->ReadChar(c))
    ++read;
  EXPECT_EQ(read, burst.size());
}

TEST_F(DriverTest, WriteGivesUpAfterHalfASecondWithoutProgress) {
  // While the line accepts nothing, SendData returns 0 after about half a second, and no byte
  // reaches the simulator.
  line->SetWriteStalled(true);
  const std::int64_t t0 = Now();
  EXPECT_EQ(comm->SendData("RS;", 3), 0u);
  EXPECT_GE(Now() - t0, 500);
  EXPECT_LT(Now() - t0, 600);
  EXPECT_FALSE(comm->SendChar('x'));
  EXPECT_TRUE(sim.Received().empty());
}

TEST_F(DriverTest, ClosedPortHasNoBytesAndLetsWaitsPassTime) {
  sim.QueueStaleBytes("abc", NowUs());
  // Once disconnected, queued bytes are not seen. WaitForInput still spends the full 10 ms before
  // returning false.
  comm->Disconnect();
  EXPECT_FALSE(comm->Connected());
  EXPECT_EQ(comm->CountRX(), 0u);
  char c;
  EXPECT_FALSE(comm->ReadChar(c));
  const std::int64_t t0 = Now();
  EXPECT_FALSE(comm->WaitForInput(10));
  EXPECT_EQ(Now() - t0, 10);
  EXPECT_FALSE(comm->SendString("RS;"));
}

TEST_F(DriverTest, RefusedOpenLeavesThePortClosedWithAReason) {
  comm->Disconnect();
  line->SetOpenFails(true);
  EXPECT_FALSE(comm->Connect());
  EXPECT_FALSE(comm->Connected());
  EXPECT_FALSE(comm->LastError().isEmpty());
}

// Each byte is reported once, with out true for sent bytes, whether it was written or read.
TEST_F(DriverTest, ObserverSeesEveryByteOnceWithItsDirection) {
  std::string sent, received;
  comm->SetTrafficObserver([&](bool out, std::string_view bytes, std::int64_t) {
    (out ? sent : received).append(bytes);
  });
  comm->SendString("TX;");
  char c;
  while (comm->ReadChar(c)) {
  }
  EXPECT_EQ(sent, "TX;");
  EXPECT_EQ(received.size(), 12u);
}

// The Windows device prefix is stripped from the port name, and a device path is kept as given.
TEST(DriverNames, PortDropsTheWindowsDevicePrefix) {
  VirtualClock clock;
  kyvo_sim::Simulator sim;
  TCommPortDriver comm(std::make_unique<kyvo_sim::SimTransport>(sim, clock), clock);
  comm.SetPortName(QStringLiteral("\\\\.\\COM3"));
  EXPECT_EQ(comm.Port(), QStringLiteral("COM3"));
  comm.SetPortName(QStringLiteral("/dev/ttyUSB0"));
  EXPECT_EQ(comm.Port(), QStringLiteral("/dev/ttyUSB0"));
}

}  // namespace
}  // namespace dravik::testing
