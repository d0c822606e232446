#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <memory>
#include <string>

#include "measurement/measurement_state.h"
#include "measurement/trans_form.h"
#include "platform/clock.h"
#include "platform/comm_port_driver.h"
#include "support/fake_services.h"
#include "tools/kyvo-sim/sim_transport.h"
#include "tools/kyvo-sim/simulator.h"

namespace dravik::testing {

// Bytes from hex text; blanks and line breaks are ignored.
inline std::string Hex(const char* text) {
  return QByteArray::fromHex(text).toStdString();
}

// The link against the simulated instrument on an open port, on virtual time.
class LinkTest : public ::testing::Test {
 protected:
  LinkTest() {
    auto transport = std::make_unique<kyvo_sim::SimTransport>(sim, clock);
    line = transport.get();
    comm = std::make_unique<TCommPortDriver>(std::move(transport), clock);
    comm->SetPortName(QStringLiteral("/dev/ttyKYVO"));
    comm->Connect();
    UseFirmware("2.20");
  }

  // The firmware of the instrument, and of the settings record the main window holds.
  void UseFirmware(const std::string& firmware) {
    sim.State().firmware = firmware;
    state.GeraeteDaten.Firmware.Assign(firmware);
  }

  std::int64_t Now() const { return clock.NowMs(); }
  std::int64_t NowUs() const { return clock.NowMs() * 1000; }

  VirtualClock clock{1000};
  kyvo_sim::Simulator sim;
  kyvo_sim::SimTransport* line = nullptr;
  std::unique_ptr<TCommPortDriver> comm;
  FakeServices services;
  MeasurementState state{&services};
  TTransForm link{state};
};

}  // namespace dravik::testing
