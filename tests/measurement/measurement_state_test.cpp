/*
 * Checks MeasurementState's starting values and its reset methods, with FakeServices standing in
 * for the user interface so that the remark box can be watched. ClearData empties the measurement
 * record and the derived results. ClearCalcData picks the temperature coefficients.
 * ClearVergleichsModul and ResetModSensData reset the comparison module to different extents.
 * Whether a comparison module counts as defined is judged from its name.
 */
#include "measurement/measurement_state.h"

#include <gtest/gtest.h>

#include "support/fake_services.h"

namespace dravik {
namespace {

TEST(MeasurementState, ComparisonModuleIsDefinedOnlyForRealNames) {
  struct Case {
    const char* name;
    bool defined;
  };
  MeasurementState state;
  // Placeholder names are matched exactly and by case, so lowercase default counts as a real name.
  // A lone dash is refused but -A is not. One state is reused, and each case overwrites the name.
  for (const Case c :
       {Case{"", false}, Case{"-", false}, Case{"Default", false}, Case{"Standard", false},
        Case{"(A)", false}, Case{"+5", false}, Case{"-A", true}, Case{"default", true},
        Case{"Standard 250", true}, Case{"SunPower X", true}}) {
    state.MessDaten02.ModSens.Modul.mName.Assign(c.name);
    EXPECT_EQ(state.VergleichsModulDefiniert(), c.defined) << '"' << c.name << '"';
  }
}

TEST(MeasurementState, CrystallineMeansMonoOrPolyInLowerCase) {
  // Only the exact lowercase words pass.
  EXPECT_TRUE(MeasurementState::IstKristallin(u"poly"));
  EXPECT_TRUE(MeasurementState::IstKristallin(u"mono"));
  EXPECT_FALSE(MeasurementState::IstKristallin(u"Mono"));
  EXPECT_FALSE(MeasurementState::IstKristallin(u"CdTe"));
}

TEST(MeasurementState, ClearDataEmptiesTheMeasurementButKeepsTheRemark) {
  testing::FakeServices ui;
  ui.remark = "old";
  // Built with the fake services so that ClearData's effect on the remark box shows in ui.remark.
  MeasurementState state(&ui);
  MessDatenTyp02& m = state.MessDaten02;
  m.AnzDaten = 3;
  m.Wert_U[250] = 9;
  m.Strahlung = 800;
  m.ModsSer = 7;
  m.Kunde.Assign("Customer");
  SetRemarkText(m, u"kept");
  state.TheoKurve[5] = {1, 2};
  state.FF = 0.7;

  state.ClearData();
  EXPECT_EQ(ui.remark, "");  // the box is emptied, the record's remark stays
  EXPECT_EQ(RemarkText(m), "kept");
  // The unary plus turns each record field into a plain temporary before EXPECT_EQ takes it by
  // reference.
  EXPECT_EQ(+m.AnzDaten, 0);
  EXPECT_EQ(+m.Wert_U[250], 0.0f);
  // Temperatures reset to -99.9 and the identifying texts to n.n., while the series and parallel
  // counts restart at one.
  EXPECT_EQ(+m.SensTemperatur, -99.9f);
  EXPECT_EQ(+m.ModTemperatur, -99.9f);
  EXPECT_EQ(+m.UmgebTemperatur, -99.9f);
  EXPECT_EQ(+m.Strahlung, 0.0f);
  EXPECT_EQ(+m.ModsSer, 1);
  EXPECT_EQ(+m.ModsPar, 1);
  EXPECT_EQ(m.Kunde.Bytes(), "");
  EXPECT_EQ(m.DatumDerMessung.Bytes(), "n.n.");
  EXPECT_EQ(m.Geraet.SerienNr.Bytes(), "n.n.");
  EXPECT_EQ(m.ModSens.SensorName.Bytes(), "n.n.");
  EXPECT_EQ(+m.ModSens.ObjectNumber, 1);
  EXPECT_EQ(state.TheoKurve[5].U, 0.0f);
  EXPECT_EQ(state.FF, 0.0);
  EXPECT_EQ(state.Rp, 99999.99);
}

TEST(MeasurementState, ClearCalcDataTakesCoefficientsOnlyFromADefinedModule) {
  MeasurementState state;
  ModulRecTyp& mod = state.MessDaten02.ModSens.Modul;
  mod.mctP = -0.005f;
  mod.mctU = -0.003f;
  mod.mName.Assign("Standard");
  state.ClearCalcData();
  // Standard is a placeholder name, so the module's own coefficients are passed over for the
  // defaults.
  EXPECT_EQ(state.cTP, Default_cTP);
  EXPECT_EQ(state.cTU, Default_cTU);
  mod.mName.Assign("Module 250");
  state.ClearCalcData();
  EXPECT_FLOAT_EQ(state.cTP, -0.005f);
  EXPECT_FLOAT_EQ(state.cTU, -0.003f);
}

TEST(MeasurementState, ResetsLeaveNoComparisonModule) {
  MeasurementState state;
  ModulSensorTyp& s = state.MessDaten02.ModSens;
  s.ObjectNumber = 12;
  s.Modul.mName.Assign("Module");
  s.Modul.mPmin = 200;
  state.ClearVergleichsModul();
  EXPECT_FALSE(state.VergleichsModulDefiniert());
  EXPECT_EQ(s.Modul.mTyp.Bytes(), "-");
  // Clearing sets the parallel resistance to 999999.9, while ResetModSensData below sets 99999.9.
  EXPECT_EQ(+s.Modul.mRp, 999999.9f);
  EXPECT_EQ(+s.Modul.mPmin, 200.0f);  // the tolerance band is not touched

  s.Modul.mName.Assign("Module");
  state.ResetModSensData();
  EXPECT_FALSE(state.VergleichsModulDefiniert());
  EXPECT_EQ(s.SensorName.Bytes(), "Default");
  EXPECT_EQ(s.SensorTyp.Bytes(), "mono");
  EXPECT_EQ(+s.SensorKalFakt, 100.0);
  EXPECT_EQ(+s.ETSensTyp, Pt1000);
  EXPECT_EQ(+s.XTSensTyp, Pt100);
  EXPECT_EQ(s.Modul.mTyp.Bytes(), "mono");
  EXPECT_EQ(+s.Modul.mRp, 99999.9f);
  // ResetModSensData leaves the object number as it was.
  EXPECT_EQ(+s.ObjectNumber, 12);
}

TEST(MeasurementState, StartsWithTheDocumentedValues) {
  const MeasurementState state;
  EXPECT_EQ(state.KYVOTyp, 0);
  EXPECT_EQ(state.NOCT, -999.99);
  EXPECT_EQ(state.cTP, Default_cTP);
  EXPECT_EQ(state.ActSpannung, 4);
  EXPECT_EQ(state.ActStrom, 4);
  EXPECT_TRUE(state.CalcAllowed);
  EXPECT_FALSE(state.Show_Theo);
  EXPECT_EQ(state.CurrentExportFileName, "Export.DBF");
  EXPECT_EQ(state.MessDaten02.ModSens.Modul.mName.Bytes(), "-");
}

}  // namespace
}  // namespace dravik
