/*
 * Drives the main window end to end. The shared fixture's Start builds a window from `options_`
 * below a temporary folder and passes a command line. Prompts come from a script filled before the
 * action that asks, each answer giving a result and a piece of the expected message text. Settings
 * live in an INI file named after the program in the config folder. Tests write it before Start
 * and read it after closing, to check what is restored and what is kept. Other tests render
 * labels, toolbars and the diagram to check elision, tool tips, icons and switch states, and some
 * save screenshots for viewing by eye.
 */
#include "app/main_window/main_form.h"
#include "app/plugged_windows.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSet>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>

#include "app/files/files_fixture.h"
#include "app/main_window/file_name_label.h"
#include "app/main_window/main_diagram.h"
#include "app/main_window/result_grid_view.h"
#include "app/reports/report_commands.h"
#include "masterdata/data_module.h"
#include "measurement/defines.h"
#include "measurement/number_format.h"
#include "measurement/util.h"
#include "platform/comm_port_driver.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/elided_label.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/gui/language_switch.h"
#include "platform/gui/status_bar.h"
#include "platform/ini_file.h"
#include "platform/report/report_preview.h"
#include "platform/text_catalog.h"
#include "plot/xy_plot_widget.h"
#include "support/plugged_main_window.h"
#include "support/scripted_prompts.h"

namespace dravik {
namespace {

const QString kSample = QStringLiteral(DRAVIK_SOURCE_DIR "/resources/samples/Beispiel.SUI");

TEST(CommandLine, SplitArgumentsNameOneFile) {
  // Arguments split at a space are joined back with one space into a single path. A 300-character
  // name comes back whole.
  EXPECT_EQ(CommandLineFileName({QStringLiteral("C:\\Mess"), QStringLiteral("daten\\a.SUI")}),
            QStringLiteral("C:\\Mess daten\\a.SUI"));
  EXPECT_EQ(CommandLineFileName({QStringLiteral("/data/a.SUI")}), QStringLiteral("/data/a.SUI"));
  EXPECT_EQ(CommandLineFileName({QString(300, u'x')}).size(), 300);  // never cut
}

// A rectangle inside the 1024 × 700 area is unchanged. One too wide keeps its left edge and gets
// the area's width of 1024. One too tall (30 + 800 > 700) gets the area's height of 700 and is
// moved to y 1.
TEST(WorkArea, ALargerWindowIsShrunkAndMovedToTheTop) {
  const QRect work(0, 0, 1024, 700);
  EXPECT_EQ(FitIntoWorkArea(QRect(40, 30, 942, 600), work), QRect(40, 30, 942, 600));
  EXPECT_EQ(FitIntoWorkArea(QRect(40, 30, 1200, 600), work), QRect(40, 30, 1024, 600));
  EXPECT_EQ(FitIntoWorkArea(QRect(40, 30, 942, 800), work), QRect(40, 1, 942, 700));
}

// ComPortName and NOCHECK500 are globals shared by every test, so they are set before each test
// and NOCHECK500 is cleared again after it. The application display name is emptied so title
// checks start from nothing. "bin" is created for language files.
class MainFormTest : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
    ComPortName = QStringLiteral("\\\\.\\COM1:");
    NOCHECK500 = false;
    QGuiApplication::setApplicationDisplayName(QString());
    ASSERT_TRUE(QDir().mkpath(Path("bin")));
  }

  void TearDown() override {
    MainWindowTest::TearDown();
    NOCHECK500 = false;
  }

