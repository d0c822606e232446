// The file list window's logic against the simulated instrument on virtual time: fetching
// stored measurements of every firmware generation into SUI files, the retries, collisions
// with files already on the PC, and the deletion after the transfer.
#include "app/instrument/file_list_logic.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "link/link_fixture.h"
#include "measurement/sui_file.h"

namespace dravik::testing {
namespace {

using kyvo_sim::Fault;

// Fixture on the simulated link. Each test gets a fresh temporary folder as the destination and a
// FileListLogic bound to the fixture's state, link and communication object.
class FileListLogicTest : public LinkTest {
 protected:
  FileListLogicTest() {
    // DataDir starts empty so that the check after a fetch shows RetrieveFiles set it to the
    // destination folder.
    DataDir.clear();
    // The measurement shown before: nothing of it may reach a fetched file.
    MessDatenTyp02& m = state.MessDaten02;
    // Each old value is checked against a fetched file later. Customer and plant must come from
    // the record or stay empty, ModsSer must become 1, and the sensor name, factor and date must
    // no longer match.
    m.Kunde.Assign("Old customer");
    m.Anlage.Assign("Old plant");
    m.DatumDerMessung.Assign("old date");
    m.ModSens.SensorName.Assign("Old sensor");
    m.ModSens.SensorKalFakt = 55;
    m.ModSens.SensorKalDat.Assign("01.02.2003");
    m.ModsSer = 7;
    m.UmgebTemperatur = 33;
  }

  // A stored measurement of object number `object` taken on 24 March 2020 from 10:00:00 on,
  // `minute` minutes later; for the oldest instruments listed as "... (NAME)".
  std::string Store(int minute = 0, std::uint16_t object = 7) {
    // Starts from the simulator's sweep and gives it the requested object number and a customer,
    // so the customer's presence in the file shows which records carry it.
    kyvo_sim::Measurement m = sim.Sweep();
    m.sensor.object_number = object;
    m.customer = "Meier";
    // Each minute adds 30 to the stored time word. Minute 1 gives 0x4650 + 30 = 0x466E, listed as
    // 10:01:00, so stored entries sort and name one minute apart.
    const auto time2s = static_cast<std::uint16_t>(0x4650 + 30 * minute);
    // The oldest generation has no time-word naming in the simulator. The file is stored under a
    // raw name built here, and that name is returned for later lookups.
    if (sim.State().firmware == "?") {
      char name[32];
      // The name is the fixed prefix, four hex digits of the time word and "(M<minute>)". This
      // fits the 32-byte buffer for the minutes used here.
      std::snprintf(name, sizeof name, "AB88%04X(M%d)", time2s, minute);
      sim.StoreFile(name, m);
      return name;
    }
    // Newer generations let the simulator build the raw name itself. The test keeps it to find or
    // check the deletion of that file.
    return sim.StoreMeasurement(m, 0xAB88, time2s);
  }

  // Reads the list over the link and hands display and raw texts to the logic. The simulator log
  // is then cleared, so CommandCount sees only the commands of the action under test. The ASSERT
  // returns only from this helper.
  void ListAll() {
    QStringList display, raw;
    ASSERT_EQ(link.HolDateiliste(display, raw, *comm), TransferResult::Done);
    logic.SetList(display, raw);
    sim.ClearLog();
  }

  // Counts the simulator log entries whose command equals name.
  int CommandCount(const std::string& name) const {
    return static_cast<int>(std::count_if(sim.Log().begin(), sim.Log().end(),
                                          [&](const auto& e) { return e.command == name; }));
  }

  // Expected series folder for an object number inside the temporary folder. For example,
  // Folder(0) is the path plus "/TDateilisteForm.Messreihe0/". The trailing slash lets file names
  // be appended directly.
  QString Folder(int object = 7) const { return logic.SeriesFolder(dir.path(), object); }

  // Loads a saved file into a separate MeasurementState with its own silent services. Messages
  // from loading therefore never reach the fixture's services, whose message counts the tests
  // check.
  MessDatenTyp02 Read(const QString& file) {
    FakeServices quiet;
    MeasurementState reader(&quiet);
    EXPECT_TRUE(reader.LoadFromFile(file, false, true)) << file.toStdString();
    return reader.MessDaten02;
  }

