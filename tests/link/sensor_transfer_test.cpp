// The sensor library read from and sent to the simulated instrument in every firmware layout.
#include <gtest/gtest.h>

#include <cstring>

#include "link_fixture.h"
#include "measurement/instrument_lists.h"
#include "measurement/sensor_library.h"

namespace dravik::testing {
namespace {

using kyvo_sim::Fault;

// Fixture on the shared link test base: Library() writes straight into the simulator's stored
// sensor library, which is what the link reads back, and read is the record each test hands to the
// link.
class SensorTransferTest : public LinkTest {
 protected:
  // What the instrument keeps, as the link should read it back.
  SensorDataType& Library() { return sim.State().sensor_library; }

  // Value-initialised so every field starts at zero; the read tests reset it before each call so
  // one case's data cannot pass for the next case's.
  SensorDataType read{};
};

TEST_F(SensorTransferTest, ReadInTheLayoutOfEachFirmware) {
  struct Case {
    const char* firmware;
    const char* command;
    bool extended;
  };
  // Each firmware names the read command it must send and whether its reply carries the extended
  // fields: "1.99u" and "2.20" send "RO01;", the others "RO;".
  const Case cases[] = {
      {"1.50", "RO;", false}, {"1.99u", "RO01;", true}, {"2.0", "RO;", false},
      {"2.00", "RO;", false}, {"2.013", "RO;", false},  {"2.20", "RO01;", true},
  };
  // Set once before the loop, so every layout, whether it carries types by index or as text, must
  // return this same type.
  Library().SensorTyp[4].Assign("CIS/CIGS");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firmware);
    UseFirmware(c.firmware);
    // Received() then holds only this case's command.
    sim.ClearLog();
    read = SensorDataType{};
    // A marker in a field the read never fills: it must still be 7 afterwards in every layout.
    read.ExtSensorPt1000[0] = 7;  // never read
    EXPECT_EQ(link.HolSensorData(state.GeraeteDaten, read, *comm), TransferResult::Done);
    EXPECT_EQ(sim.Received(), c.command);
    EXPECT_EQ(+read.AktSensor, 1);
    EXPECT_EQ(+read.Faktor[1], 81.2f);
    EXPECT_EQ(read.Name[2].Bytes(), "Thin film");
    EXPECT_EQ(read.SensorTyp[1].Bytes(), "poly");
    EXPECT_EQ(read.SensorTyp[4].Bytes(), "CIS/CIGS");
    EXPECT_EQ(read.ExtSensorPt1000[0], 7);
    // Layouts without the extended fields still overwrite them, with Default_cTI, the date
    // "01.01.1900" and Pt1000 flag 0, rather than leaving what the record held.
    if (c.extended) {
      EXPECT_EQ(+read.SensorcTI[2], 0.0009f);
      EXPECT_EQ(read.SensorKalibDate[1].Bytes(), "03.07.2021");
      EXPECT_EQ(read.SensorKalibDate[2].Bytes(), "01.01.1900");  // sent as 1900-01-01
      EXPECT_EQ(read.SensorPt1000[0], 1);
    } else {
      EXPECT_EQ(+read.SensorcTI[2], static_cast<float>(Default_cTI));
      EXPECT_EQ(read.SensorKalibDate[1].Bytes(), "01.01.1900");
      EXPECT_EQ(read.SensorPt1000[0], 0);
    }
    EXPECT_TRUE(services.status[0].isEmpty());
  }
}

