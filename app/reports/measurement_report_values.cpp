/*
 * Turns a report variable name into its text. A table built on first use maps each lower-cased
 * name to a rule; every lookup builds a fresh Context from the inputs and runs the rule. Rules
 * give measured and STC values, nominal values of the comparison module scaled by the modules in
 * series and parallel, percent deviations, and fixed or stored texts. A value that cannot be given
 * becomes the "CannotCalcVal" text or "-", and an unknown name gives "?".
 */
#include "app/reports/measurement_report_values.h"

#include <QHash>
#include <cmath>
#include <functional>

#include "measurement/measurement_state.h"
#include "measurement/util.h"

namespace dravik {

namespace {

// The module text is cut to this many characters.
constexpr int kModuleTextLength = 68;
constexpr int kFileNameLength = 80;
constexpr double kNoResistance = 99999;  // Rp and mRp at or above: no value
// A NOCT at or below this counts as no value.
constexpr double kNoNOCTLimit = -99;

// Everything a value is made of, read once from the packed records.
struct Context {
  const MeasurementReportInputs& in;
  const MeasurementState& s;
  QChar point;
  bool defined;
  double S, P;
  // Nominal values of a single comparison module, copied from the packed record.
  double mIsc0, mUoc0, mIm0, mUm0, mPpk, mPmin, mPmax, mRs, mRp;
  // The MPP current and voltage, Isc and Voc as measured, not at STC.
  double im, um, isc, voc;

  explicit Context(const MeasurementReportInputs& inputs)
      : in(inputs),
        s(inputs.state),
        point(DecimalPointOf(inputs.locale)),
        defined(inputs.state.VergleichsModulDefiniert()) {
    const MessDatenTyp02& m = s.MessDaten02;
    // The module record is copied once, and its fields are read from that copy.
    const ModulRecTyp mod = m.ModSens.Modul;
    S = m.ModsSer;
    P = m.ModsPar;
    mIsc0 = mod.mIsc0;
    mUoc0 = mod.mUoc0;
    mIm0 = mod.mIm0;
    mUm0 = mod.mUm0;
    mPpk = mod.mPpk;
    mPmin = mod.mPmin;
    mPmax = mod.mPmax;
    mRs = mod.mRs;
    mRp = mod.mRp;
    im = m.Im;
    um = m.Um;
    isc = m.Isc;
    voc = m.Voc;
  }

  QString NotAvailable() const { return in.texts.GetTextOrDefault(u"CannotCalcVal"); }
  QString DegC() const { return in.texts.GetTextOrDefault(u"GrdC"); }

