/*
 * Tests TListfilesLogic, the model behind the file browser. It lists measurement files from a
 * folder into a model and a sorting, filtering proxy. The tests then drive the commands that act
 * on the checked rows: open, multi-diagram, rename, copy, delete, writing master data, printing
 * and PDF. Each command reaches the outside only through its hooks, FakeServices (messages, status
 * and queued dialog answers) and ScriptedPrompts (text and file answers), so the tests script
 * those answers and inspect files on disk, proxy cells and recorded messages. Texts reach the
 * fakes as their ids, so expected messages are built from ids, counts and file names.
 */
#include "app/files/list_files_logic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "files_fixture.h"
#include "measurement/byte_builder.h"
#include "platform/text_catalog.h"
#include "support/fake_services.h"
#include "support/scripted_prompts.h"

namespace dravik {
namespace {

using ::testing::ElementsAre;
using testing::FakeServices;
using testing::ScriptedPrompts;
using testing::SuiSpec;
using testing::WriteFile;
using testing::WriteSui;

class ListFilesLogicTest : public ::testing::Test {
 protected:
  ListFilesLogicTest() { texts_.LoadResources(); }
  // Names are read through the proxy, so they follow its sort order and filters, not the model's
  // order.
  QStringList Names() {
    QStringList names;
    auto& proxy = logic_.Proxy();
    for (int r = 0; r < proxy.rowCount(); ++r) {
      names << proxy.index(r, ListFilesModel::kFile).data().toString();
    }
    return names;
  }
  // The files actually present on disk, sorted by name, whatever the listing shows.
  QStringList FilesOnDisk() { return QDir(dir_.path()).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir dir_;
  QDir folder_{dir_.path()};
  FakeServices ui_;
  ScriptedPrompts prompts_;
  TextCatalog texts_;
  TListfilesLogic logic_{ui_, prompts_, texts_};
};

TEST_F(ListFilesLogicTest, ListsReadableMeasurementFilesOnlySortedByDate) {
  WriteSui(folder_, "b.SUI", {.date = "25.03.2010 08:00:00"});
  // A lower-case extension and a date with two spaces before the time are still listed.
  WriteSui(folder_, "a.sui", {.date = "24.03.2010  11:30:12"});
  // Left out: a hidden file, a file that starts like a measurement but is cut short, a text file,
  // another extension, a folder and a fifo, all with names ending in .SUI except one.
  WriteSui(folder_, ".hidden.SUI");
  WriteFile(folder_, "damaged.SUI",
            QByteArray("UIKenn0File\x0A\x0D\x1A"
                       "short",
                       19));
  WriteFile(folder_, "text.SUI", "not a measurement");
  WriteSui(folder_, "other.txt");
  folder_.mkdir("folder.SUI");
  // A fifo named like a measurement; the listing must pass over it without blocking on reading it.
  ASSERT_EQ(mkfifo(folder_.filePath("fifo.SUI").toLocal8Bit().constData(), 0600), 0);

  logic_.List(dir_.path());

  // Sorted by date: a.sui dated 24 March comes before b.SUI dated 25 March.
  EXPECT_THAT(Names(), ElementsAre("a.sui", "b.SUI"));
  auto& proxy = logic_.Proxy();
  // Dates are shown as year-month-day with two spaces before the time.
  EXPECT_EQ(proxy.index(0, ListFilesModel::kDate).data().toString(), "2010-03-24  11:30:12");
  EXPECT_EQ(proxy.index(0, ListFilesModel::kCustomer).data().toString(), "Sonne AG");
  EXPECT_EQ(proxy.index(0, ListFilesModel::kModType).data().toString(), "M 300");
  // The status joins the count of files read with its text id.
  EXPECT_EQ(ui_.status[0], "2TListfilesForm.FilesRead");
  // The status line reports the two listed files together with a checked count of none.
  EXPECT_EQ(logic_.StatusText(), "2TListfilesForm.Files10TListfilesForm.checked");
  EXPECT_TRUE(ui_.messages.empty());  // unreadable files are left out silently
}

// An old file of versions 1..4: its own Pm of 80 W, three points up to 20.5 V.
QByteArray OldFile(int version) {
  static const char* const magics[] = {"UIKenn File", "UIKenn2File", "UIKenn3File", "UIKenn4File"};
  testing::ByteBuilder b;
  // The version picks the magic; the fields below are added step by step, so each version also
  // holds every earlier one's fields.
  b.Magic(magics[version - 1]);
  // A point count of 2 for the three points, stored as points minus one, as SuiRecord stores
  // AnzDaten.
  b.U16(2);
  b.Bytes(testing::kR48_20).F32(99).F32(21.0f);
  b.Bytes(testing::kR48_5).F32(98).F32(97);
  b.Bytes(testing::kR48_80).I32(1);
  b.F32(0).F32(16).F32(20.5f).F32(5).F32(4.5f).F32(0);
  // Fields from version 2 on: a block of 256 zero bytes.
  if (version >= 2) b.Raw(std::string(256, '\0'));
  if (version >= 3) b.F32(31.5f).F32(812);
  // Version 4 adds text fields, among them a date of 14 characters.
  if (version == 4) b.Str(14, "SN-0815").Str(20, "Sensor 7").I32(4711).Str(20, "24.03.10 11:30");
  return b.Data();
}

TEST_F(ListFilesLogicTest, ListsEveryVersionWithItsDateAndPower) {
  // 31 February does not exist, so this record's date cannot be read.
  MessDatenTyp02 with_mpp = testing::SuiRecord({.date = "31.02.2010 11:30:12"});
  // An MPP stored as 30 V × 7 A, which the listing shows as Pm 210.
  with_mpp.Um = 30;
  with_mpp.Im = 7;
  WriteFile(folder_, "v1.SUI", OldFile(1));
  WriteFile(folder_, "v4.SUI", OldFile(4));
  WriteSui(folder_, "v10.SUI", {.date = "24.03.2010  11:30:12"});
  WriteFile(folder_, "mpp.SUI", SuiFileBytes(with_mpp));
  logic_.List(dir_.path());
  // Sorting by name gives mpp, v1, v10, v4, since names compare as text.
  logic_.Proxy().sort(ListFilesModel::kFile);
  const struct {
    const char* name;
    const char* date;
    const char* voc;
    const char* pm;
  } rows[] = {
      {"mpp.SUI", "1899-12-30  00:00:00", "37.20", "210.0"},  // no 31 February; Um x Im
      {"v1.SUI", "1899-12-30  00:00:00", "20.50", "80.0"},    // the file's own Pm
      {"v10.SUI", "2010-03-24  11:30:12", "37.20", "135.1"},  // the largest U x I
      {"v4.SUI", "1899-12-30  00:00:00", "20.50", "80.0"},    // a date of 14 characters
  };
  ASSERT_EQ(logic_.Proxy().rowCount(), 4);
  // Shown numbers use the locale's decimal point, which is turned into '.' before comparing.
  const QChar point = QLocale().decimalPoint().front();
  for (int r = 0; r < 4; ++r) {
    const auto cell = [&](int column) {
      return logic_.Proxy().index(r, column).data().toString().replace(point, '.').toStdString();
    };
    EXPECT_EQ(cell(ListFilesModel::kFile), rows[r].name);
    EXPECT_EQ(cell(ListFilesModel::kDate), rows[r].date) << rows[r].name;
    EXPECT_EQ(cell(ListFilesModel::kVoc), rows[r].voc) << rows[r].name;
    EXPECT_EQ(cell(ListFilesModel::kPm), rows[r].pm) << rows[r].name;
  }
}

TEST_F(ListFilesLogicTest, AnEmptyFolderListsNoRowAndCountsNone) {
  logic_.List(dir_.path());
  EXPECT_EQ(logic_.Model().rowCount(), 0);
  EXPECT_EQ(ui_.status[0], "0TListfilesForm.FilesRead");
  // With nothing listed and nothing checked, open, remove and multi-diagram all stay off.
  const ListFilesButtons b = logic_.Buttons(false);
  EXPECT_FALSE(b.open || b.remove || b.multi_diagram);
}

TEST_F(ListFilesLogicTest, ProgressEveryHundredFiles) {
  const QByteArray bytes = SuiFileBytes(testing::SuiRecord({}));
  for (int i = 0; i < 250; ++i)
    WriteFile(folder_, QStringLiteral("m%1.SUI").arg(i), bytes);
  logic_.List(dir_.path());
  // A status every 100 files read, plus one for the final count of 250.
  EXPECT_THAT(ui_.status_history[0],
              ElementsAre("100TListfilesForm.FilesRead", "200TListfilesForm.FilesRead",
                          "250TListfilesForm.FilesRead"));
}

TEST_F(ListFilesLogicTest, ChecksFollowTheRowsAndTheFilters) {
  for (int i = 1; i <= 6; ++i) {
    WriteSui(folder_, QStringLiteral("f%1.SUI").arg(i),
             {.date = QStringLiteral("0%1.01.2020 10:00:00").arg(i),
              .customer = i % 2 ? "Odd" : "Even"});
  }
  // Empty hooks are enough to turn on the buttons that need them.
  logic_.Hooks().select_file = [](const QString&) {};
  logic_.Hooks().show_multi_diagram = [](const QStringList&) {};
  logic_.List(dir_.path());

  // Shown rows are zero-based, so rows 2 to 4 are the files dated 3, 4 and 5 January.
  logic_.CheckShownRows(2, 4);  // rows 3..5 dragged over
  EXPECT_THAT(logic_.CheckedPaths(),
              ElementsAre(folder_.filePath("f3.SUI"), folder_.filePath("f4.SUI"),
                          folder_.filePath("f5.SUI")));
  ListFilesButtons b = logic_.Buttons(true);
  // Open needs exactly one checked row, so it is off while three are checked.
  EXPECT_FALSE(b.open);
  EXPECT_TRUE(b.remove && b.multi_diagram);
  EXPECT_FALSE(b.export_files || b.report || b.pdf);  // their windows are not plugged in

  // A filter unchecks what it hides, so no command reaches an unseen file.
  logic_.Proxy().SetColumnFilter(ListFilesModel::kCustomer, QStringLiteral("Odd"));
  EXPECT_THAT(Names(), ElementsAre("f1.SUI", "f3.SUI", "f5.SUI"));
  // f4 is hidden by the filter and loses its check.
  EXPECT_THAT(logic_.CheckedPaths(),
              ElementsAre(folder_.filePath("f3.SUI"), folder_.filePath("f5.SUI")));
  logic_.Proxy().SetColumnFilter(ListFilesModel::kCustomer, std::nullopt);
  // Removing the filter does not restore the lost check.
  EXPECT_EQ(logic_.CheckedPaths().size(), 2);

  logic_.CheckAll(false);
  logic_.Model().SetChecked(1, true);
  EXPECT_TRUE(logic_.Buttons(true).open);
  // With -1, the single checked row is opened.
  EXPECT_EQ(logic_.OpenTarget(-1), folder_.filePath("f2.SUI"));
  // A row given explicitly is used whatever is checked.
  EXPECT_EQ(logic_.OpenTarget(3), folder_.filePath("f4.SUI"));
  logic_.CheckAll(false);
  // Nothing checked and no row given means no target, an empty path.
  EXPECT_EQ(logic_.OpenTarget(-1), QString());
}

TEST_F(ListFilesLogicTest, OpenReachesTheMainWindowOnly) {
  WriteSui(folder_, "a.SUI");
  QStringList opened;
  logic_.Hooks().select_file = [&](const QString& path) { opened << path; };
  logic_.List(dir_.path());
  // -1 with nothing checked opens nothing and returns false.
  EXPECT_FALSE(logic_.Open(-1));
  EXPECT_TRUE(logic_.Open(0));
  EXPECT_THAT(opened, ElementsAre(folder_.filePath("a.SUI")));
  // The logic only passes the path to select_file; it never changes the display, remark or file
  // label through the services.
  EXPECT_EQ(ui_.set_display_calls, 0);
  EXPECT_TRUE(ui_.remark.isEmpty());
  EXPECT_TRUE(ui_.file_label.isEmpty());
}

TEST_F(ListFilesLogicTest, MultiDiagramTakesTheFirstThirtyAfterTheLimitMessage) {
  const QByteArray bytes = SuiFileBytes(testing::SuiRecord({}));
  // 31 files, m10 to m40, one more than the diagram takes.
  for (int i = 10; i < 41; ++i)
    WriteFile(folder_, QStringLiteral("m%1.SUI").arg(i), bytes);
  QStringList shown;
  logic_.Hooks().show_multi_diagram = [&](const QStringList& paths) { shown = paths; };
  logic_.List(dir_.path());
  logic_.Proxy().sort(ListFilesModel::kFile);
  logic_.CheckAll(true);
  logic_.MultiDiagram();
  ASSERT_EQ(ui_.messages.size(), 1u);
  // The limit message carries 30 between its two text ids.
  EXPECT_EQ(ui_.messages[0].text, "TListfilesForm.Limit130TListfilesForm.Limit2");
  ASSERT_EQ(shown.size(), 30);
  // After the name sort the first 30 are m10 to m39, so m40 is left out.
  EXPECT_EQ(shown.front(), folder_.filePath("m10.SUI"));
  EXPECT_EQ(shown.back(), folder_.filePath("m39.SUI"));
}

TEST_F(ListFilesLogicTest, RenameNeverReplacesAndRefusesPaths) {
  const QByteArray a =
      WriteSui(folder_, "a.SUI", {.customer = "A"}).isEmpty() ? QByteArray() : QByteArray();
  WriteSui(folder_, "b.SUI", {.customer = "B"});
  WriteSui(folder_, "c.SUI", {.customer = "C"});
  WriteSui(folder_, "d.SUI", {.customer = "D"});
  const QByteArray b_bytes = testing::ReadAll(folder_.filePath("b.SUI"));
  logic_.List(dir_.path());
  logic_.Proxy().sort(ListFilesModel::kFile);
  logic_.CheckAll(true);
  // One answer for each checked file in name order: a, b, c, d.
  prompts_
      .AnswerText(QStringLiteral("b.txt"))      // a -> b.SUI exists: refused
      .AnswerText(std::nullopt)                 // b: cancelled
      .AnswerText(QStringLiteral("../x"))       // c: refused
      .AnswerText(QStringLiteral("Test.txt"));  // d -> Test.SUI
  logic_.Rename();
  // The typed extension is replaced by .SUI, so "b.txt" would have become b.SUI, which exists and
  // is refused.
  EXPECT_THAT(FilesOnDisk(), ElementsAre("Test.SUI", "a.SUI", "b.SUI", "c.SUI"));
  // The refused rename left b.SUI byte for byte as it was.
  EXPECT_EQ(testing::ReadAll(folder_.filePath("b.SUI")), b_bytes);
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(ui_.messages[0].text, "TListfilesForm.CannotRename: a.SUI");
  EXPECT_EQ(ui_.messages[1].text, "TListfilesForm.CannotRename: c.SUI");
  // Nothing was written into the parent folder by the "../x" answer.
  EXPECT_FALSE(QFileInfo::exists(QDir(dir_.path() + "/..").filePath("x.SUI")));
}

TEST_F(ListFilesLogicTest, CopyNamesCollisionsAndLeavesTheSourcesAlone) {
  WriteSui(folder_, "a.SUI");
  QTemporaryDir target;
  WriteSui(QDir(target.path()), "a.SUI", {.customer = "Other"});
  const QByteArray original = testing::ReadAll(QDir(target.path()).filePath("a.SUI"));
  logic_.List(dir_.path());
  logic_.CheckAll(true);
  // The folder chosen as target; the Yes that follows answers the copy question.
  prompts_.AnswerFiles({target.path()});
  ui_.AnswerNext(mrYes);
  logic_.Copy();
  // The collision is given a new name, " (2)" before the extension, instead of replacing the
  // existing file.
  EXPECT_THAT(QDir(target.path()).entryList(QDir::Files, QDir::Name),
              ElementsAre("a (2).SUI", "a.SUI"));
  EXPECT_EQ(testing::ReadAll(QDir(target.path()).filePath("a.SUI")), original);
  EXPECT_EQ(testing::ReadAll(QDir(target.path()).filePath("a (2).SUI")),
            testing::ReadAll(folder_.filePath("a.SUI")));

  // Into a folder that cannot take it: the file and the reason are named.
  prompts_.AnswerFiles({dir_.path() + "/missing"});
  ui_.AnswerNext(mrYes);
  logic_.Copy();
  // Each Copy asks one question, and the second also reports one error.
  ASSERT_EQ(ui_.messages.size(), 3u);  // two questions, one error
  EXPECT_THAT(ui_.messages[2].text.toStdString(),
              ::testing::StartsWith("a.SUI: TListfilesForm.CannotCopyFile ("));
}

TEST_F(ListFilesLogicTest, DeleteAsksPerFile) {
  WriteSui(folder_, "a.SUI");
  WriteSui(folder_, "b.SUI", {.date = "25.03.2010 08:00:00"});
  logic_.List(dir_.path());
  logic_.CheckAll(true);
  // The first answer comes before the two per-file answers commented below.
  ui_.AnswerNext(mrYes);
  ui_.AnswerNext(mrNo);   // keep a
  ui_.AnswerNext(mrYes);  // delete b
  logic_.Delete();
  EXPECT_THAT(FilesOnDisk(), ElementsAre("a.SUI"));
  // The deleted file is also gone from the listing.
  EXPECT_THAT(Names(), ElementsAre("a.SUI"));
}

TEST_F(ListFilesLogicTest, CustomerWrittenIntoCheckedFilesKeepsEachRemark) {
  WriteSui(folder_, "a.SUI", {.remark = "first"});
  WriteSui(folder_, "b.SUI", {.date = "25.03.2010 08:00:00", .remark = "second"});
  WriteSui(folder_, "empty.SUI", {.date = "26.03.2010 08:00:00", .points = 0});
  const QByteArray empty_before = testing::ReadAll(folder_.filePath("empty.SUI"));
  // The chooser stands in for the customer database window and picks "Neu GmbH".
  logic_.Hooks().choose_customer = [] { return std::optional<QString>("Neu GmbH"); };
  logic_.List(dir_.path());
  logic_.CheckAll(true);
  ui_.AnswerNext(mrYes);
  // Column kCustomer selects what is written; row 0 matters only when nothing is checked.
  logic_.WriteMasterData(ListFilesModel::kCustomer, 0);

  for (const char* name : {"a.SUI", "b.SUI"}) {
    MeasurementState s;
    ASSERT_TRUE(s.LoadFromFile(folder_.filePath(name), false, true));
    EXPECT_EQ(s.MessDaten02.Kunde.Text(), "Neu GmbH");
    // A new customer resets plant and part to "--", since they belonged to the old one.
    EXPECT_EQ(s.MessDaten02.Anlage.Text(), "--");
    EXPECT_EQ(s.MessDaten02.Teil.Text(), "--");
    EXPECT_EQ(RemarkText(s.MessDaten02), name[0] == 'a' ? "first" : "second");
  }
  // A file without points is left byte for byte as it was, even though it was checked.
  EXPECT_EQ(testing::ReadAll(folder_.filePath("empty.SUI")), empty_before);
  // The listed rows show the new values without a new listing.
  EXPECT_EQ(logic_.Proxy().index(0, ListFilesModel::kCustomer).data().toString(), "Neu GmbH");
  EXPECT_EQ(logic_.Proxy().index(1, ListFilesModel::kPlant).data().toString(), "--");
}

TEST_F(ListFilesLogicTest, PlantIsRefusedForFilesOfAnotherCustomer) {
  WriteSui(folder_, "a.SUI", {.customer = "A"});
  WriteSui(folder_, "b.SUI", {.date = "25.03.2010 08:00:00", .customer = "B"});
  const QByteArray b_before = testing::ReadAll(folder_.filePath("b.SUI"));
  int asked = 0;
  // The chooser is asked with the customer of the files; only B may reach it.
  logic_.Hooks().choose_plant = [&](const QString& customer) {
    ++asked;
    EXPECT_EQ(customer, "B");
    return std::optional<QString>("Halle");
  };
  logic_.List(dir_.path());
  logic_.CheckAll(true);
  ui_.AnswerNext(mrYes);
  logic_.WriteMasterData(ListFilesModel::kPlant, 0);
  // Checked files of two customers are refused before the chooser is asked.
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(ui_.messages.back().text, "TListfilesForm.OtherOwners");

  // Nothing checked: the clicked row alone.
  logic_.CheckAll(false);
  ui_.AnswerNext(mrYes);
  // Row 1 in date order is b.SUI, with customer B.
  logic_.WriteMasterData(ListFilesModel::kPlant, 1);
  EXPECT_EQ(asked, 1);
  MeasurementState s;
  ASSERT_TRUE(s.LoadFromFile(folder_.filePath("b.SUI"), false, true));
  EXPECT_EQ(s.MessDaten02.Anlage.Text(), "Halle");
  // The file on disk changed, not just the listing.
  EXPECT_NE(testing::ReadAll(folder_.filePath("b.SUI")), b_before);
}

TEST_F(ListFilesLogicTest, ModuleChosenOnceIsWrittenIntoEveryCheckedFile) {
  WriteSui(folder_, "a.SUI", {.remark = "first"});
  WriteSui(folder_, "b.SUI", {.date = "25.03.2010 08:00:00"});
  logic_.List(dir_.path());
  logic_.CheckAll(true);
  ui_.AnswerNext(mrNo);
  int asked = 0;
  // The module database as a fake window: a module chosen into the state; the counts it sets
  // are only the preset of the count editors.
  logic_.Hooks().choose_module = [&](MeasurementState& s) {
    ++asked;
    ModulRecTyp& mod = s.MessDaten02.ModSens.Modul;
    mod.mName.SetText(u"Neu 400");
    mod.mHerst.SetText(u"Hersteller");
    mod.mctP = -0.0037f;
    mod.mctU = -0.0029f;
    mod.mIsc0 = 10;
    mod.mUoc0 = 48;
    mod.mIm0 = 9.5f;
    mod.mUm0 = 42;
    mod.mPpk = 400;
    s.MessDaten02.ModsSer = 12;
    s.MessDaten02.ModsPar = 2;
    return true;
  };
  // The No given above is consumed here, so the chooser is not asked and no file is written.
  logic_.WriteMasterData(ListFilesModel::kModType, 0);  // "No" to the question
  EXPECT_EQ(asked, 0);
  ui_.AnswerNext(mrYes);
  // The count editors are preset from the chooser's 12 and 2; these answers confirm them.
  prompts_.AnswerText(QStringLiteral("12"));
  prompts_.AnswerText(QStringLiteral("2"));
  logic_.WriteMasterData(ListFilesModel::kModType, 0);
  ASSERT_EQ(asked, 1);
  // The counts are asked once for all checked files, not once per file.
  EXPECT_TRUE(prompts_.ScriptUsedUp());
  for (const char* name : {"a.SUI", "b.SUI"}) {
    MeasurementState s;
    ASSERT_TRUE(s.LoadFromFile(folder_.filePath(name), false, true));
    EXPECT_EQ(s.MessDaten02.ModSens.Modul.mName.Text(), "Neu 400");
    EXPECT_EQ(s.MessDaten02.ModsSer, 12);
    EXPECT_EQ(s.MessDaten02.ModsPar, 2);
    // The file's cTP comes from the chosen module's mctP.
    EXPECT_FLOAT_EQ(static_cast<float>(s.cTP), -0.0037f);
  }
  EXPECT_EQ(logic_.Proxy().index(1, ListFilesModel::kModType).data().toString(), "Neu 400");
}

// Reports as the reports family makes them: pages counted per file, printed or written.
struct FakeReports {
  BatchReportHooks Hooks() {
    // The hooks in order: the printer dialog, adding one file's page, printing and writing a PDF.
    return {[this] {
              ++dialogs;
              return printer_chosen;
            },
            [this](MeasurementState& s, bool append) {
              // A page added without append starts a new batch, so pages holds only the current
              // batch.
              if (!append) pages.clear();
              // Each page records the customer bytes as Latin-1, so the expected lists name the
              // files by customer.
              pages << QString::fromLatin1(s.MessDaten02.Kunde.Bytes().data(),
                                           int(s.MessDaten02.Kunde.Bytes().size()));
              // Records whether the display switch reached the state used for the page.
              switches_seen = s.Show_PGraph;
            },
            [this] {
              printed += pages;
              return true;
            },
            [this](const QString& file) {
              written[file] = pages;
              return writable;
            }};
  }
  bool printer_chosen = true;
  bool writable = true;
  bool switches_seen = false;
  int dialogs = 0;
  QStringList pages, printed;
  std::map<QString, QStringList> written;
};

TEST_F(ListFilesLogicTest, PrintAsksOnceAndCancelPrintsNothing) {
  // File a has no points and gets no page.
  WriteSui(folder_, "a.SUI", {.customer = "A", .points = 0});
  WriteSui(folder_, "b.SUI", {.date = "25.03.2010 08:00:00", .customer = "B"});
  WriteSui(folder_, "c.SUI", {.date = "26.03.2010 08:00:00", .customer = "C"});
  FakeReports reports;
  MeasurementState shown;
  shown.Show_PGraph = true;
  logic_.Hooks().reports = reports.Hooks();
  // The display switches of the shown measurement are copied into each file's state before its
  // page is made.
  logic_.Hooks().display_switches = &shown;
  logic_.List(dir_.path());
  logic_.CheckAll(true);
  EXPECT_TRUE(logic_.Buttons(true).report);

  reports.printer_chosen = false;
  logic_.PrintReports();
  // The dialog is asked once, and a cancelled dialog prints nothing.
  EXPECT_EQ(reports.dialogs, 1);
  EXPECT_TRUE(reports.printed.isEmpty());

  reports.printer_chosen = true;
  logic_.PrintReports();
  // A second run asks once more, once per print command and not per file.
  EXPECT_EQ(reports.dialogs, 2);
  EXPECT_THAT(reports.printed, ElementsAre("B", "C"));  // the file without points is passed over
  EXPECT_TRUE(reports.switches_seen);
}

TEST_F(ListFilesLogicTest, PdfHoldsTheReportsOfFilesWithPointsOnly) {
  WriteSui(folder_, "a.SUI", {.customer = "A"});
  WriteSui(folder_, "b.SUI", {.date = "25.03.2010 08:00:00", .customer = "B", .points = 0});
  WriteSui(folder_, "c.SUI", {.date = "26.03.2010 08:00:00", .customer = "C"});
  FakeReports reports;
  logic_.Hooks().reports = reports.Hooks();
  logic_.List(dir_.path());
  // ExportDir is a global; its old value shows whether a run moved it.
  ExportDir = QStringLiteral("/before");

  // Nothing with points checked: no file and a message, even after an earlier batch.
  reports.pages = {"old"};
  // Only row 1, b.SUI without points, is checked.
  logic_.Model().SetChecked(1, true);
  prompts_.AnswerFiles({QStringLiteral("/out/none.PDF")});
  logic_.PdfReports();
  EXPECT_TRUE(reports.written.empty());
  EXPECT_EQ(ui_.messages.back().text, "TListfilesForm.NoReports");
  EXPECT_EQ(ExportDir, "/before");

  logic_.CheckAll(true);
  prompts_.AnswerFiles({QStringLiteral("/out/fail.PDF")});
  reports.writable = false;
  logic_.PdfReports();
  EXPECT_THAT(ui_.messages.back().text.toStdString(),
              ::testing::StartsWith("TListfilesForm.PdfNotWritten"));
  // A failed write leaves ExportDir unchanged.
  EXPECT_EQ(ExportDir, "/before");

  reports.writable = true;
  prompts_.AnswerFiles({QStringLiteral("/out/all.PDF")});
  logic_.PdfReports();
  EXPECT_THAT(reports.written["/out/all.PDF"], ElementsAre("A", "C"));
  EXPECT_EQ(ui_.messages.back().text, "TListfilesForm.ExportFinished\r\n/out/all.PDF");
  // A written PDF moves ExportDir to the folder of the file.
  EXPECT_EQ(ExportDir, "/out");

  // Cancel in the file dialog: nothing at all.
  prompts_.AnswerFiles({});
  logic_.PdfReports();
  // Only the failed and the successful runs wrote a file; the cancelled dialog added none.
  EXPECT_EQ(reports.written.size(), 2u);
}

}  // namespace
}  // namespace dravik
