// The real serial path: QSerialPort against the kyvo-sim program on a pseudo-terminal, in
// real time. Slow by nature, so only identification and one measurement each way.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "measurement/firmware_gates.h"
#include "measurement/measurement_state.h"
#include "measurement/port_search.h"
#include "measurement/trans_form.h"
#include "platform/clock.h"
#include "platform/comm_port_driver.h"
#include "platform/serial/qt_serial_transport.h"
#include "platform/serial/serial_ports.h"
#include "support/fake_services.h"
#include "support/kyvo_sim_process.h"

namespace dravik::testing {
namespace {

// Members are built in declaration order, which this fixture needs: comm takes the clock, state
// takes the address of services, and link takes state. The clock is the real system clock, so
// every wait here is wall time.
class SerialPtyTest : public ::testing::Test {
 protected:
  void Connect(KyvoSimProcess& sim) {
    // The port name is the pseudo-terminal the simulator process opened; LastError is streamed so
    // a failed open shows its reason.
    comm.SetPortName(sim.Link());
    ASSERT_TRUE(comm.Connect()) << comm.LastError().toStdString();
  }

  SystemClock clock;
  TCommPortDriver comm{std::make_unique<QtSerialTransport>(), clock};
  FakeServices services;
  MeasurementState state{&services};
  TTransForm link{state};
};

TEST_F(SerialPtyTest, IdentifiesAndMeasuresThroughTheSerialPort) {
  KyvoSimProcess sim;
  // A 300 ms sweep keeps the real-time measurement short; the firmware "2.20" and model 10 checked
  // below are what this simulator reports when no firmware is given.
  ASSERT_TRUE(sim.Start({QStringLiteral("--sweep-ms"), QStringLiteral("300")}))
      << sim.Error().toStdString();
  Connect(sim);

  EXPECT_EQ(link.HolGeraeteDaten(state.GeraeteDaten, comm, state.KYVOTyp), TransferResult::Done);
  EXPECT_EQ(state.GeraeteDaten.Firmware.Bytes(), "2.20");
  EXPECT_EQ(state.KYVOTyp, 10);

  // The curve is taken out of MessDaten02, filled by the measurement and stored back, as a caller
  // of MachMessung3 would do.
  CurveData data = CurveData::FromRecord(state.MessDaten02);
  EXPECT_EQ(link.MachMessung3(4, 4, data, comm), TransferResult::Done);
  EXPECT_EQ(data.Anzahl, 119);
  EXPECT_GT(data.DataI[0], 7.0f);
  EXPECT_FLOAT_EQ(data.Strahlung, 850.0f);
  data.StoreInto(state.MessDaten02);
  comm.Disconnect();

  // The simulator's log shows the commands that identification and measurement sent: "RS;",
  // "SM4,4;" with the two ranges passed in, and "RY;".
  const QByteArray log = sim.Log();
  EXPECT_TRUE(log.contains("RS;")) << log.toStdString();
  EXPECT_TRUE(log.contains("SM4,4;"));
  EXPECT_TRUE(log.contains("RY;"));
}

TEST_F(SerialPtyTest, MeasuresWithCrcAtTheRealBaudRate) {
  KyvoSimProcess sim;
  // "--pace" makes the simulator send at the real byte rate, and firmware "1.99p" selects the RR
  // measurement variant, which the next assertion checks before anything is timed.
  ASSERT_TRUE(sim.Start({QStringLiteral("--pace"), QStringLiteral("--firmware"),
                         QStringLiteral("1.99p"), QStringLiteral("--sweep-ms"),
                         QStringLiteral("200"), QStringLiteral("--points"), QStringLiteral("251")}))
      << sim.Error().toStdString();
  Connect(sim);
  ASSERT_EQ(link.HolGeraeteDaten(state.GeraeteDaten, comm, state.KYVOTyp), TransferResult::Done);
  ASSERT_EQ(MeasurementFor(state.GeraeteDaten.Firmware.Bytes()), MeasureVariant::RR);

  CurveData data;
  // t0 comes from the system clock, so the check below proves the reply really took its line time
  // rather than arriving at once.
  const std::int64_t t0 = clock.NowMs();
  EXPECT_EQ(link.MachMessung4(4, 4, data, comm), TransferResult::Done);
  // 2185 bytes at 19200 baud take more than a second on their own.
  EXPECT_GT(clock.NowMs() - t0, 200 + 1000 + 1100);
  // With --points 251 the record's Anzahl reads 250.
  EXPECT_EQ(data.Anzahl, 250);
  EXPECT_EQ(data.ModSensData.Modul.mName.Bytes(), "SimSolar SM-300");
}

TEST_F(SerialPtyTest, FilesAndListsThroughTheSerialPort) {
  KyvoSimProcess sim;
  // Two stored files of 60 points each; the second is fetched, and its record holds 59 values and
  // a customer text whose non-ASCII letter is converted back.
  ASSERT_TRUE(sim.Start({QStringLiteral("--files"), QStringLiteral("2"), QStringLiteral("--points"),
                         QStringLiteral("60")}))
      << sim.Error().toStdString();
  Connect(sim);
  ASSERT_EQ(link.HolGeraeteDaten(state.GeraeteDaten, comm, state.KYVOTyp), TransferResult::Done);

  QStringList dates;
  QStringList names;
  EXPECT_EQ(link.HolDateiliste(dates, names, comm), TransferResult::Done);
  ASSERT_EQ(names.size(), 2);
  EXPECT_EQ(dates[0], QStringLiteral("24.03.2020  10:00:00"));
  EXPECT_EQ(link.HolDatei_4(names[1], state.MessDaten02, comm), TransferResult::Done);
  EXPECT_EQ(+state.MessDaten02.AnzDaten, 59);
  EXPECT_EQ(state.MessDaten02.Kunde.Text(), QStringLiteral(u"Müller Solar"));

  QTemporaryDir temp;
  // SendModulData writes its list to a file in this folder before uploading it, so the folder must
  // exist for the test.
  link.SetTempFolderSource([&temp] { return temp.path(); });
  ModulListenTyp modules{};
  modules.AnzModule = 2;
  modules.Data[0].mName.Assign("SimSolar SM-300");
  modules.Data[1].mName.Assign("Brightline 410");
  EXPECT_EQ(link.SendModulData(modules, comm), TransferResult::Done);
  ModulListenTyp back{};
  EXPECT_EQ(link.HolModulData(state.GeraeteDaten, back, comm), TransferResult::Done);
  EXPECT_EQ(+back.AnzModule, 2);
  EXPECT_EQ(back.Data[1].mName.Bytes(), "Brightline 410");

  // Deleting the first listed file leaves one name in the next listing.
  EXPECT_EQ(link.LoeschDatei(names[0], comm, state.GeraeteDaten.Firmware), TransferResult::Done);
  EXPECT_EQ(link.HolDateiliste(dates, names, comm), TransferResult::Done);
  EXPECT_EQ(names.size(), 1);
  comm.Disconnect();

  const QByteArray log = sim.Log();
  // The simulator log escapes non-printing bytes, so the module list's upload header appears as
  // text with its size 4897.
  EXPECT_TRUE(log.contains("SS\\x044897")) << log.toStdString();
}

TEST_F(SerialPtyTest, AnUploadHasLeftThePortBeforeTheNextCommandFlushes) {
  KyvoSimProcess sim;
  // With "--pace" the upload takes real line time; the 1500-byte file is fetched right afterwards
  // to prove the flush before "RF" did not cut it off.
  ASSERT_TRUE(sim.Start({QStringLiteral("--pace")})) << sim.Error().toStdString();
  Connect(sim);
  QTemporaryDir temp;
  const QByteArray firmware(1500, 'f');
  QFile file(temp.filePath(QStringLiteral("FW.BIN")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(firmware);
  file.close();

  EXPECT_EQ(link.SendFile(temp.path(), QStringLiteral("FW.BIN"), comm, true, false),
            TransferResult::Done);
  // "RF" flushes both buffers at once; the instrument keeps a file only when its trailer came.
  std::vector<char> fetched(131071);
  EXPECT_EQ(link.HolFile(QStringLiteral("FW.BIN"), fetched, comm), TransferResult::Done);
  // The fetched buffer holds two bytes before the file data.
  EXPECT_EQ(QByteArray(fetched.data() + 2, firmware.size()), firmware);
}

TEST(SerialPort, MissingDeviceCannotBeOpened) {
  SystemClock clock;
  TCommPortDriver comm(std::make_unique<QtSerialTransport>(), clock);
  // A path that does not exist must fail to open and leave a non-empty LastError.
  comm.SetPortName(QStringLiteral("/dev/kyvo-does-not-exist"));
  EXPECT_FALSE(comm.Connect());
  EXPECT_FALSE(comm.LastError().isEmpty());
  // DeviceFor strips the Windows device prefix and the trailing colon, giving the bare port name.
  EXPECT_EQ(QtSerialTransport::DeviceFor(QStringLiteral("\\\\.\\COM3:")), QStringLiteral("COM3"));
}

TEST_F(SerialPtyTest, ThePortSearchFindsTheInstrumentsAndPassesASilentLine) {
  KyvoSimProcess first;
  KyvoSimProcess silent;
  KyvoSimProcess second;
  // Four candidates in order: a simulator with serial ending 00001, a path that does not exist, a
  // simulator whose "RS" replies are silenced, and one with serial ending 00002.
  ASSERT_TRUE(first.Start({QStringLiteral("--serial"), QStringLiteral("KYVO7100X-00001")}))
      << first.Error().toStdString();
  ASSERT_TRUE(silent.Start({QStringLiteral("--fault"), QStringLiteral("RS:silence:9")}))
      << silent.Error().toStdString();
  ASSERT_TRUE(second.Start({QStringLiteral("--serial"), QStringLiteral("KYVO7100X-00002")}))
      << second.Error().toStdString();
  const QString missing = QDir::temp().filePath(QStringLiteral("dravik-no-such-port"));

  // PortExists is passed in as the check of whether a candidate path exists at all.
  PortSearch search(link, comm, state, services, PortExists);
  QStringList lines;
  search.on_line = [&lines](const SearchLine& line) { lines.append(line.text); };
  const auto found = search.Run({{QStringLiteral("first"), first.Link()},
                                 {QStringLiteral("missing"), missing},
                                 {QStringLiteral("silent"), silent.Link()},
                                 {QStringLiteral("second"), second.Link()}});

  // The first simulator answers too, yet the search returns the second one's port; the six
  // progress lines include the not-found line for the silent one and a last line ending in the
  // second port and "!".
  EXPECT_EQ(found, second.Link());
  ASSERT_EQ(lines.size(), 6) << lines.join(u'\n').toStdString();
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("KYVO7100X-0000")));
  EXPECT_EQ(lines[3], QStringLiteral("TFindKYVOForm.KYVONotfound") + silent.Link());
  EXPECT_TRUE(lines[5].endsWith(second.Link() + u'!'));
  // After the search the driver is left disconnected.
  EXPECT_FALSE(comm.Connected());
  EXPECT_TRUE(PortExists(first.Link()));  // closed again after the probe
  EXPECT_FALSE(PortExists(missing));
}

}  // namespace
}  // namespace dravik::testing
