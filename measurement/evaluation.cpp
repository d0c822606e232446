// Evaluation of the measured curve: extremes, maximum power point, fill factor, the model at
// the measured conditions, the translations to STC and NOCT conditions, NOCT and the
// data-sheet curve.

#include <array>
#include <cfloat>
#include <cmath>

#include "measurement/diode_model.h"
#include "measurement/measurement_state.h"
#include "measurement/model_curve.h"

namespace dravik {

namespace {

using Real = long double;

// Points of the measured curve. Damaged files can carry NaN or infinities; such a value
// counts as 0, so that no result derived from the points is ever NaN.
struct MeasuredPoints {
  std::array<float, kMaxPointIndex + 1> U{};
  std::array<float, kMaxPointIndex + 1> I{};
};

float FiniteOrZero(float x) {
  return std::isfinite(x) ? x : 0.0f;
}

// A Single field of the record; a value beyond its range stores `fallback` instead.
float ToSingle(double x, float fallback) {
  return std::fabs(x) <= FLT_MAX ? static_cast<float>(x) : fallback;
}

// Refines the maximum power point with the parabola I(U) = a U^2 + b U + c through the best
// point and two points around it: Um moves to the maximum of P(U) = U I(U) between the outer
// points, and Im, Pm follow the parabola. Degenerate point sets leave everything as measured.
void RefineMpp(const MeasuredPoints& p, int n, int mpp, double& Um, double& Im, double& Pm) {
  if (!(mpp > 0 && mpp < n)) return;
  // Next to the ends of the curve the outer points come from a 5 % voltage window.
  const double d = 0.05 * Um;
  int i1 = mpp;
  while (i1 > 0 && p.U[i1] > Um - d)
    --i1;
  int i3 = mpp;
  while (i3 < n && p.U[i3] < Um + d)
    ++i3;
  if (mpp >= 2 && mpp <= n - 2) {
    i1 = mpp - 2;
    i3 = mpp + 2;
  }
  const Real x1 = p.U[i1], y1 = p.I[i1];
  const Real x2 = p.U[mpp], y2 = p.I[mpp];
  const Real x3 = p.U[i3], y3 = p.I[i3];

  if (std::fabs(x2 - x1) < 1e-6L) return;
  const Real r = (x3 - x1) / (x2 - x1);
  const Real D = (x3 * x3 - x1 * x1) - r * (x2 * x2 - x1 * x1);
  if (std::fabs(D) < 1e-6L) return;
  const Real a = ((y3 - y1) - r * (y2 - y1)) / D;
  if (std::fabs(a) < 1e-6L) return;
  const Real b = ((y2 - y1) - a * (x2 * x2 - x1 * x1)) / (x2 - x1);
  const Real c = y1 - b * x1 - a * x1 * x1;

  // Stationary points of P(U) = a U^3 + b U^2 + c U.
  const Real q = b * b / (9 * a * a) - c / (3 * a);
  if (q < 0) return;
  const Real u1 = -b / (3 * a) + std::sqrt(q);
  const Real u2 = -b / (3 * a) - std::sqrt(q);
  const auto is_maximum_inside = [&](Real u) { return x1 < u && u < x3 && 6 * a * u + 2 * b < 0; };
  Real um = Um;
  if (is_maximum_inside(u1)) {
    um = u1;
  } else if (is_maximum_inside(u2)) {
    um = u2;
  }
  const Real im = c + b * um + a * um * um;
  Um = static_cast<double>(um);
  Im = static_cast<double>(im);
  Pm = static_cast<double>(im * um);
}

void ShowIrradianceTooLow(MainWindowServices& services) {
  services.NewSmartMessage(services.GetTextOrDefault(u"ErrorStr") +
                           services.GetTextOrDefault(u"NoIrradiation") + QStringLiteral("\r\n") +
                           services.GetTextOrDefault(u"CalculationCancelled"));
}

}  // namespace

double MeasurementState::Irradiance() const {
  return FiniteOrZero(MessDaten02.Strahlung);
}

double MeasurementState::ModuleTemperature() const {
  const float t = MessDaten02.ModTemperatur;
  return std::isfinite(t) ? t : kNoTemperature;
}

bool MeasurementState::ModuleTemperatureMeasured() const {
  return ModuleTemperature() > kTemperatureLimit;
}

void MeasurementState::Berechne(bool ZeigMeldung) {
  MessDatenTyp02& m = MessDaten02;
  const int n = LastPoint();
  MeasuredPoints points;
  for (int k = 0; k <= n; ++k) {
    points.U[k] = FiniteOrZero(m.Wert_U[k]);
    points.I[k] = FiniteOrZero(m.Wert_I[k]);
  }

  // Maxima and the point of largest power; the first of equal products wins.
  float max_u = -2147483648.0f;
  float max_i = -2147483648.0f;
  double best_product = 0;
  int mpp = 1;
  for (int k = 0; k <= n; ++k) {
    if (points.U[k] > max_u) max_u = points.U[k];
    if (points.I[k] > max_i) max_i = points.I[k];
    const double product = static_cast<double>(points.U[k]) * points.I[k];
    if (product > best_product) {
      best_product = product;
      mpp = k;
    }
  }
  Max_U = max_u;
  Max_I = max_i;
  MPP_Point = mpp;

  if (n == 0) {
    // Nothing was measured: no curve of an earlier measurement may count as this one's.
    TheoMoeglich = Theo0Moeglich = NOCTMoeglich = NennMoeglich = false;
  } else {
    // The instrument may end the sweep with a point or two at 0 V.
    double voc = max_u;
    if (points.U[n] > 0) {
      voc = points.U[n];
    } else if (points.U[n - 1] > 0) {
      voc = points.U[n - 1];
    }
    m.Voc = voc;
    m.Isc = points.I[0];
    double Um = points.U[mpp];
    double Im = points.I[mpp];
    double pm = Im * Um;
    RefineMpp(points, n, mpp, Um, Im, pm);
    m.Um = Um;
    m.Im = Im;
    Pm = pm;

    // The largest measured voltage and current, not Voc and Isc.
    const double max_product = static_cast<double>(max_u) * max_i;
    if (max_product > 0) FF = Pm / max_product;

    if (!EvaluateModel(ZeigMeldung)) return;
  }

  if (!TheoMoeglich) Show_Theo = false;
  if (!Theo0Moeglich) Show_STCGraph = false;
  if (!NOCTMoeglich) Show_NOCT = false;
  if (!NennMoeglich) Show_Nenn = false;
  if (ZeigMeldung) Services().SetDisplay();
}

// The model part of the evaluation on Um, Im (the refined MPP) and the maxima. False when the
// irradiance is too low for it: the evaluation ends there, without rebuilding the display.
bool MeasurementState::EvaluateModel(bool ZeigMeldung) {
  MessDatenTyp02& m = MessDaten02;
  TheoKurve = {};
  TheoKurve0 = {};
  NOCTKurve = {};
  TheoMoeglich = Theo0Moeglich = NOCTMoeglich = NennMoeglich = false;
  const double E = Irradiance();
  const double Tk = ModuleTemperature() + KelvinOffset;

  if (!NOCHECK500 && E < 500) {
    ClearCalcData();
    if (ZeigMeldung) ShowIrradianceTooLow(Services());
    Show_Theo = Show_STCGraph = Show_NOCT = Show_Nenn = false;
    CalcNOCT();
    CalcNennKurve();
    return false;
  }

  const double Um = m.Um;
  const double Im = m.Im;
  const double Uoc = Max_U;
  const double Isc = Max_I;
  const double measured_isc = m.Isc;
  const double T = Tk + TemperaturOffs;

  DiodeParams model;
  if (!CalcDiodeParams(Um, Im, Uoc, Isc, model)) {
    Show_Theo = false;
    ClearCalcData();
    if (ZeigMeldung)
      Services().NewSmartMessage(Services().GetTextOrDefault(u"CalculationNotPossible"));
  } else {
    TheoMoeglich = SampleModelCurve(model, Im, Um, TheoKurve, CurveSearch);
    Rp = kNoParallelResistance;
    if (measured_isc != 0) Rp = CalcRp(Um, Im, Uoc, Isc);
    if (!TheoMoeglich) Show_Theo = false;

    if (E < 1) {
      // Only with the 500 W/m2 check switched off: nothing to translate from.
      if (ZeigMeldung) ShowIrradianceTooLow(Services());
    } else {
      FF = Um * Im / (Isc * Uoc);
      Rs = CalcRs(Um, Im, Uoc, Isc);
    }
    if (E >= 1 && !ModuleTemperatureMeasured()) {
      // -99.9 marks a missing probe: translating from it would show plainly wrong STC values.
      Isc0 = Uoc0 = IPMax0 = UPmax0 = Ppk = 0;
      Show_STCGraph = false;
    } else if (E >= 1) {
      const TranslatedPoints stc = ConvertToSTC(Um, Im, Uoc, Isc, E, T, cTP, cTU);
      Isc0 = stc.Isc;
      Uoc0 = stc.Uoc;
      IPMax0 = stc.Ipmax;
      UPmax0 = stc.Upmax;
      Ppk = stc.P;
      Rs0 = CalcRs(UPmax0, IPMax0, Uoc0, Isc0);
      Rp0 = kNoParallelResistance;
      if (Isc0 != 0) Rp0 = CalcRp(UPmax0, IPMax0, Uoc0, Isc0);
      DiodeParams stc_model;
      if (CalcDiodeParams(UPmax0, IPMax0, Uoc0, Isc0, stc_model)) {
        Theo0Moeglich = SampleModelCurve(stc_model, IPMax0, UPmax0, TheoKurve0, CurveSearch);
      }
      if (!Theo0Moeglich) Show_STCGraph = false;
    }
  }

  NOCTMoeglich = false;
  if (E >= 1 && ModuleTemperatureMeasured()) {
    if (!CalcDiodeParams(Um, Im, Uoc, Isc, model)) {
      Show_NOCT = false;
    } else {
      const TranslatedPoints noct = ConvertToNOCT(Um, Im, Uoc, Isc, E, T, cTP, cTU);
      NOCT_Isc0 = noct.Isc;
      NOCT_Uoc0 = noct.Uoc;
      NOCT_IPMax0 = noct.Ipmax;
      NOCT_UPmax0 = noct.Upmax;
      NOCT_Ppk = noct.P;
      NOCT_Rs = CalcRs(NOCT_UPmax0, NOCT_IPMax0, NOCT_Uoc0, NOCT_Isc0);
      NOCT_Rp = kNoParallelResistance;
      if (measured_isc != 0) NOCT_Rp = CalcRp(NOCT_UPmax0, NOCT_IPMax0, NOCT_Uoc0, NOCT_Isc0);
      DiodeParams noct_model;
      if (CalcDiodeParams(NOCT_UPmax0, NOCT_IPMax0, NOCT_Uoc0, NOCT_Isc0, noct_model)) {
        NOCTMoeglich =
            SampleModelCurve(noct_model, NOCT_IPMax0, NOCT_UPmax0, NOCTKurve, CurveSearch);
      }
      if (!NOCTMoeglich) Show_NOCT = false;
    }
  }

  CalcNOCT();
  CalcNennKurve();
  return true;
}

void MeasurementState::CalcNOCT() {
  NOCT = kNoNOCT;
  const double ambient = MessDaten02.UmgebTemperatur;
  const double module = MessDaten02.ModTemperatur;
  const double E = Irradiance();
  // Comparisons with a NaN temperature fail, so it counts as not measured.
  if (ambient > -50 && ambient < 70 && E > 10 && module > -50 && module < 80) {
    NOCT = (module - ambient) * 800 / E + 20;
  }
}

void MeasurementState::CalcNennKurve() {
  Show_Nenn = false;
  NennMoeglich = false;
  if (!VergleichsModulDefiniert() || MessDaten02.AnzDaten == 0) return;

  // The data sheet scaled to the array of modules.
  const ModulRecTyp sheet = MessDaten02.ModSens.Modul;
  const double ser = MessDaten02.ModsSer;
  const double par = MessDaten02.ModsPar;
  const double Upmax = ser * sheet.mUm0;
  const double Ipmax = par * sheet.mIm0;
  const double Uoc = ser * sheet.mUoc0;
  const double Isc = par * sheet.mIsc0;

  DiodeParams params;
  if (!CalcDiodeParams(Upmax, Ipmax, Uoc, Isc, params)) {
    MessDaten02.ModSens.Modul.mRs = 0;
    MessDaten02.ModSens.Modul.mRp = 99999.9f;
    return;
  }
  // Without a module temperature there are no measured conditions to translate the sheet to;
  // its own Rs and Rp below do not depend on them.
  if (ModuleTemperatureMeasured()) {
    const TranslatedPoints at_measurement =
        ConvertToEandT(Upmax, Ipmax, Uoc, Isc, 1000, KelvinOffset + 25, sheet.mctP, sheet.mctU,
                       ModuleTemperature() + KelvinOffset, Irradiance());
    if (!CalcDiodeParams(at_measurement.Upmax, at_measurement.Ipmax, at_measurement.Uoc,
                         at_measurement.Isc, params)) {
      return;
    }
    NennKurve = {};
    if (SampleModelCurve(params, at_measurement.Ipmax, at_measurement.Upmax, NennKurve,
                         CurveSearch)) {
      Show_Nenn = NominalCurveChecked;
      NennMoeglich = true;
    }
  }
  MessDaten02.ModSens.Modul.mRp = ToSingle(CalcRp(Upmax, Ipmax, Uoc, Isc), 99999.9f);
  MessDaten02.ModSens.Modul.mRs = ToSingle(CalcRs(Upmax, Ipmax, Uoc, Isc), 0.0f);
}

// Readers and measurement paths call this between filling the record and evaluating it; no
// correction is needed for any file or firmware so far.
void MeasurementState::DatenKorrektur() {}

}  // namespace dravik
