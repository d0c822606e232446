/*
 * Tests the reading and writing of SUI measurement files across ten format versions, each starting
 * with a 14-byte magic. Builder functions assemble each layout with ByteBuilder, field by field in
 * file order: layout A for versions 1 to 4, layout B for 5 to 7, whole-record bodies for 8 and 9,
 * and the current record for 10. Tests drive MeasurementState::LoadFromFile (the full reader,
 * whose messages, status lines and UI calls FakeServices records), ReadSUIFile (the light reader
 * used by list views), ReadSuiBody on bare bodies, and SaveToFile for the writer. All files live
 * in the fixture's QTemporaryDir.
 */
#include "measurement/sui_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "measurement/byte_builder.h"
#include "measurement/measurement_state.h"
#include "measurement/util.h"
#include "support/fake_services.h"

namespace dravik {
namespace {

using testing::ByteBuilder;
using ::testing::ElementsAre;
using testing::FakeServices;

// ---- Fixtures built field by field in file order ------------------------------------------

// Three points: (0 V, 5 A), (16 V, 4.5 A), (20.5 V, 0 A).
void AppendThreePoints(ByteBuilder& b) {
  // All three voltages come first, then all three currents; the readers expect this split order,
  // not (U, I) pairs.
  b.F32(0).F32(16).F32(20.5f);
  b.F32(5).F32(4.5f).F32(0);
}

QByteArray Remark(std::string_view text) {
  // A fixed 256-byte block: the text at its start and zeros after it.
  QByteArray bytes(256, '\0');
  std::memcpy(bytes.data(), text.data(), text.size());
  return bytes;
}

struct LayoutAOptions {
  bool voc_in_single = false;  // Real48 Voc 0, the value in the second Single
  // Written only for versions 3 and 4; the layout A reader treats -60 as not measured.
  float sensor_temperature = 31.5f;
  // Written only in version 4; 70000 is used to build a file that must be rejected.
  std::int32_t object_number = 4711;
};

// version must be 1 to 4, because it indexes magics with version - 1.
QByteArray LayoutAFile(int version, const LayoutAOptions& o = {}) {
  static const char* const magics[] = {"UIKenn File", "UIKenn2File", "UIKenn3File", "UIKenn4File"};
  ByteBuilder b;
  b.Magic(magics[version - 1]);
  // Last point index 2 for the three points appended below; the record reads this back as AnzDaten
  // 2.
  b.U16(2);
  // Voc as Real48. With voc_in_single it is zero, and the reader then takes the 21.0 in the second
  // Single that follows it.
  b.Bytes(o.voc_in_single ? testing::kR48_0 : testing::kR48_20);
  // The tests never expect the first Single back; the second one is the Voc fallback.
  b.F32(99).F32(21.0f);
  b.Bytes(testing::kR48_5);
  b.F32(98).F32(97);
  // Read back as state_.Pm 80, and the I32 after it as MPP_Point 1.
  b.Bytes(testing::kR48_80);
  b.I32(1);
  AppendThreePoints(b);
  // Versions 2 and up carry the remark, so version 1 reads back with an empty remark.
  if (version >= 2) b.Raw(Remark("remark A").toStdString());
  // Sensor temperature, then 812, which comes back as Strahlung.
  if (version >= 3) b.F32(o.sensor_temperature).F32(812);
  if (version == 4) {
    // Str(n) writes a length byte plus n characters, so these fields take 15, 21 and 21 bytes.
    b.Str(14, "SN-0815").Str(20, "Sensor 7").I32(o.object_number).Str(20, "24.03.10 11:30");
  }
  return b.Data();
}

struct LayoutBOptions {
  // Default 0.5: version 5 replaces it by 100, version 6 keeps it.
  std::initializer_list<std::uint8_t> sensor_factor = testing::kR48_0_5;
  std::initializer_list<std::uint8_t> sensor_cti = testing::kR48_0_00390625;
  // Index 1 gives the module type "poly"; an index above 12 gives "mono".
  std::uint8_t module_cell_index = 1;
  // Used only for version 7 files.
  bool comparison_defined = true;
  // Read as ModsSer only when the comparison module is defined; there, 300 makes the file
  // unreadable.
  std::int32_t in_series = 3;
};

QByteArray LayoutBFile(int version, const LayoutBOptions& o = {}) {
  ByteBuilder b;
  b.Magic(version == 5 ? "UIKenn5File" : version == 6 ? "UIKenn6File" : "UIKenn7File");
  b.U16(2);
  // Voc, Isc and Pm as three Real48 values back to back, without the Singles that layout A puts
  // between them.
  b.Bytes(testing::kR48_20).Bytes(testing::kR48_5).Bytes(testing::kR48_80);
  b.I32(1);
  AppendThreePoints(b);
  b.Raw(Remark("remark B").toStdString());
  // Sensor -99.9, module 45, ambient 18, radiation 640; the reader replaces the sensor value with
  // the module's 45.
  b.F32(-99.9f).F32(45).F32(18).F32(640);
  b.Str(14, "SN-4242").Str(20, "12.06.11 14:05");
  // Sensor and module block, 128 bytes.
  const int block_start = b.Size();
  // The tests read the type byte 3 back as SensorTyp "CdTe" and get ObjectNumber 0, not 77.
  b.U16(77).Str(20, "Ref cell").U8(3);
  // The factor Real48 is padded to 8 bytes, but the coefficient after it is not.
  b.Bytes(o.sensor_factor).Zeros(2).Bytes(o.sensor_cti);
  b.Str(40, "Sun 100").U8(o.module_cell_index);
  // The reader takes the first four values as mIsc0 5, mUoc0 20, mIm0 4.5 and mUm0 20; mPpk comes
  // back as 90, which is 4.5 × 20. Each value is padded to 8 bytes.
  for (auto value : {testing::kR48_5, testing::kR48_20, testing::kR48_4_5, testing::kR48_20,
                     testing::kR48_0_5, testing::kR48_0_00390625}) {
    b.Bytes(value).Zeros(2);
  }
  // 2 + 21 + 1 + 8 + 6 + 41 + 1 + 48 = 128. This catches any field above that changes the block's
  // size.
  EXPECT_EQ(b.Size() - block_start, 128);
  if (version == 7) {
    // Defined flag, modules in series, then 2 in parallel (read back as ModsPar 2).
    b.U8(o.comparison_defined ? 1 : 0).I32(o.in_series).I32(2);
    b.Str(25, "Maker").Str(40, "Comparison 250").Str(10, "poly");
    // Fourteen Singles. The tests read back mIsc0 8.5, mPpk 240 (the fifth value), cTU -0.003
    // (sixth), mctP -0.0041 (eighth), and mRs 0.4 and mRp 300 (the last two).
    for (float v : {8.5f, 37.5f, 8.0f, 30.0f, 240.0f, -0.003f, 0.0004f, -0.0041f, 1.6f, 1.0f, 1.6f,
                    15.0f, 0.4f, 300.0f}) {
      b.F32(v);
    }
    b.Str(50, "comparison remark");
  }
  return b.Data();
}

// A whole-record body of 2657, 2913 or 2943 bytes with markers at the record's offsets.
QByteArray RecordBody(int size) {
  // Offsets count from the body's start, after the magic; every byte without a marker stays zero.
  QByteArray body(size, '\0');
  auto put = [&body](int offset, const auto& value) {
    // Copies the value's bytes as they lie in memory.
    std::memcpy(body.data() + offset, &value, sizeof value);
  };
  auto put_str = [&body](int offset, std::string_view text) {
    // One length byte, then the characters.
    body[offset] = static_cast<char>(text.size());
    std::memcpy(body.data() + offset + 1, text.data(), text.size());
  };
  put_str(139, "2.013");            // Geraet.Firmware
  put_str(217 + 69 + 26, "M 300");  // ModSens.Modul.mName
  put(422, std::uint8_t{2});        // ModsSer
  put(441, 44.5f);                  // ModTemperatur
  // Wert_I starts at 453 with 4-byte entries, so index 1 sits at +4. Wert_U starts at 1457, which
  // is 1004 bytes = 251 entries later; that gives 251 slots, highest index 250. AnzDaten follows
  // at 1457 + 1004 = 2461.
  put(453 + 4, 4.25f);              // Wert_I[1]
  put(1457 + 4, 17.5f);             // Wert_U[1]
  put(2461, std::uint16_t{1});      // AnzDaten
  put_str(2481, "Customer");        // Kunde
  put_str(2532, "Plant");           // Anlage
  return body;
}

QByteArray V8File(bool with_remark) {
  // 2657 bytes for version 8; version 9 adds a 256-byte remark, giving 2913.
  QByteArray body = RecordBody(with_remark ? 2913 : 2657);
  ByteBuilder tail;
  // 21 + 21 + 4 × 8 = 74 bytes, copied to 2583 so that they end exactly at 2657, the end of a
  // version 8 body.
  tail.Str(20, "Part 20").Str(20, "01.02.19 08:00").F64(41.5).F64(9.25).F64(8.5).F64(33.0);
  std::memcpy(body.data() + 2583, tail.Data().constData(), 74);
  // The remark starts where the version 8 body ends.
  if (with_remark) std::memcpy(body.data() + 2657, "old remark", 10);
  ByteBuilder b;
  b.Magic(with_remark ? "UIKenn9File" : "UIKenn8File");
  return b.Data() + body;
}

QByteArray V10File() {
  // 2943 bytes, so the whole file is 2957 with the magic.
  QByteArray body = RecordBody(2943);
  auto put = [&body](int offset, const auto& value) {
    std::memcpy(body.data() + offset, &value, sizeof value);
  };
  // Length byte of Teil, with four characters after it.
  body[2583] = 4;
  std::memcpy(body.data() + 2584, "Roof", 4);  // Teil
  put(2655, 41.5);                             // Voc
  put(2663, 9.25);                             // Isc
  // The remark fills the last 2943 - 2687 = 256 bytes, without a length byte.
  std::memcpy(body.data() + 2687, "current remark", 14);
  ByteBuilder b;
  b.Magic("UIKenn0File");
  return b.Data() + body;
}

class SuiFileTest : public ::testing::Test {
 protected:
  QString Write(const QString& name, const QByteArray& bytes) {
    // Each test writes into its own temporary folder, so names may repeat across tests.
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The QFile closes when it goes out of scope, so the data is on disk before the path is used.
    file.write(bytes);
    return path;
  }
  QByteArray ReadBack(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
  // Passes Berechnen as false. quiet leaves the status line and CurrentFileName alone but still
  // shows error messages.
  bool Load(const QString& path, bool quiet = false) {
    return state_.LoadFromFile(path, /*Berechnen=*/false, quiet);
  }

  QTemporaryDir dir_;
  FakeServices ui_;
  // state_ takes &ui_, so ui_ must be declared above it; members are built in declaration order.
  MeasurementState state_{&ui_};
};

// ---- Version 10 ----------------------------------------------------------------------------

TEST_F(SuiFileTest, Version10RoundTripsByteForByte) {
  MessDatenTyp02& m = state_.MessDaten02;
  // A distinct byte pattern, so any byte the writer drops or moves shows up in the comparison.
  for (std::size_t i = 0; i < sizeof m; ++i)
    reinterpret_cast<char*>(&m)[i] = static_cast<char>(i * 7);
  // 250 is the highest index the 251-slot arrays allow, so the pattern still loads.
  m.AnzDaten = 250;
  const MessDatenTyp02 written = m;
  QString name = dir_.filePath("roundtrip");
  // SaveToFile rewrites name in place, adding the extension.
  ASSERT_TRUE(state_.SaveToFile(name));
  EXPECT_TRUE(name.endsWith("roundtrip.SUI"));

  const QByteArray file = ReadBack(name);
  // 14 bytes of magic + 2943 bytes of record.
  ASSERT_EQ(file.size(), 2957);
  EXPECT_EQ(file.left(14), QByteArray("UIKenn0File\x0A\x0D\x1A", 14));
  // The body is the record's memory image, unchanged.
  EXPECT_EQ(std::memcmp(file.constData() + 14, &written, sizeof written), 0);

  // A state without services, as used by the light reader.
  MeasurementState reader;
  ASSERT_TRUE(ReadSUIFile(reader, name));
  EXPECT_EQ(RecordBytes(reader.MessDaten02), RecordBytes(written));
}

TEST_F(SuiFileTest, Version10FieldsSitAtTheirOffsets) {
  ASSERT_TRUE(Load(Write("v10.SUI", V10File())));
  const MessDatenTyp02& m = state_.MessDaten02;
  EXPECT_EQ(m.Geraet.Firmware.Bytes(), "2.013");
  EXPECT_EQ(m.ModSens.Modul.mName.Bytes(), "M 300");
  // Unary plus gives a plain number, so one-byte fields print as numbers when a check fails.
  EXPECT_EQ(+m.ModsSer, 2);
  EXPECT_EQ(+m.AnzDaten, 1);
  EXPECT_EQ(+m.Wert_U[1], 17.5f);
  EXPECT_EQ(+m.Wert_I[1], 4.25f);
  EXPECT_EQ(m.Kunde.Bytes(), "Customer");
  EXPECT_EQ(m.Anlage.Bytes(), "Plant");
  EXPECT_EQ(m.Teil.Bytes(), "Roof");
  EXPECT_EQ(+m.Voc, 41.5);
  EXPECT_EQ(+m.Isc, 9.25);
  EXPECT_EQ(RemarkText(m), "current remark");
}

// ---- Whole-record versions 8 and 9 ----------------------------------------------------------

TEST_F(SuiFileTest, Version8TakesAShortPartAndHasNoRemark) {
  ASSERT_TRUE(Load(Write("v8.SUI", V8File(false))));
  const MessDatenTyp02& m = state_.MessDaten02;
  EXPECT_EQ(m.Anlage.Bytes(), "Plant");
  EXPECT_EQ(m.Teil.Bytes(), "Part 20");
  EXPECT_EQ(m.DatumDerMessung.Bytes(), "01.02.19 08:00");
  EXPECT_EQ(+m.Voc, 41.5);
  EXPECT_EQ(+m.Isc, 9.25);
  EXPECT_EQ(+m.Im, 8.5);
  EXPECT_EQ(+m.Um, 33.0);
  // Version 8 has no remark field.
  EXPECT_EQ(RemarkText(m), "");
  EXPECT_EQ(+m.Wert_U[1], 17.5f);
}

TEST_F(SuiFileTest, Version9AddsTheRemark) {
  ASSERT_TRUE(Load(Write("v9.SUI", V8File(true))));
  EXPECT_EQ(state_.MessDaten02.Teil.Bytes(), "Part 20");
  EXPECT_EQ(RemarkText(state_.MessDaten02), "old remark");
}

// ---- Layout A ------------------------------------------------------------------------------

TEST_F(SuiFileTest, Version2TakesVocFromTheSingleWhenTheRealIsZero) {
  ASSERT_TRUE(Load(Write("v2.SUI", LayoutAFile(2, {.voc_in_single = true}))));
  const MessDatenTyp02& m = state_.MessDaten02;
  EXPECT_EQ(+m.Voc, 21.0);
  EXPECT_EQ(+m.Isc, 5.0);
  // Pm and MPP_Point land on the state, not on the record.
  EXPECT_EQ(state_.Pm, 80.0);
  EXPECT_EQ(state_.MPP_Point, 1);
  EXPECT_EQ(+m.AnzDaten, 2);
  EXPECT_EQ(+m.Wert_U[2], 20.5f);
  EXPECT_EQ(+m.Wert_I[1], 4.5f);
  EXPECT_EQ(RemarkText(m), "remark A");
  // No temperatures in version 2: the module takes the sensor's 0; ambient is 20.
  EXPECT_EQ(+m.SensTemperatur, 0.0f);
  EXPECT_EQ(+m.ModTemperatur, 0.0f);
  EXPECT_EQ(+m.UmgebTemperatur, 20.0f);
  EXPECT_EQ(m.DatumDerMessung.Bytes(), "n.n.");
  EXPECT_EQ(m.ModSens.SensorName.Bytes(), "n.n.");
  // With no object number in version 2, the reader puts 1 here.
  EXPECT_EQ(+m.ModSens.ObjectNumber, 1);
  EXPECT_EQ(m.ModSens.Modul.mName.Bytes(), "-");
  // Ranges from Voc 21 and Isc 5.
  EXPECT_EQ(state_.ActSpannung, 1);
  EXPECT_EQ(state_.ActStrom, 1);
}

TEST_F(SuiFileTest, Version4CarriesSerialSensorObjectAndDate) {
  ASSERT_TRUE(Load(Write("v4.SUI", LayoutAFile(4))));
  const MessDatenTyp02& m = state_.MessDaten02;
  EXPECT_EQ(+m.Voc, 20.0);
  EXPECT_EQ(+m.SensTemperatur, 31.5f);
  EXPECT_EQ(+m.ModTemperatur, 31.5f);
  EXPECT_EQ(+m.Strahlung, 812.0f);
  EXPECT_EQ(m.Geraet.SerienNr.Bytes(), "SN-0815");
  EXPECT_EQ(m.ModSens.SensorName.Bytes(), "Sensor 7");
  EXPECT_EQ(+m.ModSens.ObjectNumber, 4711);
  EXPECT_EQ(m.DatumDerMessung.Bytes(), "24.03.10 11:30");
}

TEST_F(SuiFileTest, LayoutAMarksAColdSensorAsNotMeasured) {
  ASSERT_TRUE(Load(Write("v3.SUI", LayoutAFile(3, {.sensor_temperature = -60}))));
  // -60 counts as not measured on both sensor and module.
  EXPECT_EQ(+state_.MessDaten02.SensTemperatur, kNoTemperature);
  EXPECT_EQ(+state_.MessDaten02.ModTemperatur, kNoTemperature);
}

// ---- Layout B ------------------------------------------------------------------------------

TEST_F(SuiFileTest, Version5ReadsTheSensorAndModuleBlockWithItsClamps) {
  // A coefficient of 0 checks the lower clamp on the sensor's value.
  ASSERT_TRUE(Load(Write("v5.SUI", LayoutBFile(5, {.sensor_cti = testing::kR48_0}))));
  const MessDatenTyp02& m = state_.MessDaten02;
  EXPECT_EQ(+m.Voc, 20.0);
  EXPECT_EQ(+m.Isc, 5.0);
  EXPECT_EQ(RemarkText(m), "remark B");
  // Sensor -99.9 takes the module's 45.
  EXPECT_EQ(+m.SensTemperatur, 45.0f);
  EXPECT_EQ(+m.ModTemperatur, 45.0f);
  EXPECT_EQ(+m.UmgebTemperatur, 18.0f);
  EXPECT_EQ(+m.Strahlung, 640.0f);
  EXPECT_EQ(m.Geraet.SerienNr.Bytes(), "SN-4242");
  EXPECT_EQ(m.DatumDerMessung.Bytes(), "12.06.11 14:05");
  const ModulSensorTyp& s = m.ModSens;
  EXPECT_EQ(+s.ObjectNumber, 0);
  EXPECT_EQ(s.SensorName.Bytes(), "Ref cell");
  EXPECT_EQ(s.SensorTyp.Bytes(), "CdTe");
  EXPECT_EQ(+s.SensorKalFakt, 100.0);         // 0.5 is out of range in version 5
  EXPECT_FLOAT_EQ(s.SensorctI, Default_cTI);  // 0 is below the smallest coefficient
  EXPECT_EQ(s.Modul.mName.Bytes(), "Sun 100");
  EXPECT_EQ(s.Modul.mTyp.Bytes(), "poly");
  EXPECT_EQ(+s.Modul.mIsc0, 5.0f);
  EXPECT_EQ(+s.Modul.mUoc0, 20.0f);
  EXPECT_EQ(+s.Modul.mIm0, 4.5f);
  EXPECT_EQ(+s.Modul.mUm0, 20.0f);
  EXPECT_EQ(+s.Modul.mPpk, 90.0f);
  EXPECT_FLOAT_EQ(s.Modul.mctI, 0.00390625f);
  EXPECT_FLOAT_EQ(s.Modul.mctU, Default_cTU);  // the stored 0.5 is not taken over
  EXPECT_FLOAT_EQ(s.Modul.mctP, Default_cTP);
  EXPECT_EQ(s.Modul.mHerst.Bytes(), "");
  EXPECT_EQ(state_.ActSpannung, 1);
  EXPECT_EQ(state_.ActStrom, 1);
}

TEST_F(SuiFileTest, Version5SensorCoefficientThresholdIsTheDecimalValue) {
  struct Case {
    double stored;
    float expected;
  };
  // 0.00001 stored as a Single lies just below 0.00001 and counts as missing.
  for (const Case c : {Case{0.00001, static_cast<float>(Default_cTI)}, Case{0.0000102, 0.0000102f},
                       Case{0.0005, 0.0005f}}) {
    // Encodes the double as the six Real48 bytes the file stores.
    const Real48Bytes r = DoubleToReal48(c.stored);
    ASSERT_TRUE(Load(
        Write("v5.SUI", LayoutBFile(5, {.sensor_cti = {r[0], r[1], r[2], r[3], r[4], r[5]}}))));
    // The stored value is compared as a float, so 0.0000102 passes while 0.00001 falls to the
    // default.
    EXPECT_EQ(+state_.MessDaten02.ModSens.SensorctI, c.expected) << c.stored;
  }
}

TEST_F(SuiFileTest, Version6TakesSensorValuesAsStoredAndShowsTheRemark) {
  // 200 is above 12, so the type falls to "mono".
  ASSERT_TRUE(Load(Write("v6.SUI", LayoutBFile(6, {.module_cell_index = 200}))));
  EXPECT_EQ(+state_.MessDaten02.ModSens.SensorKalFakt, 0.5);
  EXPECT_EQ(state_.MessDaten02.ModSens.Modul.mTyp.Bytes(), "mono");  // index above 12
  // Version 6 hands the remark to the UI.
  EXPECT_EQ(ui_.remark, "remark B");
}

TEST_F(SuiFileTest, Version7TakesTheDefinedComparisonModule) {
  ASSERT_TRUE(Load(Write("v7.SUI", LayoutBFile(7))));
  const MessDatenTyp02& m = state_.MessDaten02;
  // The comparison module is kept on the state and replaces the block's module in the record.
  EXPECT_EQ(state_.VergleichsModul.Definiert, 1);
  EXPECT_EQ(+m.ModsSer, 3);
  EXPECT_EQ(+m.ModsPar, 2);
  const ModulRecTyp& mod = m.ModSens.Modul;
  EXPECT_EQ(mod.mHerst.Bytes(), "Maker");
  EXPECT_EQ(mod.mName.Bytes(), "Comparison 250");
  EXPECT_EQ(mod.mTyp.Bytes(), "poly");
  EXPECT_EQ(+mod.mIsc0, 8.5f);
  EXPECT_EQ(+mod.mPpk, 240.0f);
  // Pmin and Pmax both come back equal to Ppk, 240.
  EXPECT_EQ(+mod.mPmin, 240.0f);
  EXPECT_EQ(+mod.mPmax, 240.0f);
  EXPECT_EQ(+mod.mctP, -0.0041f);
  EXPECT_EQ(+mod.mRs, 0.4f);
  EXPECT_EQ(+mod.mRp, 300.0f);
  // The state's coefficients follow the comparison module.
  EXPECT_FLOAT_EQ(state_.cTP, -0.0041f);
  EXPECT_FLOAT_EQ(state_.cTU, -0.003f);
}

TEST_F(SuiFileTest, Version7WithoutComparisonModuleKeepsTheBlocksModule) {
  ASSERT_TRUE(
      Load(Write("v7.SUI", LayoutBFile(7, {.comparison_defined = false, .in_series = 999}))));
  EXPECT_EQ(state_.MessDaten02.ModSens.Modul.mName.Bytes(), "Sun 100");
  EXPECT_EQ(+state_.MessDaten02.ModsSer, 1);
}

// ---- Files that cannot be read --------------------------------------------------------------

struct BadFile {
  const char* what;
  QByteArray bytes;
};

class UnreadableFileTest : public SuiFileTest, public ::testing::WithParamInterface<int> {};

// Each entry should fail a different check while the rest of the file stays well formed.
std::vector<BadFile> BadFiles() {
  std::vector<BadFile> files;
  ByteBuilder many_points;
  // Last index 251 is beyond the arrays' highest index of 250. The 4000 zero bytes cover every
  // field, so the count alone makes the file fail.
  many_points.Magic("UIKenn2File").U16(251).Zeros(4000);
  files.push_back({"251 points in layout A", many_points.Data()});
  ByteBuilder many_points_b;
  many_points_b.Magic("UIKenn6File").U16(300).Zeros(4000);
  files.push_back({"301 points in layout B", many_points_b.Data()});
  // 70000 does not fit in 16 bits.
  files.push_back({"object number above 65535", LayoutAFile(4, {.object_number = 70000})});
  files.push_back({"comparison module with 300 in series", LayoutBFile(7, {.in_series = 300})});
  QByteArray v10 = V10File();
  const std::uint16_t too_many = 251;
  // Overwrites AnzDaten at body offset 2461, after the 14-byte magic, with 251.
  std::memcpy(v10.data() + 14 + 2461, &too_many, 2);
  files.push_back({"record announcing 252 points", v10});
  files.push_back({"only the magic", QByteArray("UIKenn0File\x0A\x0D\x1A", 14)});
  // One byte short of a full version 10 file.
  files.push_back({"one byte short", V10File().chopped(1)});
  return files;
}

TEST_F(SuiFileTest, UnreadableFilesFailWithErrReadingAndLeaveTheStateCleared) {
  for (const BadFile& bad : BadFiles()) {
    SCOPED_TRACE(bad.what);
    // A fresh state and fresh services per file, so each failure shows exactly one message.
    FakeServices ui;
    MeasurementState state(&ui);
    // Checks that a failed load keeps the earlier file name.
    state.CurrentFileName = "previous.SUI";
    const QString path = Write("bad.SUI", bad.bytes);
    EXPECT_FALSE(state.LoadFromFile(path, false, false));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "FileStr " + path + "ErrReading");
    EXPECT_EQ(ui.messages[0].type, MsgDlgType::Error);
    EXPECT_EQ(ui.status[0], "FileStr " + path + "ErrReading");
    // The record is cleared to zero points even though the file had data.
    EXPECT_EQ(+state.MessDaten02.AnzDaten, 0);
    EXPECT_EQ(state.CurrentFileName, "previous.SUI");

    MeasurementState light;
    // The light reader must reject the same bytes.
    EXPECT_FALSE(ReadSUIFile(light, path));
  }
}

TEST(SuiBody, EveryVersionCutShortIsTruncatedNeverOverrun) {
  const std::vector<QByteArray> files = {
      LayoutAFile(1), LayoutAFile(2), LayoutAFile(3), LayoutAFile(4), LayoutBFile(5),
      LayoutBFile(6), LayoutBFile(7), V8File(false),  V8File(true),   V10File()};
  for (int version = 1; version <= 10; ++version) {
    const QByteArray& file = files[static_cast<std::size_t>(version - 1)];
    // Also checks that each builder's magic maps to the version it is filed under.
    ASSERT_EQ(SuiVersion(file.toStdString()), version);
    const std::string body = file.mid(14).toStdString();
    SuiContent whole;
    // The full body must parse; every prefix of it, from empty to one byte short, must give
    // Truncated.
    ASSERT_EQ(ReadSuiBody(version, body, whole), SuiBodyResult::Ok) << version;
    for (std::size_t cut = 0; cut < body.size(); ++cut) {
      SuiContent content;
      ASSERT_EQ(ReadSuiBody(version, std::string_view(body).substr(0, cut), content),
                SuiBodyResult::Truncated)
          << "version " << version << " cut at " << cut;
    }
  }
}

TEST_F(SuiFileTest, MagicInOtherLetterCaseIsNoMeasurementFile) {
  QByteArray bytes = V10File();
  // The lower-case first six bytes must fail the magic check, so the comparison is case-sensitive.
  bytes.replace(0, 6, "uikenn");
  const QString path = Write("case.SUI", bytes);
  EXPECT_FALSE(Load(path));
  ASSERT_EQ(ui_.messages.size(), 1u);
  // This message has no "FileStr " prefix, unlike read errors.
  EXPECT_EQ(ui_.messages[0].text, path + ": NoKYVOfile");

  MeasurementState light;
  EXPECT_FALSE(ReadSUIFile(light, path));
}

TEST_F(SuiFileTest, NotAMeasurementFileIsReportedEvenWithoutMessages) {
  // Six bytes, shorter than the 14-byte magic.
  const QString path = Write("short.SUI", "UIKenn");
  EXPECT_FALSE(Load(path, /*quiet=*/true));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, path + ": NoKYVOfile");
  // A quiet load still shows the message but writes no status line.
  EXPECT_TRUE(ui_.status_history[0].isEmpty());
}

TEST_F(SuiFileTest, Version1IsForListViewsOnly) {
  const QString path = Write("v1.SUI", LayoutAFile(1));
  EXPECT_FALSE(Load(path));
  ASSERT_EQ(ui_.messages.size(), 1u);
  // The full reader refuses version 1; the light reader below accepts it.
  EXPECT_EQ(ui_.messages[0].text, "FileStr " + path + ": UnknownVersion");

  MeasurementState light;
  ASSERT_TRUE(ReadSUIFile(light, path));
  EXPECT_EQ(+light.MessDaten02.AnzDaten, 2);
  EXPECT_EQ(RemarkText(light.MessDaten02), "");
}

TEST_F(SuiFileTest, Version1CarriesNoRemarkOfAnEarlierFile) {
  // List views read one file after another into the same record.
  MeasurementState light;
  // Loads a file with a remark first, so the version 1 read must clear it.
  ASSERT_TRUE(ReadSUIFile(light, Write("v10.SUI", V10File())));
  ASSERT_EQ(RemarkText(light.MessDaten02), "current remark");
  ASSERT_TRUE(ReadSUIFile(light, Write("v1.SUI", LayoutAFile(1))));
  EXPECT_EQ(RemarkText(light.MessDaten02), "");
}

TEST_F(SuiFileTest, MissingFileIsAReadError) {
  const QString path = dir_.filePath("missing.SUI");
  EXPECT_FALSE(Load(path));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "FileStr " + path + "ErrReading");
  MeasurementState light;
  EXPECT_FALSE(ReadSUIFile(light, path));
}