  QString IniFolder() const { return Path("config/Quellhaus/Dravik"); }
  // The INI name is the program path's complete base name plus ".INI", so a program path ending in
  // "bin/Dravik" gives "Dravik.INI" in IniFolder.
  QString IniPath() const {
    return IniFolder() + u'/' + QFileInfo(options_.program_path).completeBaseName() +
           QStringLiteral(".INI");
  }
  // Replaces the whole settings file with `text`, so any earlier settings are dropped.
  void WriteIni(const QString& text) {
    QFile f(IniPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
  }
  IniFile ReadIni() const {
    IniFile ini;
    EXPECT_TRUE(ini.Load(IniPath()));
    return ini;
  }
};

// The command line arrives split at the folder name's space as "Mess" and "daten/a.SUI". The
// window must join the two and open the file during its first showing.
TEST_F(MainFormTest, TheFirstShowingOpensTheFileOfTheCommandLine) {
  ASSERT_TRUE(QDir().mkpath(Path("Mess daten")));
  const QString file = Path("Mess daten/a.SUI");
  ASSERT_TRUE(QFile::copy(kSample, file));
  TMainForm& form = Start({Path("Mess"), QStringLiteral("daten/a.SUI")});

  const MeasurementState& s = form.State();
  EXPECT_TRUE(s.DataIsAssigned);
  EXPECT_FALSE(s.DataModified);
  EXPECT_EQ(s.CurrentFileName, file);
  EXPECT_EQ(+s.MessDaten02.AnzDaten, 119);
  EXPECT_FALSE(form.ParamFirstTime);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Dravik"));
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Dravik"));

  const ResultGridView& grid = *form.AdvStringGrid1;
  // Grid values are the state's figures formatted with one decimal and trimmed of blanks.
  EXPECT_EQ(grid.CellText(kRowPmax, kColMeasured), TrimBlanks(FormatFixed(s.Pm, 1)));
  EXPECT_EQ(grid.CellText(kRowPmax, kColSTC), TrimBlanks(FormatFixed(s.Ppk, 1)));
  EXPECT_EQ(grid.CellText(kRowPmax, kColReference), QStringLiteral("1800.0"));
  EXPECT_EQ(grid.CellText(kRowPrange, kColReference), QStringLiteral("1770-1830"));
  EXPECT_EQ(grid.CellText(kRowHeader, kColMeasured), QStringLiteral("Gemess."));
  EXPECT_EQ(grid.CellText(kRowIrradiance, kColMeasured), QStringLiteral("912"));
  // The path label shows the name shortened to 70 characters and Label2 shortens it to 50. The
  // tool tip keeps the full path.
  EXPECT_EQ(form.Lbl_File->text(), ShortenFileName(70, file));
  EXPECT_EQ(form.Lbl_File->toolTip(), file);
  EXPECT_EQ(form.Label2->text(), ShortenFileName(50, file));
  EXPECT_EQ(form.Lbl_CustNam->text(), QStringLiteral("Sonnenhof Müller"));
  EXPECT_EQ(form.Lbl_KYVO->text(), QStringLiteral("KYVO7100X-4711"));
  EXPECT_EQ(form.Lbl_Datum->text(), QStringLiteral("14.06.23 12:42"));
  EXPECT_EQ(form.Lbl_Modul->text(), QStringLiteral("SimSolar SM-300"));
  EXPECT_EQ(form.Lbl_ModsSer->text(), QStringLiteral("6"));
  EXPECT_TRUE(form.BitBtn2->isEnabled());
  EXPECT_TRUE(
      form.Memo1->toPlainText().startsWith(QStringLiteral("Beispielmessung Scheune Süd\n")));
  EXPECT_EQ(form.Diagram().Series(MainDiagram::kMeasured).Count(), 120);
  EXPECT_EQ(form.Status1->PanelText(2), QStringLiteral("Nicht verbunden (/dev/ttyTEST0)"));
  EXPECT_TRUE(form.Status1->PanelText(0).startsWith(QStringLiteral("Programmversion ")));
  EXPECT_NE(form.TransForm(), nullptr);
  EXPECT_TRUE(main_->Dm().IsOpen());
  EXPECT_EQ(DataDir, Path("docs"));
}

// At 1100 px each file-name label's shown text must fit its contents width. The text either ends
// with the whole file name or carries the ellipsis U+2026.
TEST_F(MainFormTest, ALongFileNameIsShortenedToItsLabelsNotCutOff) {
  const QString folder = Path("Messungen/Sonnenhof Müller/Scheune Süd/String 3 Nord");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString name = QStringLiteral("2023-06-14 12-42-00 Kennlinie String 3.SUI");
  const QString file = folder + u'/' + name;
  ASSERT_TRUE(QFile::copy(kSample, file));
  TMainForm& form = Start({file});
  ASSERT_TRUE(form.State().DataIsAssigned);
  EXPECT_EQ(form.Lbl_File->text(), ShortenFileName(70, file));
  EXPECT_EQ(form.Label2->text(), ShortenFileName(50, file));
  form.resize(1100, form.height());  // room for some of both names
  QTest::qWait(20);
  for (const QLabel* label : {form.Lbl_File, form.Label2}) {
    const auto* path_label = qobject_cast<const FileNameLabel*>(label);
    ASSERT_NE(path_label, nullptr);
    const QString shown = path_label->ShownText();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width())
        << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(name) || shown.contains(QChar(0x2026)))  // "…": name elided
        << shown.toStdString();
  }
  EXPECT_EQ(form.Lbl_File->toolTip(), file);
}

// The rightmost column of `image` inside `room` that holds dark (text) pixels; -1 none.
int RightmostInk(const QImage& image, const QRect& room) {
  // Scans the columns from right to left and returns the first one holding a pixel darker than
  // grey 128.
  for (int x = room.right(); x >= room.left(); --x) {
    for (int y = room.top(); y <= room.bottom(); ++y) {
      if (qGray(image.pixel(x, y)) < 128) return x;
    }
  }
  return -1;
}

