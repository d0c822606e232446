/*
 * Holds the current measurement record with its derived curves and results, and resets them to
 * defined empty states. Every instance reports to a MainWindowServices; a null pointer is replaced
 * by one shared SilentServices, so calls need no null checks. ClearData clears the curve, results
 * and texts and ends with ClearCalcData. ClearCalcData takes the temperature coefficients from the
 * comparison module only when VergleichsModulDefiniert accepts its name.
 */
#include "measurement/measurement_state.h"

#include <algorithm>

namespace dravik {

namespace {
SilentServices& NoServices() {
  static SilentServices silent;
  return silent;
}
}  // namespace

MeasurementState::MeasurementState(MainWindowServices* services)
    : services_(services != nullptr ? services : &NoServices()) {
  // The module name starts as "-", which VergleichsModulDefiniert rejects, so the coefficients
  // start at their defaults.
  ClearVergleichsModul();
}

void MeasurementState::SetServices(MainWindowServices* services) {
  services_ = services != nullptr ? services : &NoServices();
}

int MeasurementState::LastPoint() const {
  // AnzDaten comes from the record and can exceed the arrays, so the index is capped.
  return std::min<int>(MessDaten02.AnzDaten, kMaxPointIndex);
}

void MeasurementState::ClearData() {
  services_->SetRemarkText(QString());

  MessDatenTyp02& m = MessDaten02;
  m.AnzDaten = 0;
  TheoKurve = {};
  TheoKurve0 = {};
  NOCTKurve = {};
  NennKurve = {};
  // The loop uses <= because kMaxPointIndex is the last index of the point arrays, not their
  // count.
  for (int i = 0; i <= kMaxPointIndex; ++i) {
    m.Wert_U[i] = 0;
    m.Wert_I[i] = 0;
  }

  m.Im = 0;
  m.Um = 0;
  Pm = 0;
  m.Voc = 0;
  m.Isc = 0;
  FF = 0;

  // ClearCalcData, called right after, replaces these defaults with the module's values when a
  // comparison module is defined.
  cTP = Default_cTP;
  cTU = Default_cTU;
  ClearCalcData();

  m.DatumDerMessung.Assign(UnknownValueText);
  m.Geraet.SerienNr.Assign(UnknownValueText);
  m.ModSens.SensorName.Assign(UnknownValueText);
  m.ModSens.ObjectNumber = 1;

  m.ModsSer = 1;
  m.ModsPar = 1;
  m.MessZeit = 0;
  m.StrahlungSchwankt = 0;
  m.SensTemperatur = kNoTemperature;
  m.ModTemperatur = kNoTemperature;
  m.UmgebTemperatur = kNoTemperature;
  m.Strahlung = 0;
  m.StrahlVor = 0;
  m.StrahlNach = 0;

  m.MeasDate.Clear();
  m.MeasTime.Clear();
  m.Kunde.Clear();
  m.Anlage.Clear();
  m.Teil.Clear();
}

void MeasurementState::ClearCalcData() {
  IPMax0 = 0;
  UPmax0 = 0;
  Uoc0 = 0;
  Isc0 = 0;
  Ppk = 0;
  Rp = kNoParallelResistance;
  Rs = 0;
  const bool defined = VergleichsModulDefiniert();
  cTP = defined ? MessDaten02.ModSens.Modul.mctP : Default_cTP;
  cTU = defined ? MessDaten02.ModSens.Modul.mctU : Default_cTU;
}

void MeasurementState::ResetModSensData() {
  ResetModSens(MessDaten02.ModSens);
}

// Unlike ClearVergleichsModul, this also resets the sensor fields, mPmin and mPmax, and sets the
// type to "mono". The name is still "-", so VergleichsModulDefiniert stays false.
void ResetModSens(ModulSensorTyp& s) {
  s.SensorName.Assign("Default");
  s.SensorTyp.Assign(ZellTypNamen[0]);
  s.SensorKalFakt = 100;
  s.SensorctI = static_cast<float>(Default_cTI);
  s.ETSensTyp = Pt1000;
  s.XTSensTyp = Pt100;

  ModulRecTyp& mod = s.Modul;
  mod.mHerst.Assign("-");
  mod.mName.Assign("-");
  mod.mTyp.Assign("mono");
  mod.mIsc0 = 0;
  mod.mUoc0 = 0;
  mod.mIm0 = 0;
  mod.mUm0 = 0;
  mod.mPpk = 0;
  mod.mPmin = 0;
  mod.mPmax = 0;
  mod.mctU = static_cast<float>(Default_cTU);
  mod.mctI = static_cast<float>(Default_cTI);
  mod.mctP = static_cast<float>(Default_cTP);
  mod.mRs = 0;
  mod.mRp = 99999.9f;
}

// Sensor fields are left as they are; only the series and parallel counts and the module are
// reset.
void MeasurementState::ClearVergleichsModul() {
  MessDaten02.ModsSer = 1;
  MessDaten02.ModsPar = 1;
  ModulRecTyp& mod = MessDaten02.ModSens.Modul;
  mod.mHerst.Assign("-");
  mod.mName.Assign("-");
  mod.mTyp.Assign("-");
  mod.mIsc0 = 0;
  mod.mUoc0 = 0;
  mod.mIm0 = 0;
  mod.mUm0 = 0;
  mod.mPpk = 0;
  mod.mctU = static_cast<float>(Default_cTU);
  mod.mctI = static_cast<float>(Default_cTI);
  mod.mctP = static_cast<float>(Default_cTP);
  mod.mRs = 0;
  mod.mRp = 999999.9f;
}

bool MeasurementState::VergleichsModulDefiniert() const {
  const std::string_view name = MessDaten02.ModSens.Modul.mName.Bytes();
  // A name must sort above "-", so "" and "-" fail, and so does a name starting with a byte below
  // '-', such as a blank or '+'. "Default" is the name ResetModSens writes for the sensor.
  return name.compare("-") > 0 && name != "Default" && name != "Standard";
}

// The check is case-sensitive, so "Mono" or "POLY" do not count.
bool MeasurementState::IstKristallin(QStringView ModulTyp) {
  return ModulTyp.contains(u"mono") || ModulTyp.contains(u"poly");
}

}  // namespace dravik