TEST_F(SuiFileTest, EmptyOrBlankNameFailsQuietly) {
  // An empty or blank name fails without any message.
  EXPECT_FALSE(Load(""));
  EXPECT_FALSE(Load(" "));
  EXPECT_TRUE(ui_.messages.empty());
}

// ---- Full reader: repairs, messages, quiet mode ----------------------------------------------

TEST_F(SuiFileTest, SuccessfulLoadReportsAndNamesTheFile) {
  // The lower-case extension must load like ".SUI".
  const QString path = Write("ok.sui", V10File());  // any letter case of the extension
  ASSERT_TRUE(Load(path));
  // status_history[0] holds the status texts in the order they were shown.
  EXPECT_EQ(ui_.status_history[0],
            QStringList({"ReadingFile " + path + "...", "FileStr " + path + "WasRead"}));
  EXPECT_EQ(state_.CurrentFileName, path);
  EXPECT_EQ(ui_.file_label, path);
  EXPECT_FALSE(state_.DataModified);
  EXPECT_GE(ui_.set_display_calls, 1);
  EXPECT_GE(ui_.korrekt_buttons_calls, 1);
}

TEST_F(SuiFileTest, StatusLineShowsLongNamesShortened) {
  QDir(dir_.path()).mkpath("a folder with a rather long name/and another one below it");
  const QString path =
      Write("a folder with a rather long name/and another one below it/m.SUI", V10File());
  ASSERT_TRUE(Load(path));
  // The status line shows the name shortened to 50 characters; CurrentFileName keeps the full
  // path.
  const QString shown = ShortenFileName(50, path);
  EXPECT_LE(shown.size(), 50);
  EXPECT_EQ(ui_.status[0], "FileStr " + shown + "WasRead");
  EXPECT_EQ(state_.CurrentFileName, path);
}

