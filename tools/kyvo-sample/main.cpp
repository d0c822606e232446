// kyvo-sample: takes one measurement on the simulated instrument through the instrument link,
// fills in what the measurement dialog would (date, project, comparison module, remark) and
// saves it as a SUI file with the program's writer.
//
//   kyvo-sample FILE [--series N] [--parallel N] [--irradiance W] [--module-temp C]
//               [--date "dd.mm.yy hh:mm"]
#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "measurement/curve_frames.h"
#include "measurement/firmware_gates.h"
#include "measurement/measurement_state.h"
#include "measurement/trans_form.h"
#include "platform/clock.h"
#include "platform/comm_port_driver.h"
#include "tools/kyvo-sim/sim_transport.h"
#include "tools/kyvo-sim/simulator.h"

namespace {

const char* const kUsage =
    "usage: kyvo-sample FILE [--series N] [--parallel N] [--irradiance W] [--module-temp C]\n"
    "                        [--date \"dd.mm.yy hh:mm\"]\n";

// Reports on stderr and always gives exit code 1, whatever code is printed.
int Fail(const char* what, int code) {
  std::fprintf(stderr, "kyvo-sample: %s (result %d)\n", what, code);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  // The output file must come first; with no arguments, or an option in its place, usage is
  // printed and the exit code is 2.
  if (args.isEmpty() || args.front().startsWith(u'-')) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  kyvo_sim::InstrumentState instrument;
  // The defaults below describe six modules in series; options may change series, parallel,
  // irradiance and module temperature, but not the other readings.
  instrument.byte_time_us = 0;
  instrument.array.series = 6;
  instrument.meteo.irradiance = 912;
  instrument.meteo.irradiance_before = 910;
  instrument.meteo.irradiance_after = 915;
  instrument.meteo.module_temperature = 47.5;
  instrument.meteo.sensor_temperature = 44.0;
  instrument.meteo.ambient_temperature = 24.5;
  instrument.clock_text = "";  // the sample's settings record carries no clock
  QString date = QStringLiteral("14.06.23 12:42");
  // Options are read in pairs after the file name: for "out.SUI --series 4", k=1 is the option and
  // k=2 its value. A trailing option with no value is ignored, and any unknown one ends with
  // usage.
  for (qsizetype k = 1; k + 1 < args.size(); k += 2) {
    const QString& option = args[k];
    const QString& value = args[k + 1];
    if (option == u"--series") {
      // Values below 1, or text that toInt cannot read (giving 0), become 1.
      instrument.array.series = std::max(1, value.toInt());
    } else if (option == u"--parallel") {
      instrument.array.parallel = std::max(1, value.toInt());
    } else if (option == u"--irradiance") {
      instrument.meteo.irradiance = value.toDouble();
    } else if (option == u"--module-temp") {
      instrument.meteo.module_temperature = value.toDouble();
    } else if (option == u"--date") {
      date = value;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }

  kyvo_sim::Simulator sim(instrument);
  dravik::VirtualClock clock{1000};
  // The driver talks to the simulator inside this process through SimTransport, driven by the same
  // virtual clock.
  dravik::TCommPortDriver comm(std::make_unique<kyvo_sim::SimTransport>(sim, clock), clock);
  comm.SetPortName(QStringLiteral("/dev/kyvo-sim"));
  if (!comm.Connect()) return Fail("the simulated port does not open", 0);

  dravik::SilentServices services;
  dravik::MeasurementState state(&services);
  dravik::TTransForm link(state);

  state.ClearData();
  // The settings record carries the firmware id that picks the measurement routine below.
  std::uint8_t rc = link.HolGeraeteDaten(state.GeraeteDaten, comm, state.KYVOTyp);
  if (rc != 0) return Fail("reading the settings record failed", rc);
  dravik::MessDatenTyp02& m = state.MessDaten02;
  m.Geraet = state.GeraeteDaten;
  dravik::CurveData data = dravik::CurveData::FromRecord(m);
  const std::string firmware(state.GeraeteDaten.Firmware.Bytes());
  // Each firmware variant has its own routine; all four are called with the same 4, 4 arguments.
  switch (dravik::MeasurementFor(firmware)) {
    case dravik::MeasureVariant::RB:
      rc = link.MachMessung(4, 4, data, comm);
      break;
    case dravik::MeasureVariant::RX:
      rc = link.MachMessung2(4, 4, data, comm);
      break;
    case dravik::MeasureVariant::RY:
      rc = link.MachMessung3(4, 4, data, comm);
      break;
    case dravik::MeasureVariant::RR:
      rc = link.MachMessung4(4, 4, data, comm);
      break;
  }
  if (rc != 0) return Fail("the measurement failed", rc);
  comm.Disconnect();
  data.StoreInto(m);

  // What the measurement dialog adds: date, project, comparison module and remark.
  m.DatumDerMessung.SetText(date);
  m.Kunde.SetText(u"Sonnenhof Müller");
  m.Anlage.SetText(u"Scheune Süd");
  m.Teil.SetText(u"String 3");
  // The counts come from the simulated array, so the saved file describes the array that was
  // measured.
  m.ModsSer = static_cast<std::uint8_t>(instrument.array.series);
  m.ModsPar = static_cast<std::uint8_t>(instrument.array.parallel);
  dravik::ModulRecTyp& mod = m.ModSens.Modul;
  mod.mHerst.SetText(u"SimSolar");
  mod.mName.SetText(u"SimSolar SM-300");
  mod.mTyp.SetText(u"mono");
  mod.mIsc0 = 9.6f;
  mod.mUoc0 = 39.8f;
  mod.mIm0 = 9.05f;
  mod.mUm0 = 33.2f;
  // mPpk is 300 W a module, so with --series 6 --parallel 1 the array's nominal power is 300 × 6 ×
  // 1 = 1800 W.
  mod.mPpk = 300.0f;
  mod.mPmin = 295.0f;
  mod.mPmax = 305.0f;
  mod.mctU = -0.0030f;
  mod.mctI = 0.0005f;
  mod.mctP = -0.0040f;
  // The state's power and voltage coefficients are set from this module before Berechne runs.
  state.cTP = mod.mctP;
  state.cTU = mod.mctU;
  dravik::SetRemarkText(m, u"Beispielmessung Scheune Süd\r\nSimulated KYVO, 6 modules in series");
  // Runs after every field is set, before the save and the summary below.
  state.Berechne(false);

  QString file = args.front();
  // A write failure reports result 0, the same as a port that would not open.
  if (!state.SaveToFile(file)) return Fail("the file could not be written", 0);
  std::printf("%s: %d points, Pmax %.1f W, at STC %.1f W\n", qPrintable(file), m.AnzDaten + 1,
              state.Pm, state.Ppk);
  return 0;
}
