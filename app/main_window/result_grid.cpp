/*
 * Fills the text of every cell in the results grid from one measurement state: the row titles,
 * then the measured, STC, NOCT and reference columns. Each fill function writes only its own
 * column of `ResultCells`, indexed as [row][column]. Cells that no function writes stay empty
 * strings, which is how the grid shows "no value". Values that cannot be computed are shown as the
 * translated "CannotCalcVal" text instead.
 */
#include "app/main_window/result_grid.h"

#include "measurement/util.h"

namespace dravik {

namespace {

// Formats with the given decimals and passes the result through `TrimBlanks`, unlike `FillFactor`,
// which keeps its blanks.
QString Fixed(double value, int decimals, int width = 0) {
  return TrimBlanks(FloatToShortStr(value, width, decimals));
}

// Fill factors keep their blanks: width 4, one decimal.
QString FillFactor(double ratio) {
  return FloatToShortStr(100.0 * ratio, 4, 1);
}

// A ratio shown as a fill factor only when it is one.
QString FillFactorIfValid(double numerator, double divisor) {
  // The negated test also rejects a NaN divisor, not only zero or a negative one.
  if (!(divisor > 0)) return {};
  const double ratio = numerator / divisor;
  // For example 180 / (8.5 * 30 = 255) gives 0.706, shown as "70.6"; a ratio above 1 or below 0
  // leaves the cell empty.
  return ratio >= 0 && ratio <= 1 ? FillFactor(ratio) : QString();
}

class Cells {
 public:
  // The "not available" text is looked up once per grid fill and shared by every column.
  Cells(const MainWindowServices& texts) : na_(texts.GetTextOrDefault(u"CannotCalcVal")) {}

  // A series resistance of zero or less cannot be shown, so it reads as not available.
  QString Rs(double value) const { return value > 0 ? Fixed(value, 1) : na_; }
  QString Rp(double value) const {
    // Values from 99999 upwards read as not available; below that the value is divided by 1000 for
    // the kOhm row and shown as a lower bound, for example 45000 gives ">45.0".
    return value >= 99999 ? na_ : QStringLiteral(">") + Fixed(value / 1000.0, 1);
  }
  const QString& NotAvailable() const { return na_; }