// Names at the record's limits: each label that is too narrow draws its name elided with "…",
// no letter cut at its edge, and shows the whole name when pointed at.
TEST_F(MainFormTest, NamesTooWideForTheirLabelsAreElidedAndReadWholeInTheirTips) {
  const QString customer = QStringLiteral("Buergerenergie-Genossenschaft Oberes Moselland eG.");
  const QString plant = QStringLiteral("Freiflaechenanlage Wittlicher Senke Bauabschnitt 2");
  const QString part = QStringLiteral("Wechselrichter 14, Strang 3 bis 7, Reihe Nord-West");
  const QString module = QStringLiteral("Monokristallin Halbzelle Glas-Glas 440Wp");
  const QString maker = QStringLiteral("Sonnenmodulwerke Trier AG");
  // The names are built at the record's field limits: 50 characters for customer, plant and part,
  // 40 for the module and 25 for the maker.
  for (const QString& name : {customer, plant, part})
    ASSERT_EQ(name.size(), 50);
  ASSERT_EQ(module.size(), 40);
  ASSERT_EQ(maker.size(), 25);
  MessDatenTyp02 m = testing::SuiRecord({.customer = customer, .plant = plant, .part = part});
  m.ModSens.Modul.mName.SetText(module);
  m.ModSens.Modul.mHerst.SetText(maker);
  const QString folder = Path("Messungen/Buergerenergie Oberes Moselland/Bauabschnitt 2");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file =
      testing::WriteFile(QDir(folder), QStringLiteral("12-12-2026  09_15_00.SUI"), SuiFileBytes(m));
  TMainForm& form = Start({file});
  ASSERT_TRUE(form.State().VergleichsModulDefiniert());
  form.resize(900, 600);
  const QString shots = QStringLiteral(DRAVIK_BINARY_DIR "/screenshots");
  ASSERT_TRUE(QDir().mkpath(shots));

  // For each language, the measurement is saved under a new name chosen through the scripted file
  // dialog. The status panel then reports that name.
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SCOPED_TRACE(language);
    SwitchLanguage(form.Texts(), language);
    // Saved under a second name made from the date and time: "... wurde gespeichert".
    const QString saved = QDir(folder).filePath(QStringLiteral("12-12-2026  09_16_30.SUI"));
    prompts_.AnswerFiles({saved});
    form.SaveBtn->trigger();
    QTest::qWait(20);
    const QString status = form.Status1->PanelText(0);
    ASSERT_TRUE(status.contains(u"09_16_30.SUI")) << status.toStdString();
    // Pairs each label with the whole text its tool tip must show when the label is elided.
    const struct {
      QLabel* label;
      QString tip;  // the whole text
    } labels[] = {
        {form.Lbl_CustNam, customer},     {form.Lbl_Plant, plant}, {form.Lbl_Part, part},
        {form.Lbl_Modul, module},         {form.Lbl_Herst, maker}, {form.Label2, saved},
        {form.Status1->Panel(0), status},
    };
    int names_elided = 0;
    for (const auto& [label, tip] : labels) {
      SCOPED_TRACE(label->objectName().toStdString() + " " + tip.toStdString());
      const auto* elided = qobject_cast<const ElidedLabel*>(label);
      ASSERT_NE(elided, nullptr);
      const QString shown = elided->ShownText();
      EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
      // The five data labels hold names. Label2 shows a path and the status panel a message, both
      // checked for keeping their end instead.
      const bool name = label != form.Label2 && label != form.Status1->Panel(0);
      // The value labels have no frame: a name is elided exactly when it is wider than they are.
      if (name) {
        EXPECT_EQ(elided->Elided(), label->fontMetrics().horizontalAdvance(label->text()) >
                                        label->contentsRect().width());
      }
      names_elided += name && elided->Elided();
      if (!elided->Elided()) {
        EXPECT_EQ(shown, label->text());
        continue;
      }
      // "…", or a path's leading folders given way; a path keeps its end.
      EXPECT_TRUE(shown.contains(QChar(0x2026)) || shown.startsWith(u"/.../"))
          << shown.toStdString();
      // A path or message elided from the front still ends with the last four characters of its
      // full text.
      if (!name) EXPECT_TRUE(shown.endsWith(label->text().right(4))) << shown.toStdString();

      // A ToolTip help event at the label's centre stands in for hovering and must show the whole
      // text.
      const QPoint centre = label->rect().center();
      QHelpEvent help(QEvent::ToolTip, centre, label->mapToGlobal(centre));
      QCoreApplication::sendEvent(label, &help);
      EXPECT_TRUE(QToolTip::isVisible());
      EXPECT_EQ(QToolTip::text(), tip);
      QToolTip::hideText();

      // Nothing drawn at the edge the text runs into: no letter is cut there.
      const QImage picture = label->grab().toImage();
      const QRect room = label->contentsRect();
      const bool right_aligned = label->alignment() & Qt::AlignRight;
      // Right-aligned labels are mirrored, so the same right-to-left scan checks the edge their
      // text runs into. The column at room.right() must stay blank.
      EXPECT_LT(RightmostInk(right_aligned ? picture.mirrored(true, false) : picture, room),
                room.right());
    }
    // At a width of 900 px, at least three of the five names are elided.
    EXPECT_GE(names_elided, 3);  // the customer, plant and part at least
    EXPECT_TRUE(form.grab().save(shots + QStringLiteral("/long_names_%1.png").arg(language)));
  }
  EXPECT_TRUE(form.close());
}