  QTemporaryDir dir;
  FileListLogic logic{state, link, *comm};
};

// ---- Fetching by firmware -------------------------------------------------------------------

struct FirmwareCase {
  // Firmware version the simulator reports for this case.
  std::string firmware;
  // Copied into the simulator's crc_capable flag; with 1.99 it chooses between RR and RY.
  bool crc;
  const char* command;  // the fetch
  bool serial;          // the file carries the instrument's serial number
  bool own_date;        // the record brings its own date text
  bool customer;        // the record brings its customer
};

// Parameterized over the firmware generations listed in the instantiation below.
class FetchByFirmware : public FileListLogicTest,
                        public ::testing::WithParamInterface<FirmwareCase> {};

TEST_P(FetchByFirmware, SavesEveryMarkedMeasurementAsItWasTaken) {
  const FirmwareCase& c = GetParam();
  // Two measurements one minute apart, all marked, fetched without deletion afterwards.
  UseFirmware(c.firmware);
  sim.State().crc_capable = c.crc;
  Store(0);
  Store(1);
  ListAll();
  logic.MarkAll(true);
  logic.RetrieveFiles(dir.path(), false);

  // Without faults each marked entry costs exactly one fetch command.
  EXPECT_EQ(CommandCount(c.command), 2);
  ASSERT_EQ(logic.SavedFiles.size(), 2);
  // With firmware "?" the expected series is 1, although Store gave the record object number 7.
  const int object = c.firmware == "?" ? 1 : 7;
  // The file name is the display text with dashes in the date and underscores in the time.
  // "24.03.2020  10:00:00" becomes "24-03-2020  10_00_00.SUI".
  EXPECT_EQ(logic.SavedFiles[0], Folder(object) + QStringLiteral("24-03-2020  10_00_00.SUI"));
  EXPECT_EQ(logic.SavedFiles[1], Folder(object) + QStringLiteral("24-03-2020  10_01_00.SUI"));
  EXPECT_EQ(DataDir, dir.path());
  EXPECT_EQ(logic.MarkedCount(), 0);

  // The second saved file is compared with the record the simulator holds under the second entry's
  // raw name.
  const kyvo_sim::Measurement& stored = *sim.FindFile(logic.Entries[1].raw.toStdString());
  const MessDatenTyp02 r = Read(logic.SavedFiles[1]);
  ASSERT_EQ(r.AnzDaten + 1u, stored.points.size());
  for (std::size_t k = 0; k < stored.points.size(); ++k) {
    ASSERT_FLOAT_EQ(+r.Wert_U[k], stored.points[k].u) << k;
    ASSERT_FLOAT_EQ(+r.Wert_I[k], stored.points[k].i) << k;
  }
  // RB and RF records carry no module temperature of their own. In those cases the file's module
  // temperature equals the sensor temperature.
  const bool own_module_temperature =
      c.command != std::string("RB") && c.command != std::string("RF");
  EXPECT_FLOAT_EQ(+r.SensTemperatur, static_cast<float>(stored.meteo.sensor_temperature));
  EXPECT_FLOAT_EQ(+r.ModTemperatur,
                  static_cast<float>(own_module_temperature ? stored.meteo.module_temperature
                                                            : stored.meteo.sensor_temperature));
  EXPECT_FLOAT_EQ(+r.Strahlung, static_cast<float>(stored.meteo.irradiance));
  // A record with its own date text gives one space between date and time. Otherwise the date is
  // built like the display text, with two spaces.
  EXPECT_EQ(r.DatumDerMessung.Bytes(), c.own_date ? "24.03.2020 10:01:00" : "24.03.2020  10:01:00");
  // When present, the serial number is cut to its first 14 characters.
  EXPECT_EQ(r.Geraet.SerienNr.Bytes(),
            c.serial ? sim.State().serial_number.substr(0, 14) : std::string());
  // None of the old customer, plant, series count or sensor data shown before may survive into the
  // file.
  EXPECT_EQ(r.Kunde.Bytes(), c.customer ? "Meier" : "");
  EXPECT_EQ(r.Anlage.Bytes(), "");
  EXPECT_EQ(+r.ModsSer, 1);
  EXPECT_NE(r.ModSens.SensorName.Bytes(), "Old sensor");
  EXPECT_NE(+r.ModSens.SensorKalFakt, 55.0);
  EXPECT_NE(r.ModSens.SensorKalDat.Bytes(), "01.02.2003");
  // The state shows the last file fetched.
  EXPECT_EQ(state.CurrentFileName, logic.SavedFiles[1]);
}

// Six cases. "1.99" appears twice, once with CRC (RR) and once without (RV), and RB belongs only
// to the unknown firmware "?".
INSTANTIATE_TEST_SUITE_P(Generations, FetchByFirmware,
                         ::testing::Values(FirmwareCase{"?", true, "RB", false, false, false},
                                           FirmwareCase{"1.97", true, "RF", true, false, false},
                                           FirmwareCase{"1.99", true, "RR", true, false, false},
                                           FirmwareCase{"1.99", false, "RY", true, false, false},
                                           FirmwareCase{"2.013", true, "RQ", true, true, true},
                                           FirmwareCase{"2.20", true, "RV01", true, true, true}),
                         [](const auto& info) {
                           // Test names allow no dots. "2.013" becomes "Firmware2_013", and the
                           // no-CRC case gets "NoCrc" so the two 1.99 cases differ.
                           std::string name = info.param.firmware == "?" ? std::string("Unknown")
                                                                         : info.param.firmware;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return "Firmware" + name + (info.param.crc ? "" : "NoCrc");
                         });

// ---- Retries --------------------------------------------------------------------------------

struct RetryCase {
  std::string firmware;
  const char* command;
  // Number of silent replies injected on the fetch command before it answers again.
  int failures;              // replies that go wrong
  // Queued dialog answers; every one must be used by the end.
  std::vector<int> answers;  // to the questions, in order
  int questions;             // asked
  int fetches;               // commands sent
  bool saved;
};

class FetchRetries : public FileListLogicTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(FetchRetries, AskAsTheFirmwareGenerationDoes) {
  const RetryCase& c = GetParam();
  UseFirmware(c.firmware);
  Store(0);
  ListAll();
  logic.MarkAll(true);
  // The fetch command stays silent for the given number of attempts, then works.
  sim.InjectFault(c.command, Fault::Silence(), c.failures);
  for (int a : c.answers)
    services.AnswerNext(a);
  logic.RetrieveFiles(dir.path(), false);

