/*
 * Tests ResultGridTexts, which turns a MeasurementState into the text of every cell of the result
 * grid, with FakeServices supplying the texts. Each test sets fields of the state, builds the
 * cells and checks them by row and column constants. Because the fake answers with the id, any
 * text that would come from a catalog shows up as its id.
 */
#include "app/main_window/result_grid.h"

#include <gtest/gtest.h>

#include "support/fake_services.h"

namespace dravik {
namespace {

const QString kNA = "CannotCalcVal";  // the fake answers with the id

class ResultGridTest : public ::testing::Test {
 protected:
  ResultCells Texts() const { return ResultGridTexts(state_, ui_); }

  testing::FakeServices ui_;
  // ui_ is declared first so that it already exists when state_ is given its address.
  MeasurementState state_{&ui_};
};

TEST_F(ResultGridTest, WithoutTranslationsTheStcAndNoctColumnsSayNotAvailable) {
  // With no STC or NOCT result, each column shows only the "not available" text in its Pmax row
  // and stays empty below it.
  state_.Ppk = 0;
  state_.NOCTMoeglich = false;
  const ResultCells cells = Texts();
  for (int col : {kColSTC, kColNOCT}) {
    EXPECT_EQ(cells[kRowPmax][col], kNA);
    for (int row = kRowPrange; row < kResultRows; ++row)
      EXPECT_EQ(cells[row][col], "") << row;
  }
}

TEST_F(ResultGridTest, MeasuredColumn) {
  MessDatenTyp02& m = state_.MessDaten02;
  state_.Pm = 204.44;
  m.Im = 7.456;
  m.Um = 27.42;
  m.Isc = 8.125;  // exact tie: away from zero
  m.Voc = 36.95;
  state_.Rs = 0.45;
  state_.Rp = 12345;
  state_.Max_U = 37;
  state_.Max_I = 8.2f;
  state_.FF = 0.6738;
  m.Strahlung = 934.6f;
  m.SensTemperatur = 31.25f;
  m.ModTemperatur = 40.0f;
  // Tmod is shown corrected by this offset: 40.0 + 1.5 = 41.5, followed by "korr.".
  state_.TemperaturOffs = 1.5f;
  m.UmgebTemperatur = 21.0f;
  state_.cTP = -0.0044;
  state_.cTU = -0.0034;

  const ResultCells cells = Texts();
  auto col = [&cells](int row) { return cells[row][kColMeasured]; };
  EXPECT_EQ(col(kRowPmax), "204.4");
  EXPECT_EQ(col(kRowPrange), "");
  EXPECT_EQ(col(kRowIpmax), "7.46");
  EXPECT_EQ(col(kRowUpmax), "27.4");
  EXPECT_EQ(col(kRowIsc), "8.13");
  EXPECT_EQ(col(kRowRs), "0.5");
  // Rp is shown in thousands behind a ">": 12345 / 1000 = 12.3; FF is shown ×100, so 0.6738
  // becomes 67.4, and 934.6 rounds to 935.
  EXPECT_EQ(col(kRowRp), ">12.3");
  EXPECT_EQ(col(kRowFF), "67.4");
  EXPECT_EQ(col(kRowIrradiance), "935");
  EXPECT_EQ(col(kRowTref), "31.3");
  EXPECT_EQ(col(kRowTmod), "41.5 korr.");
  EXPECT_EQ(col(kRowTamb), "21.0");
  EXPECT_EQ(col(kRowCtP), "-0.0044");
  EXPECT_EQ(col(kRowCtU), "-0.0034");
  EXPECT_EQ(state_.FF, 0.6738);  // the display never writes the fill factor
}

TEST_F(ResultGridTest, ResistanceRules) {
  struct Case {
    double rs, rp;
    const char* rs_text;
    QString rp_text;
  };
  // A non-positive Rs always gives the "not available" text, whatever rs_text says; both 99999.99
  // and 99999 count as no Rp; a small positive Rs such as 0.04 is still shown, as "0.0".
  for (const Case& c : {Case{0, 99999.99, "", kNA}, Case{-1, 99999, "", kNA},
                        Case{1.25, 12345, "1.3", ">12.3"}, Case{0.04, 500, "0.0", ">0.5"}}) {
    state_.Rs = c.rs;
    state_.Rp = c.rp;
    const ResultCells cells = Texts();
    EXPECT_EQ(cells[kRowRs][kColMeasured], c.rs > 0 ? QString(c.rs_text) : kNA) << c.rs;
    EXPECT_EQ(cells[kRowRp][kColMeasured], c.rp_text) << c.rp;
  }
}

// FF here is Ppk / (Isc0 × Uoc0) = 250 / (8.6 × 37.8) = 250 / 325.08 ≈ 76.9 %, while IPMax0 ×
// UPmax0 would give 77.0. The STC irradiance and Tmod are fixed at 1000 and 25.0, and Tref stays
// empty.
TEST_F(ResultGridTest, StcColumnWithItsPowerBand) {
  state_.Ppk = 250;
  state_.IPMax0 = 8.1;
  state_.UPmax0 = 30.9;
  state_.Isc0 = 8.6;
  state_.Uoc0 = 37.8;
  state_.Rs0 = 0.3;
  state_.Rp0 = 99999.99;
  const ResultCells cells = Texts();
  auto col = [&cells](int row) { return cells[row][kColSTC]; };
  EXPECT_EQ(col(kRowPmax), "250.0");
  // The band spans 5 percent on either side: 250 × 0.95 and 250 × 1.05.
  EXPECT_EQ(col(kRowPrange), "238-263 Wp");  // 237.5 and 262.5 round away from zero
  EXPECT_EQ(col(kRowUoc), "37.80");
  EXPECT_EQ(col(kRowRp), kNA);
  EXPECT_EQ(col(kRowFF), "76.9");
  EXPECT_EQ(col(kRowIrradiance), "1000");
  EXPECT_EQ(col(kRowTmod), "25.0");
  EXPECT_EQ(col(kRowTref), "");
}

// NOCT FF is 180 / (7.0 × 35.0) ≈ 73.5 %; irradiance 800 and Tamb 20.0 are fixed, and the NOCT
// 45.25 rounds to 45.3.
TEST_F(ResultGridTest, NoctColumn) {
  state_.NOCTMoeglich = true;
  state_.NOCT_Ppk = 180;
  state_.NOCT_IPMax0 = 6.5;
  state_.NOCT_UPmax0 = 27.7;
  state_.NOCT_Isc0 = 7.0;
  state_.NOCT_Uoc0 = 35.0;
  state_.NOCT = 45.25;
  const ResultCells cells = Texts();
  EXPECT_EQ(cells[kRowPmax][kColNOCT], "180.0");
  EXPECT_EQ(cells[kRowFF][kColNOCT], "73.5");
  EXPECT_EQ(cells[kRowIrradiance][kColNOCT], "800");
  EXPECT_EQ(cells[kRowTmod][kColNOCT], "45.3");
  EXPECT_EQ(cells[kRowTamb][kColNOCT], "20.0");
}

// Powers scale by both counts (100 × 10 × 2 = 2000), currents by the parallel count (5.5 × 2 =
// 11.00) and voltages by the series count (18.2 × 10 = 182.0); FF is 100 / (6 × 22) ≈ 75.8 %, and
// an Rs of 0 gives the "not available" text.
TEST_F(ResultGridTest, ReferenceColumnScalesByModulesInSeriesAndParallel) {
  ModulRecTyp& mod = state_.MessDaten02.ModSens.Modul;
  mod.mName.Assign("Module 100");
  mod.mPpk = 100;
  mod.mPmin = 0;
  mod.mPmax = 0;
  mod.mIm0 = 5.5f;
  mod.mUm0 = 18.2f;
  mod.mIsc0 = 6;
  mod.mUoc0 = 22;
  mod.mRs = 0;
  mod.mRp = 99999.9f;
  state_.MessDaten02.ModsSer = 10;
  state_.MessDaten02.ModsPar = 2;
  const ResultCells cells = Texts();
  auto col = [&cells](int row) { return cells[row][kColReference]; };
  EXPECT_EQ(col(kRowPmax), "2000.0");
  EXPECT_EQ(col(kRowPrange), "2000-2000");
  EXPECT_EQ(col(kRowIpmax), "11.00");
  EXPECT_EQ(col(kRowUpmax), "182.0");
  EXPECT_EQ(col(kRowRs), kNA);
  EXPECT_EQ(col(kRowFF), "75.8");  // not scaled
  EXPECT_EQ(col(kRowCtP), "-0.0044");

  // The name "-" means no comparison module, so the whole column is left empty.
  mod.mName.Assign("-");
  EXPECT_EQ(Texts()[kRowPmax][kColReference], "");
}

TEST_F(ResultGridTest, TitlesAndHints) {
  const ResultCells cells = Texts();
  // Row titles are right-aligned HTML with the unit behind the bold name; the header cells and row
  // hints come through the fake as bare ids, and the header row has no hint.
  EXPECT_EQ(cells[kRowPmax][kColTitles], "<P align=\"right\"><b>Pmax</b> [W,Wp]</p>");
  EXPECT_EQ(cells[kRowTmod][kColTitles], "<P align=\"right\"><b>Tmod</b> [GrdC]</p>");
  EXPECT_EQ(cells[kRowHeader][kColSTC], "ColSTC");
  EXPECT_EQ(ResultRowHint(kRowFF, ui_), "s_FF");
  EXPECT_EQ(ResultRowHint(kRowHeader, ui_), "");
}

}  // namespace
}  // namespace dravik