// An unreadable command-line file gives one message and leaves no data and no file name. The file
// that is no measurement must produce only the reader's single message, since only one answer is
// scripted.
TEST_F(MainFormTest, ACommandLineFileThatCannotBeReadIsReported) {
  prompts_.AnswerMessage(mrOk, QStringLiteral("missing.SUI"));
  TMainForm& form = Start({Path("missing.SUI")});
  EXPECT_FALSE(form.State().DataIsAssigned);
  EXPECT_TRUE(form.State().CurrentFileName.isEmpty());

  // A file that is no measurement is reported once, by the reader.
  QFile other(Path("text.SUI"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("no measurement at all");
  other.close();
  prompts_.AnswerMessage(mrOk, QStringLiteral("Keine KYVO-Datei"));
  form.OpenDialog1FileName = Path("text.SUI");
  form.OpenDirectClick();
  EXPECT_FALSE(form.State().DataIsAssigned);
}

// With a changed measurement, a No or Cancel answer keeps the window open and writes no settings.
// Only Yes lets it close and write the INI.
TEST_F(MainFormTest, ClosingAsksOnlyForAChangedMeasurementAndWritesTheSettings) {
  TMainForm& form = Start({kSample});
  form.State().DataModified = true;
  prompts_.AnswerMessage(mrNo, QStringLiteral("noch nicht gespeichert"));
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  prompts_.AnswerMessage(mrCancel);
  EXPECT_FALSE(form.close());
  EXPECT_FALSE(QFileInfo::exists(IniPath()));

  prompts_.AnswerMessage(mrYes);
  EXPECT_TRUE(form.close());
  const IniFile ini = ReadIni();
  // The grid setting lists column order, widths, then hidden flags. If the titles column were 120
  // px and the measured column 70 px, it reads "0,1,2,3,4;120,70,70,70,70;0,0,0,0,0".
  EXPECT_EQ(ini.ReadString(u"GRID1", u"SETTINGS", {}),
            QStringLiteral("0,1,2,3,4;%1,%2,%2,%2,%2;0,0,0,0,0")
                .arg(form.AdvStringGrid1->DesignWidth(kColTitles))
                .arg(form.AdvStringGrid1->DesignWidth(kColMeasured)));
  EXPECT_EQ(ini.ReadInteger(u"GRID1", u"PANELW", 0), form.Panel1->width());
  EXPECT_EQ(ini.ReadString(u"PATH", u"LASTDIR", {}), Path("docs"));
}

TEST_F(MainFormTest, AnUnchangedMeasurementClosesWithoutAQuestion) {
  TMainForm& form = Start({kSample});
  EXPECT_TRUE(form.close());
}

TEST_F(MainFormTest, WhenTheSettingsCannotBeWrittenTheWindowClosesAllTheSame) {
  // A folder where the settings file should be: it can be neither read nor written.
  ASSERT_TRUE(QDir().mkpath(IniPath()));
  prompts_.AnswerMessage(mrOk, QStringLiteral("Einstellungsdatei"));
  TMainForm& form = Start();
  prompts_.AnswerMessage(mrOk, QStringLiteral("Einstellungsdatei"));
  EXPECT_TRUE(form.close());
}

TEST_F(MainFormTest, ASettingsFolderThatCannotBeCreatedLeavesTheWindowWhole) {
  QFile blocker(Path("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // A plain file as config_dir means the settings folder cannot be created. The window must still
  // come up with its link form, an open data module and the loaded file.
  options_.locations.config_dir = Path("blocker");  // a file: no folder below it
  prompts_.AnswerMessage(mrOk, QStringLiteral("kann nicht angelegt werden"));
  TMainForm& form = Start({kSample});
  EXPECT_NE(form.TransForm(), nullptr);
  EXPECT_TRUE(main_->Dm().IsOpen());
  EXPECT_TRUE(form.State().DataIsAssigned);
  prompts_.AnswerMessage(mrOk, QStringLiteral("kann nicht angelegt werden"));
  EXPECT_TRUE(form.close());
}

// The override port is used for this run and shown in English (LANG=2). The saved PORTNAME stays
// /dev/ttyUSB3 after closing.
TEST_F(MainFormTest, APortForThisRunIsUsedButNotSaved) {
  WriteIni(QStringLiteral("[OPTIONS]\nPORTNAME=/dev/ttyUSB3\nLANG=2\n"));
  options_.port_override = QStringLiteral("/dev/pts/77");
  TMainForm& form = Start();
  EXPECT_EQ(ComPortName, QStringLiteral("/dev/pts/77"));
  EXPECT_EQ(form.Comm1().PortName(), QStringLiteral("/dev/pts/77"));
  EXPECT_EQ(form.Status1->PanelText(2), QStringLiteral("Not connected (/dev/pts/77)"));
  EXPECT_TRUE(form.close());
  EXPECT_EQ(ReadIni().ReadString(u"OPTIONS", u"PORTNAME", {}), QStringLiteral("/dev/ttyUSB3"));
}

// NOCHECK500=1 changes the window and application titles and the message box text, and starts
// Timer1 at 500 ms. Three ticks count to 3 and stop the timer.
TEST_F(MainFormTest, WithoutTheIrradianceLimitTheWindowSaysSoAndFlashesThreeTimes) {
  WriteIni(QStringLiteral("[OPTIONS]\nNOCHECK500=1\n"));
  TMainForm& form = Start();
  const QString caption = QStringLiteral("! Dravik - Spezialversion ohne 500W-Begrenzung !");
  EXPECT_EQ(form.windowTitle(), caption);
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), caption);
  EXPECT_EQ(form.AdvSmartMessageBox1->CurrentText(),
            QStringLiteral("ACHTUNG: 500W/m2-Grenze deaktiviert!"));
  ASSERT_TRUE(form.Timer1.isActive());
  EXPECT_EQ(form.Timer1.interval(), 500);
  for (int i = 0; i < 3; ++i)
    form.Timer1Timer();
  EXPECT_EQ(form.TimerCount, 3);
  EXPECT_FALSE(form.Timer1.isActive());
  EXPECT_TRUE(form.close());
  EXPECT_TRUE(ReadIni().ReadBool(u"OPTIONS", u"NOCHECK500", false));  // never written, kept
}

// Records, at every change of the window's title, whether the system shows it as it is: a
// title that does not end with the application title gets that one appended.
class TitleWatcher : public QObject {
 public:
  // On each title change, records the text the system would show when the title does not end with
  // the application display name: title, " - ", then the name. It returns false so the event still
  // reaches the window.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowTitleChange) {
      const QString title = qobject_cast<QWidget*>(parent())->windowTitle();
      const QString app = QGuiApplication::applicationDisplayName();
      if (!title.endsWith(app)) shown_with_suffix.append(title + QStringLiteral(" - ") + app);
    }
    return false;
  }
  QStringList shown_with_suffix;
};

// For the other edition's caption, with and without the irradiance limit, the window title and the
// application display name must match after the first showing. No change of title may then get a
// suffix.
TEST_F(MainFormTest, TheSystemShowsTheCaptionWithoutASecondProgramName) {
  QFile lang(Path("bin/ZRX_LANG.SIB"));
  ASSERT_TRUE(lang.open(QIODevice::WriteOnly));
  // A language file line holds the table name, then the id and one text per language, separated by
  // tabs.
  lang.write("[TMainForm]\nCaption\tSelvio IV\tSelvio IV\tSelvio IV\n");
  lang.close();
  for (const bool nocheck : {false, true}) {
    SCOPED_TRACE(nocheck ? "without the irradiance limit" : "OEM caption");
    WriteIni(nocheck ? QStringLiteral("[OPTIONS]\nNOCHECK500=1\n") : QString());
    Program(QStringLiteral("Selvio"));
    // As the program starts: the window, then the application title, then the first showing.
    TMainForm form(options_);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Dravik"));
    // Parenting the watcher to the form makes the form delete it.
    auto* watcher = new TitleWatcher;
    watcher->setParent(&form);
    form.installEventFilter(watcher);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(20);
    EXPECT_TRUE(watcher->shown_with_suffix.isEmpty())
        << watcher->shown_with_suffix.join(u'|').toStdString();
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), form.windowTitle());
    EXPECT_TRUE(form.close());
  }
}

