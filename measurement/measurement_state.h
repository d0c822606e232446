#pragma once

#include <QString>
#include <cstdint>

#include "measurement/defines.h"
#include "platform/main_window_services.h"

namespace dravik {

// Sensor and module part of a measurement at its defaults: sensor "Default" ("mono", 100,
// default coefficient), module "-" without data. Object number and calibration date stay.
void ResetModSens(ModulSensorTyp& ModSens);

// The measurement shown and everything evaluated from it, the data last read from the
// instrument and the switches that decide what the diagram shows. The main window owns the
// one on screen; list views, exports and batch reports use instances of their own, so that
// reading a file for a list never replaces what the user is looking at.
//
// Field names are those the protocol, the files and the windows use throughout.
class MeasurementState {
 public:
  // Messages and display refreshes go to `services`; without one nothing is shown.
  explicit MeasurementState(MainWindowServices* services = nullptr);

  MainWindowServices& Services() const { return *services_; }
  void SetServices(MainWindowServices* services);

  // ---- Resets and queries on the measured module ----
  void ClearData();
  void ClearCalcData();
  void ResetModSensData();
  void ClearVergleichsModul();
  // The measurement's module names a real comparison module (not "-", "Default", "Standard").
  bool VergleichsModulDefiniert() const;
  static bool IstKristallin(QStringView ModulTyp);

  // ---- SUI files ----
  // Writes the measurement as a current SUI file. ".SUI" is appended to `FileName` (updated)
  // when the file name has no "."; `capacity` bounds the name as the caller's field does.
  bool SaveToFile(QString& FileName, int capacity = 255);
  // Full reader: clears the state, reads any version 2..10, repairs the temperatures and, when
  // `Berechnen`, evaluates. `OhneMeldung` keeps the status line and the displays untouched.
  bool LoadFromFile(const QString& FileName, bool Berechnen, bool OhneMeldung);

  // ---- Evaluation ----
  void Berechne(bool ZeigMeldung);
  void CalcNOCT();
  void CalcNennKurve();
  void DatenKorrektur();

  // ---- Records ----
  MessDatenTyp02 MessDaten02{};
  GeraeteDatenTyp GeraeteDaten{};  // settings record last read from the instrument
  std::uint8_t KYVOTyp = 0;        // 1..14 model, 0 none read, 99 unknown serial number
  SensorDataType SensorData{};
  ModulListenTyp KYVOModulDaten{};
  MissionDataType MissionData{};
  VergleichsModulTyp VergleichsModul{};  // comparison-module block of the last version-7 file

  // ---- Points and extremes of the measured curve ----
  float Max_U = 0;
  float Max_I = 0;
  std::int32_t MPP_Point = 0;
  double Pm = 0;
  double FF = 0;

  // ---- Model results ----
  double Rs = 0;
  double Rp = kNoParallelResistance;
  double IPMax0 = 0, UPmax0 = 0, Uoc0 = 0, Isc0 = 0, Ppk = 0;  // at STC
  double Rs0 = 0, Rp0 = 0;
  double NOCT_IPMax0 = 0, NOCT_UPmax0 = 0, NOCT_Uoc0 = 0, NOCT_Isc0 = 0, NOCT_Ppk = 0;
  double NOCT_Rs = 0, NOCT_Rp = 0;
  double NOCT = kNoNOCT;
  double cTP = Default_cTP;
  double cTU = Default_cTU;
  TheoKurveArray TheoKurve{};   // model curve at the measured conditions
  TheoKurveArray TheoKurve0{};  // model curve at STC
  TheoKurveArray NOCTKurve{};   // model curve at NOCT conditions
  TheoKurveArray NennKurve{};   // data-sheet curve at the measured conditions
  bool TheoMoeglich = false;
  bool Theo0Moeglich = false;
  bool NOCTMoeglich = false;
  bool NennMoeglich = false;

  // ---- Instrument and ranges ----
  std::uint8_t ActSpannung = 4;  // voltage range 1..4
  std::uint8_t ActStrom = 4;     // current range 1..4
  float TemperaturOffs = 0;      // K added to the module temperature for STC and NOCT
  bool SerFehler = false;

  // ---- Display switches and status ----
  bool Show_Points = false;
  bool Show_PGraph = false;
  bool Show_Theo = false;
  bool Show_STCGraph = false;
  bool Show_NOCT = false;
  bool Show_Nenn = false;
  bool Show_MPP = false;
  bool Show_Legend = false;
  bool GrafikAnpassen = false;
  bool CalcAllowed = true;
  bool DataIsAssigned = false;
  bool DataModified = false;
  QString CurrentFileName;
  QString CurrentExportFileName = QStringLiteral("Export.DBF");

  // The point index loops may run to: AnzDaten, never above the record's last point.
  int LastPoint() const;

 private:
  MainWindowServices* services_;
};

}  // namespace dravik
