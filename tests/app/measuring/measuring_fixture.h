#pragma once

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include "app/measuring/measuring_context.h"
#include "link/link_fixture.h"

namespace dravik::testing {

// The measuring code against the simulated instrument on virtual time. The wall clock runs
// with the virtual clock from 7 May 2019 14:03:59, shifted by `wall_offset_ms`.
class MeasuringTest : public LinkTest {
 protected:
  MeasuringTest() {
    comm->Disconnect();  // the measuring code opens the port itself
    context.state = &state;
    context.link = &link;
    context.comm = comm.get();
    context.now = [this] { return start_wall.addMSecs(clock.NowMs() - 1000 + wall_offset_ms); };
    context.dialog_status = [this](const QString& text) { dialog_status.push_back(text); };
    context.draw_canvas = [this] { ++canvas_draws; };
  }

  // The instrument's firmware with the settings record its generation sends.
  void UseInstrument(const std::string& firmware) {
    UseFirmware(firmware);
    sim.State().settings_length = firmware == "?" ? 139 : 217;
    if (firmware == "?") {
      // The oldest send neither firmware nor serial number: the one read before stays.
      sim.State().firmware = "x.yz";
      state.GeraeteDaten.SerienNr.Assign("KYVO7010C-0001");
    }
  }

  QString Folder() const { return dir.path(); }
  QStringList FilesIn(const QString& folder, const QString& pattern = QStringLiteral("*")) const {
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
  }

  QDateTime start_wall{QDate(2019, 5, 7), QTime(14, 3, 59)};
  std::int64_t wall_offset_ms = 0;
  MeasuringContext context;
  QStringList dialog_status;
  int canvas_draws = 0;
  QTemporaryDir dir;
};

}  // namespace dravik::testing