// Without its language file, the other edition reports the missing file and falls back to the
// German built-in texts.
TEST_F(MainFormTest, TheOemEditionWithoutItsLanguageFileSaysSoAndSpeaksGerman) {
  Program(QStringLiteral("Selvio"));
  prompts_.AnswerMessage(mrOk, QStringLiteral("Missing language file \"ZRX_LANG.SIB\""));
  TMainForm& form = Start();
  EXPECT_EQ(form.CheckBox4->text(), QStringLiteral("Vergleichsmod@Messbed."));
}

TEST_F(MainFormTest, TheEditionsLanguageFileReplacesTheBuiltInTexts) {
  Program(QStringLiteral("Selvio"));
  QFile lang(Path("bin/ZRX_LANG.SIB"));
  ASSERT_TRUE(lang.open(QIODevice::WriteOnly));
  lang.write("[TMainForm]\nCaption\tSelvio IV\tSelvio IV\tSelvio IV\n");
  lang.close();
  TMainForm& form = Start();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Selvio IV"));
}

// In each language (1 to 3) no caption may be missing. The Italian and English texts are
// spot-checked.
TEST_F(MainFormTest, EveryCaptionExistsInEveryLanguage) {
  for (int language : {1, 2, 3}) {
    WriteIni(QStringLiteral("[OPTIONS]\nLANG=%1\n").arg(language));
    TMainForm& form = Start();
    EXPECT_TRUE(form.MissingCaptions().isEmpty())
        << form.MissingCaptions().join(u' ').toStdString();
    if (language == 3) {
      EXPECT_EQ(form.CheckBox4->text(), QStringLiteral("Modulo di confronto"));
      EXPECT_EQ(form.AdvStringGrid1->CellText(kRowHeader, kColMeasured),
                QStringLiteral("Misurata"));
    }
    if (language == 2) {
      EXPECT_EQ(form.CheckBox4->text(), QStringLiteral("Comparison module"));
    }
    EXPECT_TRUE(form.close());
  }
}

// With the windows left unplugged, their commands are disabled. Exit and ToolButton13 stay
// enabled.
TEST_F(MainFormTest, CommandsWithoutTheirWindowsAreShownDisabled) {
  plug_windows_ = false;
  TMainForm& form = Start();
  EXPECT_TRUE(form.Beenden2->isEnabled());
  EXPECT_TRUE(form.ToolButton13->isEnabled());
  EXPECT_FALSE(form.SaveBtn->isEnabled());
  EXPECT_FALSE(form.DruckBtn->isEnabled());
  for (const char* id :
       {"ffnen2", "Speichernals1", "Browse1", "Drucken1", "KundenDatenbankbearbeiten1",
        "ModulDatenbankbearbeiten1", "ToolButton5"}) {
    SCOPED_TRACE(id);
    auto* action = qobject_cast<QAction*>(form.CaptionedObject(QString::fromLatin1(id)));
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->isEnabled());
  }
  EXPECT_TRUE(form.close());
}

// A refused switch shows a message and stays off and unchecked. An allowed one turns on, checks
// its box and activates its series.
TEST_F(MainFormTest, SwitchesRefuseCurvesThatCannotBeShown) {
  TMainForm& form = Start({kSample});
  MeasurementState& s = form.State();

  s.NOCTMoeglich = false;
  prompts_.AnswerMessage(mrOk, QStringLiteral("theoretischen Kurve ungeeignet!"));
  form.CheckBox5->click();
  EXPECT_FALSE(s.Show_NOCT);
  EXPECT_FALSE(form.CheckBox5->isChecked());

  s.CalcAllowed = false;
  prompts_.AnswerMessage(mrOk, QStringLiteral("Berechnung deaktiviert!"));
  form.CheckBox1->click();
  EXPECT_FALSE(s.Show_Theo);

  s.CalcAllowed = true;
  ASSERT_TRUE(s.Theo0Moeglich);
  form.CheckBox2->click();
  EXPECT_TRUE(s.Show_STCGraph);
  EXPECT_TRUE(form.CheckBox2->isChecked());
  EXPECT_TRUE(form.Diagram().Series(MainDiagram::kSTC).Active());

  ASSERT_TRUE(s.NennMoeglich);
  form.CheckBox4->click();
  EXPECT_TRUE(s.Show_Nenn);
  EXPECT_TRUE(s.NominalCurveChecked);
  // With zero irradiance, the nominal curve can be switched off but not on again.
  s.MessDaten02.Strahlung = 0;
  form.CheckBox4->click();  // off
  form.CheckBox4->click();  // stays off without irradiance
  EXPECT_FALSE(s.Show_Nenn);
  EXPECT_FALSE(form.CheckBox4->isChecked());

  form.MPPBtn->trigger();
  EXPECT_TRUE(s.Show_MPP);
  // The context menu's check marks are taken from the state when PopupMenu1Popup runs.
  form.PopupMenu1Popup();
  EXPECT_TRUE(form.MPPanzeigen2->isChecked());
  EXPECT_TRUE(form.STCKennlinieanzeigeneinaus1->isChecked());
  EXPECT_FALSE(form.Legendeeinaus1->isChecked());
  form.Legendeeinaus1->trigger();
  EXPECT_TRUE(s.Show_Legend);
  EXPECT_TRUE(form.LegendBtn->isChecked());
}