TEST_F(SuiFileTest, QuietLoadChangesNeitherStatusLineNorFileName) {
  state_.CurrentFileName = "shown.SUI";
  ASSERT_TRUE(Load(Write("quiet.SUI", V10File()), /*quiet=*/true));
  EXPECT_TRUE(ui_.status_history[0].isEmpty());
  EXPECT_EQ(state_.CurrentFileName, "shown.SUI");
  // The remark still reaches the UI in quiet mode.
  EXPECT_EQ(ui_.remark, "current remark");
}

TEST_F(SuiFileTest, VoltageCoefficientOfExactlyOneIsTakenAsDefault) {
  QByteArray bytes = V10File();
  const float one = 1.0f;
  const float ctp = -0.005f;
  // Body offsets: ModSens at 217, Modul at 217 + 69, and within Modul mctU at +116 and mctP at
  // +124; 14 skips the magic.
  std::memcpy(bytes.data() + 14 + 217 + 69 + 116, &one, 4);  // mctU
  std::memcpy(bytes.data() + 14 + 217 + 69 + 124, &ctp, 4);  // mctP
  ASSERT_TRUE(Load(Write("ctu.SUI", bytes)));
  // A stored 1.0 counts as unset and becomes Default_cTU, while the -0.005 for cTP is taken as
  // stored.
  EXPECT_FLOAT_EQ(state_.cTU, Default_cTU);
  EXPECT_FLOAT_EQ(state_.MessDaten02.ModSens.Modul.mctU, Default_cTU);
  EXPECT_FLOAT_EQ(state_.cTP, -0.005f);
}

