// The simulated instrument itself: its line timing, command table, faults and curves.
#include "tools/kyvo-sim/simulator.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "measurement/crc32c.h"
#include "measurement/trans_form.h"
#include "tools/kyvo-sim/curve_model.h"
#include "tools/kyvo-sim/sim_frames.h"

namespace kyvo_sim {
namespace {

// The reply to "RS;" received at 1,000,000 us is due 3000 us later and then sends one byte every
// 521 us: the first at 1,003,000, 215 more by 1,003,000 + 215·521, and the last of 217 at +
// 216·521, after which nothing is due.
TEST(Simulator, RepliesAfterItsResponseTimeAtTheLineRate) {
  Simulator sim;
  sim.Receive("RS;", 1'000'000);
  ASSERT_TRUE(sim.NextDueUs());
  EXPECT_EQ(*sim.NextDueUs(), 1'003'000);
  EXPECT_EQ(sim.TakeDue(1'002'999), "");
  EXPECT_EQ(sim.TakeDue(1'003'000).size(), 1u);
  // 217 bytes, 521 us apart.
  EXPECT_EQ(sim.TakeDue(1'003'000 + 215 * 521).size(), 215u);
  EXPECT_EQ(sim.TakeDue(1'003'000 + 216 * 521).size(), 1u);
  EXPECT_FALSE(sim.NextDueUs());
}

TEST(Simulator, ItsSerialNumberFitsTheSettingsRecordAndNamesItsModel) {
  const Simulator sim;
  const std::string& serial = sim.State().serial_number;
  // The serial number must fit the SerienNr field of the settings record, which carries it
  // unchanged.
  EXPECT_LE(serial.size(), decltype(dravik::GeraeteDatenTyp::SerienNr)::kCapacity);
  EXPECT_EQ(sim.SettingsRecord().SerienNr.Bytes(), serial);
  EXPECT_EQ(dravik::ModelFromSerial(serial), 10);  // KYVO7100X
}

TEST(Simulator, CommandsMayBeSplitOrJoinedAndUnknownOnesAreSkipped) {
  Simulator sim;
  // A command is logged only once its ";" arrives, with the time of that last piece: "RS" is
  // logged at 20 us although it began at 0.
  sim.Receive("R", 0);
  sim.Receive("S", 10);
  EXPECT_TRUE(sim.Log().empty());
  // "SD" takes its parameters from two receives; the unknown "XY12" is logged with an empty
  // command and its raw bytes, and Received() joins every raw piece in order.
  sim.Receive(";XY12;TS;SD0102202412", 20);
  sim.Receive("3456;", 30);
  ASSERT_EQ(sim.Log().size(), 4u);
  EXPECT_EQ(sim.Log()[0].command, "RS");
  EXPECT_EQ(sim.Log()[0].time_us, 20);
  EXPECT_EQ(sim.Log()[1].command, "");  // unknown, logged and ignored
  EXPECT_EQ(sim.Log()[1].raw, "XY12;");
  EXPECT_EQ(sim.Log()[2].command, "TS");
  EXPECT_EQ(sim.Log()[3].raw, "SD01022024123456;");
  EXPECT_EQ(sim.State().clock_set, "01022024123456");
  EXPECT_EQ(sim.Received(), "RS;XY12;TS;SD01022024123456;");
}

TEST(Simulator, BytesThatStartNoCommandAreDroppedUpToTheNextOne) {
  Simulator sim;
  // A byte time of 0 makes every reply byte due together at its response time.
  sim.State().byte_time_us = 0;
  // The CRC trailer of an upload the instrument had given up on, then a command.
  sim.Receive(std::string("\x8e\x12\x00\xa7\x84\x18\x0a\x2d", 8), 0);
  sim.Receive("CR;", 1000);
  ASSERT_EQ(sim.Log().size(), 2u);
  EXPECT_EQ(sim.Log()[0].command, "");
  EXPECT_EQ(sim.Log()[0].raw.size(), 8u);
  EXPECT_EQ(sim.Log()[1].command, "CR");
  EXPECT_EQ(sim.TakeDue(1'000'000), "CR;");
}

TEST(Simulator, FaultsApplyToTheNextRepliesOfTheirCommandOnly) {
  Simulator sim;
  sim.State().byte_time_us = 0;
  // Faults queue per command: "TX" is silenced twice, then cut to 5 bytes once, then answered with
  // its full 12 bytes; the "TS" reply after them is untouched.
  sim.InjectFault("TX", Fault::Silence(), 2);
  sim.InjectFault("TX", Fault::CutOff(5));
  for (int expected : {0, 0, 5, 12}) {
    sim.Receive("TX;", 0);
    EXPECT_EQ(sim.TakeDue(1'000'000).size(), static_cast<std::size_t>(expected));
  }
  sim.Receive("TS;", 0);
  EXPECT_EQ(sim.TakeDue(2'000'000).size(), 12u);
}

TEST(Simulator, TimingFaults) {
  Simulator sim;
  sim.State().byte_time_us = 0;
  // Late(100) adds 100 ms to the 3 ms response time, so the reply is due at 103,000 us.
  sim.InjectFault("TX", Fault::Late(100));
  sim.Receive("TX;", 0);
  EXPECT_EQ(*sim.NextDueUs(), 103'000);
  sim.TakeDue(1'000'000);

  // Stall(4, 500) sends 4 bytes, pauses 500 ms, then sends the other 8 of the 12.
  sim.InjectFault("TX", Fault::Stall(4, 500));
  sim.Receive("TX;", 1'000'000);
  EXPECT_EQ(sim.TakeDue(1'003'000).size(), 4u);
  EXPECT_EQ(sim.TakeDue(1'502'999).size(), 0u);
  EXPECT_EQ(sim.TakeDue(1'503'000).size(), 8u);

  // StaleBytes sends the whole reply, then "zz" 300 ms after it.
  sim.InjectFault("TX", Fault::StaleBytes("zz", 300));
  sim.Receive("TX;", 2'000'000);
  EXPECT_EQ(sim.TakeDue(2'003'000).size(), 12u);
  EXPECT_EQ(sim.TakeDue(2'302'999), "");
  EXPECT_EQ(sim.TakeDue(2'303'000), "zz");
}

TEST(Simulator, FurtherCommandsCanBeAddedWithTheirOwnFramingAndData) {
  // An upload-like command: a fixed 6-byte header, then as many data bytes as it names.
  Simulator sim;
  std::string data;
  // The added command gets both a handler and its own framing function, which claims 6 bytes once
  // at least 6 are pending, so "UP3;;;" ends by length and not at its first ";".
  sim.AddCommand(
      "UP",
      [&data](Simulator& s, const Simulator::Command& c) {
        // The count comes from the first parameter character ('3' gives 3) and lives in a
        // shared_ptr, so the consumer lambda, copied into the simulator, counts down that same
        // value.
        auto left = std::make_shared<std::size_t>(static_cast<std::size_t>(c.params[0] - '0'));
        // While the consumer is set, received bytes go to it first: "ab" from the first receive
        // and ";" from the second make up the 3 bytes, then "RS;" is parsed as a command again.
        s.SetInputConsumer([&data, left](Simulator& s2, std::string_view in) {
          const std::size_t n = std::min(*left, in.size());
          data.append(in.substr(0, n));
          *left -= n;
          if (*left == 0) {
            s2.Reply("<");
            // Replying "<" and removing the consumer once the count reaches 0 hands the input back
            // to the command parser.
            s2.SetInputConsumer({});
          }
          // Returns how many bytes it took, so the rest of the same receive stays for the parser.
          return n;
        });
        s.Reply(">");
      },
      [](std::string_view pending) -> std::size_t { return pending.size() >= 6 ? 6 : 0; });
  sim.Receive("UP3;;;ab", 0);  // the header holds ";" bytes: its framing, not ";", ends it
  sim.Receive(";RS;", 10);
  EXPECT_EQ(data, "ab;");
  ASSERT_EQ(sim.Log().size(), 2u);
  EXPECT_EQ(sim.Log()[1].command, "RS");
  EXPECT_EQ(sim.TakeDue(10'000'000).substr(0, 2), "><");
}

TEST(Simulator, SettingsReplyInEachGenerationsLength) {
  Simulator sim;
  // Each settings generation has its own reply length, chosen through settings_length.
  for (int length : {217, 191, 167, 139}) {
    sim.State().settings_length = length;
    EXPECT_EQ(sim.SettingsReply().size(), static_cast<std::size_t>(length));
  }
  sim.State().settings_length = 191;
  const std::string reply = sim.SettingsReply();
  EXPECT_EQ(static_cast<unsigned char>(reply[80]), 0xE0);  // the generation's extra bytes
  sim.State().settings_length = 217;
  // The 87 bytes from offset 80 of the 191-byte reply reappear 24 bytes later, from offset 104, in
  // the 217-byte reply.
  EXPECT_EQ(sim.SettingsReply().substr(80, 87), reply.substr(104, 87));
}

TEST(Simulator, StartSweepsWithTheRangesAndAnswersWhenDone) {
  Simulator sim;
  sim.State().sweep_ms = 2000;
  // With 10 modules in series the open-circuit voltage lies far above range 2, so the sweep stops
  // where that range ends.
  sim.State().array.series = 10;  // about 350 V open circuit
  sim.Receive("SM2,4;", 0);
  ASSERT_TRUE(sim.Current());
  // The 2000 ms sweep plus the 3 ms response time puts "MR;" at 2,003,000 us.
  EXPECT_EQ(*sim.NextDueUs(), 2'003'000);
  EXPECT_EQ(sim.TakeDue(3'000'000), "MR;");
  float highest = 0;
  for (const Point& p : sim.Current()->points)
    highest = std::max(highest, p.u);
  EXPECT_FLOAT_EQ(highest, 50.0f);  // voltage range 2 ends at 50 V
}

TEST(Simulator, StoredFilesAreListedAndSentAsRecordsInTheFirmwaresLayout) {
  Simulator sim;
  sim.State().byte_time_us = 0;
  Measurement m = sim.Sweep();
  m.sensor.object_number = 12;
  // The file name is built from the two numbers in upper-case hex and the object number in three
  // digits: "AB88", "4650", "012".
  const std::string name = sim.StoreMeasurement(m, 0xAB88, 0x4650);
  EXPECT_EQ(name, "AB884650012");
  sim.StoreFile("0000000(OLD.DAT)", m);
  // Files are found without regard to case, and also by the name inside the parentheses.
  EXPECT_EQ(sim.FindFile("old.dat"), sim.FindFile("0000000(OLD.DAT)"));

  sim.Receive("FL;", 0);
  // The listing separates names with "?" and ends with "<"; the NoAcknowledgement fault drops only
  // that "<".
  EXPECT_EQ(sim.TakeDue(1'000'000), "0000000(OLD.DAT)?AB884650012?<");
  sim.InjectFault("FL", Fault::NoAcknowledgement());
  sim.Receive("FL;", 1'000'000);
  EXPECT_EQ(sim.TakeDue(2'000'000), "0000000(OLD.DAT)?AB884650012?");

  for (const char* firmware : {"2.013", "2.013a", "2.014"}) {
    sim.State().firmware = firmware;
    sim.Receive("RV01" + name + ";", 3'000'000);
    const std::string frame = sim.TakeDue(4'000'000);
    // The "2.014" record is 30 bytes longer than that of "2.013" and "2.013a".
    const std::size_t length = std::string(firmware) == "2.014" ? 2726 : 2696;
    ASSERT_EQ(frame.size(), length) << firmware;
    // The frame's first two bytes give its own total length, low byte first.
    EXPECT_EQ(static_cast<std::uint8_t>(frame[0]) | static_cast<std::uint8_t>(frame[1]) << 8,
              static_cast<int>(length));
    EXPECT_EQ(frame.substr(length - 20, 12), "\x0b" + name);
    // The last 8 bytes are the CRC trailer of everything before them; just ahead of them lie a
    // one-byte prefix and the 11-character file name.
    EXPECT_EQ(frame.substr(length - 8), CrcTrailer(frame.substr(0, length - 8)));
  }
}

TEST(Simulator, UploadsAreAcknowledgedKeptAfterTheirCrcAndAbandonedWhenTheyStop) {
  Simulator sim;
  sim.State().byte_time_us = 0;
  const std::string file(2100, 'x');
  // The header holds NUL bytes, so the string is built with an explicit length of 23.
  const std::string header(
      "SS\x04"
      "2100\0\0\x0c"
      "MISSIONS.DAT;",
      23);
  sim.Receive(header, 0);
  sim.Receive(file.substr(0, 1500), 10);
  sim.Receive(file.substr(1500), 20);
  // The header gets ">", and the file's data, sent in two pieces of 1500 and 600 bytes, gets two
  // "<".
  EXPECT_EQ(sim.TakeDue(1'000'000), "><<");
  const std::uint32_t crc = dravik::Crc32(file);
  std::string trailer;
  PutDWord(trailer, crc);
  // The trailer is the file's CRC32 followed by that CRC XORed with 0x0A0A0A0A; the file is kept
  // only once the trailer matches, and "RM;" in the same receive is still parsed.
  PutDWord(trailer, crc ^ 0x0A0A0A0Au);
  sim.Receive(trailer + "RM;", 30);
  EXPECT_EQ(sim.State().system_files["MISSIONS.DAT"], file);
  EXPECT_EQ(sim.Log().back().command, "RM");

  // A wrong trailer keeps nothing.
  sim.State().system_files.clear();
  // A wrong 8-byte trailer stores nothing and counts one rejected upload.
  sim.Receive(header + file + "12345678", 2'000'000);
  EXPECT_TRUE(sim.State().system_files.empty());
  EXPECT_EQ(sim.State().uploads_rejected, 1);

  // An upload the PC gave up on: what comes seconds later is a command again.
  sim.Receive(header + file.substr(0, 500), 3'000'000);
  sim.Receive("CR;", 7'000'000);
  EXPECT_EQ(sim.Log().back().command, "CR");
}

TEST(CurveModel, OneDiodeCurveFollowsIrradianceTemperatureAndWiring) {
  const PvArray module;
  // 200 points at irradiance 1000 and 25 degrees, running from short-circuit current at the first
  // point to open-circuit voltage at the last.
  const std::vector<Point> stc = SweepCurve(module, 1000, 25, 200);
  ASSERT_EQ(stc.size(), 200u);
  EXPECT_NEAR(stc.front().i, module.isc, 0.02);
  EXPECT_NEAR(stc.back().u, module.voc, 0.01);
  EXPECT_NEAR(stc.back().i, 0.0, 0.01);
  double pmax = 0;
  // Along the curve the voltage rises strictly and the current never rises by more than 1e-6.
  for (std::size_t k = 1; k < stc.size(); ++k) {
    EXPECT_LE(stc[k].i, stc[k - 1].i + 1e-6);
    EXPECT_GT(stc[k].u, stc[k - 1].u);
    pmax = std::max(pmax, static_cast<double>(stc[k].u) * stc[k].i);
  }
  EXPECT_GT(pmax, 260);  // a 300 W class module
  EXPECT_LT(pmax, 330);

  // Half the irradiance halves the short-circuit current and lowers the open-circuit voltage; 65
  // degrees lowers that voltage by more than 3 V.
  const std::vector<Point> half = SweepCurve(module, 500, 25, 200);
  EXPECT_NEAR(half.front().i, module.isc / 2, 0.02);
  EXPECT_LT(half.back().u, stc.back().u);
  const std::vector<Point> hot = SweepCurve(module, 1000, 65, 200);
  EXPECT_LT(hot.back().u, stc.back().u - 3);

  // 3 in series and 2 in parallel triple the single module's voltage and double its current.
  PvArray string_of_3x2 = module;
  string_of_3x2.series = 3;
  string_of_3x2.parallel = 2;
  const std::vector<Point> big = SweepCurve(string_of_3x2, 1000, 25, 200);
  EXPECT_NEAR(big.back().u, 3 * stc.back().u, 0.01);
  EXPECT_NEAR(big.front().i, 2 * stc.front().i, 0.01);

  // No irradiance gives zero current at every point.
  for (const Point& p : SweepCurve(module, 0, 25, 10))
    EXPECT_EQ(p.i, 0.0f);
}

}  // namespace
}  // namespace kyvo_sim
