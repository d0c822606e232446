/*
 * Analyses the measurement in memory against the module's data sheet for the analysis report and
 * keeps the result as text. Analyse checks the inputs, then fills three lists of coloured lines
 * (header, spacer, findings) and two tables: the conditions, and the target against the actual
 * values. Meintext and Table hand these to the report by field name, and FormClose empties them.
 * Targets scale the data sheet by the modules in series (voltages) and in parallel (currents). For
 * example, 2 in series and 3 in parallel of 8 A and 30 V give 24 A and 60 V, and six times Ppk.
 */
#include "app/reports/analyse_form.h"

#include <QLocale>
#include <cmath>

#include "measurement/diode_model.h"
#include "measurement/measurement_state.h"
#include "measurement/number_format.h"
#include "measurement/util.h"

namespace dravik {

namespace {

constexpr double kNoAmbient = -99;  // at or below: the ambient temperature was not measured
constexpr double kMaxAmbient = 120;
constexpr int kFileNameLength = 100;
const QString kNone = QStringLiteral("--");

bool Measured(double temperature) {
  return temperature > kTemperatureLimit;
}

// Non-finite values show as "--". Otherwise the point of the fixed format is replaced by the
// locale's decimal separator.
QString Fixed(double value, int decimals) {
  if (!std::isfinite(value)) return kNone;
  QString text = FormatFixed(value, decimals);
  text.replace(u'.', DecimalPointOf(QLocale()));
  return text;
}

// A number with its unit, or none.
QString Cell(double value, int decimals, const QString& unit) {
  return std::isfinite(value) ? Fixed(value, decimals) + unit : kNone;
}

// Percent of the target; none against a target of 0 or a value that is none.
QString Deviation(double actual, double target) {
  // For example, an actual 95 against a target of 100 gives "-5.0%".
  if (target == 0 || !std::isfinite(target) || !std::isfinite(actual)) return kNone;
  return Cell((actual - target) / target * 100, 1, QStringLiteral("%"));
}

}  // namespace

TAnalyseForm::TAnalyseForm(MainWindowServices& services) : services_(services) {}

QString TAnalyseForm::T(const char* id) const {
  return services_.WindowText(u"TAnalyseForm", QString::fromLatin1(id));
}

// Empties the texts and every table cell. Analyse calls this before filling them again.
void TAnalyseForm::FormClose() {
  Memo1.clear();
  Memo2.clear();
  Memo3.clear();
  for (auto& column : ErgTab1)
    column.fill(QString());
  for (auto& column : ErgTab2)
    column.fill(QString());
}

bool TAnalyseForm::Analyse(const MeasurementState& s, const QString& remark) {
  const MessDatenTyp02& m = s.MessDaten02;
  const ModulRecTyp mod = m.ModSens.Modul;
  const double E = m.Strahlung;
  const double Tmod = m.ModTemperatur;
  const double Tsens = m.SensTemperatur;
  double Tamb = m.UmgebTemperatur;
  int S = m.ModsSer;
  int P = m.ModsPar;
  // Shows the window's error text and yields false, so `return error(...)` ends the analysis.
  const auto error = [this](const char* id) {
    services_.MessageDlg(T(id), MsgDlgType::Error, mbOK);
    return false;
  };

  // 1. to 4.: the checks.
  bool ambient = Tamb > kNoAmbient;  // not a number: not measured
  // Without an ambient temperature the user is asked. Only No continues; any other answer ends the
  // analysis with nothing changed.
  if (!ambient &&
      services_.MessageDlg(T("IDS_0"), MsgDlgType::Confirmation, mbYes | mbNo | mbCancel) != mrNo) {
    return false;
  }
  // Either count below one leaves no arrangement to compare with.
  if (S < 1 || P < 1) return error("IDS_1");
  const double tIsc = P * static_cast<double>(mod.mIsc0);
  const double tUoc = S * static_cast<double>(mod.mUoc0);
  const double tIpmax = P * static_cast<double>(mod.mIm0);
  const double tUpmax = S * static_cast<double>(mod.mUm0);
  const double tPpk = (S * P) * static_cast<double>(mod.mPpk);
  // A data sheet value of zero or less, or NaN, in any of these four leaves no target and ends
  // here.
  if (!(tUoc > 0) || !(tIsc > 0) || !(tUpmax > 0) || !(tIpmax > 0)) return error("IDS_3");
  if (ambient && Tamb > kMaxAmbient) return error("IDS_4");
  S = std::max(S, 1);
  P = std::max(P, 1);

  // The checks above return before this line, so a refused analysis keeps the previous texts and
  // tables.
  FormClose();
  const QString degc = services_.GetTextOrDefault(u"GrdC");
  const auto black = [](std::vector<AnalyseLine>& memo, const QString& text) {
    memo.push_back({text, Qt::black});
  };

  // 7. The header.
  black(Memo1, T("IDS_5") + ShortenFileName(kFileNameLength, s.CurrentFileName));
  black(Memo1, T("IDS_6") + m.Geraet.SerienNr.Text());
  black(Memo1, T("IDS_7") + m.ModSens.SensorName.Text());
  black(Memo1, T("IDS_8") + m.DatumDerMessung.Text());
  // Line breaks in the remark, CRLF or LF, split it into parts. The first part follows the label,
  // and each further part gets a line of its own.
  QString remark_lines = remark;
  remark_lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QStringList remark_parts = remark_lines.split(u'\n');
  black(Memo1, T("IDS_9") + remark_parts.front());
  for (qsizetype i = 1; i < remark_parts.size(); ++i)
    black(Memo1, remark_parts[i]);
  black(Memo1, QStringLiteral(" "));
  black(Memo1, T("IDS_10") + mod.mName.Text());
  black(Memo1, T("IDS_11") + QString::number(S) + T("IDS_12") + QString::number(P) + T("IDS_13"));
  black(Memo1, QStringLiteral(" "));
  black(Memo1, T("IDS_14"));

  // 8. The conditions.
  const double Texp = 25 * E / 800 + Tamb;
  const bool module_measured = Measured(Tmod);
  // Tables are indexed [column][row] from 1; index 0 is never used.
  auto& c1 = ErgTab1;
  c1[2][1] = T("Sollwerte");
  c1[3][1] = T("Erlaeuterung");
  c1[1][2] = QStringLiteral("Eeff");
  c1[2][2] = Cell(E, 0, QStringLiteral("W/m2"));
  c1[3][2] = T("IDS_15");
  c1[1][3] = QStringLiteral("Tamb");
  c1[2][3] = ambient ? Cell(Tamb, 1, degc) : kNone;
  c1[3][3] = T("IDS_16");
  c1[1][4] = QStringLiteral("Tmod");
  c1[2][4] = module_measured ? Cell(Tmod, 1, degc) : kNone;
  c1[3][4] = T("IDS_17");
  c1[1][5] = T("IDS_18");
  c1[2][5] = ambient ? Cell(Texp, 0, degc) : kNone;
  c1[3][5] = T("IDS_19");
  c1[1][6] = T("IDS_20");
  c1[2][6] = Measured(Tsens) ? Cell(Tsens, 1, degc) : kNone;
  c1[3][6] = T("IDS_21");
  c1[1][7] = services_.GetTextOrDefault(u"s_NOCT");
  c1[2][7] = s.NOCT > kNoAmbient ? Cell(s.NOCT, 0, degc) : kNone;
  c1[3][7] = T("NOCT");

  // 9. and 10.
  black(Memo2, QStringLiteral(" "));
  DiodeParams target{};
  // False when the data sheet values give no diode model. Then the target Rs and fill factor are
  // left out, and a red note starts the findings.
  const bool has_target_rs = CalcDiodeParams(tUpmax, tIpmax, tUoc, tIsc, target);
  const double tFF = tUpmax * tIpmax / (tIsc * tUoc);
  const double tRs = has_target_rs ? CalcRs(tUpmax, tIpmax, tUoc, tIsc) : 0;
  if (!has_target_rs) Memo3.push_back({T("CannotCalcRs"), kRed});

  // 11. Target and actual values; without STC values the actual ones are none.
  const bool stc = s.Ppk > 0;
  auto& c2 = ErgTab2;
  c2[2][1] = T("Sollwerte");
  c2[3][1] = T("Istwerte");
  c2[4][1] = T("Abweichung") + u'%';
  c2[5][1] = T("Erlaeuterung");
  const auto stc_row = [&](int row, const char* label, double t, double actual, int decimals,
                           const QString& unit, const char* explanation) {
    c2[1][row] = T(label);
    c2[2][row] = Cell(t, decimals, unit);
    c2[3][row] = stc ? Cell(actual, decimals, unit) : kNone;
    c2[4][row] = stc ? Deviation(actual, t) : kNone;
    c2[5][row] = T(explanation);
  };
  stc_row(2, "IDS_22", tPpk, s.Ppk, 1, QStringLiteral("Wp"), "IDS_23");
  stc_row(3, "IDS_24", tUoc, s.Uoc0, 1, QStringLiteral("V"), "IDS_25");
  stc_row(4, "IDS_26", tIsc, s.Isc0, 2, QStringLiteral("A"), "IDS_27");
  stc_row(5, "IDS_28", tUpmax, s.UPmax0, 1, QStringLiteral("V"), "IDS_29");
  stc_row(6, "IDS_30", tIpmax, s.IPMax0, 2, QStringLiteral("A"), "IDS_31");
  // An Rs of 0 was not determined (no evaluation), as a Ppk of 0.
  const bool rs = s.Rs > 0;
  c2[1][7] = T("IDS_32");
  c2[2][7] = has_target_rs ? Cell(tRs, 1, QStringLiteral("Ohm")) : kNone;
  c2[3][7] = rs ? Cell(s.Rs, 1, QStringLiteral("Ohm")) : kNone;
  // Without a target Rs the deviation cell is empty. With a target but no measured Rs, it shows
  // "--".
  c2[4][7] = has_target_rs ? (rs ? Deviation(s.Rs, tRs) : kNone) : QString();
  c2[5][7] = T("IDS_33");
  c2[1][8] = T("IDS_34");
  c2[2][8] = has_target_rs ? Fixed(tFF, 2) : QString();
  c2[3][8] = Fixed(s.FF, 2);
  c2[4][8] = has_target_rs ? Deviation(s.FF, tFF) : QString();
  c2[5][8] = T("IDS_35");
  c2[1][9] = T("IDS_36");
  c2[2][9] = kNone;
  // A measured Rs above the target gives a negative value. For example, tRs 0.5, Rs 0.8 and IPMax0
  // 8 A give (0.5 - 0.8) × 64 ≈ -19 W.
  c2[3][9] = has_target_rs && stc && rs
                 ? Cell((tRs - s.Rs) * s.IPMax0 * s.IPMax0, 0, QStringLiteral("W"))
                 : kNone;
  c2[4][9] = kNone;
  c2[5][9] = T("IDS_37");

  // 12. The findings, each after a blank line.
  std::vector<AnalyseLine>& out = Memo3;
  const auto line = [&out](const QString& text, const QColor& color = Qt::black) {
    out.push_back({text, color});
  };
  const auto reasons = [&](std::initializer_list<const char*> ids) {
    line(T("PossibleReasons"), kBlue);
    for (const char* id : ids)
      line(T(id));
  };
  const double Isc = m.Isc;
  if (s.TheoMoeglich) {
    DiodeParams measured{};
    if (CalcDiodeParams(m.Um, m.Im, m.Voc, m.Isc, measured)) {
      double sum = 0;
      int count = 0;
      // Only points with positive voltage whose model current exceeds a tenth of Isc enter the
      // sum, e.g. above 0.8 A for Isc = 8 A.
      for (int i = 0; i <= s.LastPoint(); ++i) {
        const double u = m.Wert_U[i];
        if (!(u > 0)) continue;
        const double model = CalcIfromU(measured, u, s.CurveSearch);
        if (model > Isc / 10) {
          const double d = m.Wert_I[i] - model;
          sum += d * d;
          ++count;
        }
      }
      line(QStringLiteral(" "));
      line(T("IDS_41"), kBlue);
      if (count == 0) {
        line(kNone);  // no point to judge the fit by
      } else {
        const double variance = sum / count;
        const double deviation = variance > 0 ? std::sqrt(variance) : 0;
        // The root of the mean squared deviation is graded against Isc. For Isc = 8 A the grades
        // are below 0.16 A, below 0.4 A, or more.
        const char* quality = deviation < Isc / 50   ? "IDS_42"
                              : deviation < Isc / 20 ? "IDS_43"
                                                     : "IDS_44";
        line(T(quality) + T("IDS_45") + Fixed(variance, 2) + T("IDS_46") + Fixed(deviation, 2) +
             u')');
      }
    }
  } else {
    line(QStringLiteral(" "));
    line(T("IDS_38"), kRed);
    reasons({"IDS_39"});
    // Below 500 W/m2, or with an irradiance that is not a number, a further reason is added.
    if (!(E >= 500)) line(T("IDS_40"));
  }

  line(QStringLiteral(" "));
  line(T("Bewertung"), kBlue);
  line(QString(20, u'-'), kBlue);

  // Peak power: only with STC values to compare.
  if (s.TheoMoeglich && stc) {
    const double lo = s.Ppk * 0.95;
    const double hi = s.Ppk * 1.05;
    const QString range = T("IDS_48") + Fixed(lo, 1) + T("IDS_49") + Fixed(hi, 1) + T("IDS_50");
    line(QStringLiteral(" "));
    if (hi < tPpk) {
      line(T("IDS_47"), kRed);
      line(range);
      reasons({"IDS_51", "IDS_52", "IDS_53"});
    } else if (lo > tPpk) {
      line(T("IDS_54"), kRed);
      line(range);
      reasons({"IDS_58", "IDS_59", "IDS_60"});
    } else {
      line(T("IDS_61"));
      line(range);
    }
  }

  line(QStringLiteral(" "));
  const QString irradiance = T("Irradiance") + c1[2][2];
  // Irradiance is graded at 800 and 500 W/m2; below 500 the line is red.
  if (E >= 800) {
    line(irradiance + T("IDS_65"));
  } else if (E >= 500) {
    line(irradiance + T("IDS_66"));
  } else {
    line(irradiance + T("IDS_67"), kRed);
  }

  // Module temperature: needs the ambient and the module temperature.
  if (ambient && module_measured && std::isfinite(Texp)) {
    const double d = std::fabs(Tmod - Texp);
    line(QStringLiteral(" "));
    if (d <= 5) {
      line(T("IDS_78"));
    } else {
      line(T("IDS_68") + c1[2][5] + T(d > 10 ? "IDS_69" : "IDS_74") + c1[2][4] + T("IDS_70"), kRed);
      reasons({"IDS_71", "IDS_72"});
    }
  }

  // Series resistance: tRs is already the arrangement's.
  if (has_target_rs && tRs > 0 && s.Rs > 2 * tRs) {
    line(QStringLiteral(" "));
    line(T("IDS_79"), kRed);
    reasons({"IDS_51", "IDS_52", "IDS_53"});
  }

  // Fill factor: limits by technology, for one module in series or a string.
  const bool crystalline = MeasurementState::IstKristallin(mod.mTyp.Text());
  const bool string = S > 1;
  // For example, a crystalline string with S = 2 is reported below FF 0.65, and a single
  // non-crystalline module below 0.60. An FF of 0 is never reported.
  const double limit = crystalline ? (string ? 0.65 : 0.70) : (string ? 0.50 : 0.60);
  if (s.FF > 0 && s.FF < limit) {
    const char* text =
        crystalline ? (string ? "IDS_87" : "IDS_84") : (string ? "FFLowString" : "FFLowModule");
    line(QStringLiteral(" "));
    line(T("IDS_83") + c2[3][8] + T(text), kRed);
    reasons({"IDS_85"});
  }

  // Discontinuities: every other point over the threshold is listed.
  const int last = s.LastPoint();
  bool any = false;
  bool skip = false;
  QString points;
  for (int i = 1; i <= last - 1; ++i) {
    // This is the second difference of the current at each inner point. A rise above a hundredth
    // of Isc counts, e.g. above 0.08 A for Isc = 8 A.
    const double d = (m.Wert_I[i + 1] - m.Wert_I[i]) - (m.Wert_I[i] - m.Wert_I[i - 1]);
    if (!(d > Isc / 100)) continue;
    any = true;
    if (!skip) points += QStringLiteral(" U=") + Fixed(m.Wert_U[i], 2) + u'V';
    // `skip` toggles with each hit, so the 1st, 3rd, 5th and later odd hits are listed.
    skip = !skip;
  }
  if (any) {
    line(QStringLiteral(" "));
    line(T("KurveHatSchwankung"), kRed);
    line(points);
    reasons({"IDS_90", "IDS_91"});
  }
  return true;
}

// An unknown name gives an empty value. Otherwise the lines are joined with line feeds, and their
// colours go into line_colors in the same order.
ReportValue TAnalyseForm::Meintext(const QString& name) const {
  const std::vector<AnalyseLine>* memo = name == u"Meintext1"   ? &Memo1
                                         : name == u"Meintext2" ? &Memo2
                                         : name == u"Meintext3" ? &Memo3
                                                                : nullptr;
  ReportValue value;
  if (memo == nullptr) return value;
  QStringList lines;
  for (const AnalyseLine& l : *memo) {
    lines.append(l.text);
    value.line_colors.push_back(l.color);
  }
  value.text = lines.join(u'\n');
  return value;
}

// "Cross1" gives the 7 condition rows of 3 columns. Any other name gives the 9 rows of 5 columns
// of the target table.
std::vector<QStringList> TAnalyseForm::Table(const QString& name) const {
  std::vector<QStringList> rows;
  if (name == u"Cross1") {
    for (int row = 1; row <= 7; ++row)
      rows.push_back({ErgTab1[1][row], ErgTab1[2][row], ErgTab1[3][row]});
  } else {
    for (int row = 1; row <= 9; ++row) {
      rows.push_back(
          {ErgTab2[1][row], ErgTab2[2][row], ErgTab2[3][row], ErgTab2[4][row], ErgTab2[5][row]});
    }
  }
  return rows;
}

}  // namespace dravik
