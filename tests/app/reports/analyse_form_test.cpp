/*
 * Tests the analysis form against the sample measurement, loaded in a German locale so numbers
 * carry a decimal comma. Each test runs Analyse with a remark, then reads the form's lines: the
 * header lines in Memo1, the two result tables ErgTab1 and ErgTab2, and the coloured finding lines
 * in Memo3. Findings are located by the start of their catalog text, so the expectations follow
 * the catalog rather than fixed strings. Table-driven tests call SetUp again for each case, and
 * FormClose empties the form between runs. The last two tests go through ReportCommands and the
 * preview's PDF export, and read the PDF back with the pdf tools.
 */
#include "app/reports/analyse_form.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <limits>

#include "app/main_window/main_diagram.h"
#include "app/reports/report_commands.h"
#include "measurement/diode_model.h"
#include "measurement/measurement_state.h"
#include "measurement/util.h"
#include "platform/report/report_preview.h"
#include "report_test_support.h"
#include "support/pdf_tools.h"
#include "support/scripted_prompts.h"

namespace dravik {
namespace {

// The sample measurement, located through the source directory given at build time.
const QString kSample = QStringLiteral(DRAVIK_SOURCE_DIR "/resources/samples/Beispiel.SUI");
const QColor kBlack(Qt::black);

class AnalyseTest : public ::testing::Test {
 public:  // the cases of a table change the fixture
  void SetUp() override {
    // The German locale makes the expectations use a decimal comma, such as "1800,0Wp"; TearDown
    // restores the C locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(state_.LoadFromFile(kSample, true, true));
    state_.CurrentFileName = kSample;
  }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  // Catalog text of the TAnalyseForm window for an id, so expectations follow the catalog's
  // current wording.
  QString T(const char* id) const {
    return texts_.WindowText(u"TAnalyseForm", QString::fromLatin1(id));
  }
  // Works on a copy of the module record and assigns the whole record back.
  void ChangeModule(const std::function<void(ModulRecTyp&)>& change) {
    ModulRecTyp mod = state_.MessDaten02.ModSens.Modul;
    change(mod);
    state_.MessDaten02.ModSens.Modul = mod;
  }
  // The remark holds <, > and &, to check that it is printed literally, as the expected
  // "Bemerkung: a <b> & c" shows.
  bool Run() { return form_.Analyse(state_, QStringLiteral("a <b> & c")); }
  // The colour of the first line of the findings starting with `text`; invalid when none does.
  QColor Finding(const QString& text) const {
    for (const AnalyseLine& l : form_.Memo3) {
      if (l.text.startsWith(text)) return l.color;
    }
    return {};
  }
  // Index returns -1 when no line of Memo3 starts with the text.
  int Index(const QString& text) const {
    for (std::size_t i = 0; i < form_.Memo3.size(); ++i) {
      if (form_.Memo3[i].text.startsWith(text)) return static_cast<int>(i);
    }
    return -1;
  }
  // CalcRs on the data sheet scaled to the arrangement: voltages times the series count, currents
  // times the parallel count. For six in series and one parallel, Um0 and Uoc0 are multiplied by 6
  // and the currents stay as they are.
  double TargetRs() const {
    const ModulRecTyp mod = state_.MessDaten02.ModSens.Modul;
    const double S = state_.MessDaten02.ModsSer;
    const double P = state_.MessDaten02.ModsPar;
    return CalcRs(S * mod.mUm0, P * mod.mIm0, S * mod.mUoc0, P * mod.mIsc0);
  }

