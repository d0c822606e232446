#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <functional>

#include "masterdata/exports/export_file_types.h"
#include "measurement/measurement_state.h"
#include "platform/clock.h"
#include "platform/comm_port_driver.h"
#include "platform/port_name.h"

namespace dravik {

class TTransForm;

// The PC's date and time. Read once per measurement: stamp, file names and log agree.
using DateTimeSource = std::function<QDateTime()>;

// The dialog's own text table; missing ids come from the main window's.
inline constexpr QStringView kMeasureDialogTexts = u"TDauerMessungDlg";

// What the measuring code works on: the main window's measurement, link and port, the wall
// clock, the export and the displays that live in widgets. Tests fill it with the simulator.
struct MeasuringContext {
  MeasurementState* state = nullptr;
  TTransForm* link = nullptr;
  TCommPortDriver* comm = nullptr;
  DateTimeSource now = [] { return QDateTime::currentDateTime(); };
  SingleSetExporter export_single_set;                // empty: no export possible
  std::function<void()> draw_canvas;                  // the main diagram
  std::function<void(const QString&)> dialog_status;  // panel 0 of the dialog's status bar

  MainWindowServices& Services() const { return state->Services(); }
  Clock& GetClock() const { return comm->GetClock(); }
  QString MainText(QStringView id) const { return Services().GetTextOrDefault(id); }
  QString DialogText(QStringView id) const {
    return Services().WindowText(kMeasureDialogTexts, id);
  }
  QString ReducedPort() const { return ReducedPortName(comm->PortName()); }
  void DialogStatus(const QString& text) const {
    if (dialog_status) dialog_status(text);
  }
  void DrawCanvas() const {
    if (draw_canvas) draw_canvas();
  }
};

}  // namespace dravik
