#pragma once

#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

#include "measurement/measurement_state.h"

namespace dravik {

class CustomerChoosers;
class PromptService;
class TDM1;
class TextCatalog;

// What the editors of the shown measurement's header values work with: the measurement, the
// user (texts, messages, input boxes) and the refresh after a change (evaluation, diagram,
// results).
struct HeaderEditContext {
  MeasurementState& state;
  MainWindowServices& ui;
  PromptService& prompts;
  const TextCatalog& texts;
  std::function<void()> reevaluate;  // Berechne without messages, DrawCanvas, SetDisplay
  std::function<void()> set_display;
  QLocale locale = QLocale();
};

// A number typed in `locale`: its decimal separator, no group separators ("1.000" in German
// is refused, not read as 1000); blanks around it are ignored.
std::optional<double> ParseLocaleNumber(const QString& text, const QLocale& locale);

// The conditions edited from rows 10..15 of the results grid's measured column.
enum class HeaderValue { Strahlung, SensTemperatur, ModTemperatur, UmgebTemperatur, cTP, cTU };
// The value of grid row 10..15; nothing for another row.
std::optional<HeaderValue> HeaderValueOfGridRow(int row);

// Asks for a new value of `value` and takes it when it lies in its range ("ValNotValid"
// otherwise, and a text that is no number is refused). Cancel and OK on the unchanged preset
// change nothing. True when the measurement changed.
bool EditHeaderValue(HeaderEditContext& ctx, HeaderValue value);

// The irradiance corrected from reference-cell temperature `t_old` to `t_new` (degC); a
// temperature at or below -50 was not measured, so no correction to it is undone.
float ReCorrectIrradiance(float irradiance, double t_old, double t_new);

// Customer, plant and part of the measurement from the database choosers: customer sets plant
// and part to "-", plant sets the part to "-". True when the measurement changed.
bool EditCustomer(HeaderEditContext& ctx, CustomerChoosers& choosers);
bool EditPlant(HeaderEditContext& ctx, TDM1& dm, CustomerChoosers& choosers);
bool EditPart(HeaderEditContext& ctx, TDM1& dm, CustomerChoosers& choosers);

// A customer, plant or part name that names one ("-", "--" and blanks stand for none).
bool ProjectNameSet(const QString& name);

// Adds the measurement's customer, plant and part to the database where missing, after asking
// "IDS_248"; then `show_database` (the customer database window) when given. True when the
// question was answered with yes and the rows exist.
bool AddProjectToDatabase(HeaderEditContext& ctx, TDM1& dm,
                          const std::function<void()>& show_database);

// The remark box's text, as the user left it, into the measurement: marks it changed when it
// differs from the stored remark. False when the stored remark would exceed 255 bytes (lines
// end in CR LF): the caller puts the box back to the stored remark.
bool TakeRemark(MeasurementState& state, const QString& memo_text);

}  // namespace dravik
