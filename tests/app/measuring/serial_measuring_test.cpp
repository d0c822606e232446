// Measuring through the real serial path: QSerialPort against the kyvo-sim program on a
// pseudo-terminal, in real time. One single measurement and a short run.
#include <gtest/gtest.h>

#include <QDir>

#include "app/measuring/continuous_run.h"
#include "app/measuring/single_measurement.h"
#include "measurement/sui_file.h"
#include "measurement/trans_form.h"
#include "platform/serial/qt_serial_transport.h"
#include "support/fake_services.h"
#include "support/kyvo_sim_process.h"

namespace dravik::testing {
namespace {

class SerialMeasuringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        sim.Start({QStringLiteral("--sweep-ms"), QStringLiteral("300"), QStringLiteral("--quiet")}))
        << sim.Error().toStdString();
    comm.SetPortName(sim.Link());
    context.state = &state;
    context.link = &link;
    context.comm = &comm;
    storage.sui_dir = folder.path();
    values.DM_Modul = QStringLiteral("-");
  }

  QStringList Files() const { return QDir(folder.path()).entryList({"*.SUI"}, QDir::Files); }
  void ExpectReadable(const QString& name) {
    MeasurementState read(&services);
    ASSERT_TRUE(read.LoadFromFile(folder.path() + u'/' + name, true, true)) << name.toStdString();
    EXPECT_EQ(+read.MessDaten02.AnzDaten, 119);
    EXPECT_EQ(read.MessDaten02.Geraet.Firmware.Bytes(), "2.20");
    EXPECT_GT(read.Pm, 0.0);
  }

  KyvoSimProcess sim;
  SystemClock clock;
  TCommPortDriver comm{std::make_unique<QtSerialTransport>(), clock};
  FakeServices services;
  MeasurementState state{&services};
  TTransForm link{state};
  MeasuringContext context;
  StorageSettings storage;
  ProjectValues values;
  QTemporaryDir folder;
};

TEST_F(SerialMeasuringTest, ASingleMeasurementAndARunOfThree) {
  SingleMeasurement single(context);
  ASSERT_EQ(single.Run(storage, values, QStringLiteral("pty")), MeasureOutcome::Measured)
      << (services.messages.empty() ? "" : services.messages.back().text.toStdString());
  ASSERT_EQ(Files().size(), 1);
  ExpectReadable(Files().front());
  EXPECT_FALSE(comm.Connected());

  // A window of an hour around now, kept within the day.
  const QTime now = QTime::currentTime();
  RunSettings settings;
  settings.interval = 2;
  settings.count = 3;
  settings.from = now.hour() >= 1 ? now.addSecs(-3600) : QTime(0, 0);
  settings.to = now.hour() < 22 ? now.addSecs(3600) : QTime(23, 59, 59);
  ContinuousRun run(context);
  run.StartDauerMessungBtnClick(settings, storage, values, QString());
  EXPECT_TRUE(run.Log().front().endsWith(" : Stopped")) << run.Log().join(u'\n').toStdString();
  EXPECT_EQ(run.Log().filter(" - o.k.").size(), 3) << run.Log().join(u'\n').toStdString();
  // A cycle takes longer than two seconds, so every name is a new one.
  ASSERT_EQ(Files().size(), 4);
  for (const QString& name : Files())
    ExpectReadable(name);
}

}  // namespace
}  // namespace dravik::testing
