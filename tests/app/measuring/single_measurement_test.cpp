// The single measurement of the measurement dialog: names, storage, export, project values
// and their evaluation, against the simulated instrument.
#include "app/measuring/single_measurement.h"

#include <gtest/gtest.h>

#include <QFile>

#include "app/measuring/project_value_editing.h"
#include "measurement/instrument_guard.h"
#include "measurement/sui_file.h"
#include "measuring_fixture.h"

namespace dravik::testing {
namespace {

// Measures at a fixed PC time into the temporary folder. The export stub records each name and
// type and returns export_result, so a test can make an export fail.
class SingleMeasurementTest : public MeasuringTest {
 protected:
  SingleMeasurementTest() {
    // The fixed time gives the file name "07-05-2019  14_03_59.SUI", with two spaces between date
    // and time.
    context.now = [this] { return pc_time; };
    storage.sui_dir = Folder();
    // The stub checks that results are never requested and that the fixture's own state is the one
    // exported.
    context.export_single_set = [this](MeasurementState& s, const QString& name,
                                       ExportFileTypes type, bool results) {
      exports.push_back(name);
      export_types.push_back(type);
      EXPECT_FALSE(results);
      EXPECT_EQ(&s, &state);
      return export_result;
    };
    values.DM_Modul = QStringLiteral("-");
  }

  // Builds a new SingleMeasurement per call, with the storage, project values and description as
  // they are at that moment.
  MeasureOutcome Measure() {
    SingleMeasurement single(context);
    return single.Run(storage, values, description);
  }

  QDateTime pc_time{QDate(2019, 5, 7), QTime(14, 3, 59)};
  StorageSettings storage;
  ProjectValues values;
  QString description = QStringLiteral("String 3, east roof");
  QStringList exports;
  std::vector<ExportFileTypes> export_types;
  std::uint8_t export_result = 0;
};

TEST_F(SingleMeasurementTest, StoresUnderTheTimeOfTheMeasurement) {
  // The same file results with or without a trailing slash on the folder.
  for (const QString& folder : {Folder(), Folder() + u'/'}) {
    SCOPED_TRACE(folder.toStdString());
    // The file from the previous loop is removed, so the second loop does not get a numbered name.
    QFile::remove(Folder() + QStringLiteral("/07-05-2019  14_03_59.SUI"));
    storage.sui_dir = folder;
    ASSERT_EQ(Measure(), MeasureOutcome::Measured);
    EXPECT_EQ(FilesIn(Folder()), QStringList{QStringLiteral("07-05-2019  14_03_59.SUI")});
    EXPECT_FALSE(state.DataModified);  // saved
    // The status names the file through ShortenFileName at 40 characters.
    EXPECT_EQ(dialog_status.back(),
              QStringLiteral("TDauerMessungDlg.FileSavedAs ") +
                  ShortenFileName(40, Folder() + QStringLiteral("/07-05-2019  14_03_59.SUI")));
    EXPECT_FALSE(comm->Connected());
  }
}

// The SUI name is taken, and the export folder holds the name with "(2)". Both files must move on
// to "(3)", and the existing file keeps its content.
TEST_F(SingleMeasurementTest, ATakenNameIsNeitherOverwrittenNorCut) {
  const QString taken = Folder() + QStringLiteral("/07-05-2019  14_03_59.SUI");
  QFile file(taken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("other measurement");
  file.close();
  // An export of that name blocks the name for both files.
  storage.do_export = true;
  storage.export_dir = Folder() + QStringLiteral("/export");
  ASSERT_TRUE(QDir().mkpath(storage.export_dir));
  // Opening a file for writing creates it empty; that is enough to take the name.
  QFile(storage.export_dir + QStringLiteral("/07-05-2019  14_03_59 (2).xlsx"))
      .open(QIODevice::WriteOnly);

  ASSERT_EQ(Measure(), MeasureOutcome::Measured);
  EXPECT_EQ(FilesIn(Folder(), QStringLiteral("*.SUI")),
            (QStringList{QStringLiteral("07-05-2019  14_03_59 (3).SUI"),
                         QStringLiteral("07-05-2019  14_03_59.SUI")}));
  // The export takes the same number as the SUI file.
  EXPECT_EQ(exports,
            QStringList{storage.export_dir + QStringLiteral("/07-05-2019  14_03_59 (3).xlsx")});
  QFile again(taken);
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), "other measurement");