// SHOWNENN=1 from the settings applies to the first file opened and is written back on closing.
TEST_F(MainFormTest, TheNominalCurveSwitchOfTheSettingsHoldsForTheFirstFile) {
  WriteIni(QStringLiteral("[DIAGRAM]\nSHOWNENN=1\n"));
  TMainForm& form = Start({kSample});
  const MeasurementState& s = form.State();
  ASSERT_TRUE(s.NennMoeglich);
  EXPECT_TRUE(s.Show_Nenn);
  EXPECT_TRUE(form.CheckBox4->isChecked());
  EXPECT_TRUE(form.Diagram().Series(MainDiagram::kNominal).Active());
  EXPECT_TRUE(form.close());
  EXPECT_TRUE(ReadIni().ReadBool(u"DIAGRAM", u"SHOWNENN", false));
}

TEST_F(MainFormTest, TheMouseOverTheDiagramReadsOutAndHighlightsTheCurve) {
  TMainForm& form = Start({kSample});
  form.sp_XYPlot1->repaint();
  const Tsp_XYPlot& plot = *form.sp_XYPlot1->Plot();
  const Tsp_XYLine& line = form.Diagram().Series(MainDiagram::kMeasured);
  // A point a third of the way along the measured curve, turned into pixels through the axes.
  const int k = line.Count() / 3;
  const QPoint on(plot.BottomAxis()->V2P(line.GetX(k)), plot.LeftAxis()->V2P(line.GetY(k)));
  QTest::mouseMove(form.sp_XYPlot1, on);
  // On the curve, the status panel shows the read-out and the line widens to 5. In the field's
  // corner it returns to 2, and leaving the plot resets the read-out.
  EXPECT_TRUE(form.Status1->PanelText(1).startsWith(QStringLiteral("Cursor Position: U=")));
  EXPECT_EQ(line.LineAttr()->Width(), 5);
  QTest::mouseMove(form.sp_XYPlot1, QPoint(plot.FieldRect().Right - 3, plot.FieldRect().Top + 3));
  EXPECT_EQ(line.LineAttr()->Width(), 2);
  form.sp_XYPlot1Exit();
  EXPECT_EQ(form.Status1->PanelText(1), QStringLiteral("Cursor Position: --"));
}

TEST_F(MainFormTest, TheCursorReadOutFitsItsPanelInEveryLanguage) {
  for (int language : {1, 2, 3}) {
    WriteIni(QStringLiteral("[OPTIONS]\nLANG=%1\n").arg(language));
    TMainForm& form = Start({kSample});
    form.sp_XYPlot1->repaint();
    const Tsp_XYPlot& plot = *form.sp_XYPlot1->Plot();
    // A string's voltage above 100 V and a current above 10 A: the longest usual read-out.
    form.sp_XYPlot1MouseMove(plot.BottomAxis()->V2P(-188.8), plot.LeftAxis()->V2P(-18.88),
                             QPoint());
    const QLabel& panel = *form.Status1->Panel(1);
    ASSERT_TRUE(panel.text().contains(QStringLiteral("I=-18.88A"))) << panel.text().toStdString();
    // The panel's contents width minus both margins must hold the whole text.
    EXPECT_GE(panel.contentsRect().width() - 2 * panel.margin(),
              panel.fontMetrics().horizontalAdvance(panel.text()))
        << panel.text().toStdString();
    EXPECT_TRUE(form.close());
  }
}

// The panel width from the INI survives a window resize. A column hidden through a right click
// answered Yes, and a column moved to position 1, are written on closing and restored at the next
// start.
TEST_F(MainFormTest, HiddenColumnsAndThePanelWidthComeBackAtTheNextStart) {
  WriteIni(QStringLiteral("[GRID1]\nPANELW=360\n"));
  TMainForm& form = Start({kSample});
  EXPECT_EQ(form.Panel1->width(), 360);
  form.resize(form.width() + 100, form.height());  // the diagram takes the room
  QTest::qWait(20);
  EXPECT_EQ(form.Panel1->width(), 360);
  prompts_.AnswerMessage(mrYes, QStringLiteral("Spalte @NOCT verbergen?"));
  form.AdvStringGrid1->RightClickCell(kRowHeader, kColNOCT, QPoint(500, 300));
  EXPECT_EQ(prompts_.messages.back().caption, QStringLiteral("Titel"));
  ASSERT_TRUE(prompts_.messages.back().top_right.has_value());
  form.AdvStringGrid1->MoveColumn(kColSTC, 1);
  EXPECT_TRUE(form.close());
  // The first window is destroyed before the second Start, so the two never run at once.
  main_.reset();

  TMainForm& again = Start({kSample});
  EXPECT_TRUE(again.AdvStringGrid1->ColumnHidden(kColNOCT));
  EXPECT_EQ(again.AdvStringGrid1->LogicalColumnAt(1), kColSTC);
  EXPECT_EQ(again.AdvStringGrid1->CellText(kRowPmax, kColSTC),
            TrimBlanks(FormatFixed(again.State().Ppk, 1)));
}

TEST_F(MainFormTest, RemovingTheComparisonModuleClearsItsColumn) {
  TMainForm& form = Start({kSample});
  // Removing the comparison module marks the data changed, resets the serial count to 1, shows
  // "-", empties the reference cell and disables the button. Closing then asks, answered Yes.
  form.BitBtn2->click();
  const MeasurementState& s = form.State();
  EXPECT_FALSE(s.VergleichsModulDefiniert());
  EXPECT_TRUE(s.DataModified);
  EXPECT_EQ(+s.MessDaten02.ModsSer, 1);
  EXPECT_EQ(form.Lbl_Modul->text(), QStringLiteral("-"));
  EXPECT_EQ(form.AdvStringGrid1->CellText(kRowPmax, kColReference), QString());
  EXPECT_FALSE(form.BitBtn2->isEnabled());
  prompts_.AnswerMessage(mrYes);
  EXPECT_TRUE(form.close());
}

