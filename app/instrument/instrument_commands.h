#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <string_view>

#include "app/instrument/file_list_logic.h"
#include "measurement/measurement_state.h"

namespace dravik {

class InstrumentGuard;
class TCommPortDriver;
class TTransForm;

// The windows the instrument commands open, and the main window's displays they refresh.
// Every hook may be left empty (then nothing is shown).
struct InstrumentWindows {
  std::function<void()> hide_toolbar;                   // the pop-up instrument tool bar
  std::function<void(bool)> hourglass;                  // busy cursor on or off
  std::function<void()> show_file_list;                 // modal, on the commands' FileList
  std::function<void()> edit_module_list;               // modal, on KYVOModulDaten
  std::function<void(bool extended)> edit_sensor_list;  // modal, on SensorData
  std::function<void()> edit_missions;                  // modal, on MissionData
  std::function<void()> show_measurement;  // evaluate and draw the measurement in memory
};

// The instrument commands of the main window: each opens the port, reads the settings
// record, does its one job, closes the port and shows the connection state. Each holds the
// instrument guard for its whole run.
class InstrumentCommands {
 public:
  InstrumentCommands(MeasurementState& main, TTransForm& link, TCommPortDriver& comm);

  // The file list and the transfer ("Dateien auf KYVO verwalten", "Datentransfer").
  void KYVOBtnClick();
  void DatumUhrzeitaufKYVObertragen1Click();
  void EditKYVOModulDataClick();
  void KYVOSensorbibliothek1Click();
  void MissionsBtnClick();

  // The sensor editor with calibration date, probe kind and coefficient, by firmware.
  static bool ExtendedSensorEditor(std::string_view firmware);
  // The three X models keep missions.
  static bool KeepsMissions(int model);

  InstrumentWindows Windows;
  FileListLogic FileList;
  QString FileListCaption;  // the count of files on the instrument, for the window's panel
  QString FileListStatus;   // "Connected" and the serial number
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

 private:
  bool OpenPort();
  void ClosePort();
  void Hourglass(bool on);
  void Pump();
  // Tells the user when another instrument operation holds the guard.
  bool RefusedAsBusy(const InstrumentGuard& guard);
  // Reads the settings record; when it does not come, no instrument answered: says so.
  bool InstrumentAnswers();
  // The clock check before the file list: asks to set the instrument's clock when it is off.
  void CheckClock();

  MeasurementState& main_;
  TTransForm& link_;
  TCommPortDriver& comm_;
};

}  // namespace dravik