TEST_F(SuiFileTest, TemperatureRepairs) {
  struct Case {
    float sensor, module, sensor_after, module_after;
  };
  // Sensor -99.9 takes the module's 45; module -50 takes the sensor's 30; when both are cold, both
  // become -99.9; valid pairs stay.
  for (const Case c : {Case{-99.9f, 45, 45, 45}, Case{30, -50, 30, 30},
                       Case{-60, -70, -99.9f, -99.9f}, Case{25, 40, 25, 40}}) {
    QByteArray bytes = V10File();
    // SensTemperatur sits at body offset 437, ModTemperatur at 441.
    std::memcpy(bytes.data() + 14 + 437, &c.sensor, 4);
    std::memcpy(bytes.data() + 14 + 441, &c.module, 4);
    ASSERT_TRUE(Load(Write("t.SUI", bytes)));
    EXPECT_EQ(+state_.MessDaten02.SensTemperatur, c.sensor_after) << c.sensor << " " << c.module;
    EXPECT_EQ(+state_.MessDaten02.ModTemperatur, c.module_after) << c.sensor << " " << c.module;
  }
}

// ---- Light reader ----------------------------------------------------------------------------

TEST_F(SuiFileTest, LightReaderTakesVocFromTheLastPointsOfOldFiles) {
  struct Case {
    float u_last, u_before_last;
    double voc;
  };
  // The results show the light reader takes Voc from the points, not from the stored Real48: last
  // point 20.5 gives 20.5, a last point of 0 gives the one before (16), and two negatives give 7,
  // the first voltage.
  for (const Case c : {Case{20.5f, 16, 20.5}, Case{0, 16, 16}, Case{-1, -2, 7}}) {
    ByteBuilder b;
    // The Real48 values deliberately disagree with the points; Isc comes back as 5.5, the first
    // current, not the stored value.
    b.Magic("UIKenn2File").U16(2).Bytes(testing::kR48_80).F32(0).F32(0).Bytes(testing::kR48_20);
    b.F32(0).F32(0).Bytes(testing::kR48_80).I32(1);
    b.F32(7).F32(c.u_before_last).F32(c.u_last).F32(5.5f).F32(4.5f).F32(0);
    b.Zeros(256);
    MeasurementState light;
    ASSERT_TRUE(ReadSUIFile(light, Write("light.SUI", b.Data())));
    EXPECT_EQ(+light.MessDaten02.Voc, c.voc);
    EXPECT_EQ(+light.MessDaten02.Isc, 5.5);
    EXPECT_EQ(+light.MessDaten02.ModTemperatur, 0.0f);  // no repairs beyond the layout's own
  }
}