 private:
  QString na_;
};

void FillMeasured(const MeasurementState& s, const Cells& c, ResultCells& out) {
  const MessDatenTyp02& m = s.MessDaten02;
  auto& col = out;
  const int k = kColMeasured;
  // The measured column has no power range row; `kRowPrange` stays empty here.
  col[kRowPmax][k] = Fixed(s.Pm, 1);
  col[kRowIpmax][k] = Fixed(m.Im, 2);
  col[kRowUpmax][k] = Fixed(m.Um, 1);
  col[kRowIsc][k] = Fixed(m.Isc, 2);
  col[kRowUoc][k] = Fixed(m.Voc, 1);
  col[kRowRs][k] = c.Rs(s.Rs);
  col[kRowRp][k] = c.Rp(s.Rp);
  // The evaluation's fill factor; the display never computes its own.
  const double extremes = static_cast<double>(s.Max_U) * s.Max_I;
  // The fill factor is shown only when the product of the extremes is positive and the stored
  // factor lies in 0..1; otherwise the cell stays empty.
  if (extremes > 0 && s.FF >= 0 && s.FF <= 1) col[kRowFF][k] = FillFactor(s.FF);
  col[kRowIrradiance][k] = Fixed(m.Strahlung, 0);
  col[kRowTref][k] = Fixed(m.SensTemperatur, 1);
  const double module_temperature = m.ModTemperatur;
  // A nonzero offset shows the corrected temperature with a marker, for example 40.0 with an
  // offset of 2.5 gives "42.5 korr.".
  col[kRowTmod][k] = s.TemperaturOffs != 0 ? Fixed(module_temperature + s.TemperaturOffs, 1) +
                                                 QStringLiteral(" korr.")
                                           : Fixed(module_temperature, 1);
  col[kRowTamb][k] = Fixed(m.UmgebTemperatur, 1);
  col[kRowCtP][k] = Fixed(s.cTP, 4);
  col[kRowCtU][k] = Fixed(s.cTU, 4);
}

void FillSTC(const MeasurementState& s, const Cells& c, ResultCells& out) {
  const int k = kColSTC;
  // The negated test also catches NaN. Without a positive STC power, only the Pmax cell says "not
  // available" and the rest of the column stays empty.
  if (!(s.Ppk > 0)) {
    out[kRowPmax][k] = c.NotAvailable();
    return;
  }
  out[kRowPmax][k] = Fixed(s.Ppk, 1);
  // A band of plus and minus five percent, for example 200 gives "190-210 Wp".
  out[kRowPrange][k] =
      Fixed(s.Ppk * 0.95, 0) + QLatin1Char('-') + Fixed(s.Ppk * 1.05, 0) + QStringLiteral(" Wp");
  out[kRowIpmax][k] = Fixed(s.IPMax0, 2);
  out[kRowUpmax][k] = Fixed(s.UPmax0, 1);
  out[kRowIsc][k] = Fixed(s.Isc0, 2);
  out[kRowUoc][k] = Fixed(s.Uoc0, 2);
  out[kRowRs][k] = c.Rs(s.Rs0);
  out[kRowRp][k] = c.Rp(s.Rp0);
  // Here the fill factor is the STC power over Isc0 * Uoc0, without a separate MPP product.
  out[kRowFF][k] = FillFactorIfValid(s.Ppk, s.Isc0 * s.Uoc0);
  // STC is fixed at 1000 W/m2 and a module temperature of 25 °C, so these cells are constants; the
  // ambient temperature row is not written.
  out[kRowIrradiance][k] = QStringLiteral("1000");
  out[kRowTmod][k] = QStringLiteral("25.0");
  out[kRowCtP][k] = Fixed(s.cTP, 4);
  out[kRowCtU][k] = Fixed(s.cTU, 4);
}

void FillNOCT(const MeasurementState& s, const Cells& c, ResultCells& out) {
  const int k = kColNOCT;
  // The same rule as for STC: when NOCT cannot be computed, only Pmax shows "not available".
  if (!s.NOCTMoeglich) {
    out[kRowPmax][k] = c.NotAvailable();
    return;
  }
  out[kRowPmax][k] = Fixed(s.NOCT_Ppk, 1);
  out[kRowIpmax][k] = Fixed(s.NOCT_IPMax0, 2);
  out[kRowUpmax][k] = Fixed(s.NOCT_UPmax0, 1);
  out[kRowIsc][k] = Fixed(s.NOCT_Isc0, 2);
  out[kRowUoc][k] = Fixed(s.NOCT_Uoc0, 2);
  out[kRowRs][k] = c.Rs(s.NOCT_Rs);
  out[kRowRp][k] = c.Rp(s.NOCT_Rp);
  out[kRowFF][k] = FillFactorIfValid(s.NOCT_IPMax0 * s.NOCT_UPmax0, s.NOCT_Isc0 * s.NOCT_Uoc0);
  // The NOCT conditions are 800 W/m2 and 20 °C ambient; the module temperature comes from the
  // state's NOCT value.
  out[kRowIrradiance][k] = QStringLiteral("800");
  out[kRowTmod][k] = Fixed(s.NOCT, 1);
  out[kRowTamb][k] = QStringLiteral("20.0");
  out[kRowCtP][k] = Fixed(s.cTP, 4);
  out[kRowCtU][k] = Fixed(s.cTU, 4);
}

struct RowTitle {
  // Written into the title cell as the bold part of the row's HTML.
  const char16_t* name;
  const char16_t* unit;  // nullptr: the translated degree unit
};

// Row titles 1..15.
constexpr std::array<RowTitle, 15> kRowTitles = {{
    {u"Pmax", u"W,Wp"},
    {u"Prange", u"W"},
    {u"Ipmax", u"A"},
    {u"Upmax", u"V"},
    {u"Isc", u"A"},
    {u"Uoc", u"V"},
    {u"Rs", u"Ohm"},
    {u"Rp", u"kOhm"},
    {u"FF", u"%"},
    {u"Eeff", u"W/m2"},
    {u"Tref", nullptr},
    {u"Tmod", nullptr},
    {u"Tamb", nullptr},
    {u"cT(P)", u"1/K"},
    {u"cT(U)", u"1/K"},
}};

// Each title is right-aligned HTML, for example the Isc row becomes "<P align="right"><b>Isc</b>
// [A]</p>"; the three temperature rows take the translated "GrdC" unit.
void FillTitles(const MainWindowServices& texts, ResultCells& out) {
  out[kRowHeader][kColMeasured] = texts.GetTextOrDefault(u"ColMeasured");
  out[kRowHeader][kColSTC] = texts.GetTextOrDefault(u"ColSTC");
  out[kRowHeader][kColNOCT] = texts.GetTextOrDefault(u"ColNOCT");
  out[kRowHeader][kColReference] = texts.GetTextOrDefault(u"ColReference");
  const QString degrees = texts.GetTextOrDefault(u"GrdC");
  for (int row = kRowPmax; row <= kRowCtU; ++row) {
    // The table is indexed with row - 1, so the row constants from `kRowPmax` to `kRowCtU` must
    // run consecutively from 1 to 15.
    const RowTitle& t = kRowTitles[static_cast<std::size_t>(row - 1)];
    const QString unit = t.unit != nullptr ? QString::fromUtf16(t.unit) : degrees;
    out[row][kColTitles] = QStringLiteral("<P align=\"right\"><b>") + QString::fromUtf16(t.name) +
                           QStringLiteral("</b> [") + unit + QStringLiteral("]</p>");
  }
}

}  // namespace

// Builds the expected values of the reference module for the whole string. Without a defined
// reference module, every cell is left empty. Power is scaled by both counts, currents by the
// parallel count and voltages by the series count. For example, 2 in series and 3 in parallel of a
// 100 Wp module give "600.0".
std::array<QString, kResultRows> ReferenceColumnTexts(const MeasurementState& state,
                                                      const MainWindowServices& texts) {
  std::array<QString, kResultRows> col;
  if (!state.VergleichsModulDefiniert()) return col;
  const Cells c(texts);
  const MessDatenTyp02& m = state.MessDaten02;
  const ModulRecTyp& mod = m.ModSens.Modul;
  const double s = m.ModsSer;
  const double p = m.ModsPar;
  const double ppk = mod.mPpk;
  const double pmin = mod.mPmin;
  const double pmax = mod.mPmax;
  col[kRowPmax] = Fixed(s * ppk * p, 1, 7);
  if (ppk > 0) {
    // A limit of zero or less falls back to the nominal power. For example, Pmin 0, Pmax 105, Ppk
    // 100, 2 series and 1 parallel give "200-210"; with no nominal power the row stays empty.
    const double low = (pmin > 0 ? pmin : ppk) * s * p;
    const double high = (pmax > 0 ? pmax : ppk) * s * p;
    col[kRowPrange] = Fixed(low, 0) + QLatin1Char('-') + Fixed(high, 0);
  }
  col[kRowIpmax] = Fixed(p * mod.mIm0, 2, 6);
  col[kRowUpmax] = Fixed(s * mod.mUm0, 1, 7);
  col[kRowIsc] = Fixed(p * mod.mIsc0, 2, 6);
  col[kRowUoc] = Fixed(s * mod.mUoc0, 1, 7);
  // The resistances are the single module's values, not scaled by the counts.
  col[kRowRs] = c.Rs(mod.mRs);
  col[kRowRp] = c.Rp(mod.mRp);
  const double isc_uoc = static_cast<double>(mod.mIsc0) * mod.mUoc0;
  if (isc_uoc > 0) {
    // The fill factor uses the unscaled module data; the counts would cancel out in this ratio
    // anyway.
    const float ratio = static_cast<float>(static_cast<double>(mod.mUm0) * mod.mIm0 / isc_uoc);
    col[kRowFF] = FillFactor(ratio);
  }
  col[kRowIrradiance] = QStringLiteral("1000");
  col[kRowTmod] = QStringLiteral("25.0");
  col[kRowCtP] = Fixed(mod.mctP, 4);
  col[kRowCtU] = Fixed(mod.mctU, 4);
  return col;
}

// Each fill writes its own column, so their order does not change the result.
ResultCells ResultGridTexts(const MeasurementState& state, const MainWindowServices& texts) {
  ResultCells out;
  const Cells cells(texts);
  FillTitles(texts, out);
  FillSTC(state, cells, out);
  FillNOCT(state, cells, out);
  FillMeasured(state, cells, out);
  const auto reference = ReferenceColumnTexts(state, texts);
  // The copy starts at `kRowPmax`, so the reference header set by `FillTitles` is not overwritten
  // by the empty header slot of `col`.
  for (int row = kRowPmax; row <= kRowCtU; ++row)
    out[row][kColReference] = reference[row];
  return out;
}

// Gives the translated explanation of a grid row; the header row and any row outside the table get
// an empty hint.
QString ResultRowHint(int row, const MainWindowServices& texts) {
  switch (row) {
    case kRowPmax:
      return texts.GetTextOrDefault(u"s_NomPow");
    case kRowPrange:
      return texts.GetTextOrDefault(u"s_TolPow");
    case kRowIpmax:
      return texts.GetTextOrDefault(u"s_MPPI");
    case kRowUpmax:
      return texts.GetTextOrDefault(u"s_MPPU");
    case kRowIsc:
      return texts.GetTextOrDefault(u"s_Isc");
    case kRowUoc:
      return texts.GetTextOrDefault(u"s_Uoc");
    case kRowRs:
      return texts.GetTextOrDefault(u"s_Rs");
    case kRowRp:
      return texts.GetTextOrDefault(u"s_Rp");
    case kRowFF:
      return texts.GetTextOrDefault(u"s_FF");
    case kRowIrradiance:
      return texts.GetTextOrDefault(u"s_Irr");
    case kRowTref:
      return texts.GetTextOrDefault(u"s_Tref");
    case kRowTmod:
      return texts.GetTextOrDefault(u"s_Tmod");
    case kRowTamb:
      return texts.GetTextOrDefault(u"s_Tamb");
    case kRowCtP:
      return texts.GetTextOrDefault(u"s_ctP");
    case kRowCtU:
      return texts.GetTextOrDefault(u"s_ctU");
    default:
      return {};
  }
}

}  // namespace dravik
