/*
 * Computes the calculator's results from text inputs that come from a measurement, a module row or
 * the user. CalcRsBtnClick parses them and checks the diode model. It then scales the
 * single-module Rs and Rp by the series count over the parallel count. Button1Text reruns the
 * calculation to build a tab-separated clipboard record.
 */
#include "app/dialogs/get_param_form_logic.h"

#include <QStringList>
#include <QVariant>

#include "measurement/diode_model.h"
#include "measurement/locale_number.h"
#include "measurement/measurement_state.h"
#include "measurement/number_format.h"

namespace dravik {

GetParamFormLogic::GetParamFormLogic(MainWindowServices& services, QLocale locale)
    : services_(services), locale_(std::move(locale)) {}

QString GetParamFormLogic::Fixed(double value, int decimals) const {
  // Swaps the '.' in FormatFixed's text for the locale's decimal sign, e.g. "0.5" becomes "0,5"
  // where that sign is a comma.
  return FormatFixed(value, decimals).replace(u'.', DecimalPointOf(locale_));
}

void GetParamFormLogic::TakeMeasurement(const MeasurementState& state) {
  // Written so that a NaN peak power is rejected too; the name and counts are left as they were.
  if (!(state.Ppk > 0)) return;
  // Currents to 1 decimal, voltages to 2: what is shown is what is calculated.
  UocEdit = Fixed(state.Uoc0, 2);
  IscEdit = Fixed(state.Isc0, 1);
  UmppEdit = Fixed(state.UPmax0, 2);
  IMppEdit = Fixed(state.IPMax0, 1);
}

void GetParamFormLogic::TakeModule(const ChosenModule& module) {
  const auto value = [&module](const char* field) {
    return module.row.value(QString::fromLatin1(field)).toDouble();
  };
  UocEdit = Fixed(value("Uoc"), 2);
  IscEdit = Fixed(value("Isc"), 1);
  UmppEdit = Fixed(value("Upmax"), 2);
  IMppEdit = Fixed(value("Ipmax"), 1);
  EditModulName = module.ModHerst + QStringLiteral(" / ") +
                  module.row.value(QStringLiteral("ModNam")).toString() + QStringLiteral(" (") +
                  module.ModType + u')';
}

void GetParamFormLogic::ClearResults() {
  RsLabel = RpLabel = FFLabel = QStringLiteral("-");
}

bool GetParamFormLogic::CalcRsBtnClick() {
  // The counts are taken even when a later check fails.
  AnzModuleSer = AnzModSerEdit;
  AnzModulePar = AnzModParEdit;
  struct Input {
    const char* name;
    const QString& text;
    double value = 0;
  };
  Input inputs[] = {{"Uoc", UocEdit}, {"Isc", IscEdit}, {"Umpp", UmppEdit}, {"Impp", IMppEdit}};
  for (Input& input : inputs) {
    const std::optional<double> value = ParseLocaleNumber(input.text, locale_);
    if (!value) {
      ClearResults();
      services_.MessageDlg(QString::fromLatin1(input.name) +
                               services_.WindowText(u"TGetParamForm", u"NoNumber") +
                               input.text.trimmed() + u'"',
                           MsgDlgType::Error, mbOK);
      // Stops at the first input that is no number; the message names it and quotes its text.
      return false;
    }
    input.value = *value;
  }
  const double uoc = inputs[0].value, isc = inputs[1].value, umpp = inputs[2].value,
               impp = inputs[3].value;
  DiodeParams params;
  // Counts below 1 fail the same way as a model failure.
  if (!CalcDiodeParams(umpp, impp, uoc, isc, params) || AnzModuleSer < 1 || AnzModulePar < 1) {
    // Nothing of an earlier module may stay beside these inputs.
    ClearResults();
    RsLabel = services_.WindowText(u"TGetParamForm", u"CannotCalcRs");
    return false;
  }
  // Example: Umpp 30 V, Impp 8 A, Uoc 37 V and Isc 8.5 A give 240 / 314.5 ≈ 0.763, shown as "0.76
  // (76%)" with a decimal point.
  xFF = umpp * impp / (uoc * isc);
  xRs = CalcRs(umpp, impp, uoc, isc);
  xRp = CalcRp(umpp, impp, uoc, isc);
  // Example: 10 modules in series and 2 in parallel give a factor of 5, so 0.4 Ohm per module
  // shows as "2.0 Ohm"; xRs and xRp stay per module.
  const double factor = double(AnzModuleSer) / AnzModulePar;
  RsLabel = Fixed(factor * xRs, 1) + QStringLiteral(" Ohm");
  RpLabel = Fixed(factor * xRp, 1) + QStringLiteral(" Ohm");
  FFLabel = Fixed(xFF, 2) + QStringLiteral(" (") + Fixed(xFF * 100, 0) + QStringLiteral("%)");
  return true;
}

QString GetParamFormLogic::Button1Text() {
  const bool ok = CalcRsBtnClick();
  const double factor = double(AnzModuleSer) / AnzModulePar;
  const QString none = QStringLiteral("-");
  // On failure the three result cells hold "-" instead of values from an earlier module.
  const QStringList cells = {EditModulName,
                             QString::number(AnzModSerEdit),
                             QString::number(AnzModParEdit),
                             UocEdit,
                             IscEdit,
                             UmppEdit,
                             IMppEdit,
                             ok ? Fixed(factor * xRs, 1) : none,
                             ok ? Fixed(factor * xRp, 1) : none,
                             ok ? Fixed(xFF, 2) : none};
  // The header is English whatever the language. Each cell is trimmed and followed by a TAB, with
  // no line end after the data.
  QString text = QStringLiteral(
      "Modul name\tModule ser.\tModule par.\tVoc / V\tIsc / A\tVpmax / V\tIpmax / A\tRs / "
      "Ohm\tRp / Ohm\tFF\r\n");
  for (const QString& cell : cells)
    text += cell.trimmed() + u'\t';
  return text;
}

}  // namespace dravik