TEST_F(MainFormTest, ARefreshKeepsTheUsersGridAndResetsTheCountsWithoutAModule) {
  TMainForm& form = Start({kSample});
  form.AdvStringGrid1->MoveColumn(kColSTC, 1);
  prompts_.AnswerMessage(mrYes, QStringLiteral("Zeile Rs [Ohm] verbergen?"));
  form.AdvStringGrid1->RightClickCell(kRowRs, kColTitles, QPoint(10, 10));
  // Reopening the same file keeps the hidden row and the moved column and refills the values.
  form.OpenDirectClick();  // the same file again
  EXPECT_TRUE(form.AdvStringGrid1->RowHidden(kRowRs));
  EXPECT_EQ(form.AdvStringGrid1->LogicalColumnAt(1), kColSTC);
  EXPECT_EQ(form.AdvStringGrid1->CellText(kRowPmax, kColMeasured),
            TrimBlanks(FormatFixed(form.State().Pm, 1)));

  MessDatenTyp02& m = form.State().MessDaten02;
  // A module named "Standard" counts as none here. SetDisplay resets the serial and parallel
  // counts to 1 and empties the module's displays.
  m.ModSens.Modul.mName.SetText(u"Standard");
  m.ModsSer = 5;
  m.ModsPar = 2;
  form.SetDisplay();
  EXPECT_EQ(+m.ModsSer, 1);
  EXPECT_EQ(+m.ModsPar, 1);
  EXPECT_EQ(form.Lbl_ModsSer->text(), QStringLiteral("-"));
  EXPECT_EQ(form.AdvStringGrid1->CellText(kRowPmax, kColReference), QString());
}

TEST_F(MainFormTest, ReportAndPrintShowTheMeasurementReport) {
  TMainForm& form = Start({kSample});
  ASSERT_TRUE(form.DruckBtn->isEnabled());
  QStringList pages;
  // The preview hook records each report's title instead of showing a window, so the test can
  // count the reports.
  main_->Windows().Reports().Context().show_preview = [&pages](ReportPreview& preview) {
    pages << preview.windowTitle();
  };
  form.DruckBtn->trigger();
  for (QAction* menu : form.menuBar()->actions()) {
    // Emitting aboutToShow does what opening the menu does, enabling its items before "Drucken" is
    // triggered.
    emit menu->menu()->aboutToShow();  // the file menu enables its items as it opens
    for (QAction* item : menu->menu()->actions()) {
      if (item->text() == QStringLiteral("Drucken")) item->trigger();
    }
  }
  ASSERT_EQ(pages.size(), 2);
  EXPECT_TRUE(pages[0].endsWith(QStringLiteral("Protokoll KYVO-Leistungsmessung")));
  EXPECT_TRUE(form.close());
}

TEST_F(MainFormTest, ThePointButtonTwiceBringsBackTheFirstState) {
  TMainForm& form = Start({kSample});
  // Two presses of the point button return the state, the button and the point markers to where
  // they started.
  const Tsp_PointAttr& points = *form.Diagram().Series(MainDiagram::kMeasured).PointAttr();
  const bool first = form.State().Show_Points;
  ASSERT_EQ(points.Visible(), first);
  form.PunktBtn->trigger();
  EXPECT_NE(form.State().Show_Points, first);
  EXPECT_EQ(form.PunktBtn->isChecked(), !first);
  EXPECT_EQ(points.Visible(), !first);
  form.PunktBtn->trigger();
  EXPECT_EQ(form.State().Show_Points, first);
  EXPECT_EQ(form.PunktBtn->isChecked(), first);
  EXPECT_EQ(points.Visible(), first);
  EXPECT_TRUE(form.close());
}

// Grabs the window with a measurement into build/screenshots/ for a look by eye.
TEST_F(MainFormTest, ScreenshotOfTheMainWindowWithAMeasurement) {
  TMainForm& form = Start({kSample});
  MeasurementState& s = form.State();
  s.Show_MPP = s.Show_Legend = s.Show_PGraph = s.Show_STCGraph = s.Show_Points = true;
  form.DrawCanvas();
  QTest::qWait(50);
  const QImage shot = form.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  const QString folder = QStringLiteral(DRAVIK_BINARY_DIR "/screenshots");
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_TRUE(shot.save(folder + QStringLiteral("/main_window.png")));
  QSet<QRgb> colours;
  // Every fourth pixel in each direction is sampled. More than 20 distinct colours shows that the
  // diagram and controls were drawn.
  for (int y = 0; y < shot.height(); y += 4) {
    for (int x = 0; x < shot.width(); x += 4)
      colours.insert(shot.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 20);
  EXPECT_TRUE(form.close());
}

// Spread of the grey values of the opaque pixels: how much an icon stands out.
int Contrast(const QImage& image) {
  // Pixels with alpha below 128 are skipped. The result is the highest grey minus the lowest, or 0
  // when no opaque pixel exists.
  int lo = 255, hi = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() < 128) continue;
      lo = std::min(lo, qGray(c.rgb()));
      hi = std::max(hi, qGray(c.rgb()));
    }
  }
  return hi > lo ? hi - lo : 0;
}