  // A number with its unit; a value that is not finite is never printed as a number.
  QString Number(double value, int decimals, const QString& unit = {}) const {
    // NaN or an infinity gives the "CannotCalcVal" text instead of a number.
    if (!std::isfinite(value)) return NotAvailable();
    QString text = FormatFixed(value, decimals);
    text.replace(u'.', point);
    // For example 12.5 with 1 decimal, "W" and ',' gives "12,5 W".
    return unit.isEmpty() ? text : text + u' ' + unit;
  }
  QString NumberIf(bool condition, double value, int decimals, const QString& unit) const {
    return condition ? Number(value, decimals, unit) : NotAvailable();
  }
  // Percent of `nominal`; no value against a nominal of 0.
  QString Deviation(bool condition, double actual, double nominal, const QString& otherwise) const {
    if (!condition) return otherwise;
    // For example actual 190 against nominal 200 gives (190 - 200) / 200 * 100 = -5.0, shown with
    // the unit "%".
    if (nominal == 0 || !std::isfinite(nominal)) return NotAvailable();
    return Number((actual - nominal) / nominal * 100, 1, QStringLiteral("%"));
  }
  // For example Um 30, Im 8, Isc 8.5 and Uoc 37.5 give 240 / 318.75, about 0.75.
  double NominalFF() const { return mUm0 * mIm0 / (mIsc0 * mUoc0); }
  // A positive product also keeps NominalFF from dividing by zero.
  bool NominalFFKnown() const { return defined && mIsc0 * mUoc0 > 0; }
  // STC values exist only with a positive peak power.
  bool HasSTC() const { return s.Ppk > 0; }
  // Not measured: at or below the limit, or not a number.
  static bool Measured(double temperature) { return temperature > kTemperatureLimit; }
};

using Rule = std::function<QString(const Context&)>;

QString Label(const Context& c, const char* id) {
  return c.in.texts.GetTextOrDefault(QString::fromLatin1(id));
}

// Built once, on the first call, as a function-local static. Names are stored lower-cased, so
// lookups ignore case, and inserting a name again replaces its rule.
const QHash<QString, Rule>& Rules() {
  static const QHash<QString, Rule> rules = [] {
    QHash<QString, Rule> r;
    const auto add = [&r](const char* name, Rule rule) {
      r.insert(QString::fromLatin1(name).toLower(), std::move(rule));
    };
    const QString W = QStringLiteral("W");
    const QString A = QStringLiteral("A");
    const QString V = QStringLiteral("V");
    const QString Ohm = QStringLiteral("Ohm");
    const QString none = QStringLiteral("-");

    // Measured and STC values.
    add("Ppk",
        [](const Context& c) { return c.NumberIf(c.HasSTC(), c.s.Ppk, 1, QStringLiteral("Wp")); });
    // A band of ±5 %, for example Ppk 200 gives 210.0 W and 190.0 W.
    add("PpkMax", [W](const Context& c) { return c.NumberIf(c.HasSTC(), c.s.Ppk * 1.05, 1, W); });
    add("PpkMin", [W](const Context& c) { return c.NumberIf(c.HasSTC(), c.s.Ppk * 0.95, 1, W); });
    add("Ipmax0", [A](const Context& c) { return c.NumberIf(c.HasSTC(), c.s.IPMax0, 2, A); });
    add("Upmax0", [V](const Context& c) { return c.NumberIf(c.HasSTC(), c.s.UPmax0, 1, V); });
    add("Uoc0", [V](const Context& c) { return c.NumberIf(c.HasSTC(), c.s.Uoc0, 1, V); });
    add("Isc0", [A](const Context& c) { return c.NumberIf(c.HasSTC(), c.s.Isc0, 2, A); });
    add("Pmax", [W](const Context& c) { return c.Number(c.s.Pm, 1, W); });
    add("Ipmax", [A](const Context& c) { return c.Number(c.im, 2, A); });
    add("Upmax", [V](const Context& c) { return c.Number(c.um, 1, V); });
    add("Isc", [A](const Context& c) { return c.Number(c.isc, 2, A); });
    add("Uoc", [V](const Context& c) { return c.Number(c.voc, 1, V); });
    add("Tmod", [](const Context& c) {
      const double t = c.s.MessDaten02.ModTemperatur;
      return c.NumberIf(Context::Measured(t), t, 1, c.DegC());
    });
    add("Tref", [](const Context& c) {
      const double t = c.s.MessDaten02.SensTemperatur;
      return c.NumberIf(Context::Measured(t), t, 1, c.DegC());
    });
    add("Eeff", [](const Context& c) {
      return c.Number(c.s.MessDaten02.Strahlung, 0, QStringLiteral("W/m2"));
    });
    // The fill factor has no unit and shows only when positive.
    add("FF", [](const Context& c) { return c.NumberIf(c.s.FF > 0, c.s.FF, 2, {}); });
    add("Rs", [Ohm](const Context& c) { return c.NumberIf(c.s.Rs > 0, c.s.Rs, 1, Ohm); });
    add("Rp",
        [Ohm](const Context& c) { return c.NumberIf(c.s.Rp < kNoResistance, c.s.Rp, 0, Ohm); });
    add("NOCT", [](const Context& c) {
      return c.NumberIf(c.s.NOCT > kNoNOCTLimit, c.s.NOCT, 0, c.DegC());
    });

    // Nominal values of the comparison module.
    add("nPpk", [W](const Context& c) { return c.NumberIf(c.defined, c.S * c.mPpk * c.P, 1, W); });
    add("nPpkMax", [W](const Context& c) {
      return c.NumberIf(c.defined && c.mPmax > 0, c.S * c.mPmax * c.P, 1, W);
    });
    add("nPpkMin", [W](const Context& c) {
      return c.NumberIf(c.defined && c.mPmin > 0, c.S * c.mPmin * c.P, 1, W);
    });
    add("nIpmax0", [A](const Context& c) { return c.NumberIf(c.defined, c.P * c.mIm0, 2, A); });
    add("nUpmax0", [V](const Context& c) { return c.NumberIf(c.defined, c.S * c.mUm0, 1, V); });
    add("nUoc0", [V](const Context& c) { return c.NumberIf(c.defined, c.S * c.mUoc0, 1, V); });
    add("nIsc0", [A](const Context& c) { return c.NumberIf(c.defined, c.P * c.mIsc0, 2, A); });
    // Unknown nominal values show "-" rather than the "CannotCalcVal" text.
    add("nFF", [none](const Context& c) {
      return c.NominalFFKnown() ? c.Number(c.NominalFF(), 2) : none;
    });
    add("nRs", [none, Ohm](const Context& c) {
      return c.defined && c.mRs > 0 ? c.Number(c.mRs, 1, Ohm) : none;
    });
    add("nRp", [none, Ohm](const Context& c) {
      return c.defined && c.mRp < kNoResistance ? c.Number(c.mRp, 0, Ohm) : none;
    });

    // Deviations in percent of the nominal value.
    add("dPpk", [](const Context& c) {
      // Power is compared against the whole array's nominal power, S x P x mPpk.
      return c.Deviation(c.defined && c.HasSTC(), c.s.Ppk, c.S * c.P * c.mPpk, c.NotAvailable());
    });
    add("dIpmax0", [](const Context& c) {
      return c.Deviation(c.defined && c.HasSTC(), c.s.IPMax0, c.P * c.mIm0, c.NotAvailable());
    });
    add("dUpmax0", [](const Context& c) {
      return c.Deviation(c.defined && c.HasSTC(), c.s.UPmax0, c.S * c.mUm0, c.NotAvailable());
    });
    add("dUoc0", [](const Context& c) {
      return c.Deviation(c.defined && c.HasSTC(), c.s.Uoc0, c.S * c.mUoc0, c.NotAvailable());
    });
    add("dIsc0", [](const Context& c) {
      return c.Deviation(c.defined && c.HasSTC(), c.s.Isc0, c.P * c.mIsc0, c.NotAvailable());
    });
    add("dFF", [none](const Context& c) {
      return c.Deviation(c.NominalFFKnown() && c.s.FF > 0, c.s.FF,
                         c.NominalFFKnown() ? c.NominalFF() : 0, none);
    });
    add("dRs", [none](const Context& c) {
      return c.Deviation(c.defined && c.s.Rs > 0 && c.mRs > 0, c.s.Rs, c.mRs, none);
    });
    // Only a measured Rp (a result exists) is compared.
    add("dRp", [none](const Context& c) {
      return c.Deviation(c.defined && c.s.Rp > 0 && c.s.Rp < kNoResistance && c.mRp < kNoResistance,
                         c.s.Rp, c.mRp, none);
    });
    // The losses need the current at the STC MPP.
    add("Rsloss", [W](const Context& c) {
      // For example nominal 0.5 Ohm, measured 0.4 Ohm and IPMax0 8 A give 0.1 x 64 = 6.4, shown as
      // "6 W". The value is positive when the measured Rs lies below the nominal one.
      return c.NumberIf(c.defined && c.s.Rs > 0 && c.mRs > 0 && c.HasSTC(),
                        (c.mRs - c.s.Rs) * c.s.IPMax0 * c.s.IPMax0, 0, W);
    });

    // Texts.
    add("ModInReihe", [](const Context& c) { return QString::number(c.s.MessDaten02.ModsSer); });
    add("ModParallel", [](const Context& c) { return QString::number(c.s.MessDaten02.ModsPar); });
    add("Modultyp", [](const Context& c) {
      const ModulRecTyp mod = c.s.MessDaten02.ModSens.Modul;
      const QString maker = mod.mHerst.Text();
      // No empty brackets for a module without its maker.
      if (maker.trimmed().isEmpty()) return mod.mName.Text().left(kModuleTextLength);
      // For example name "X" and maker "Y" give "X (Y)", cut to 68 characters.
      return (mod.mName.Text() + QStringLiteral(" (") + maker + u')').left(kModuleTextLength);
    });
    // The file name is shortened to at most 80 characters.
    add("Dateiname",
        [](const Context& c) { return ShortenFileName(kFileNameLength, c.in.current_file); });
    add("Bemerkung", [](const Context& c) { return c.in.remark; });
    add("KYVOSN", [](const Context& c) { return c.s.MessDaten02.Geraet.SerienNr.Text(); });
    add("SENSORNAME", [](const Context& c) { return c.s.MessDaten02.ModSens.SensorName.Text(); });
    add("MESSDATUM", [](const Context& c) { return c.s.MessDaten02.DatumDerMessung.Text(); });
    add("KUNDENAME", [](const Context& c) { return c.s.MessDaten02.Kunde.Text(); });
    add("ANLAGENAME", [](const Context& c) { return c.s.MessDaten02.Anlage.Text(); });
    add("ANLAGENTEILNAME", [](const Context& c) { return c.s.MessDaten02.Teil.Text(); });
    add("Messfirma", [](const Context& c) {
      // Only a firm name that sorts after a single space is used. An empty name or a lone space
      // falls back to the "EigenFirma" text.
      return QString::compare(c.in.report_firma, QStringLiteral(" ")) > 0 ? c.in.report_firma
                                                                          : Label(c, "EigenFirma");
    });
    add("Titel", [](const Context& c) { return Label(c, "KYVOdata"); });
    add("Datei", [](const Context& c) { return Label(c, "FileStr"); });
    add("Beschreib", [](const Context& c) { return Label(c, "Description"); });
    // Each of these names shows the text with the same id.
    for (const char* id :
         {"STCWerte",      "KYVO-SN",   "Sensor",   "CalcVal",      "MessErg",   "Randinfo",
          "MessBedingung", "MaximWert", "WertMPP",  "TModTxt",      "TRefTxt",   "EEffTxt",
          "Peakleist",     "DatumStr",  "SeiteStr", "MessdatTitel", "LblUpmax0", "LblUpmax",
          "LblUoc",        "LblUoc0",   "Modul",    "Reihe",        "Parallel",  "MESSD",
          "NENND",         "ABW",       "Rslosses", "Kunde",        "Anlage",    "Anlagenteil"}) {
      // The lambda holds a pointer to a string literal, which lives as long as the program.
      add(id, [id](const Context& c) { return Label(c, id); });
    }
    return r;
  }();
  return rules;
}

}  // namespace

// Every call reads the packed records afresh, so a value follows the state as it is now. For
// example "PPK" and "ppk" find the same rule.
QString MeasurementReportValue(const MeasurementReportInputs& in, const QString& name) {
  const auto it = Rules().constFind(name.toLower());
  if (it == Rules().constEnd()) return QStringLiteral("?");
  return it.value()(Context(in));
}

}  // namespace dravik
