// The sample measurement that ./run opens: taken on the simulated instrument through the link
// and saved by the SUI writer (tools/kyvo-sample). If a change to either makes this test fail
// on purpose, refresh the sample with
//   build/asan/tools/kyvo-sample/kyvo-sample resources/samples/Beispiel.SUI
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "measurement/measurement_state.h"
#include "support/fake_services.h"

namespace dravik {
namespace {

const QString kSample = QStringLiteral(DRAVIK_SOURCE_DIR "/resources/samples/Beispiel.SUI");
const QString kTool = QStringLiteral(DRAVIK_BINARY_DIR "/tools/kyvo-sample/kyvo-sample");

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SampleMeasurement, IsWhatTheSimulatorAndTheWriterMake) {
  if (!QFileInfo::exists(kTool)) GTEST_SKIP() << "kyvo-sample is not built";
  QTemporaryDir dir;
  const QString made = dir.filePath(QStringLiteral("made.SUI"));
  QProcess tool;
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  tool.setProcessEnvironment(env);
  tool.start(kTool, {made});
  ASSERT_TRUE(tool.waitForFinished(60000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  EXPECT_EQ(Bytes(made), Bytes(kSample));
}

TEST(SampleMeasurement, IsAFullMeasurementWithAComparisonModule) {
  testing::FakeServices ui;
  MeasurementState state(&ui);
  ASSERT_TRUE(state.LoadFromFile(kSample, true, true));
  const MessDatenTyp02& m = state.MessDaten02;
  EXPECT_EQ(+m.AnzDaten, 119);
  EXPECT_TRUE(state.VergleichsModulDefiniert());
  EXPECT_TRUE(state.TheoMoeglich);
  EXPECT_TRUE(state.Theo0Moeglich);
  EXPECT_TRUE(state.NOCTMoeglich);
  EXPECT_TRUE(state.NennMoeglich);
  EXPECT_GT(state.Ppk, state.Pm);  // 912 W/m2 and 47.5 degC translate upwards
  EXPECT_EQ(m.Kunde.Text(), QStringLiteral("Sonnenhof Müller"));
}

}  // namespace
}  // namespace dravik
