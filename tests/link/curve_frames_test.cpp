// The curve frames pinned byte for byte by hand-written fixtures: the link's decoders and the
// simulator's encoders must both agree with these, not just with each other.
#include "measurement/curve_frames.h"

#include <gtest/gtest.h>

#include <string>

#include "link_fixture.h"
#include "tools/kyvo-sim/sim_frames.h"

namespace dravik::testing {
namespace {

// Two points: 0 V / 8.5 A and 40 V / 0 A (Singles, U first).
const std::string kPoints = Hex("00000000 00000841  00002042 00000000");

// Real48: exponent byte, then the mantissa from its least significant byte; sign in the top
// bit of the last byte.
const std::string kR48_25 = Hex("85 00 00 00 00 48");      // 25.0
const std::string kR48_1000 = Hex("8A 00 00 00 00 7A");    // 1000.0
const std::string kR48_990 = Hex("8A 00 00 00 80 77");     // 990.0
const std::string kR48_1010 = Hex("8A 00 00 00 80 7C");    // 1010.0
const std::string kR48_45_5 = Hex("86 00 00 00 00 36");    // 45.5
const std::string kR48_20_25 = Hex("85 00 00 00 00 22");   // 20.25
const std::string kR48_80 = Hex("87 00 00 00 00 20");      // 80.0
const std::string kR48_0_0005 = Hex("76 8D 97 6E 12 03");  // 0.0005
const std::string kR48_9_5 = Hex("84 00 00 00 00 18");     // 9.5
const std::string kR48_40 = Hex("86 00 00 00 00 20");      // 40.0
const std::string kR48_9 = Hex("84 00 00 00 00 10");       // 9.0
const std::string kR48_32 = Hex("86 00 00 00 00 00");      // 32.0
const std::string kR48_m0_003 = Hex("78 54 E3 A5 9B C4");  // -0.003

std::string Zeros(std::size_t n) {
  return std::string(n, '\0');
}
// A short string field: length byte, characters, zero bytes up to the capacity.
std::string Field(const std::string& text, std::size_t capacity) {
  return std::string(1, static_cast<char>(text.size())) + text + Zeros(capacity - text.size());
}

const std::string kFrameRB = Hex("01 00") + kPoints;

const std::string kFrameRX = Hex("01 00") + kR48_25 + kR48_1000 + kR48_990 + kR48_1010 +
                             Hex("01 00")         // irradiance fluctuated
                             + Hex("07 00")       // object number
                             + Field("REF1", 20)  // sensor name
                             + kPoints;           // at 51

std::string FrameRY(bool extended) {
  std::string f = Hex("01 00") + kR48_25 + kR48_1000 + kR48_990 + kR48_1010 + Hex("01 00") +
                  kR48_45_5                                // module temperature, at 28
                  + kR48_20_25                             // ambient temperature
                  + Hex("07 00")                           // object number, at 40
                  + Field("REF1", 20)                      // sensor name
                  + Hex("01 00")                           // sensor cell type "poly", unused byte
                  + kR48_80                                // calibration factor, at 65
                  + kR48_0_0005;                           // sensor cTI
  if (extended) f += Field("01.02.2020", 10) + Hex("01");  // calibration date, probe Pt100
  f += Field("M1", 40)                                     // module name, at 77 [89]
       + Hex("02 00")                                      // module cell type "a-Si", unused byte
       + kR48_9_5 + kR48_40 + kR48_9 + kR48_32             // Isc, Uoc, Impp, Umpp
       + kR48_m0_003 + kR48_0_0005;                        // cTU, cTI
  if (extended) f += Zeros(6);
  return f + kPoints;  // at 156 [174]
}

const std::string kFrameRR = FrameRY(false) + Field("currmeas.tmp", 12) +
                             Hex("B7 F6 D0 C6  48 09 2F 39");  // CRC-32 and its complement

// The measurement the simulator sends as the frames above.
kyvo_sim::Measurement FixtureMeasurement() {
  kyvo_sim::Measurement m;
  m.points = {{0.0f, 8.5f}, {40.0f, 0.0f}};
  m.meteo = {25.0, 45.5, 20.25, 1000.0, 990.0, 1010.0, true};
  m.sensor = {7, "REF1", 1, 80.0, 0.0005, "01.02.2020", 1};
  m.module = {"M1", 2, 9.5, 40.0, 9.0, 32.0, -0.003, 0.0005};
  return m;
}

TEST(CurveFrames, LengthsOfEveryLayout) {
  EXPECT_EQ(kFrameRB.size(), CurveFrameRBLength(1));
  EXPECT_EQ(kFrameRX.size(), CurveFrameRXLength(1));
  EXPECT_EQ(FrameRY(false).size(), CurveFrameRYLength(1, false));
  EXPECT_EQ(FrameRY(true).size(), CurveFrameRYLength(1, true));
  EXPECT_EQ(kFrameRR.size(), FileFrameRRLength(1));
  EXPECT_EQ(CurveFrameRYLength(250, false), 2164u);
  EXPECT_EQ(CurveFrameRYLength(250, true), 2182u);
}

TEST(CurveFrames, SimulatorWritesExactlyTheFixtures) {
  const kyvo_sim::Measurement m = FixtureMeasurement();
  EXPECT_EQ(kyvo_sim::CurveFrameRB(m), kFrameRB);
  EXPECT_EQ(kyvo_sim::CurveFrameRX(m), kFrameRX);
  EXPECT_EQ(kyvo_sim::CurveFrameRY(m, false), FrameRY(false));
  EXPECT_EQ(kyvo_sim::CurveFrameRY(m, true), FrameRY(true));
  EXPECT_EQ(kyvo_sim::FileFrameRR(m, "currmeas.tmp"), kFrameRR);
}

void ExpectFixturePoints(const CurveData& d) {
  EXPECT_EQ(d.Anzahl, 1);
  EXPECT_FLOAT_EQ(d.DataU[0], 0.0f);
  EXPECT_FLOAT_EQ(d.DataI[0], 8.5f);
  EXPECT_FLOAT_EQ(d.DataU[1], 40.0f);
  EXPECT_FLOAT_EQ(d.DataI[1], 0.0f);
}

TEST(CurveFrames, RBCarriesOnlyTheCurve) {
  CurveData d;
  ASSERT_TRUE(TakeApartRB(kFrameRB, d));
  ExpectFixturePoints(d);
  EXPECT_EQ(d.Temperatur, kNoTemperature);  // untouched
}

TEST(CurveFrames, RXCarriesMeteoObjectAndSensorName) {
  CurveData d;
  ASSERT_TRUE(TakeApartRX(kFrameRX, d));
  ExpectFixturePoints(d);
  EXPECT_FLOAT_EQ(d.Temperatur, 25.0f);
  EXPECT_FLOAT_EQ(d.Strahlung, 1000.0f);
  EXPECT_FLOAT_EQ(d.StrahlVor, 990.0f);
  EXPECT_FLOAT_EQ(d.StrahlNach, 1010.0f);
  EXPECT_TRUE(d.StrahlungSchwankt);
  EXPECT_EQ(+d.ModSensData.ObjectNumber, 7);
  EXPECT_EQ(d.ModSensData.SensorName.Bytes(), "REF1");
}

TEST(CurveFrames, RYInBothLayouts) {
  for (bool extended : {false, true}) {
    SCOPED_TRACE(extended ? "1.99e/f layout" : "standard layout");
    CurveData d;
    d.ModSensData.SensorKalDat.Assign("untouched");
    d.ModSensData.ETSensTyp = Pt1000;
    d.ModSensData.XTSensTyp = Pt100;
    d.ModSensData.Modul.mHerst.Assign("Maker");
    ASSERT_TRUE(TakeApartRY(FrameRY(extended), extended, d));
    ExpectFixturePoints(d);
    EXPECT_FLOAT_EQ(d.Temperatur, 25.0f);
    EXPECT_FLOAT_EQ(d.ModTemperatur, 45.5f);
    EXPECT_FLOAT_EQ(d.UmgebTemperatur, 20.25f);
    EXPECT_TRUE(d.StrahlungSchwankt);
    const ModulSensorTyp& s = d.ModSensData;
    EXPECT_EQ(+s.ObjectNumber, 7);
    EXPECT_EQ(s.SensorName.Bytes(), "REF1");
    EXPECT_EQ(s.SensorTyp.Bytes(), "poly");
    EXPECT_DOUBLE_EQ(+s.SensorKalFakt, 80.0);
    EXPECT_NEAR(+s.SensorctI, 0.0005, 1e-9);
    EXPECT_EQ(s.SensorKalDat.Bytes(), extended ? "01.02.2020" : "untouched");
    EXPECT_EQ(s.ETSensTyp, extended ? Pt100 : Pt1000);
    EXPECT_EQ(s.XTSensTyp, Pt100);  // never in the frame
    const ModulRecTyp& mod = s.Modul;
    EXPECT_EQ(mod.mName.Bytes(), "M1");
    EXPECT_EQ(mod.mTyp.Bytes(), "a-Si");
    EXPECT_FLOAT_EQ(mod.mIsc0, 9.5f);
    EXPECT_FLOAT_EQ(mod.mUoc0, 40.0f);
    EXPECT_FLOAT_EQ(mod.mIm0, 9.0f);
    EXPECT_FLOAT_EQ(mod.mUm0, 32.0f);
    EXPECT_NEAR(+mod.mctU, -0.003, 1e-9);
    EXPECT_NEAR(+mod.mctI, 0.0005, 1e-9);
    // Completed from the frame's values, the rest set to what a frame cannot carry.
    EXPECT_FLOAT_EQ(mod.mPpk, 288.0f);
    EXPECT_TRUE(mod.mHerst.Empty());
    EXPECT_EQ(+mod.mPmin, 0.0f);
    EXPECT_EQ(+mod.mPmax, 0.0f);
    EXPECT_FLOAT_EQ(mod.mctP, -0.0044f);
    EXPECT_EQ(+mod.mRs, 0.0f);
    EXPECT_FLOAT_EQ(mod.mRp, 99999.9f);
  }
}

TEST(CurveFrames, CellTypeIndexOutOfTheTableReadsAsTheFirstType) {
  std::string frame = FrameRY(false);
  frame[63] = static_cast<char>(200);
  frame[118] = static_cast<char>(13);
  CurveData d;
  ASSERT_TRUE(TakeApartRY(frame, false, d));
  EXPECT_EQ(d.ModSensData.SensorTyp.Bytes(), "mono");
  EXPECT_EQ(d.ModSensData.Modul.mTyp.Bytes(), "mono");
}

TEST(CurveFrames, NeverWritesBeyondTheLastPointOrReadsBeyondTheFrame) {
  // Index 251: one point more than a curve holds.
  std::string frame = Hex("FB 00") + std::string(8 * 252, '\x01');
  CurveData d;
  d.Anzahl = 9;
  EXPECT_FALSE(TakeApartRB(frame, d));
  EXPECT_EQ(d.Anzahl, 9);  // untouched
  // Index 250 exactly fits; a frame one byte short does not.
  frame = Hex("FA 00") + std::string(8 * 251, '\x01');
  EXPECT_TRUE(TakeApartRB(frame, d));
  EXPECT_EQ(d.Anzahl, 250);
  frame.pop_back();
  EXPECT_FALSE(TakeApartRB(frame, d));
  EXPECT_FALSE(TakeApartRX(kFrameRX.substr(0, 60), d));
  EXPECT_FALSE(TakeApartRY(FrameRY(false), true, d));  // 18 bytes short of the wider layout
  EXPECT_FALSE(TakeApartRB(Hex("01"), d));
}

TEST(CurveFrames, CrcTrailerComplementThenCrc) {
  EXPECT_EQ(CheckCrcTrailer(kFrameRR), CrcCheck::Ok);
  const std::string body = kFrameRR.substr(0, kFrameRR.size() - 8);
  std::string bad_complement = kFrameRR;
  bad_complement.back() ^= 0x01;
  EXPECT_EQ(CheckCrcTrailer(bad_complement), CrcCheck::ComplementWrong);
  // A CRC field that is wrong but whose complement matches it.
  std::string bad_crc = body + Hex("B7 F6 D0 C7  48 09 2F 38");
  EXPECT_EQ(CheckCrcTrailer(bad_crc), CrcCheck::CrcWrong);
  // Both wrong: the CRC decides.
  std::string both = body + Hex("B7 F6 D0 C7  48 09 2F 39");
  EXPECT_EQ(CheckCrcTrailer(both), CrcCheck::CrcWrong);
  EXPECT_EQ(kyvo_sim::CrcTrailer(body, kyvo_sim::CrcFault::None), kFrameRR.substr(body.size()));
}

TEST(CurveFrames, RecordRoundTrip) {
  MessDatenTyp02 record{};
  CurveData d;
  ASSERT_TRUE(TakeApartRY(FrameRY(false), false, d));
  d.StoreInto(record);
  EXPECT_EQ(+record.AnzDaten, 1);
  EXPECT_FLOAT_EQ(record.Wert_I[0], 8.5f);
  EXPECT_FLOAT_EQ(record.SensTemperatur, 25.0f);
  EXPECT_EQ(record.ModSens.SensorName.Bytes(), "REF1");
  const CurveData back = CurveData::FromRecord(record);
  EXPECT_EQ(back.Anzahl, 1);
  EXPECT_FLOAT_EQ(back.UmgebTemperatur, 20.25f);
  EXPECT_EQ(back.ModSensData.Modul.mName.Bytes(), "M1");
}

}  // namespace
}  // namespace dravik::testing