  // texts_ is declared first, so it is built before state_ and form_, which both take it.
  testing::CatalogServices texts_;
  MeasurementState state_{&texts_};
  TAnalyseForm form_{texts_};
};

TEST_F(AnalyseTest, TheSampleGivesItsTablesAndFindings) {
  ASSERT_TRUE(Run());
  EXPECT_EQ(form_.Memo1.front().text, T("IDS_5") + kSample);
  EXPECT_EQ(form_.Memo1[4].text, "Bemerkung: a <b> & c");
  EXPECT_EQ(form_.Memo1[7].text, "Anordnung: 6 Modul(e) in Reihe, 1 Modul(e) parallel");
  EXPECT_EQ(form_.ErgTab1[2][2], "912W/m2");
  EXPECT_EQ(form_.ErgTab1[2][3], "24,5GrdC");
  EXPECT_EQ(form_.ErgTab1[2][5], "53GrdC");
  EXPECT_EQ(form_.ErgTab1[1][7], "NOCT");
  EXPECT_EQ(form_.ErgTab1[3][7], "Normal Operating Cell Temperature");
  EXPECT_EQ(form_.ErgTab2[4][1], "Abweichung:%");
  // The 1800,0 Wp target is measured at 1710,1 Wp, which shows as -5,0%.
  EXPECT_EQ(form_.ErgTab2[2][2], "1800,0Wp");
  EXPECT_EQ(form_.ErgTab2[3][2], "1710,1Wp");
  EXPECT_EQ(form_.ErgTab2[4][2], "-5,0%");
  EXPECT_EQ(form_.ErgTab2[3][9], "-71W");
  EXPECT_EQ(Finding(T("IDS_41")), TAnalyseForm::kBlue);
  EXPECT_EQ(Finding(T("IDS_47")), TAnalyseForm::kRed);
  EXPECT_EQ(Finding(T("PossibleReasons")), TAnalyseForm::kBlue);
  EXPECT_EQ(Finding(T("Bewertung")), TAnalyseForm::kBlue);
  EXPECT_EQ(Finding(QString(20, u'-')), TAnalyseForm::kBlue);
  EXPECT_EQ(Finding(T("IDS_42")), kBlack);  // a good fit
  // Every finding after a blank line.
  const int peak = Index(T("IDS_47"));
  ASSERT_GT(peak, 0);
  EXPECT_EQ(form_.Memo3[static_cast<std::size_t>(peak - 1)].text, " ");

  // Meintext joins the Memo3 lines with one colour per line; the name lookup is case-sensitive.
  const ReportValue text = form_.Meintext("Meintext3");
  EXPECT_EQ(text.line_colors.size(), form_.Memo3.size());
  EXPECT_EQ(text.text.count(u'\n') + 1, static_cast<int>(form_.Memo3.size()));
  EXPECT_TRUE(form_.Meintext("meintext3").text.isEmpty());  // the case counts
  EXPECT_EQ(form_.Table("Cross1").size(), 7u);
  EXPECT_EQ(form_.Table("Cross2")[1][0], "Ppk:");
  // FormClose empties the findings and the tables.
  form_.FormClose();
  EXPECT_TRUE(form_.Memo3.empty());
  EXPECT_TRUE(form_.ErgTab2[3][2].isEmpty());
}

// The checks that run before any analysis. An ambient of -99.9 or NaN counts as missing and asks
// IDS_0, and only No lets the analysis go on. 120 degrees passes and 121 is refused with IDS_4.
// Zero modules in series or parallel give IDS_1, and a missing mIsc0 gives IDS_3.
TEST_F(AnalyseTest, TheChecksBeforeTheAnalysis) {
  struct Case {
    const char* what;
    std::function<void(AnalyseTest&)> change;
    std::optional<int> answer;  // to the ambient question
    bool analysed;
    const char* message;  // id of the last message
  };
  const Case cases[] = {
      {"no ambient, Yes", [](AnalyseTest& t) { t.state_.MessDaten02.UmgebTemperatur = -99.9f; },
       mrYes, false, "IDS_0"},
      {"no ambient, Cancel", [](AnalyseTest& t) { t.state_.MessDaten02.UmgebTemperatur = -99.9f; },
       mrCancel, false, "IDS_0"},
      {"no ambient, No", [](AnalyseTest& t) { t.state_.MessDaten02.UmgebTemperatur = -99.9f; },
       mrNo, true, "IDS_0"},
      {"ambient not a number",
       [](AnalyseTest& t) {
         t.state_.MessDaten02.UmgebTemperatur = std::numeric_limits<float>::quiet_NaN();
       },
       mrNo, true, "IDS_0"},
      {"121 degrees", [](AnalyseTest& t) { t.state_.MessDaten02.UmgebTemperatur = 121; },
       std::nullopt, false, "IDS_4"},
      {"120 degrees", [](AnalyseTest& t) { t.state_.MessDaten02.UmgebTemperatur = 120; },
       std::nullopt, true, nullptr},
      {"none in series", [](AnalyseTest& t) { t.state_.MessDaten02.ModsSer = 0; }, std::nullopt,
       false, "IDS_1"},
      {"none parallel", [](AnalyseTest& t) { t.state_.MessDaten02.ModsPar = 0; }, std::nullopt,
       false, "IDS_1"},
      {"data sheet incomplete",
       [](AnalyseTest& t) { t.ChangeModule([](ModulRecTyp& m) { m.mIsc0 = 0; }); }, std::nullopt,
       false, "IDS_3"},
  };
  for (const Case& c : cases) {
    // Reloading the sample for each case keeps one case's change out of the next. Memo1 is filled
    // only when the analysis ran.
    SetUp();
    texts_.messages.clear();
    form_.FormClose();
    c.change(*this);
    if (c.answer) texts_.AnswerNext(*c.answer);
    EXPECT_EQ(Run(), c.analysed) << c.what;
    if (c.message != nullptr) {
      ASSERT_FALSE(texts_.messages.empty()) << c.what;
      EXPECT_EQ(texts_.messages.back().text, T(c.message)) << c.what;
    } else {
      EXPECT_TRUE(texts_.messages.empty()) << c.what;
    }
    EXPECT_EQ(!form_.Memo1.empty(), c.analysed) << c.what;
  }
}

// Without an ambient temperature, the two temperature cells show "--" and neither temperature
// finding appears.
TEST_F(AnalyseTest, WithoutAmbientTemperatureThereIsNoTemperatureFinding) {
  state_.MessDaten02.UmgebTemperatur = -99.9f;
  texts_.AnswerNext(mrNo);
  ASSERT_TRUE(Run());
  EXPECT_EQ(form_.ErgTab1[2][3], "--");
  EXPECT_EQ(form_.ErgTab1[2][5], "--");
  EXPECT_EQ(Index(T("IDS_78")), -1);
  EXPECT_EQ(Index(T("IDS_68")), -1);
}

// Irradiance bands: 800 gives IDS_65, 799.9 gives IDS_66, and 499.9 gives IDS_67 in red. For the
// temperature, with ambient 20 and irradiance 800, a module at 50 (d 5) gives the black IDS_78, 55
// (d 10) gives IDS_74 and 55.1 gives IDS_69. Each of these appears inside the red IDS_68 line. A
// module temperature of -99.9 or NaN gives no finding and "--".
TEST_F(AnalyseTest, IrradianceAndModuleTemperatureLimits) {
  struct Case {
    float E, Tamb, Tmod;
    const char* irradiance;
    QColor irradiance_color;
    const char* temperature;  // the finding's first id, none: no finding
  };
  const Case cases[] = {
      {800, 20, 50, "IDS_65", kBlack, "IDS_78"},  // Texp 45: d exactly 5
      {799.9f, 20, 45, "IDS_66", kBlack, "IDS_78"},
      {499.9f, 20, 45, "IDS_67", TAnalyseForm::kRed, "IDS_74"},
      {800, 20, 55, "IDS_65", kBlack, "IDS_74"},     // d exactly 10
      {800, 20, 55.1f, "IDS_65", kBlack, "IDS_69"},  // d 10.1
      {800, 20, -99.9f, "IDS_65", kBlack, nullptr},  // not measured
      {800, 20, std::numeric_limits<float>::quiet_NaN(), "IDS_65", kBlack, nullptr},
  };
  for (const Case& c : cases) {
    SetUp();
    state_.MessDaten02.Strahlung = c.E;
    state_.MessDaten02.UmgebTemperatur = c.Tamb;
    state_.MessDaten02.ModTemperatur = c.Tmod;
    ASSERT_TRUE(Run());
    const QString what = QStringLiteral("E %1, Tmod %2").arg(c.E).arg(c.Tmod);
    const int at = Index(T("Irradiance"));
    ASSERT_GE(at, 0) << what.toStdString();
    const AnalyseLine& irradiance = form_.Memo3[static_cast<std::size_t>(at)];
    EXPECT_TRUE(irradiance.text.endsWith(T(c.irradiance))) << what.toStdString();
    EXPECT_EQ(irradiance.color, c.irradiance_color) << what.toStdString();
    if (c.temperature == nullptr) {
      EXPECT_EQ(Index(T("IDS_78")), -1) << what.toStdString();
      EXPECT_EQ(Index(T("IDS_68")), -1) << what.toStdString();
      EXPECT_EQ(form_.ErgTab1[2][4], "--");
    } else if (QString::fromLatin1(c.temperature) == u"IDS_78") {
      EXPECT_EQ(Finding(T("IDS_78")), kBlack) << what.toStdString();
    } else {
      const int line = Index(T("IDS_68"));
      ASSERT_GE(line, 0) << what.toStdString();
      const AnalyseLine& finding = form_.Memo3[static_cast<std::size_t>(line)];
      EXPECT_EQ(finding.color, TAnalyseForm::kRed);
      EXPECT_TRUE(finding.text.contains(T(c.temperature))) << finding.text.toStdString();
    }
  }
}

// The range is measured Ppk 2000 times 0.95 and 1.05, so 1900,0 to 2100,0 in every case. Targets
// of 1900 and 2100 match with IDS_61; 2100.5 gives IDS_47 and 1899.5 gives IDS_54, both red.
TEST_F(AnalyseTest, PeakPowerExactlyFivePercentOffMatches) {
  // Products exact in double: 2000 x 1.05 and 2000 x 0.95 are 2100 and 1900.
  ASSERT_EQ(2000 * 1.05, 2100.0);
  ASSERT_EQ(2000 * 0.95, 1900.0);
  state_.MessDaten02.ModsSer = 1;
  state_.MessDaten02.ModsPar = 1;
  const std::pair<float, const char*> cases[] = {
      {2100, "IDS_61"}, {1900, "IDS_61"}, {2100.5f, "IDS_47"}, {1899.5f, "IDS_54"}};
  for (const auto& [target, id] : cases) {
    form_.FormClose();
    ChangeModule([target](ModulRecTyp& m) { m.mPpk = target; });
    // Ppk is set again for every case, after FormClose.
    state_.Ppk = 2000;
    ASSERT_TRUE(Run());
    EXPECT_GE(Index(T(id)), 0) << target;
    EXPECT_EQ(Finding(T(id)), QString::fromLatin1(id) == u"IDS_61" ? kBlack : TAnalyseForm::kRed);
    EXPECT_GE(Index(T("IDS_48") + "1900,0" + T("IDS_49") + "2100,0"), 0) << target;
  }
}

// With Ppk 0, rows 3 and 4 of columns 2 to 6 show "--" and no peak power finding appears, while
// the target in row 2 is still shown.
TEST_F(AnalyseTest, WithoutStcValuesThereIsNoPeakPowerFinding) {
  state_.Ppk = 0;
  ASSERT_TRUE(Run());
  for (int row = 2; row <= 6; ++row) {
    EXPECT_EQ(form_.ErgTab2[3][row], "--") << row;
    EXPECT_EQ(form_.ErgTab2[4][row], "--") << row;
  }
  EXPECT_EQ(form_.ErgTab2[2][2], "1800,0Wp");  // the target stays
  EXPECT_EQ(form_.ErgTab2[3][9], "--");
  for (const char* id : {"IDS_47", "IDS_54", "IDS_61", "IDS_51"})
    EXPECT_EQ(Index(T(id)), -1) << id;
}

TEST_F(AnalyseTest, ACurveWithoutEvaluationHasNoSeriesResistance) {
  // Below 500 W/m2 the evaluation leaves every result at 0.
  state_.MessDaten02.Strahlung = 400;
  // Berechne(false) re-evaluates the record at 400 W/m2; the asserts confirm that Rs and Ppk come
  // out 0.
  state_.Berechne(false);
  ASSERT_EQ(state_.Rs, 0);
  ASSERT_EQ(state_.Ppk, 0);
  ASSERT_TRUE(Run());
  EXPECT_EQ(form_.ErgTab2[2][7], "1,7Ohm");  // the target stays
  EXPECT_EQ(form_.ErgTab2[3][7], "--");
  EXPECT_EQ(form_.ErgTab2[4][7], "--");
  EXPECT_EQ(form_.ErgTab2[3][9], "--");
  EXPECT_EQ(Index(T("IDS_79")), -1);
}

// Without a model curve at 450 W/m2, the red IDS_38 is followed directly by PossibleReasons,
// IDS_39 and IDS_40. There is no fit quality and no peak power finding.
TEST_F(AnalyseTest, WithoutAModelCurve) {
  state_.TheoMoeglich = false;
  state_.MessDaten02.Strahlung = 450;
  ASSERT_TRUE(Run());
  EXPECT_EQ(Finding(T("IDS_38")), TAnalyseForm::kRed);
  const int at = Index(T("IDS_38"));
  EXPECT_EQ(form_.Memo3[static_cast<std::size_t>(at + 1)].text, T("PossibleReasons"));
  EXPECT_EQ(form_.Memo3[static_cast<std::size_t>(at + 2)].text, T("IDS_39"));
  EXPECT_EQ(form_.Memo3[static_cast<std::size_t>(at + 3)].text, T("IDS_40"));
  EXPECT_EQ(Index(T("IDS_41")), -1);
  for (const char* id : {"IDS_47", "IDS_54", "IDS_61"})
    EXPECT_EQ(Index(T(id)), -1) << id;
}

// With every voltage 0, no point is left for the fit, and the line after IDS_41 reads "--".
TEST_F(AnalyseTest, NoPointForTheCurveFitGivesNoQuality) {
  for (int i = 0; i <= kMaxPointIndex; ++i)
    state_.MessDaten02.Wert_U[i] = 0;
  ASSERT_TRUE(Run());
  const int at = Index(T("IDS_41"));
  ASSERT_GE(at, 0);
  EXPECT_EQ(form_.Memo3[static_cast<std::size_t>(at + 1)].text, "--");
}

// Rs of exactly twice the target gives no finding; 0.01 more gives the red IDS_79.
TEST_F(AnalyseTest, SeriesResistanceAgainstTwiceTheArrangementsTarget) {
  const double tRs = TargetRs();
  ASSERT_GT(tRs, 0);
  state_.Rs = 2 * tRs;
  ASSERT_TRUE(Run());
  EXPECT_EQ(Index(T("IDS_79")), -1);
  form_.FormClose();
  state_.Rs = 2 * tRs + 0.01;  // a string of six: the target is already the string's
  ASSERT_TRUE(Run());
  EXPECT_EQ(Finding(T("IDS_79")), TAnalyseForm::kRed);

  // No target Rs: said once, and neither a finding nor the losses.
  form_.FormClose();
  // With mIm0 at 0.3 of mIsc0 no target can be computed, so CannotCalcRs becomes the first
  // finding, in red. The Rs target shows "--", and neither a finding nor the losses appear.
  ChangeModule([](ModulRecTyp& m) { m.mIm0 = m.mIsc0 * 0.3f; });
  state_.Rs = 100;
  ASSERT_TRUE(Run());
  EXPECT_EQ(form_.Memo3.front().text, T("CannotCalcRs"));
  EXPECT_EQ(form_.Memo3.front().color, TAnalyseForm::kRed);
  EXPECT_EQ(form_.ErgTab2[2][7], "--");
  EXPECT_TRUE(form_.ErgTab2[4][7].isEmpty());
  EXPECT_TRUE(form_.ErgTab2[2][8].isEmpty());
  EXPECT_EQ(form_.ErgTab2[3][9], "--");
  EXPECT_EQ(Index(T("IDS_79")), -1);
}

// Each technology and series count has a lower limit for FF, and each value just below it gives
// its own message id. The finding reads IDS_83, then the FF shown in ErgTab2, then that id; IDS_85
// follows two lines later.
TEST_F(AnalyseTest, FillFactorLimitsByTechnologyAndArrangement) {
  struct Case {
    const char* cell;
    int series;
    double ff;
    const char* expected;  // none: no finding
  };
  const Case cases[] = {
      {"mono", 1, 0.69, "IDS_84"},      {"mono", 1, 0.70, nullptr},
      {"poly", 6, 0.64, "IDS_87"},      {"poly", 6, 0.66, nullptr},
      {"a-Si", 1, 0.59, "FFLowModule"}, {"a-Si", 1, 0.61, nullptr},
      {"CdTe", 6, 0.49, "FFLowString"}, {"CdTe", 6, 0.55, nullptr},
  };
  for (const Case& c : cases) {
    SetUp();
    form_.FormClose();
    ChangeModule([&c](ModulRecTyp& m) { m.mTyp.SetText(QString::fromLatin1(c.cell)); });
    state_.MessDaten02.ModsSer = static_cast<std::uint8_t>(c.series);
    state_.FF = c.ff;
    ASSERT_TRUE(Run());
    const std::string what = std::string(c.cell) + " " + std::to_string(c.ff);
    const int at = Index(T("IDS_83"));
    if (c.expected == nullptr) {
      EXPECT_EQ(at, -1) << what;
      continue;
    }
    ASSERT_GE(at, 0) << what;
    const AnalyseLine& finding = form_.Memo3[static_cast<std::size_t>(at)];
    EXPECT_EQ(finding.text, T("IDS_83") + form_.ErgTab2[3][8] + T(c.expected)) << what;
    EXPECT_EQ(finding.color, TAnalyseForm::kRed);
    EXPECT_EQ(form_.Memo3[static_cast<std::size_t>(at + 2)].text, T("IDS_85"));
  }
  // The a-Si message, FFLowModule, is checked not to contain "krist".
  EXPECT_FALSE(T("FFLowModule").contains("krist"));
}

TEST_F(AnalyseTest, DiscontinuitiesListEveryOtherPoint) {
  MessDatenTyp02& m = state_.MessDaten02;
  // curve sets AnzDaten to the last index and puts the voltages 10 V apart: point i is at 10*i V.
  const auto curve = [&m](std::initializer_list<float> currents) {
    m.AnzDaten = static_cast<std::uint16_t>(currents.size() - 1);
    int i = 0;
    for (float c : currents) {
      m.Wert_I[i] = c;
      m.Wert_U[i] = static_cast<float>(10 * i);
      ++i;
    }
  };
  // Points 4 and 5 drop to 7.5, and only the first, at 40 V, is listed. With three in a row,
  // points 4 and 6 are listed, at 40 V and 60 V.
  curve({8, 8, 8, 8, 7.5f, 7.5f, 8, 8, 8});  // two in a row: the first
  ASSERT_TRUE(Run());
  int at = Index(T("KurveHatSchwankung"));
  ASSERT_GE(at, 0);
  EXPECT_EQ(form_.Memo3[static_cast<std::size_t>(at)].color, TAnalyseForm::kRed);
  // Index 4 times 10 V gives "U=40,00V", with the German decimal comma.
  EXPECT_EQ(form_.Memo3[static_cast<std::size_t>(at + 1)].text, " U=40,00V");
  EXPECT_EQ(form_.Memo3[static_cast<std::size_t>(at + 3)].text, T("IDS_90"));

  form_.FormClose();
  curve({8, 8, 8, 8, 7, 6.5f, 7, 8, 8});  // three in a row: the first and the third
  ASSERT_TRUE(Run());
  at = Index(T("KurveHatSchwankung"));
  ASSERT_GE(at, 0);
  EXPECT_EQ(form_.Memo3[static_cast<std::size_t>(at + 1)].text, " U=40,00V U=60,00V");

  form_.FormClose();
  curve({8, 8, 8, 8, 8, 8});
  ASSERT_TRUE(Run());
  EXPECT_EQ(Index(T("KurveHatSchwankung")), -1);
}

// The analysis command through ReportCommands. The preview must open at page width, propose a PDF
// beside the sample under its name, and embed all fonts. Without a comparison module the command
// only shows a message.
TEST(AnalyseCommand, NeedsAComparisonModuleAndShowsThePreviewAtPageWidth) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  testing::CatalogServices texts;
  testing::ScriptedPrompts prompts;
  MeasurementState state(&texts);
  ASSERT_TRUE(state.LoadFromFile(kSample, true, true));
  state.CurrentFileName = kSample;
  Tsp_XYPlot plot;
  MainDiagram diagram(plot, state, texts);
  // The diagram is corrected and filled before the report uses it.
  diagram.CorrectSwitches();
  diagram.Fill();
  ReportContext c;
  c.state = &state;
  c.diagram = &diagram;
  c.services = &texts;
  c.prompts = &prompts;
  c.remark = [] { return QStringLiteral("a <b> & c"); };
  QString shown;
  // zoom starts at Percent, so reading PageWidth shows that the preview set it.
  ReportPreview::ZoomMode zoom = ReportPreview::ZoomMode::Percent;
  QTemporaryDir dir;
  const QString pdf = dir.filePath("analyse.pdf");
  // The file prompt is answered with the PDF path, and the preview hook exports it at once.
  prompts.AnswerFiles({pdf});
  c.show_preview = [&shown, &zoom](ReportPreview& preview) {
    zoom = preview.Zoom();
    shown = preview.windowTitle();
    EXPECT_TRUE(preview.ExportPdfClick());
  };
  ReportCommands commands(std::move(c));
  commands.AnalyseBtnClick();
  EXPECT_EQ(zoom, ReportPreview::ZoomMode::PageWidth);
  // The PDF is proposed beside the measurement, under its name.
  ASSERT_EQ(prompts.file_prompts.size(), 1u);
  EXPECT_EQ(prompts.file_prompts[0].directory, QFileInfo(kSample).absolutePath());
  EXPECT_EQ(prompts.file_prompts[0].file_name, "Beispiel.pdf");
  EXPECT_TRUE(shown.endsWith("Analyse einer Kennlinienmessung")) << shown.toStdString();
  ASSERT_NE(commands.AnalyseForm(), nullptr);
  // Closing the preview cleared the form's findings.
  EXPECT_TRUE(commands.AnalyseForm()->Memo3.empty());  // cleared when the preview closed
  const QString text = testing::PdfText(pdf);
  for (const char* expected :
       {"Analyse einer Kennlinienmessung", "Ref-Cell A", "Bemerkung: a <b> & c", "1710,1Wp",
        "-5,0%", "Gemessene Peakleistung kleiner als Erwartungswert!",
        "Normal Operating Cell Temperature"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  }
  // pdffonts prints two header lines. Every following font line must read yes in the emb column,
  // followed by sub, uni, object and ID.
  const QStringList fonts = testing::RunPdfTool("pdffonts", {pdf}).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_GT(fonts.size(), 2);
  for (const QString& line : fonts.mid(2))
    EXPECT_TRUE(
        line.contains(QRegularExpression("\\s+yes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$")))
        << line.toStdString();

  // Once the comparison module is cleared, no preview is shown; only the message appears.
  state.ClearVergleichsModul();
  shown.clear();
  commands.AnalyseBtnClick();
  EXPECT_TRUE(shown.isEmpty());
  ASSERT_FALSE(texts.messages.empty());
  EXPECT_EQ(texts.messages.back().text, "Kein Modultyp definiert!");
  QLocale::setDefault(QLocale::c());
}

// Through the toolbar's command and the preview's PDF export, as the user prints.
TEST(AnalyseCommand, EveryTextAtItsCapacityPrintsWhole) {
  // Each text is filled to its capacity: module 40, sensor 20, serial 14 and remark 255
  // characters. The asserts check that SetText kept each whole.
  struct Case {
    const char* what;
    int language;
    QString module, sensor, serial, remark;
  };
  const Case cases[] = {
      {"English, wide letters without a blank", kLanguageEnglish, QString(40, u'W'),
       QString(20, u'W'), QString(14, u'W'), QString(255, u'W')},
      {"German, words", kLanguageGerman, QStringLiteral("Monokristallines Hochleistungsmodul 400"),
       QStringLiteral("Referenzzelle Süd 12"), QStringLiteral("KY4-2026-00815"),
       QStringLiteral("Stecker geprüft, Kabel in Ordnung, Einstrahlung schwankend. ")
           .repeated(5)
           .left(255)},
  };
  int n = 0;
  for (const Case& c : cases) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    testing::CatalogServices texts(c.language);
    testing::ScriptedPrompts prompts;
    MeasurementState state(&texts);
    ASSERT_TRUE(state.LoadFromFile(kSample, true, true));
    MessDatenTyp02& m = state.MessDaten02;
    m.ModSens.Modul.mName.SetText(c.module);
    m.ModSens.SensorName.SetText(c.sensor);
    m.Geraet.SerienNr.SetText(c.serial);
    ASSERT_EQ(m.ModSens.Modul.mName.Text(), c.module) << c.what << ": not at the capacity";
    ASSERT_EQ(m.ModSens.SensorName.Text(), c.sensor) << c.what;
    ASSERT_EQ(m.Geraet.SerienNr.Text(), c.serial) << c.what;
    QTemporaryDir dir;
    // A file name as long as the header prints it.
    const QString folder = QStringLiteral("/messdaten/Anlage Süd/");
    // A name of exactly 100 characters: the folder, then W's filling the rest, then ".SUI".
    state.CurrentFileName =
        folder + QString(100 - folder.size() - 4, u'W') + QStringLiteral(".SUI");
    // ShortenFileName at 100 returns the name unchanged, so the header must print it whole.
    const QString file = ShortenFileName(100, state.CurrentFileName);
    ASSERT_EQ(file, state.CurrentFileName) << c.what;
    ASSERT_EQ(file.size(), 100) << c.what;
    Tsp_XYPlot plot;
    MainDiagram diagram(plot, state, texts);
    diagram.CorrectSwitches();
    diagram.Fill();
    ReportContext rc;
    rc.state = &state;
    rc.diagram = &diagram;
    rc.services = &texts;
    rc.prompts = &prompts;
    rc.remark = [&c] { return c.remark; };
    const QString pdf = dir.filePath(QStringLiteral("analyse-%1.pdf").arg(++n));
    prompts.AnswerFiles({pdf});
    rc.show_preview = [](ReportPreview& preview) { EXPECT_TRUE(preview.ExportPdfClick()); };
    ReportCommands commands(std::move(rc));
    commands.AnalyseBtnClick();
    // Whitespace is removed from the PDF text and from each value, so line breaks in the print do
    // not affect the match.
    QString text = testing::RunPdfTool("pdftotext", {"-raw", pdf, "-"});
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    for (QString value : {c.module, c.sensor, c.serial, file, c.remark}) {
      value.remove(QRegularExpression(QStringLiteral("\\s")));
      EXPECT_TRUE(text.contains(value)) << c.what << ": " << value.toStdString();
    }
    QLocale::setDefault(QLocale::c());
  }
}

}  // namespace
}  // namespace dravik
