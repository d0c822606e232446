/*
 * Tests the module parameter calculator on two levels: GetParamFormLogic, which holds the inputs
 * as locale-formatted text and the results as label text, and the TGetParamForm widget built on
 * it. CalcRsBtnClick parses the four inputs under the logic's locale and scales one module's Rs
 * and Rp by the series/parallel counts. Button1Text assembles the tab-separated clipboard line.
 * Reference values come from CalcRs and CalcRp, so the tests check the scaling, formatting and
 * error handling rather than the diode model itself.
 */
#include "app/dialogs/get_param_form.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlField>
#include <QTest>

#include "measurement/diode_model.h"
#include "measurement/measurement_state.h"
#include "measurement/number_format.h"
#include "support/fake_services.h"

namespace dravik {
namespace {

using testing::FakeServices;

// One locale uses a point and the other a comma as decimal separator.
const QLocale kPoint(QLocale::English, QLocale::UnitedStates);
const QLocale kComma(QLocale::German, QLocale::Germany);

// 37.4 V, 8.5 A, 30.2 V, 8.0 A as typed under `locale`.
void TypeModule(GetParamFormLogic& logic, const QLocale& locale) {
  // Typed as 37.40, 8.5, 30.20 and 8.0 under a point locale.
  logic.UocEdit = locale.toString(37.4, 'f', 2);
  logic.IscEdit = locale.toString(8.5, 'f', 1);
  logic.UmppEdit = locale.toString(30.2, 'f', 2);
  logic.IMppEdit = locale.toString(8.0, 'f', 1);
}

struct CountCase {
  int series, parallel;
};

class CalculatorCountsTest : public ::testing::TestWithParam<CountCase> {};

// Rs and Rp scale by series/parallel: 2×1 doubles them, while 1×2 halves them. The fill factor is
// 30.2·8.0 / (37.4·8.5) = 241.6 / 317.9 in every case.
TEST_P(CalculatorCountsTest, TheArrayScalesRsAndRpOfOneModuleAndKeepsTheFillFactor) {
  FakeServices services;
  GetParamFormLogic logic(services, kPoint);
  TypeModule(logic, kPoint);
  logic.AnzModSerEdit = GetParam().series;
  logic.AnzModParEdit = GetParam().parallel;
  ASSERT_TRUE(logic.CalcRsBtnClick());
  const double factor = double(GetParam().series) / GetParam().parallel;
  EXPECT_EQ(logic.RsLabel, FormatFixed(factor * CalcRs(30.2, 8.0, 37.4, 8.5), 1) + " Ohm");
  EXPECT_EQ(logic.RpLabel, FormatFixed(factor * CalcRp(30.2, 8.0, 37.4, 8.5), 1) + " Ohm");
  EXPECT_EQ(logic.FFLabel, QStringLiteral("0.76 (76%)"));  // 241.6 / 317.9 = 0.760
}

INSTANTIATE_TEST_SUITE_P(Counts, CalculatorCountsTest,
                         ::testing::Values(CountCase{1, 1}, CountCase{2, 1}, CountCase{1, 2}));

TEST(GetParamFormLogic, TheClipboardLineHoldsInputsAndResultsInTheLocale) {
  for (const QLocale& locale : {kPoint, kComma}) {
    SCOPED_TRACE(locale.name().toStdString());
    FakeServices services;
    GetParamFormLogic logic(services, locale);
    TypeModule(logic, locale);
    // The surrounding spaces are expected to be trimmed in the line.
    logic.EditModulName = QStringLiteral(" Beta / XY-200 (poly) ");
    logic.AnzModSerEdit = 2;
    const QChar dp = locale.decimalPoint().front();
    const auto fixed = [dp](double v, int d) { return FormatFixed(v, d).replace(u'.', dp); };
    // The line holds a header row ending in CRLF, then the name, the counts (parallel defaults to
    // 1), the inputs exactly as typed and the results with the locale's decimal separator. Every
    // field, the last one included, is followed by a tab.
    const QString expected =
        QStringLiteral(
            "Modul name\tModule ser.\tModule par.\tVoc / V\tIsc / A\tVpmax / V\t"
            "Ipmax / A\tRs / Ohm\tRp / Ohm\tFF\r\n") +
        QStringLiteral("Beta / XY-200 (poly)\t2\t1\t") + logic.UocEdit + u'\t' + logic.IscEdit +
        u'\t' + logic.UmppEdit + u'\t' + logic.IMppEdit + u'\t' +
        fixed(2 * CalcRs(30.2, 8.0, 37.4, 8.5), 1) + u'\t' +
        fixed(2 * CalcRp(30.2, 8.0, 37.4, 8.5), 1) + u'\t' + fixed(0.76, 2) + u'\t';
    EXPECT_EQ(logic.Button1Text(), expected);
    // Confirms the separator really appears in the line, e.g. "37,40" under German.
    EXPECT_TRUE(expected.contains(QStringLiteral("37") + dp + QStringLiteral("40")));
  }
}

TEST(GetParamFormLogic, AFailureLeavesNoResultOfAnEarlierModule) {
  FakeServices services;
  GetParamFormLogic logic(services, kPoint);
  TypeModule(logic, kPoint);
  ASSERT_TRUE(logic.CalcRsBtnClick());
  // 3.0 A is under half of Isc 8.5 A (4.25), so no model exists.
  logic.IMppEdit = QStringLiteral("3.0");  // under half of Isc: no model
  // The earlier results are replaced by the failure text and dashes, without any message box.
  EXPECT_FALSE(logic.CalcRsBtnClick());
  EXPECT_EQ(logic.RsLabel, QStringLiteral("TGetParamForm.CannotCalcRs"));
  EXPECT_EQ(logic.RpLabel, QStringLiteral("-"));
  EXPECT_EQ(logic.FFLabel, QStringLiteral("-"));
  EXPECT_TRUE(logic.Button1Text().endsWith(QStringLiteral("\t3.0\t-\t-\t-\t")));
  EXPECT_TRUE(services.messages.empty());
}

TEST(GetParamFormLogic, AnInputThatIsNoNumberIsNamed) {
  FakeServices services;
  // Under the comma locale the inputs were typed as "37,40" and so on.
  GetParamFormLogic logic(services, kComma);
  TypeModule(logic, kComma);
  ASSERT_TRUE(logic.CalcRsBtnClick());
  logic.IscEdit = QStringLiteral("abc");
  EXPECT_FALSE(logic.CalcRsBtnClick());
  ASSERT_EQ(services.messages.size(), 1u);
  // The message joins the field name, the error key and the rejected input.
  EXPECT_EQ(services.messages[0].text, QStringLiteral("IscTGetParamForm.NoNumber"
                                                      "abc\""));
  EXPECT_EQ(logic.RsLabel, QStringLiteral("-"));
  // Under the German locale "8.5" does not parse, so the calculation fails again.
  logic.IscEdit = QStringLiteral("8.5");  // a point under a comma locale is no decimal point
  EXPECT_FALSE(logic.CalcRsBtnClick());
}

TEST(GetParamFormLogic, InputsComeRoundedFromTheMeasurementOnlyWhenItHasAPeakPower) {
  FakeServices services;
  GetParamFormLogic logic(services, kPoint);
  MeasurementState state;
  state.Uoc0 = 37.456;
  state.Isc0 = 8.47;
  state.UPmax0 = 30.204;
  state.IPMax0 = 7.96;
  logic.UocEdit = QStringLiteral("1");
  // With Ppk zero the measurement is ignored, and the typed inputs stay untouched.
  logic.TakeMeasurement(state);  // Ppk 0: the inputs stay
  EXPECT_EQ(logic.UocEdit, QStringLiteral("1"));
  state.Ppk = 240;
  logic.TakeMeasurement(state);
  // The values are rounded to the input precision: 37.456 gives 37.46, 8.47 gives 8.5, 30.204
  // gives 30.20 and 7.96 gives 8.0.
  EXPECT_EQ(QStringList({logic.UocEdit, logic.IscEdit, logic.UmppEdit, logic.IMppEdit}),
            QStringList({"37.46", "8.5", "30.20", "8.0"}));
}

TEST(GetParamForm, AModuleFromTheDatabaseFillsTheInputsAndIsCalculated) {
  FakeServices services;
  ChosenModule module;
  for (const char* field : {"ModNam", "Uoc", "Isc", "Upmax", "Ipmax"})
    module.row.append(QSqlField(QString::fromLatin1(field)));
  module.row.setValue(QStringLiteral("ModNam"), QStringLiteral("XY-200"));
  module.row.setValue(QStringLiteral("Uoc"), 37.4);
  module.row.setValue(QStringLiteral("Isc"), 8.47);
  module.row.setValue(QStringLiteral("Upmax"), 30.2);
  module.row.setValue(QStringLiteral("Ipmax"), 8.0);
  module.ModHerst = QStringLiteral("Beta");
  module.ModType = QStringLiteral("poly");
  QLocale::setDefault(kPoint);
  // The chooser callback stands in for the database dialog and always returns this row.
  TGetParamForm form(services, [&module] { return std::optional<ChosenModule>(module); });
  form.sBitBtn1->click();
  // The name is built as maker / module name (type), and Isc 8.47 is shown rounded to 8.5.
  EXPECT_EQ(form.EditModulName->text(), QStringLiteral("Beta / XY-200 (poly)"));
  EXPECT_EQ(form.IscEdit->text(), QStringLiteral("8.5"));
  EXPECT_EQ(form.FFLabel->text(), QStringLiteral("0.76 (76%)"));
  form.AnzModSerEdit->setValue(2);  // a count change recalculates
  EXPECT_EQ(form.RsLabel->text(),
            FormatFixed(2 * CalcRs(30.2, 8.0, 37.4, 8.5), 1) + QStringLiteral(" Ohm"));
  form.show();
  form.UocEdit->setText(QStringLiteral("40.0"));  // Enter in a count recalculates
  // Uoc 40.0 only takes effect through the Enter key: 241.6 / (40·8.5 = 340) = 0.7106, shown as
  // 0.71.
  QTest::keyClick(form.AnzModParEdit, Qt::Key_Return);
  EXPECT_EQ(form.FFLabel->text(), QStringLiteral("0.71 (71%)"));  // 241.6 / 340
  EXPECT_TRUE(form.isVisible());
  form.grab().save(QStringLiteral("/tmp/dravik-calculator.png"));
  // Puts the process default locale back to C for the tests that follow.
  QLocale::setDefault(QLocale::c());
}

}  // namespace
}  // namespace dravik