TEST_F(SuiFileTest, LightReaderKeepsStoredKeyValuesOfRecordFiles) {
  MeasurementState light;
  ASSERT_TRUE(ReadSUIFile(light, Write("v10.SUI", V10File())));
  // Record files keep Voc and Isc as stored, with no recomputation.
  EXPECT_EQ(+light.MessDaten02.Voc, 41.5);
  EXPECT_EQ(+light.MessDaten02.Isc, 9.25);
}

TEST_F(SuiFileTest, LightReaderReadsReadOnlyFiles) {
  const QString path = Write("ro.SUI", V10File());
  // The file is made read-only, so the light reader must open it for reading only.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  MeasurementState light;
  EXPECT_TRUE(ReadSUIFile(light, path));
}

// ---- Writer ----------------------------------------------------------------------------------

TEST_F(SuiFileTest, ExtensionIsAddedOnlyWhenTheFileNameHasNoDot) {
  struct Case {
    const char* given;
    const char* saved;
  };
  // Folders with dots in their names check that only the file name's own part decides.
  QDir(dir_.path()).mkpath("data.1");
  QDir(dir_.path()).mkpath(".hidden");
  for (const Case c :
       {Case{"x", "x.SUI"}, Case{"data.1/x", "data.1/x.SUI"}, Case{".hidden/x", ".hidden/x.SUI"},
        Case{"x.dat", "x.dat"}, Case{"y.sui", "y.sui"}}) {
    QString name = dir_.filePath(c.given);
    // name is updated in place to the path actually written.
    ASSERT_TRUE(state_.SaveToFile(name)) << c.given;
    EXPECT_EQ(name, dir_.filePath(c.saved));
    EXPECT_TRUE(QFile::exists(name));
  }
}

