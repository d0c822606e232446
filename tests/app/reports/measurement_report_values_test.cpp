/*
 * Tests MeasurementReportValue, which turns a placeholder name into the text of one report value,
 * against the sample measurement that the fixture loads before each test. Value builds the inputs
 * from the fixture's state, texts, remark, file name, company line and locale at each call, so a
 * test can change any of them and then read the new result. Expect runs a table of names and
 * expected texts through Value and labels each failure with a case name. The tests cover the
 * locale's decimal separator, units, the "n.a." and "-" placeholders, names matched without regard
 * to case, "?" for unknown names, and the shortening of long texts.
 */
#include "app/reports/measurement_report_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "measurement/measurement_state.h"
#include "report_test_support.h"

namespace dravik {
namespace {

// The path is joined at compile time from the DRAVIK_SOURCE_DIR macro, so the tests read the
// sample from the source tree wherever they run.
const QString kSample = QStringLiteral(DRAVIK_SOURCE_DIR "/resources/samples/Beispiel.SUI");
const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
// Written into measured fields to check that a damaged number is shown as "n.a." rather than
// printed.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Values = std::vector<std::pair<const char*, const char*>>;

class ReportValuesTest : public ::testing::Test {
 public:  // the cases of a table change the fixture
  // The assertion stops a test whose sample failed to load, so no table is compared against an
  // empty state; ValuesThatMeanNone calls this again to reload the sample for each case.
  void SetUp() override { ASSERT_TRUE(state_.LoadFromFile(kSample, true, true)); }

  QString Value(const char* name) const {
    // texts_ is dereferenced here, so it must never be null while a test asks for a value.
    const MeasurementReportInputs in{state_, *texts_, remark_, file_, firma_, locale_};
    return MeasurementReportValue(in, QString::fromLatin1(name));
  }
  void Expect(const Values& values, const std::string& state) const {
    for (const auto& [name, expected] : values)
      EXPECT_EQ(Value(name), QString::fromUtf8(expected)) << state << ": " << name;
  }
  // The record is copied, edited and then assigned back whole, so a callback only has to touch the
  // fields it cares about.
  void ChangeModule(const std::function<void(ModulRecTyp&)>& change) {
    ModulRecTyp mod = state_.MessDaten02.ModSens.Modul;
    change(mod);
    state_.MessDaten02.ModSens.Modul = mod;
  }