  // A folder of 300 characters keeps its whole name.
  storage.do_export = false;
  // Folder plus 250 characters gives a deep path. The file must still be stored under its full
  // name there.
  storage.sui_dir = Folder() + u'/' + QString(250, u'd');
  ASSERT_TRUE(QDir().mkpath(storage.sui_dir));
  ASSERT_EQ(Measure(), MeasureOutcome::Measured);
  EXPECT_EQ(FilesIn(storage.sui_dir), QStringList{QStringLiteral("07-05-2019  14_03_59.SUI")});
}

// Only an export is made. Format 5 chooses ASCII_Semicolon with the extension TXT and also sets
// the ExportFormat and ExportDir globals.
TEST_F(SingleMeasurementTest, ExportsInTheChosenFormatOnly) {
  storage.save_sui = false;
  storage.do_export = true;
  storage.export_dir = QStringLiteral("/srv/export");
  storage.format = 5;  // "CSV ASCII, Dezimalkomma, Trenner Semikolon"
  ASSERT_EQ(Measure(), MeasureOutcome::Measured);
  EXPECT_EQ(exports, QStringList{QStringLiteral("/srv/export/07-05-2019  14_03_59.TXT")});
  EXPECT_EQ(export_types, std::vector<ExportFileTypes>{ExportFileTypes::ASCII_Semicolon});
  EXPECT_EQ(ExportFormat, QStringLiteral("TXT"));
  EXPECT_EQ(ExportDir, QStringLiteral("/srv/export"));
  EXPECT_TRUE(FilesIn(Folder()).isEmpty());
  // An export alone leaves the measurement unsaved.
  EXPECT_TRUE(state.DataModified);  // exported, not saved

  // An export result of 255 counts as a failure and reports "WasNotSaved" with the measurement's
  // time. Yes is queued because the previous measurement is still unsaved, so the question comes
  // first.
  export_result = 255;
  services.AnswerNext(mrYes);  // the unsaved measurement may go
  ASSERT_EQ(Measure(), MeasureOutcome::Measured);
  EXPECT_EQ(services.messages.back().text, "2019-05-07 14:03:59 : WasNotSaved");
}

// A folder below a plain file cannot be created, and an empty folder names none. Both still
// measure, but leave the data unsaved with "WasNotSaved".
TEST_F(SingleMeasurementTest, AnUnwritableOrMissingFolderKeepsTheMeasurementUnsaved) {
  QFile blocker(Folder() + QStringLiteral("/plain-file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  for (const QString& folder : {blocker.fileName() + QStringLiteral("/sub"), QString()}) {
    SCOPED_TRACE(folder.toStdString());
    storage.sui_dir = folder;
    services.messages.clear();
    // The question about unsaved data only comes when the previous loop left some, so Yes is
    // queued only then.
    if (state.DataModified) services.AnswerNext(mrYes);
    ASSERT_EQ(Measure(), MeasureOutcome::Measured);
    ASSERT_FALSE(services.messages.empty());
    EXPECT_EQ(services.messages.back().text, "2019-05-07 14:03:59 : WasNotSaved");
    EXPECT_TRUE(state.DataModified);
    EXPECT_GT(int{state.MessDaten02.AnzDaten}, 0);
  }
  // The empty folder must not make the file land in the root directory.
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/07-05-2019  14_03_59.SUI")));
}

// A silent start command fails before anything is calculated, so neither a file nor an export is
// made and the status ends empty.
TEST_F(SingleMeasurementTest, AFailedMeasurementStoresNothing) {
  storage.do_export = true;
  storage.export_dir = Folder();
  sim.InjectFault("SM", kyvo_sim::Fault::Silence(), 10);
  EXPECT_EQ(Measure(), MeasureOutcome::Failed);
  EXPECT_TRUE(FilesIn(Folder()).isEmpty());
  EXPECT_TRUE(exports.isEmpty());
  // Nothing calculated or saved, and the status is left empty.
  EXPECT_FALSE(dialog_status.contains(QStringLiteral("TDauerMessungDlg.Calculating")));
  ASSERT_FALSE(dialog_status.isEmpty());
  EXPECT_EQ(dialog_status.back(), QString());
}

// While another operation holds the InstrumentGuard, the measurement is cancelled before any byte
// is sent, with "TTransForm.InstrumentBusy".
TEST_F(SingleMeasurementTest, RefusedWhileAnotherInstrumentOperationRuns) {
  InstrumentGuard other(u"Live");
  EXPECT_EQ(Measure(), MeasureOutcome::Cancelled);
  EXPECT_EQ(sim.Received(), "");
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text, "TTransForm.InstrumentBusy");
  EXPECT_TRUE(FilesIn(Folder()).isEmpty());
}

// The project values go into the record, and the 300-character description is cut to 255.
// Reopening the saved file must reproduce every evaluated value exactly, for each firmware
// generation.
TEST_F(SingleMeasurementTest, ProjectValuesGoIntoTheRecordAndItsEvaluation) {
  ModulRecTyp& mod = values.DM_ModulDaten;
  mod.mName.Assign("Sim 300");
  mod.mHerst.Assign("SimSolar");
  mod.mTyp.Assign("mono");
  mod.mIsc0 = 9.6f;
  mod.mUoc0 = 39.8f;
  mod.mIm0 = 9.05f;
  mod.mUm0 = 33.2f;
  mod.mPpk = 300;
  mod.mctU = 1.0f;  // a file's "unset": the default takes its place
  mod.mctP = -0.0037f;
  mod.mctI = 0.0005f;
  values.DM_Modul = QStringLiteral("Sim 300 field");
  values.DM_Kunde = QStringLiteral("Sonnenhof GmbH");
  values.DM_ModsSer = 20;
  values.DM_ModsPar = 2;
  description = QString(300, u'b');
  sim.State().meteo.module_temperature = -99.9;  // no module probe: the sensor's stands in

  // Covers the oldest instrument "?", "1.97", "1.99p" and "2.20".
  for (const char* firmware : {"?", "1.97", "1.99p", "2.20"}) {
    SCOPED_TRACE(firmware);
    UseInstrument(firmware);
    if (state.DataModified) services.AnswerNext(mrYes);
    ASSERT_EQ(Measure(), MeasureOutcome::Measured);
    const MessDatenTyp02& m = state.MessDaten02;
    EXPECT_EQ(m.ModSens.Modul.mName.Bytes(), "Sim 300 field");
    EXPECT_EQ(m.Kunde.Bytes(), "Sonnenhof GmbH");
    EXPECT_EQ(int{m.ModsSer}, 20);
    EXPECT_EQ(RemarkText(m), QString(255, u'b'));

    // Reading back the file just saved shows that the evaluation rests on the stored record alone.
    MeasurementState reopened(&services);
    ASSERT_TRUE(reopened.LoadFromFile(state.CurrentFileName, true, true));
    // Each tuple pairs the value shown after measuring with the one computed from the file; the
    // name labels a mismatch.
    for (const auto& [name, shown, read] :
         {std::tuple{"Pm", state.Pm, reopened.Pm}, std::tuple{"FF", state.FF, reopened.FF},
          std::tuple{"Ppk", state.Ppk, reopened.Ppk}, std::tuple{"Rs", state.Rs, reopened.Rs},
          std::tuple{"Rp", state.Rp, reopened.Rp},
          std::tuple{"IPMax0", state.IPMax0, reopened.IPMax0},
          std::tuple{"NOCT", state.NOCT, reopened.NOCT}, std::tuple{"cTU", state.cTU, reopened.cTU},
          std::tuple{"cTP", state.cTP, reopened.cTP}}) {
      EXPECT_EQ(shown, read) << name;
    }
    EXPECT_EQ(float{m.ModTemperatur}, float{reopened.MessDaten02.ModTemperatur});
    EXPECT_GT(float{m.ModTemperatur}, -50.0f);  // the sensor's stands in where none came
    EXPECT_EQ(state.Theo0Moeglich, reopened.Theo0Moeglich);
    EXPECT_TRUE(state.Theo0Moeglich);
  }
}

// ---- Editing the project values ---------------------------------------------------------

TEST(ProjectValueEditing, ModuleCountsFrom1To100) {
  // TakeModuleCount accepts 1 to 100 after trimming, so " 7 " is taken. Anything else leaves count
  // at 12 and shows "ValNotValid" once.
  FakeServices services;
  const std::pair<const char*, bool> cases[] = {{"0", false},  {"101", false}, {"-5", false},
                                                {"x", false},  {"", false},    {"100", true},
                                                {" 7 ", true}, {"1", true}};
  for (const auto& [answer, taken] : cases) {
    SCOPED_TRACE(answer);
    services.messages.clear();
    int count = 12;
    EXPECT_EQ(TakeModuleCount(QString::fromLatin1(answer), count, services), taken);
    if (taken) {
      EXPECT_EQ(count, QString::fromLatin1(answer).trimmed().toInt());
      EXPECT_TRUE(services.messages.empty());
    } else {
      EXPECT_EQ(count, 12);
      ASSERT_EQ(services.messages.size(), 1u);
      EXPECT_EQ(services.messages[0].text, "ValNotValid");
    }
  }
}

// The directory's choose and find callbacks are stubs that know one customer, 7, with one plant,
// 3.
TEST(ProjectValueEditing, ChoosingResetsWhatLiesBelow) {
  FakeServices services;
  CustomerDirectory d;
  const CustomerRow sonnenhof{.Kundennummer = 7, .Firma1 = QStringLiteral("Sonnenhof")};
  const PlantRow barn{.Kundennummer = 7, .Anlagennummer = 3, .PV_Anlage = QStringLiteral("Barn")};
  d.choose_customer = [&] { return std::optional{sonnenhof}; };
  d.choose_plant = [&](const CustomerRow& c) {
    EXPECT_EQ(c.Kundennummer, 7);
    return std::optional{barn};
  };
  d.choose_part = [&](const CustomerRow&, const PlantRow& p) {
    EXPECT_EQ(p.Anlagennummer, 3);
    return std::optional{PartRow{.Anlagenteil = QStringLiteral("String 2")}};
  };
  d.find_customer = [&](const QString& name) -> std::optional<CustomerRow> {
    if (name == sonnenhof.Firma1) return sonnenhof;
    return std::nullopt;
  };
  d.find_plant = [&](qint64 customer, const QString& name) -> std::optional<PlantRow> {
    if (customer == 7 && name == barn.PV_Anlage) return barn;
    return std::nullopt;
  };

  ProjectValues v;
  // "--" matches no customer, so editing the plant shows "CustNotFound" and keeps the old plant.
  v.DM_Kunde = QStringLiteral("--");
  v.DM_Anlage = QStringLiteral("Old plant");
  EditPlant(v, d, services);  // no customer shown
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text, "CustNotFound");
  EXPECT_EQ(v.DM_Anlage, "Old plant");

  v.DM_Teil = QStringLiteral("Old part");
  // Choosing a customer resets plant and part to "-".
  EditCustomer(v, d);
  EXPECT_EQ(v.DM_Kunde, "Sonnenhof");
  EXPECT_EQ(v.DM_Anlage, "-");
  EXPECT_EQ(v.DM_Teil, "-");

  // find_plant(7, "-") finds nothing, so "PlantNotFound" follows and the part stays "-".
  EditPart(v, d, services);  // plant "-" is not in the database
  EXPECT_EQ(services.messages.back().text, "PlantNotFound");
  EXPECT_EQ(v.DM_Teil, "-");

  v.DM_Teil = QStringLiteral("Old part");
  // Choosing a plant resets the part to "-" again before the part can be chosen.
  EditPlant(v, d, services);
  EXPECT_EQ(v.DM_Anlage, "Barn");
  EXPECT_EQ(v.DM_Teil, "-");
  EditPart(v, d, services);
  EXPECT_EQ(v.DM_Teil, "String 2");
}

}  // namespace
}  // namespace dravik::testing