TEST_F(MainFormTest, EveryToolButtonHasItsIconAndLooksDisabledWhenItIs) {
  TMainForm& form = Start();
  form.ToolBar3->show();
  form.ToolBar3->adjustSize();
  const QString folder = QStringLiteral(DRAVIK_BINARY_DIR "/screenshots");
  ASSERT_TRUE(QDir().mkpath(folder));
  int bar_number = 0;
  for (QToolBar* bar : {form.ToolBar1, form.ToolBar2, form.ToolBar3}) {
    ++bar_number;
    for (QAction* a : bar->actions()) {
      if (a->isSeparator()) continue;
      SCOPED_TRACE(a->text().toStdString());
      const QIcon icon = a->icon();
      ASSERT_FALSE(icon.isNull());
      const QImage normal = icon.pixmap(32, QIcon::Normal).toImage();
      const QImage disabled = icon.pixmap(32, QIcon::Disabled).toImage();
      // An icon must span more than 90 grey levels, and its disabled form less than half of that.
      EXPECT_GT(Contrast(normal), 90);
      EXPECT_LT(Contrast(disabled) * 2, Contrast(normal));
    }
    // For a look by eye: every button enabled, then disabled.
    QList<bool> was;
    // The enabled states are saved and restored after the screenshots, so the window is left as it
    // was.
    for (QAction* a : bar->actions())
      was.append(a->isEnabled());
    for (const bool enabled : {true, false}) {
      for (QAction* a : bar->actions())
        a->setEnabled(enabled);
      EXPECT_TRUE(bar->grab().save(folder + QStringLiteral("/toolbar%1_%2.png")
                                                .arg(bar_number)
                                                .arg(enabled ? "enabled" : "disabled")));
    }
    for (qsizetype k = 0; k < was.size(); ++k)
      bar->actions()[k]->setEnabled(was[k]);
  }
  form.ToolBar3->hide();
  EXPECT_TRUE(form.close());
}

// Every tool button names its command when pointed at, in the active language; the instrument
// bar, opened by the "KYVO" button, shows its labels whole; that button's arrow offers the
// instrument bar's commands.
TEST_F(MainFormTest, ToolButtonsNameTheirCommandsAndShowTheirLabelsWhole) {
  TMainForm& form = Start();
  QAction* kyvo = form.CommandById(QStringLiteral("ToolButton2"));
  ASSERT_NE(kyvo, nullptr);
  auto* kyvo_button = qobject_cast<QToolButton*>(form.ToolBar1->widgetForAction(kyvo));
  ASSERT_NE(kyvo_button, nullptr);
  ASSERT_NE(kyvo_button->menu(), nullptr);
  // The button's drop-down menu holds exactly the instrument bar's actions.
  EXPECT_EQ(kyvo_button->menu()->actions(), form.ToolBar3->actions());

  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SwitchLanguage(form.Texts(), language);
    QCoreApplication::processEvents();
    kyvo->trigger();
    ASSERT_TRUE(form.ToolBar3->isVisible());
    for (QToolBar* bar : {form.ToolBar1, form.ToolBar2, form.ToolBar3, form.ToolBar4}) {
      for (QAction* a : bar->actions()) {
        if (a->isSeparator()) continue;
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
        ASSERT_NE(button, nullptr);
        // The tool tip must equal the command text without its '&' mnemonic markers. Bar 4's tips
        // only need to be non-empty.
        const QString command = QString(a->text()).remove(u'&');
        SCOPED_TRACE(command.toStdString());
        const QPoint centre = button->rect().center();
        QHelpEvent help(QEvent::ToolTip, centre, button->mapToGlobal(centre));
        QCoreApplication::sendEvent(button, &help);
        EXPECT_TRUE(QToolTip::isVisible());
        if (bar != form.ToolBar4) {
          EXPECT_EQ(QToolTip::text(), command);
        } else {
          EXPECT_FALSE(QToolTip::text().isEmpty());
        }
        QToolTip::hideText();
        // Instrument bar buttons are at least as wide as their size hint, so their labels are not
        // cut.
        if (bar == form.ToolBar3) EXPECT_GE(button->width(), button->sizeHint().width());
      }
    }
    kyvo->trigger();
    EXPECT_FALSE(form.ToolBar3->isVisible());
  }
  // Switching back to German leaves the texts as the other tests expect.
  SwitchLanguage(form.Texts(), kLanguageGerman);
  EXPECT_TRUE(form.close());
}

// Mean grey value of a button's face.
int FaceGrey(QWidget* button) {
  const QImage face = button->grab().toImage();
  long sum = 0;
  int n = 0;
  // Averages only the middle half of the rows and skips 4 px at each side, leaving out the border.
  // Returns 0 when no pixel is left.
  for (int y = face.height() / 4; y < face.height() * 3 / 4; ++y) {
    for (int x = 4; x < face.width() - 4; ++x, ++n)
      sum += qGray(face.pixel(x, y));
  }
  return n > 0 ? static_cast<int>(sum / n) : 0;
}

TEST_F(MainFormTest, ADiagramSwitchThatIsOnIsPlainAtAGlance) {
  TMainForm& form = Start({kSample});
  const QString folder = QStringLiteral(DRAVIK_BINARY_DIR "/screenshots");
  for (QAction* a : {form.MPPBtn, form.PunktBtn, form.ZoomBtn, form.LegendBtn}) {
    SCOPED_TRACE(a->text().toStdString());
    QWidget* button = form.ToolBar4->widgetForAction(a);
    ASSERT_NE(button, nullptr);
    a->setChecked(false);
    const int off = FaceGrey(button);
    a->setChecked(true);
    const int on = FaceGrey(button);
    // Checking a switch must change the face's mean grey by more than 40 levels.
    EXPECT_GT(std::abs(on - off), 40) << off << " " << on;
  }
  form.MPPBtn->setChecked(false);
  form.ZoomBtn->setChecked(false);
  EXPECT_TRUE(form.ToolBar4->grab().save(folder + QStringLiteral("/toolbar4.png")));
  EXPECT_TRUE(form.close());
}

}  // namespace
}  // namespace dravik