TEST_F(SuiFileTest, SaveReportsAndClearsModified) {
  state_.DataModified = true;
  QString name = dir_.filePath("saved");
  ASSERT_TRUE(state_.SaveToFile(name));
  EXPECT_FALSE(state_.DataModified);
  EXPECT_EQ(state_.CurrentFileName, name);
  EXPECT_EQ(ui_.status_history[0],
            QStringList({"WritingFile " + name + "...", "FileStr " + name + "WasSaved"}));
}

TEST_F(SuiFileTest, FailedSaveKeepsModifiedAndTheExistingFile) {
  state_.DataModified = true;
  QString into_missing_folder = dir_.filePath("no/such/folder/x.SUI");
  // Writing into a missing folder fails and leaves DataModified set.
  EXPECT_FALSE(state_.SaveToFile(into_missing_folder));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "FileStr: " + into_missing_folder + "\nProblemWritingFile");
  EXPECT_TRUE(state_.DataModified);

  // A folder in the way of the name: the write fails, the folder is untouched.
  QDir(dir_.path()).mkpath("taken.SUI");
  QString taken = dir_.filePath("taken.SUI");
  EXPECT_FALSE(state_.SaveToFile(taken));
  EXPECT_TRUE(QFileInfo(taken).isDir());
  EXPECT_TRUE(state_.DataModified);
}

}  // namespace
}  // namespace dravik