  // Held by pointer so that a test can switch the language by replacing the whole catalog, as the
  // English test does.
  std::unique_ptr<testing::CatalogServices> texts_ = std::make_unique<testing::CatalogServices>();
  MeasurementState state_;
  // Markup characters and a line break show that the remark reaches the report unchanged.
  QString remark_ = QStringLiteral("a <b> & c\nzweite Zeile");
  QString file_ = QStringLiteral("/data/Beispiel.SUI");
  QString firma_ = QStringLiteral("Solar Prüf GmbH");
  QLocale locale_ = kGerman;
};

// The deviations follow from the values above: (1710.1 − 1800.0) / 1800.0 ≈ −5.0 % for dPpk and
// 1772 / 1404 ≈ 1.262 for dRp, giving 26.2 %.
TEST_F(ReportValuesTest, TheSampleInGerman) {
  Expect({{"Ppk", "1710,1 Wp"},
          {"PpkMax", "1795,6 W"},
          {"PpkMin", "1624,6 W"},
          {"Ipmax0", "8,93 A"},
          {"Upmax0", "191,4 V"},
          {"Uoc0", "237,7 V"},
          {"Isc0", "9,71 A"},
          {"Pmax", "1417,9 W"},
          {"Ipmax", "8,15 A"},
          {"Upmax", "174,0 V"},
          {"Isc", "8,85 A"},
          {"Uoc", "221,5 V"},
          {"Tmod", "47,5 GrdC"},
          {"Tref", "44,0 GrdC"},
          {"Eeff", "912 W/m2"},
          {"FF", "0,72"},
          {"Rs", "2,6 Ohm"},
          {"Rp", "1772 Ohm"},
          {"NOCT", "40 GrdC"},
          {"nPpk", "1800,0 W"},
          {"nPpkMax", "1830,0 W"},
          {"nPpkMin", "1770,0 W"},
          {"nIpmax0", "9,05 A"},
          {"nUpmax0", "199,2 V"},
          {"nUoc0", "238,8 V"},
          {"nIsc0", "9,60 A"},
          {"nFF", "0,79"},
          {"nRs", "1,7 Ohm"},
          {"nRp", "1404 Ohm"},
          {"dPpk", "-5,0 %"},
          {"dIpmax0", "-1,3 %"},
          {"dUpmax0", "-3,9 %"},
          {"dUoc0", "-0,5 %"},
          {"dIsc0", "1,1 %"},
          {"dFF", "-8,1 %"},
          {"dRs", "52,3 %"},
          {"dRp", "26,2 %"},
          {"Rsloss", "-71 W"},
          {"ModInReihe", "6"},
          {"ModParallel", "1"},
          {"Modultyp", "SimSolar SM-300 (SimSolar)"},
          {"Dateiname", "/data/Beispiel.SUI"},
          {"Bemerkung", "a <b> & c\nzweite Zeile"},
          {"KYVOSN", "KYVO7100X-4711"},
          {"SENSORNAME", "Ref-Cell A"},
          {"Messdatum", "14.06.23 12:42"},
          {"KUNDENAME", "Sonnenhof Müller"},
          {"ANLAGENAME", "Scheune Süd"},
          {"ANLAGENTEILNAME", "String 3"},
          {"Messfirma", "Solar Prüf GmbH"},
          {"Titel", "Protokoll KYVO-Leistungsmessung"},
          {"Datei", "Datei"},
          {"Beschreib", "Beschreibung"},
          {"STCWerte", "Werte bei STC"},
          {"KYVO-SN", "KYVO Serien-Nr."},
          {"LblUoc", "Uoc"},
          {"Rslosses", "Verluste durch zus. Rs"},
          // Names without regard to case; an unknown one is "?".
          {"ppk", "1710,1 Wp"},
          {"TMOD", "47,5 GrdC"},
          {"Unbekannt", "?"},
          {"DATE", "?"}},
         "German");
}

// A new catalog and locale change both the texts and the number format: the decimal point replaces
// the comma and the temperature unit becomes DegC.
TEST_F(ReportValuesTest, TheSampleInEnglish) {
  texts_ = std::make_unique<testing::CatalogServices>(kLanguageEnglish);
  locale_ = kEnglish;
  Expect({{"Ppk", "1710.1 Wp"},
          {"dPpk", "-5.0 %"},
          {"Tmod", "47.5 DegC"},
          {"FF", "0.72"},
          {"Titel", "Result of KYVO Power Measurement"},
          {"LblUoc", "Voc"},
          {"MESSD", "Measurm."},
          {"Datei", "File"},
          {"Kunde", "Customer"}},
         "English");
  // A large number has no group separator.
  state_.Pm = 12345.67;
  // 12345.67 is rounded to one decimal place.
  EXPECT_EQ(Value("Pmax"), "12345.7 W");
}

// With Ppk at 0, every value derived from the STC translation becomes "n.a.", while the measured
// and data-sheet values keep their numbers.
TEST_F(ReportValuesTest, WithoutStcValues) {
  state_.Ppk = 0;
  const char* na = "n.a.";
  Expect({{"Ppk", na},
          {"PpkMax", na},
          {"PpkMin", na},
          {"Ipmax0", na},
          {"Upmax0", na},
          {"Uoc0", na},
          {"Isc0", na},
          {"dPpk", na},
          {"dIpmax0", na},
          {"dUpmax0", na},
          {"dUoc0", na},
          {"dIsc0", na},
          // The losses need the STC current.
          {"Rsloss", na},
          {"Pmax", "1417,9 W"},
          {"Ipmax", "8,15 A"},
          {"Upmax", "174,0 V"},
          {"Isc", "8,85 A"},
          {"Uoc", "221,5 V"},
          {"Eeff", "912 W/m2"},
          {"nPpk", "1800,0 W"},
          {"dRs", "52,3 %"}},
         "no STC");
}

TEST_F(ReportValuesTest, WithoutAComparisonModule) {
  // Each of these three names counts as no comparison module: data-sheet powers and currents
  // become "n.a.", and FF, Rs and Rp become "-".
  for (const char* name : {"-", "Default", "Standard"}) {
    ChangeModule([name](ModulRecTyp& m) { m.mName.SetText(QString::fromLatin1(name)); });
    const std::string what = std::string("module ") + name;
    Expect({{"nPpk", "n.a."},
            {"nPpkMax", "n.a."},
            {"nPpkMin", "n.a."},
            {"nIpmax0", "n.a."},
            {"nUpmax0", "n.a."},
            {"nUoc0", "n.a."},
            {"nIsc0", "n.a."},
            {"nFF", "-"},
            {"nRs", "-"},
            {"nRp", "-"},
            {"dPpk", "n.a."},
            {"dFF", "-"},
            {"dRs", "-"},
            {"dRp", "-"},
            {"Rsloss", "n.a."},
            {"Ppk", "1710,1 Wp"}},
           what);
    // The module name is still shown with its maker, even though no comparison is made.
    EXPECT_EQ(Value("Modultyp"), QString::fromLatin1(name) + " (SimSolar)") << what;
  }
}

TEST_F(ReportValuesTest, ValuesThatMeanNone) {
  struct Case {
    const char* what;
    std::function<void(ReportValuesTest&)> change;
    Values expected;
  };
  const Case cases[] = {
      {"no Rp result",
       [](ReportValuesTest& t) { t.state_.Rp = 99999.99; },
       {{"Rp", "n.a."}, {"dRp", "-"}, {"nRp", "1404 Ohm"}}},
      {"module without Rp",
       [](ReportValuesTest& t) { t.ChangeModule([](ModulRecTyp& m) { m.mRp = 99999.9f; }); },
       {{"nRp", "-"}, {"dRp", "-"}, {"Rp", "1772 Ohm"}}},
      {"module Rp 0",
       [](ReportValuesTest& t) { t.ChangeModule([](ModulRecTyp& m) { m.mRp = 0; }); },
       {{"nRp", "0 Ohm"}, {"dRp", "n.a."}}},
      {"temperatures not measured",
       [](ReportValuesTest& t) {
         t.state_.MessDaten02.ModTemperatur = -99.9f;
         t.state_.MessDaten02.SensTemperatur = -99.9f;
         t.state_.NOCT = -999.99;
       },
       {{"Tmod", "n.a."}, {"Tref", "n.a."}, {"NOCT", "n.a."}}},
      {"damaged numbers",
       [](ReportValuesTest& t) {
         t.state_.MessDaten02.ModTemperatur = static_cast<float>(kNaN);
         t.state_.MessDaten02.Strahlung = std::numeric_limits<float>::infinity();
         t.state_.Pm = kNaN;
         t.state_.Ppk = kNaN;
       },
       {{"Tmod", "n.a."}, {"Eeff", "n.a."}, {"Pmax", "n.a."}, {"Ppk", "n.a."}, {"dPpk", "n.a."}}},
      {"data-sheet power 0",
       [](ReportValuesTest& t) {
         t.ChangeModule([](ModulRecTyp& m) {
           m.mPpk = 0;
           m.mPmax = 0;
         });
       },
       {{"nPpk", "0,0 W"}, {"dPpk", "n.a."}, {"nPpkMax", "n.a."}, {"Ppk", "1710,1 Wp"}}},
      {"measured Rs larger",
       [](ReportValuesTest& t) { t.state_.Rs = 5; },
       {{"Rsloss", "-263 W"}, {"dRs", "193,5 %"}}},
      {"no Rs",
       [](ReportValuesTest& t) {
         t.state_.Rs = 0;
         t.state_.FF = 0;
       },
       {{"Rs", "n.a."}, {"dRs", "-"}, {"Rsloss", "n.a."}, {"FF", "n.a."}, {"dFF", "-"}}},
      {"no company line",
       [](ReportValuesTest& t) { t.firma_ = QString(); },
       {{"Messfirma", "Quellhaus GmbH * Sonnenstraße 14 * 79098 Freiburg"}}},
      {"a blank company line",
       [](ReportValuesTest& t) { t.firma_ = QStringLiteral(" "); },
       {{"Messfirma", "Quellhaus GmbH * Sonnenstraße 14 * 79098 Freiburg"}}},
  };
  for (const Case& c : cases) {
    // SetUp reloads only the sample into state_, so the company line that a case may have cleared
    // is set back on the next line.
    SetUp();
    firma_ = QStringLiteral("Solar Prüf GmbH");
    // The cases show the rules: 99999.99 as the measured Rp means none; 99999.9 as the module's Rp
    // gives "-"; a module Rp of 0 is shown but its deviation is "n.a."; the temperature and NOCT
    // markers −99.9 and −999.99 become "n.a.".
    c.change(*this);
    // In "measured Rs larger", 193.5 % means 5 / 2.935 ≈ 1.70 for the module's Rs, which matches
    // the 1.7 Ohm shown for nRs; an empty or blank company line falls back to a fixed line.
    Expect(c.expected, c.what);
  }
}

// Name and maker just fill the limit: 40 characters + " (" + 25 + ")" = 68 characters.
TEST_F(ReportValuesTest, LongTextsAreShortenedAndAnEmptyMakerLeftOut) {
  ChangeModule([](ModulRecTyp& m) {
    m.mName.SetText(QString(40, u'N'));
    m.mHerst.SetText(QString(25, u'H'));
  });
  // The longest name and maker just fit the 68 characters.
  EXPECT_EQ(Value("Modultyp"), QString(40, u'N') + " (" + QString(25, u'H') + ")");
  // A module without its maker: no empty brackets.
  for (const char* maker : {"", "   "}) {
    // For an empty maker and for one made only of spaces, just the name is shown.
    ChangeModule([maker](ModulRecTyp& m) {
      m.mName.SetText(u"SimSolar SM-300");
      m.mHerst.SetText(QString::fromLatin1(maker));
    });
    EXPECT_EQ(Value("Modultyp"), "SimSolar SM-300") << '"' << maker << '"';
  }
  // The path is 101 characters long, so it must be shortened while keeping its file name at the
  // end.
  file_ = "/messungen/" + QString(60, u'k') + "/2026/Anlage Nord/Beispiel.SUI";
  const QString shown = Value("Dateiname");
  EXPECT_LE(shown.size(), 80);
  EXPECT_TRUE(shown.endsWith("Beispiel.SUI")) << shown.toStdString();
}

}  // namespace
}  // namespace dravik