TEST_F(SensorTransferTest, ReplyShorterThanItsLayoutReadsAsZeros) {
  // "2.00" waits for 261 bytes only; the types stand from offset 252 as texts.
  UseFirmware("2.00");
  // The reply ends at byte 294: the first two type texts fit, the rest read as empty, and the read
  // still reports Done.
  sim.InjectFault("RO", Fault::CutOff(294));
  EXPECT_EQ(link.HolSensorData(state.GeraeteDaten, read, *comm), TransferResult::Done);
  EXPECT_EQ(read.SensorTyp[0].Bytes(), "mono");
  EXPECT_EQ(read.SensorTyp[1].Bytes(), "poly");
  EXPECT_EQ(read.SensorTyp[2].Bytes(), "");
  EXPECT_EQ(read.SensorTyp[9].Bytes(), "");

  // An index of a cell type that does not exist is the first type.
  UseFirmware("1.50");
  // Every type gets one text, then type 3 gets an unknown one, so only that single entry differs;
  // its index resolves to nothing and it must read as "mono" while type 2 keeps "ribbon".
  for (std::size_t k = 0; k < 10; ++k)
    Library().SensorTyp[k].Assign("ribbon");
  Library().SensorTyp[3].Assign("no such type");
  EXPECT_EQ(link.HolSensorData(state.GeraeteDaten, read, *comm), TransferResult::Done);
  EXPECT_EQ(read.SensorTyp[2].Bytes(), "ribbon");
  EXPECT_EQ(read.SensorTyp[3].Bytes(), "mono");
}

TEST_F(SensorTransferTest, NoReplyLeavesTheLibraryAlone) {
  read.Name[0].Assign("mine");
  // The fault sits on "RO01", the command of the fixture's own firmware; the link waits at least
  // 5000 ms of virtual time and returns TimeOut without touching the name or cTI already in the
  // record.
  sim.InjectFault("RO01", Fault::Silence());
  const std::int64_t t0 = Now();
  EXPECT_EQ(link.HolSensorData(state.GeraeteDaten, read, *comm), TransferResult::TimeOut);
  EXPECT_GE(Now() - t0, 5000);
  EXPECT_EQ(read.Name[0].Bytes(), "mine");
  EXPECT_EQ(+read.SensorcTI[0], 0.0f);
}

// The library a sensor editor hands over.
SensorDataType EditedLibrary() {
  // Every slot differs by its index k so a shifted slot shows: k = 3 gives factor 73, "Cell 3",
  // cTI 0.0003, date "03.02.2024", SensorPt1000 1 and ExtSensorPt1000 0.
  SensorDataType l{};
  l.AktSensor = 2;
  for (std::size_t k = 0; k < 10; ++k) {
    l.Faktor[k] = 70.0f + static_cast<float>(k);
    l.Name[k].Assign("Cell " + std::to_string(k));
    l.SensorTyp[k].Assign(ZellTypNamen[k]);
    l.SensorcTI[k] = 0.0001f * static_cast<float>(k);
    l.SensorKalibDate[k].Assign("0" + std::to_string(k) + ".02.2024");
    l.SensorPt1000[k] = k % 2;
    l.ExtSensorPt1000[k] = 1 - k % 2;
  }
  // Slot 9 gets a free text so the read-back can tell layouts that carry types by index from those
  // that carry text.
  l.SensorTyp[9].Assign("unknown type");
  return l;
}

