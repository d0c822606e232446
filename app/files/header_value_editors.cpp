/*
 * Edits the header values of the shown measurement. A rule table gives each editable condition its
 * caption, unit, preset format and accepted range: EditHeaderValue reads the current value through
 * Current, asks through InputQuery, parses it with ParseLocaleNumber and writes it through Store
 * before the context reevaluates. The customer, plant and part editors go through the database
 * choosers, reset the names below the one they set, then mark the data modified and refresh the
 * display. AddProjectToDatabase goes the other way, appending the measurement's names where the
 * database has none, and TakeRemark carries the remark box into the measurement.
 */
#include "app/files/header_value_editors.h"

#include <cmath>

#include "masterdata/customer_choosers.h"
#include "masterdata/data_module.h"
#include "measurement/number_format.h"
#include "platform/ansi_text.h"
#include "platform/prompt_service.h"
#include "platform/text_catalog.h"

namespace dravik {

namespace {

// One editable condition: caption is a text id looked up through GetTextOrDefault, unit is literal
// text (null means degrees built from "GrdC"), format is FormatFloat's pattern for the preset, and
// low and high are both inclusive bounds.
struct EditorRule {
  HeaderValue value;
  const char16_t* caption;
  const char16_t* unit;  // after "EnterNewValue"
  const char16_t* format;
  double low, high;
  bool reevaluate_refused;  // the measurement is evaluated again after a refused value too
};

// RuleOf searches linearly, so row order does not matter; the cTP and cTU ranges lie wholly below
// zero, so any positive or zero coefficient is refused.
constexpr EditorRule kRules[] = {
    {HeaderValue::Strahlung, u"NeuStrahlWert", u" [W/m2]:", u"0.0", 0, 1356, true},
    {HeaderValue::SensTemperatur, u"NeuRefTempWert", nullptr, u"0.0", -50, 150, false},
    {HeaderValue::ModTemperatur, u"NeuTempWert", nullptr, u"0.0", -50, 150, true},
    {HeaderValue::UmgebTemperatur, u"NeuTempWert", nullptr, u"0.0", -50, 150, true},
    {HeaderValue::cTP, u"NeucTPWert", u" [1/K]:", u"0.00000", -0.02, -0.0001, false},
    {HeaderValue::cTU, u"NeucTUWert", u" [1/K]:", u"0.00000", -0.02, -0.0001, false},
};

const EditorRule& RuleOf(HeaderValue value) {
  for (const EditorRule& rule : kRules) {
    if (rule.value == value) return rule;
  }
  // Fallback to the first rule for a value without a row; every HeaderValue enumerator has one
  // here.
  return kRules[0];
}

double Current(const MeasurementState& s, HeaderValue value) {
  const MessDatenTyp02& m = s.MessDaten02;
  switch (value) {
    case HeaderValue::Strahlung:
      return m.Strahlung;
    case HeaderValue::SensTemperatur:
      return m.SensTemperatur;
    case HeaderValue::ModTemperatur:
      return m.ModTemperatur;
    case HeaderValue::UmgebTemperatur:
      return m.UmgebTemperatur;
    case HeaderValue::cTP:
      return s.cTP;
    case HeaderValue::cTU:
      return s.cTU;
  }
  return 0;
}

void Store(MeasurementState& s, HeaderValue value, double v) {
  MessDatenTyp02& m = s.MessDaten02;
  switch (value) {
    case HeaderValue::Strahlung:
      m.Strahlung = static_cast<float>(v);
      break;
    case HeaderValue::SensTemperatur:
      // The stored irradiance is re-corrected from the old reference temperature before that
      // temperature is replaced; in the other order it would be corrected from the new value to
      // itself.
      m.Strahlung = ReCorrectIrradiance(m.Strahlung, m.SensTemperatur, v);
      m.SensTemperatur = static_cast<float>(v);
      break;
    case HeaderValue::ModTemperatur:
      m.ModTemperatur = static_cast<float>(v);
      break;
    case HeaderValue::UmgebTemperatur:
      m.UmgebTemperatur = static_cast<float>(v);
      break;
    case HeaderValue::cTP:
      s.cTP = v;
      break;
    case HeaderValue::cTU:
      s.cTU = v;
      break;
  }
}

// Errors are shown modally with OK only; the callers return false right after.
void Error(HeaderEditContext& ctx, const QString& text) {
  ctx.ui.MessageDlg(text, MsgDlgType::Error, mbOK);
}

// Only the display is refreshed, not reevaluated: the customer, plant and part names take no part
// in the evaluation.
void Changed(HeaderEditContext& ctx) {
  ctx.state.DataModified = true;
  if (ctx.set_display) ctx.set_display();
}

// The customer of the measurement in the database; "CustNotFound" when it is none.
std::optional<CustomerRow> MeasurementCustomer(HeaderEditContext& ctx, TDM1& dm) {
  // Looked up by the measurement's stored customer name; the error is shown here, so callers only
  // return.
  std::optional<CustomerRow> row = dm.CustomerNamed(ctx.state.MessDaten02.Kunde.Text());
  if (!row) Error(ctx, ctx.ui.GetTextOrDefault(u"CustNotFound"));
  return row;
}

}  // namespace

std::optional<double> ParseLocaleNumber(const QString& text, const QLocale& locale) {
  // A copy, so the caller's locale keeps its options; with RejectGroupSeparator German "1.000"
  // fails while "12,5" gives 12.5.
  QLocale strict = locale;
  strict.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double v = strict.toDouble(text.trimmed(), &ok);
  // NaN and infinity count as no number.
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<HeaderValue> HeaderValueOfGridRow(int row) {
  if (row < 10 || row > 15) return std::nullopt;
  // Relies on HeaderValue's declaration order: row 10 gives Strahlung, row 15 gives cTU.
  return static_cast<HeaderValue>(row - 10);
}

float ReCorrectIrradiance(float irradiance, double t_old, double t_new) {
  float e = irradiance;
  // A temperature above kTemperatureLimit had corrected the irradiance, so that correction is
  // undone first. With t_old 25 the first factor is 1, and t_new 35 then gives e * (1 - 10 *
  // Default_cTI).
  if (t_old > kTemperatureLimit) e = static_cast<float>(e * (1 + (t_old - 25) * Default_cTI));
  return static_cast<float>(e * (1 - (t_new - 25) * Default_cTI));
}

bool EditHeaderValue(HeaderEditContext& ctx, HeaderValue value) {
  const EditorRule& rule = RuleOf(value);
  const QString unit =
      rule.unit ? QString::fromUtf16(rule.unit)
                : QStringLiteral(" [") + ctx.ui.GetTextOrDefault(u"GrdC") + QStringLiteral("]:");
  // The preset uses the locale's decimal point, so OK on it unchanged compares equal to the
  // trimmed answer and changes nothing.
  const QString preset =
      FormatFloat(rule.format, Current(ctx.state, value), DecimalPointOf(ctx.locale), QChar());
  QString answer = preset;
  // Cancel and the unchanged preset both return without reevaluating.
  if (!InputQuery(ctx.prompts, ctx.texts, ctx.ui.GetTextOrDefault(rule.caption),
                  ctx.ui.GetTextOrDefault(u"EnterNewValue") + unit, answer) ||
      answer.trimmed() == preset) {
    return false;
  }
  const std::optional<double> v = ParseLocaleNumber(answer, ctx.locale);
  if (!v) {
    Error(ctx, ctx.ui.GetTextOrDefault(u"NotANumber").arg(answer.trimmed()));
    return false;
  }
  // Out of range: irradiance, module and ambient temperature still reevaluate; reference
  // temperature and the two coefficients do not.
  if (*v < rule.low || *v > rule.high) {
    Error(ctx, ctx.ui.GetTextOrDefault(u"ValNotValid"));
    if (rule.reevaluate_refused && ctx.reevaluate) ctx.reevaluate();
    return false;
  }
  // Stored before reevaluate so the evaluation sees the new value.
  Store(ctx.state, value, *v);
  ctx.state.DataModified = true;
  if (ctx.reevaluate) ctx.reevaluate();
  return true;
}

bool EditCustomer(HeaderEditContext& ctx, CustomerChoosers& choosers) {
  const std::optional<CustomerRow> customer = choosers.ChooseCustomer();
  if (!customer) return false;
  MessDatenTyp02& m = ctx.state.MessDaten02;
  // The first 50 characters of the company name; plant and part belonged to the old customer, so
  // both become "-".
  m.Kunde.SetText(customer->Firma1.left(50));
  m.Anlage.SetText(u"-");
  m.Teil.SetText(u"-");
  Changed(ctx);
  return true;
}

bool EditPlant(HeaderEditContext& ctx, TDM1& dm, CustomerChoosers& choosers) {
  const std::optional<CustomerRow> customer = MeasurementCustomer(ctx, dm);
  if (!customer) return false;
  const std::optional<PlantRow> plant = choosers.ChoosePlant(*customer);
  if (!plant) return false;
  ctx.state.MessDaten02.Anlage.SetText(plant->PV_Anlage.left(50));
  ctx.state.MessDaten02.Teil.SetText(u"-");
  Changed(ctx);
  return true;
}

bool EditPart(HeaderEditContext& ctx, TDM1& dm, CustomerChoosers& choosers) {
  const std::optional<CustomerRow> customer = MeasurementCustomer(ctx, dm);
  if (!customer) return false;
  // The part chooser needs the plant row, found by name under the customer's number; a plant name
  // not in the database stops here with "PlantNotFound".
  const std::optional<PlantRow> plant =
      dm.PlantNamed(customer->Kundennummer, ctx.state.MessDaten02.Anlage.Text());
  if (!plant) {
    Error(ctx, ctx.ui.GetTextOrDefault(u"PlantNotFound"));
    return false;
  }
  const std::optional<std::vector<PartRow>> parts = choosers.ChooseParts(*customer, *plant);
  // Several chosen parts: only the first is stored; an empty choice counts as cancel.
  if (!parts || parts->empty()) return false;
  ctx.state.MessDaten02.Teil.SetText(parts->front().Anlagenteil.left(50));
  Changed(ctx);
  return true;
}

bool ProjectNameSet(const QString& name) {
  const QString t = name.trimmed();
  // "  -  " and "" name nothing; "A-1" names a part.
  return !t.isEmpty() && t != QLatin1String("-") && t != QLatin1String("--");
}

bool AddProjectToDatabase(HeaderEditContext& ctx, TDM1& dm,
                          const std::function<void()>& show_database) {
  const MessDatenTyp02& m = ctx.state.MessDaten02;
  const QString customer = m.Kunde.Text(), plant = m.Anlage.Text(), part = m.Teil.Text();
  // With no name set the question is never asked.
  if (!ProjectNameSet(customer) && !ProjectNameSet(plant) && !ProjectNameSet(part)) return false;
  if (ctx.ui.MessageDlg(ctx.ui.GetTextOrDefault(u"IDS_248"), MsgDlgType::Confirmation,
                        mbYes | mbNo) != mrYes) {
    return false;
  }
  if (!dm.IsOpen() && !dm.DataModuleCreate()) return false;
  // Plant and part rows need a customer key, so without a customer name nothing is added even
  // after yes.
  if (!ProjectNameSet(customer)) return false;
  // Shows the refusal's message and reports whether there was one; rows appended before a refusal
  // stay in the database.
  const auto refused = [&](const Refusal& r) {
    if (r) Error(ctx, r->Message);
    return r.has_value();
  };
  std::optional<qint64> customer_key = dm.FindCustomer(customer);
  if (!customer_key) {
    CustomerRow row;
    row.Firma1 = customer;
    if (refused(dm.AppendCustomer(row))) return false;
    // The new key is taken from row after AppendCustomer.
    customer_key = row.Kundennummer;
  }
  if (ProjectNameSet(plant)) {
    std::optional<qint64> plant_key = dm.FindPlant(*customer_key, plant);
    if (!plant_key) {
      PlantRow row;
      row.Kundennummer = *customer_key;
      row.PV_Anlage = plant;
      if (refused(dm.AppendPlant(row))) return false;
      plant_key = row.Anlagennummer;
    }
    // A part is added only under a named plant; a part named without a plant is not added.
    if (ProjectNameSet(part) && !dm.FindPart(*plant_key, part)) {
      PartRow row;
      row.Anlagennummer = *plant_key;
      row.Anlagenteil = part;
      if (refused(dm.AppendPart(row))) return false;
    }
  }
  if (show_database) show_database();
  return true;
}

bool TakeRemark(MeasurementState& state, const QString& memo_text) {
  QString stored = memo_text;
  // CR LF is first collapsed to LF so the next step cannot turn it into CR CR LF: "a\r\nb\nc"
  // becomes "a\nb\nc", then "a\r\nb\r\nc".
  stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  stored.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  // The limit counts bytes of the ANSI form, CR LF pairs included.
  if (QStringToAnsi(stored).size() > 255) return false;
  if (stored == RemarkText(state.MessDaten02)) return true;  // the display's own refill
  SetRemarkText(state.MessDaten02, stored);
  state.DataModified = true;
  return true;
}

}  // namespace dravik
