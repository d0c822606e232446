// The simulated instrument that ./run starts measures what the sample ./run opens describes, so
// that a new user's first measurement compared with the sample's module makes sense.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <cmath>

#include "measurement/curve_frames.h"
#include "measurement/firmware_gates.h"
#include "measurement/measurement_state.h"
#include "measurement/trans_form.h"
#include "platform/clock.h"
#include "platform/comm_port_driver.h"
#include "platform/serial/qt_serial_transport.h"
#include "support/fake_services.h"
#include "support/kyvo_sim_process.h"

namespace dravik::testing {
namespace {

const QString kRunScript = QStringLiteral(DRAVIK_SOURCE_DIR "/run");
const QString kSample = QStringLiteral(DRAVIK_SOURCE_DIR "/resources/samples/Beispiel.SUI");

// The options of the script's "sim_options=(...)" line.
QStringList SimulatorOptionsOfRun() {
  QFile script(kRunScript);
  if (!script.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(script.readAll());
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^sim_options=\\(([^)]*)\\)"),
                                                       QRegularExpression::MultilineOption)
                                        .match(text);
  if (!m.hasMatch()) return {};
  return m.captured(1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

int OptionValue(const QStringList& options, const QString& name, int fallback) {
  const qsizetype k = options.indexOf(name);
  return k >= 0 && k + 1 < options.size() ? options[k + 1].toInt() : fallback;
}

TEST(RunScript, TheSimulatorMeasuresTheArrayOfTheSample) {
  const QStringList options = SimulatorOptionsOfRun();
  ASSERT_FALSE(options.isEmpty()) << "no sim_options=(...) line in " << kRunScript.toStdString();

  FakeServices services;
  MeasurementState state(&services);
  ASSERT_TRUE(state.LoadFromFile(kSample, false, true));
  const int series = state.MessDaten02.ModsSer;
  const int parallel = state.MessDaten02.ModsPar;
  ASSERT_EQ(series, 6);
  EXPECT_EQ(OptionValue(options, QStringLiteral("--series"), 1), series);
  EXPECT_EQ(OptionValue(options, QStringLiteral("--parallel"), 1), parallel);

  // A measurement on that simulator, compared with the sample's module, lies near its
  // nominal power (the sample itself is 5 % below it).
  KyvoSimProcess sim;
  ASSERT_TRUE(sim.Start(options + QStringList{QStringLiteral("--sweep-ms"), QStringLiteral("200")}))
      << sim.Error().toStdString();
  SystemClock clock;
  TCommPortDriver comm{std::make_unique<QtSerialTransport>(), clock};
  comm.SetPortName(sim.Link());
  ASSERT_TRUE(comm.Connect()) << comm.LastError().toStdString();
  TTransForm link{state};
  const ModulRecTyp module = state.MessDaten02.ModSens.Modul;
  ASSERT_EQ(link.HolGeraeteDaten(state.GeraeteDaten, comm, state.KYVOTyp), TransferResult::Done);
  CurveData data = CurveData::FromRecord(state.MessDaten02);
  ASSERT_EQ(MeasurementFor(state.GeraeteDaten.Firmware.Bytes()), MeasureVariant::RY);
  ASSERT_EQ(link.MachMessung3(4, 4, data, comm), TransferResult::Done);
  comm.Disconnect();
  data.StoreInto(state.MessDaten02);
  state.MessDaten02.ModSens.Modul = module;  // as the measurement dialog sets it
  state.Berechne(false);

  const double nominal = static_cast<double>(module.mPpk) * series * parallel;
  ASSERT_GT(nominal, 1000.0);
  EXPECT_LT(std::abs(state.Ppk / nominal - 1.0), 0.15)
      << "Ppk " << state.Ppk << " W against " << nominal << " W";
}

}  // namespace
}  // namespace dravik::testing