TEST_F(SensorTransferTest, SentInEachLayoutAndReadBack) {
  struct Case {
    const char* firmware;
    std::size_t size;
    std::size_t built;
  };
  // size is what the GO header announces and built is the length of SensorLibraryPayload for that
  // firmware; they differ for "2.00" (461 and 520) and "2.20" (631 and 630).
  const Case cases[] = {
      {"1.98", 320, 320}, {"1.99u", 430, 430}, {"2.00", 461, 520}, {"2.20", 631, 630}};
  const SensorDataType sent = EditedLibrary();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firmware);
    UseFirmware(c.firmware);
    sim.ClearLog();
    Library() = SensorDataType{};
    EXPECT_EQ(link.SendSensorData2(sent, *comm), TransferResult::Done);
    const std::string header = "GO" + UploadSizeField(c.size) + ";";
    // The upload is the header plus size + 1 bytes, e.g. 632 for "2.20".
    ASSERT_EQ(sim.Received().size(), header.size() + c.size + 1);
    EXPECT_EQ(sim.Received().substr(0, header.size()), header);
    // One byte more than the size names; beyond the built payload only zeros go.
    const std::string payload = sim.State().last_sensor_upload;
    const std::string built = SensorLibraryPayload(sent, SensorLibraryFor(c.firmware));
    // Compares min(built, size + 1) bytes: 462 of the 520 built for "2.00", all 630 for "2.20",
    // whose bytes 630 and 631 the loop then requires to be zero.
    EXPECT_EQ(payload.substr(0, std::min(built.size(), c.size + 1)), built.substr(0, c.size + 1));
    for (std::size_t k = built.size(); k < payload.size(); ++k)
      EXPECT_EQ(payload[k], '\0') << k;
    EXPECT_EQ(services.messages.back().text, QStringLiteral("TTransForm.SensorDataTransferred"));

    EXPECT_EQ(link.HolSensorData(state.GeraeteDaten, read, *comm), TransferResult::Done);
    for (std::size_t k = 0; k < 10; ++k) {
      EXPECT_EQ(+read.Faktor[k], +sent.Faktor[k]) << k;
      EXPECT_EQ(read.Name[k].Bytes(), sent.Name[k].Bytes()) << k;
    }
    EXPECT_EQ(read.SensorTyp[8].Bytes(), "HIT");
    // Index layouts send a type they do not know as "mono"; text layouts send the text.
    EXPECT_EQ(read.SensorTyp[9].Bytes(),
              CompareFirmware(c.firmware, "2.00") >= 0 ? "unknown type" : "mono");
    // Only the 430- and 631-byte layouts carry cTI, calibration dates and Pt1000 flags; slot 3's
    // expected values come from EditedLibrary with k = 3.
    if (c.size == 430 || c.size == 631) {
      EXPECT_EQ(+read.SensorcTI[7], +sent.SensorcTI[7]);
      EXPECT_EQ(read.SensorKalibDate[3].Bytes(), "03.02.2024");
      EXPECT_EQ(read.SensorPt1000[3], 1);
    }
  }
}

TEST_F(SensorTransferTest, OldestLayout) {
  UseFirmware("1.97");
  const SensorDataType sent = EditedLibrary();
  EXPECT_EQ(link.SendSensorData(sent, *comm), TransferResult::Done);
  // The header holds NUL bytes, so the expected string is built with an explicit length of 10.
  EXPECT_EQ(sim.Received().substr(0, 10), std::string("GO\x03"
                                                      "261\0\0\0;",
                                                      10));
  EXPECT_EQ(sim.Received().substr(10), OldestSensorLibraryPayload(sent));
  EXPECT_EQ(+sim.State().sensor_library.AktSensor, 2);
  // The oldest layout also stores slot 9's unknown type as "mono".
  EXPECT_EQ(sim.State().sensor_library.SensorTyp[9].Bytes(), "mono");
  EXPECT_EQ(services.messages.back().type, MsgDlgType::Information);
  EXPECT_TRUE(services.status[0].isEmpty());
}

TEST_F(SensorTransferTest, ShortWriteIsATransferError) {
  // Every write stalls, so both send paths use up their attempts; across the two calls exactly two
  // messages appear, the first "Transfer Error!" and the second of type Error.
  line->SetWriteStalled(true);
  EXPECT_EQ(link.SendSensorData2(EditedLibrary(), *comm), TransferResult::AttemptsUsedUp);
  EXPECT_EQ(link.SendSensorData(EditedLibrary(), *comm), TransferResult::AttemptsUsedUp);
  ASSERT_EQ(services.messages.size(), 2u);
  EXPECT_EQ(services.messages[0].text, QStringLiteral("Transfer Error!"));
  EXPECT_EQ(services.messages[1].type, MsgDlgType::Error);
}

}  // namespace
}  // namespace dravik::testing