  // Only messages containing "TryAgain" count as retry questions.
  const auto asked = std::count_if(services.messages.begin(), services.messages.end(),
                                   [](const auto& m) { return m.text.contains("TryAgain"); });
  EXPECT_EQ(asked, c.questions);
  EXPECT_EQ(CommandCount(c.command), c.fetches);
  EXPECT_EQ(logic.SavedFiles.size(), c.saved ? 1 : 0);
  // An empty queue proves that no fewer questions were asked than answers were prepared.
  EXPECT_TRUE(services.answers.empty());
}

// Example for the RV01 case with three failures. The second failure in a row asks, and Retry gives
// two more tries: the third fails, the fourth succeeds. That makes four commands, one question and
// a saved file.
INSTANTIATE_TEST_SUITE_P(
    Paths, FetchRetries,
    ::testing::Values(
        // Paths A and B ask after every failure.
        RetryCase{"1.97", "RF", 1, {mrRetry}, 1, 2, true},
        RetryCase{"1.97", "RF", 1, {mrAbort}, 1, 1, false},
        // Paths C and D ask after every second failure in a row; Retry gives two more tries.
        RetryCase{"2.20", "RV01", 1, {}, 0, 2, true},
        RetryCase{"2.20", "RV01", 3, {mrRetry}, 1, 4, true},
        RetryCase{"1.99", "RR", 2, {mrIgnore}, 1, 2, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(FileListLogicTest, PathDNamesTheResultCodeAndCQuestionsDoNot) {
  UseFirmware("2.20");
  Store(0);
  ListAll();
  logic.MarkAll(true);
  // Two silent replies in a row bring the single question, and Abort ends the fetch.
  sim.InjectFault("RV01", Fault::Silence(), 2);
  services.AnswerNext(mrAbort);
  logic.RetrieveFiles(dir.path(), false);
  ASSERT_FALSE(services.messages.empty());
  // The result code comes first, then the text id joined with the entry's display text.
  EXPECT_TRUE(services.messages[0].text.startsWith(
      "Err: 3\r\nTDateilisteForm.TransferOfData24.03.2020  10:00:00\r\n"))
      << services.messages[0].text.toStdString();
  EXPECT_EQ(services.messages[0].buttons, mbAbort | mbRetry | mbIgnore);
}

// ---- Deletion after the transfer ------------------------------------------------------------

TEST_F(FileListLogicTest, DeletionAfterTransferRemovesOnlyWhatWasSaved) {
  UseFirmware("2.20");
  const std::string first = Store(0);
  const std::string second = Store(1);
  const std::string third = Store(2);
  ListAll();
  logic.MarkAll(true);
  // The second cannot be fetched (it went missing on the instrument); the user skips it.
  sim.State().files.erase(second);
  // Answers in the order the questions come: the fetch failure, the list of unsaved files, then
  // the deletion.
  services.AnswerNext(mrIgnore);  // the fetch question
  services.AnswerNext(mrOk);      // what was not saved
  services.AnswerNext(mrYes);     // the deletion's confirmation
  logic.RetrieveFiles(dir.path(), true);

  EXPECT_EQ(logic.SavedFiles.size(), 2);
  std::vector<std::string> deleted;
  for (const auto& e : sim.Log()) {
    if (e.command == "DF") deleted.push_back(e.raw);
  }
  // Deletion commands have the raw form "DF<name>;" and follow list order. The skipped entry is
  // never sent.
  EXPECT_EQ(deleted, (std::vector<std::string>{"DF" + first + ";", "DF" + third + ";"}));
  // Deleted entries leave the list, and only the unsaved one remains.
  ASSERT_EQ(logic.Entries.size(), 1u);
  EXPECT_EQ(logic.Entries[0].raw.toStdString(), second);
  // One message named the skipped entry and why.
  const auto unsaved = std::find_if(services.messages.begin(), services.messages.end(),
                                    [](const auto& m) { return m.text.contains("NotSavedList"); });
  ASSERT_NE(unsaved, services.messages.end());
  EXPECT_TRUE(unsaved->text.contains("24.03.2020  10:01:00: TDateilisteForm.NotSavedSkipped"));
}

TEST_F(FileListLogicTest, NothingIsDeletedAfterTheAbortButtonOrWithTheOldestFirmware) {
  for (const std::string firmware : {"2.20", "?"}) {
    SCOPED_TRACE(firmware);
    // Both rounds store the same names, so the simulator is emptied first.
    sim.State().files.clear();
    UseFirmware(firmware);
    Store(0);
    Store(1);
    ListAll();
    logic.MarkAll(true);
    // Cleared so that an abort from the first round cannot carry over.
    logic.AbortOp = false;
    if (firmware != "?") {
      // The abort button is pressed while the first file is saved.
      logic.View.set_display = [&] { logic.AbortOp = true; };
      services.AnswerNext(mrOk);   // the second was not saved
      services.AnswerNext(mrYes);  // the deletion's confirmation, which then stops at once
    } else {
      // Without the hook nothing is aborted, and only one answer is queued for this firmware.
      logic.View.set_display = {};
      services.AnswerNext(mrYes);
    }
    logic.RetrieveFiles(dir.path(), true);
    EXPECT_EQ(CommandCount("DF"), 0);
    // Both records are still on the simulator in either round.
    EXPECT_EQ(sim.State().files.size(), 2u);
    EXPECT_TRUE(services.answers.empty());
  }
}

TEST_F(FileListLogicTest, AFailedSettingsReadIsReportedAndDeletesNothing) {
  UseFirmware("2.20");
  Store(0);
  ListAll();
  logic.MarkAll(true);
  // With the settings read silent, the retrieval ends before any fetch or deletion.
  sim.InjectFault("RS", Fault::Silence());
  logic.RetrieveFiles(dir.path(), true);
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_TRUE(services.messages[0].text.startsWith("DevNotReady1"));
  EXPECT_EQ(CommandCount("RV01"), 0);
  EXPECT_EQ(CommandCount("DF"), 0);
}

// ---- Files already on the PC ------------------------------------------------------------------

TEST_F(FileListLogicTest, AnExistingFileIsReplacedKeptOrLeftAsTheUserSays) {
  UseFirmware("2.20");
  Store(0);
  ListAll();
  const QString target = Folder() + QStringLiteral("24-03-2020  10_00_00.SUI");
  // The series folder must exist before the old file can be written into it.
  ASSERT_TRUE(QDir().mkpath(Folder()));
  struct Case {
    int answer;
    QString saved_as;  // empty: not saved
  };
  // No saves under the name with " (2)", Yes overwrites the target, and Cancel saves nothing and
  // reports it.
  for (const Case& c : {Case{mrNo, Folder() + QStringLiteral("24-03-2020  10_00_00 (2).SUI")},
                        Case{mrYes, target}, Case{mrCancel, QString()}}) {
    // Removes the copy from an earlier round, so No always produces the same " (2)" name.
    QFile::remove(Folder() + QStringLiteral("24-03-2020  10_00_00 (2).SUI"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Content differing from the record, so the collision is a real conflict and not an identical
    // file.
    old.write("another measurement");
    old.close();
    // Cleared so that the collision question is the first message of this round.
    services.messages.clear();
    // The previous retrieval unmarked the entry, so it is marked again.
    logic.MarkAll(true);
    services.AnswerNext(c.answer);
    logic.RetrieveFiles(dir.path(), false);
    ASSERT_FALSE(services.messages.empty());
    EXPECT_TRUE(services.messages[0].text.contains("FileExists1"));
    if (c.saved_as.isEmpty()) {
      EXPECT_TRUE(logic.SavedFiles.isEmpty());
      EXPECT_TRUE(services.messages.back().text.contains("NotSavedExists"));
    } else {
      EXPECT_EQ(logic.SavedFiles, QStringList{c.saved_as});
    }
    QFile now(target);
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    // The old content survives in every case except Yes.
    EXPECT_EQ(now.readAll() == "another measurement", c.answer != mrYes);
  }
}

TEST_F(FileListLogicTest, AFileWithTheSameBytesCountsAsSavedAndMayBeDeleted) {
  UseFirmware("2.20");
  const std::string name = Store(0);
  ListAll();
  logic.MarkAll(true);
  // The first retrieval writes the file. The second then finds identical bytes at the target.
  logic.RetrieveFiles(dir.path(), false);
  ASSERT_EQ(logic.SavedFiles.size(), 1);
  services.messages.clear();
  logic.MarkAll(true);
  // Only one answer is queued, so an extra question about the existing file would find none.
  services.AnswerNext(mrYes);  // the deletion's confirmation; no question about the file
  logic.RetrieveFiles(dir.path(), true);
  EXPECT_EQ(logic.SavedFiles.size(), 1);
  EXPECT_EQ(CommandCount("DF"), 1);
  EXPECT_EQ(sim.FindFile(name), nullptr);
}

TEST_F(FileListLogicTest, AModifiedMeasurementIsReplacedOnlyAfterAsking) {
  UseFirmware("2.20");
  Store(0);
  ListAll();
  // State marked as holding modified data, so fetching would replace it.
  state.MessDaten02.AnzDaten = 40;
  state.DataIsAssigned = true;
  state.DataModified = true;
  logic.MarkAll(true);
  // No stops the retrieval before any fetch, leaving the old data and the mark in place.
  services.AnswerNext(mrNo);
  logic.RetrieveFiles(dir.path(), false);
  EXPECT_EQ(CommandCount("RV01"), 0);
  EXPECT_EQ(state.MessDaten02.Kunde.Bytes(), "Old customer");
  EXPECT_EQ(logic.MarkedCount(), 1);
}

TEST_F(FileListLogicTest, ASeriesFolderThatCannotBeMadeEndsTheRetrieval) {
  UseFirmware("2.20");
  Store(0);
  Store(1);
  ListAll();
  logic.MarkAll(true);
  // The destination does not exist, so the series folder cannot be made.
  logic.RetrieveFiles(dir.path() + QStringLiteral("/missing"), false);
  ASSERT_EQ(services.messages.size(), 2u);
  EXPECT_TRUE(services.messages[0].text.startsWith("TDateilisteForm.DestDir"));
  EXPECT_TRUE(services.messages[1].text.contains("NotSavedFailed"));
  // The first record is fetched before the folder fails, and nothing follows it.
  EXPECT_EQ(CommandCount("RV01"), 1);
  EXPECT_EQ(logic.MarkedCount(), 2);  // what was not processed stays marked
}

// ---- Deletion ---------------------------------------------------------------------------------

TEST_F(FileListLogicTest, DeletionAsksAgainAfterTwoFailuresAndKeepsTheListOnNo) {
  UseFirmware("2.20");
  const std::string first = Store(0);
  Store(1);
  ListAll();
  logic.Entries[1].marked = true;
  logic.Entries[0].marked = true;
  // The first two deletion commands get no acknowledgement. That failure count brings the question
  // again.
  sim.InjectFault("DF", Fault::NoAcknowledgement(), 2);
  services.AnswerNext(mrYes);  // really delete
  services.AnswerNext(mrNo);   // try again?
  logic.DeleteFiles();
  // The second message names the raw name of the entry that could not be deleted.
  EXPECT_TRUE(services.messages[1].text.startsWith("TDateilisteForm.CouldNotDelete" +
                                                   QString::fromStdString(first)));
  // Answering No leaves both entries in the list.
  EXPECT_EQ(logic.Entries.size(), 2u);
}

TEST_F(FileListLogicTest, DeletionRemovesTheMarkedEntriesFromTheList) {
  UseFirmware("1.96");
  const std::string first = Store(0);
  const std::string second = Store(1);
  ListAll();
  logic.Entries[0].marked = true;
  services.AnswerNext(mrYes);
  // Now reads the virtual time, so the pause is measured without real waiting.
  const std::int64_t before = Now();
  logic.DeleteFiles();
  EXPECT_GE(Now() - before, 100);  // older firmware gets its pause
  ASSERT_EQ(logic.Entries.size(), 1u);
  EXPECT_EQ(logic.Entries[0].raw.toStdString(), second);
  EXPECT_EQ(sim.FindFile(first), nullptr);
}

// ---- Texts and names --------------------------------------------------------------------------

TEST(FileListNames, FileNamesAndFolderNames) {
  struct Case {
    QString display;
    QString file;
  };
  for (const Case& c : {Case{"05.07.2019  14:03:22", "05-07-2019  14_03_22"},
                        Case{"ERR: AB/C|D\x01", "ERR_ AB_C_D_"}}) {
    // Dots become dashes, and colons, slashes, bars and control characters become underscores.
    // "ERR: AB/C|D\x01" becomes "ERR_ AB_C_D_".
    EXPECT_EQ(FileListLogic::FileNameOf(c.display), c.file);
  }
  // Each of these reserved characters alone makes a folder name invalid.
  for (const char* bad : {"a\"b", "a*", "a/b", "a:b", "<", ">", "?", "a\\b", "|"})
    EXPECT_FALSE(FileListLogic::ValidDirName(QString::fromLatin1(bad))) << bad;
  // Spaces, dashes and non-ASCII letters are accepted.
  EXPECT_TRUE(FileListLogic::ValidDirName(QStringLiteral(u"Messreihe 3 – Süd")));
}

TEST_F(FileListLogicTest, ProgressEstimatesThreeSecondsAFileBeforeTheFirst) {
  struct Case {
    int files;
    QString text;
  };
  // Before the first file, three seconds a file are assumed. Twenty files give 60 s, still shown
  // in seconds; 21 give 63 s, shown as whole minutes. The given percentage does not lower the
  // estimate here.
  for (const Case& c : {Case{20, "5% (60 seconds left)"}, Case{21, "5% (1 minutes left)"}}) {
    logic.AnzDateien = c.files;
    logic.NoFilesTransferred = 0;
    logic.TotalTransferTime = 0;
    EXPECT_EQ(logic.ProgressText(5), c.text);
  }
  // Two files took 9000 ms, so 4.5 s each. Eight files remain, and 8 × 4.5 gives 36 seconds.
  logic.AnzDateien = 10;
  logic.NoFilesTransferred = 2;
  logic.TotalTransferTime = 9000;
  EXPECT_EQ(logic.ProgressText(20), "20% (36 seconds left)");
  // Series folders carry the object number after the text id.
  EXPECT_EQ(Folder(0), dir.path() + "/TDateilisteForm.Messreihe0/");
}

TEST_F(FileListLogicTest, OnlyTheLastOfTenMarkedShowsAHundredPercentFirst) {
  UseFirmware("2.20");
  for (int k = 0; k < 10; ++k)
    Store(k);
  ListAll();
  // Only the last of ten entries is marked.
  logic.Entries[9].marked = true;
  QStringList captions;
  logic.View.progress = [&](int, const QString& caption) { captions << caption; };
  logic.RetrieveFiles(dir.path(), false);
  ASSERT_GE(captions.size(), 2);
  // The caption after the single marked file already reads 100%, so progress counts marked entries
  // rather than list entries.
  EXPECT_TRUE(captions[1].startsWith("100% ")) << captions[1].toStdString();
}

}  // namespace
}  // namespace dravik::testing
