// The file list command over the real serial path: QSerialPort against the kyvo-sim program on
// a pseudo-terminal, in real time, with a retrieval that deletes what it saved.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/instrument/instrument_commands.h"
#include "measurement/trans_form.h"
#include "platform/clock.h"
#include "platform/comm_port_driver.h"
#include "platform/serial/qt_serial_transport.h"
#include "support/fake_services.h"
#include "support/kyvo_sim_process.h"

namespace dravik::testing {
namespace {

TEST(InstrumentPty, FetchesAndDeletesTheStoredMeasurementsThroughTheSerialPort) {
  KyvoSimProcess sim;
  ASSERT_TRUE(sim.Start({QStringLiteral("--files"), QStringLiteral("3"), QStringLiteral("--points"),
                         QStringLiteral("60")}))
      << sim.Error().toStdString();
  SystemClock clock;
  TCommPortDriver comm(std::make_unique<QtSerialTransport>(), clock);
  comm.SetPortName(sim.Link());
  FakeServices services;
  MeasurementState state(&services);
  TTransForm link(state);
  InstrumentCommands commands(state, link, comm);
  QTemporaryDir target;
  commands.Windows.show_file_list = [&] {
    commands.FileList.MarkAll(true);
    services.AnswerNext(mrYes);  // delete after the transfer
    commands.FileList.RetrieveFiles(target.path(), true);
  };
  commands.KYVOBtnClick();

  EXPECT_EQ(commands.FileList.SavedFiles.size(), 3);
  EXPECT_TRUE(commands.FileList.Entries.empty());
  EXPECT_TRUE(state.DataIsAssigned);
  EXPECT_EQ(+state.MessDaten02.AnzDaten, 59);
  EXPECT_FALSE(comm.Connected());
  for (const QString& file : commands.FileList.SavedFiles)
    EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();

  // The instrument's memory is empty now.
  commands.KYVOBtnClick();
  ASSERT_FALSE(services.messages.empty());
  EXPECT_EQ(services.messages.back().text, "NoDataOnKYVO");
  const QByteArray log = sim.Log();
  EXPECT_EQ(log.count("DF"), 3) << log.toStdString();
}

}  // namespace
}  // namespace dravik::testing
