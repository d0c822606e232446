// The measurement dialog as a window: what opening it leaves alone, its controls while
// measuring, closing during a run, and pictures of both pages.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include "app/measuring/dauer_messung_dlg.h"
#include "measuring_fixture.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/gui/status_bar.h"
#include "platform/text_catalog.h"
#include "support/scripted_prompts.h"

namespace dravik::testing {
namespace {

// Builds the measurement dialog over the fixture's context, with ScriptedPrompts answering its
// questions.
class MeasurementDialogTest : public MeasuringTest {
 protected:
  // Only with with_exporter is an export_single_set installed; it is a stub that returns 0. The
  // SUI folder is the fixture's temporary folder, so stored files can be counted with FilesIn.
  std::unique_ptr<TDauerMessungDlg> MakeDialog(bool with_exporter = false) {
    MeasurementDialogDeps deps;
    deps.context = context;
    if (with_exporter) {
      deps.context.export_single_set = [](MeasurementState&, const QString&, ExportFileTypes,
                                          bool) { return std::uint8_t{0}; };
    }
    deps.prompts = &prompts;
    auto dialog = std::make_unique<TDauerMessungDlg>(std::move(deps));
    dialog->SUI_Dir_Edit->setText(Folder());
    return dialog;
  }

  ScriptedPrompts prompts;
};

// Fills the record in memory with values the dialog shows, then checks that opening it displays
// them and alters no byte, flag or instrument traffic.
TEST_F(MeasurementDialogTest, OpeningLeavesTheMeasurementInMemoryAlone) {
  MessDatenTyp02& m = state.MessDaten02;
  m.AnzDaten = 40;
  m.Kunde.Assign("Sonnenhof");
  m.ModsSer = 18;
  SetRemarkText(m, u"checked twice");
  state.TheoMoeglich = true;
  state.Show_Theo = true;
  state.DataModified = true;
  const MessDatenTyp02 before = m;

  auto dialog = MakeDialog();
  dialog->show();
  EXPECT_EQ(dialog->Lbl_CustNam->text(), "Sonnenhof");
  EXPECT_EQ(dialog->Lbl_ModsSer->text(), "18");
  EXPECT_EQ(std::memcmp(&before, &m, sizeof before), 0);
  EXPECT_TRUE(state.TheoMoeglich);
  EXPECT_TRUE(state.Show_Theo);
  EXPECT_TRUE(state.DataModified);
  // Opening the dialog talks to no instrument.
  EXPECT_EQ(sim.Received(), "");
}

TEST_F(MeasurementDialogTest, ExportNeedsAnExporter) {
  // Without an exporter the export box stays disabled; even when checked it shows no format choice
  // and leaves do_export false.
  for (bool with_exporter : {false, true}) {
    auto dialog = MakeDialog(with_exporter);
    dialog->show();
    EXPECT_EQ(dialog->cb_Export->isEnabled(), with_exporter);
    dialog->cb_Export->setChecked(true);
    EXPECT_EQ(dialog->cb_Exportformat->isVisible(), with_exporter);
    EXPECT_EQ(dialog->Storage().do_export, with_exporter);
  }
}

TEST_F(MeasurementDialogTest, ASingleMeasurementFromItsButton) {
  auto dialog = MakeDialog();
  dialog->show();
  // Turns the live display on first, to show that a single measurement switches it off together
  // with its timer.
  dialog->cbLiveAnzeige->setChecked(true);
  ASSERT_TRUE(dialog->LiveAnzeigeTimer.isActive());
  dialog->StartEinzelMessungBtn->click();
  EXPECT_FALSE(dialog->cbLiveAnzeige->isChecked());
  EXPECT_FALSE(dialog->LiveAnzeigeTimer.isActive());
  // After the measurement E_Wert shows "***".
  EXPECT_EQ(dialog->E_Wert->text(), "***");
  // Exactly one stored file is expected for the one measurement.
  EXPECT_EQ(FilesIn(Folder()).size(), 1);
  EXPECT_TRUE(dialog->Panel5->isEnabled());
  EXPECT_TRUE(dialog->StatusPanel0->text().startsWith("TDauerMessungDlg.FileSavedAs "));
}

// Progress texts ("Berechnung...", the start command's reply) end with the measurement; only
// where it was stored stays.
TEST_F(MeasurementDialogTest, TheStatusPanelKeepsOnlyWhereTheMeasurementWent) {
  struct Case {
    const char* name;
    bool sui;
    bool refused;  // the instrument refuses the start
    const char* status_start;
  };
  // The refused case comes last, because the fault it injects on "SM" stays for any later click.
  const Case cases[] = {
      {"stored", true, false, "TDauerMessungDlg.FileSavedAs "},
      {"kept in memory only", false, false, ""},
      {"failed", true, true, ""},
  };
  auto dialog = MakeDialog();
  dialog->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog->cb_Save_SUI->setChecked(c.sui);
    if (c.refused) sim.InjectFault("SM", kyvo_sim::Fault::WrongStartReply("XX;"), 10);
    state.DataModified = false;
    dialog->StartEinzelMessungBtn->click();
    // Only the refused start leaves no points in the record.
    EXPECT_EQ(state.MessDaten02.AnzDaten == 0, c.refused);
    // An empty status_start means the panel must be entirely empty.
    if (*c.status_start == 0) {
      EXPECT_EQ(dialog->StatusPanel0->text(), QString());
    } else {
      EXPECT_TRUE(dialog->StatusPanel0->text().startsWith(QLatin1String(c.status_start)))
          << dialog->StatusPanel0->text().toStdString();
    }
    EXPECT_TRUE(dialog->Panel5->isEnabled());
  }
}

// The run is five measurements apart. The tick hook acts once the first file exists and the run is
// still going. There it clicks STOP, which frees the settings panel and the clear button at once,
// while Close stays disabled until the run's call returns.
TEST_F(MeasurementDialogTest, AStopRequestFreesTheSettingsPanelAtOnce) {
  auto dialog = MakeDialog();
  dialog->show();
  dialog->MeasPages->setCurrentWidget(dialog->MeasSheetConti);
  dialog->IntervallEdit->setValue(5);
  bool asked = false;
  clock.SetOnTick([&] {
    // The asked flag keeps the stop click to the first qualifying tick.
    if (asked || FilesIn(Folder()).size() != 1 || !dialog->Running()) return;
    asked = true;
    EXPECT_FALSE(dialog->Panel5->isEnabled());
    EXPECT_FALSE(dialog->ClearListBtn->isEnabled());
    dialog->StartDauerMessungBtn->click();  // "STOP"
    EXPECT_TRUE(dialog->Running());
    EXPECT_TRUE(dialog->Panel5->isEnabled());
    EXPECT_TRUE(dialog->ClearListBtn->isEnabled());
    EXPECT_FALSE(dialog->CloseBtn->isEnabled());  // until the run has ended
  });
  dialog->StartDauerMessungBtn->click();
  // After the run only the one file exists, and the first log line ends with " : Stopped".
  EXPECT_TRUE(asked);
  EXPECT_FALSE(dialog->Running());
  EXPECT_EQ(FilesIn(Folder()).size(), 1);
  EXPECT_TRUE(dialog->ListBox1->item(0)->text().endsWith(" : Stopped"));
  EXPECT_TRUE(dialog->Panel5->isEnabled());
  EXPECT_TRUE(dialog->CloseBtn->isEnabled());
}

// Closing is requested on the first tick after "SM" has gone out. The dialog must stay visible
// until the measurement is finished and stored, and only then hide.
TEST_F(MeasurementDialogTest, ClosingDuringASingleMeasurementWaitsForIt) {
  auto dialog = MakeDialog();
  dialog->show();
  bool visible_after_close = false;
  // done is captured by value in a mutable lambda, so the close happens only once.
  clock.SetOnTick([&, done = false]() mutable {
    if (done || sim.Received().find("SM") == std::string::npos) return;
    done = true;
    dialog->reject();
    visible_after_close = dialog->isVisible();
  });
  dialog->StartEinzelMessungBtn->click();
  EXPECT_TRUE(visible_after_close);
  EXPECT_EQ(FilesIn(Folder()).size(), 1);  // the measurement was finished and stored
  EXPECT_FALSE(dialog->isVisible());
}

// Switching to the continuous page unchecks the live display, stops its timer and leaves the port
// closed.
TEST_F(MeasurementDialogTest, TheContinuousPageStopsTheLiveDisplay) {
  auto dialog = MakeDialog();
  dialog->show();
  dialog->cbLiveAnzeige->setChecked(true);
  dialog->MeasPages->setCurrentWidget(dialog->MeasSheetConti);
  EXPECT_FALSE(dialog->cbLiveAnzeige->isChecked());
  EXPECT_FALSE(dialog->LiveAnzeigeTimer.isActive());
  EXPECT_FALSE(comm->Connected());
}

// A reject during a run keeps the dialog open while the run is still on the stack. Once the run
// has stopped, the dialog hides, re-enables Close and leaves AnzahlEdit at 0.
TEST_F(MeasurementDialogTest, ClosingDuringARunClosesOnceTheRunHasEnded) {
  auto dialog = MakeDialog();
  dialog->show();
  dialog->MeasPages->setCurrentWidget(dialog->MeasSheetConti);
  dialog->IntervallEdit->setValue(1);
  clock.SetOnTick([&, done = false]() mutable {
    if (done || FilesIn(Folder()).size() != 1) return;
    done = true;
    EXPECT_FALSE(dialog->CloseBtn->isEnabled());
    EXPECT_FALSE(dialog->Panel5->isEnabled());
    EXPECT_EQ(dialog->StartDauerMessungBtn->text(), "TDauerMessungDlg.STOP");
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible());  // the run is still on the stack
  });
  dialog->StartDauerMessungBtn->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_FALSE(dialog->Running());
  EXPECT_TRUE(dialog->ListBox1->item(0)->text().endsWith(" : Stopped"));
  EXPECT_TRUE(dialog->CloseBtn->isEnabled());
  EXPECT_EQ(dialog->AnzahlEdit->value(), 0);
}

// Pictures of both pages in the program's own texts, for a look by eye: set
// DRAVIK_GRAB_DIR to the folder they go to.
TEST_F(MeasurementDialogTest, BothPagesCanBeDrawn) {
  // Replaces the test services with the real catalog, so titles and buttons show the program's own
  // texts.
  TextCatalog texts;
  ASSERT_TRUE(texts.LoadResources()) << texts.Errors().join(u'\n').toStdString();
  GuiMainWindowServices real_texts(texts, prompts);
  state.SetServices(&real_texts);
  auto dialog = MakeDialog();
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  EXPECT_EQ(dialog->windowTitle(), "Kennlinienmessung");
  EXPECT_EQ(dialog->StartDauerMessungBtn->text(), "Messung starten");
  // One run of one measurement for the log, then the live values.
  dialog->MeasPages->setCurrentWidget(dialog->MeasSheetConti);
  // A run of one measurement leaves three lines in the log.
  dialog->AnzahlEdit->setValue(1);
  dialog->StartDauerMessungBtn->click();
  EXPECT_EQ(dialog->ListBox1->count(), 3);
  dialog->MeasPages->setCurrentWidget(dialog->MeasSheetSingle);
  dialog->cbLiveAnzeige->setChecked(true);
  // Calls the live timer's handler directly instead of waiting for the timer; E_Wert then shows
  // the simulator's 850.
  dialog->Live().LiveAnzeigeTimerTimer();
  EXPECT_EQ(dialog->E_Wert->text(), "850");

  // The pictures are only saved when DRAVIK_GRAB_DIR is set, each named after the page's index.
  const QString grabs = qEnvironmentVariable("DRAVIK_GRAB_DIR");
  for (QWidget* page : {dialog->MeasSheetSingle, dialog->MeasSheetConti}) {
    dialog->MeasPages->setCurrentWidget(page);
    const QPixmap picture = dialog->grab();
    EXPECT_FALSE(picture.isNull());
    if (!grabs.isEmpty()) {
      picture.save(
          grabs +
          QStringLiteral("/measurement-dialog-%1.png").arg(dialog->MeasPages->currentIndex()));
    }
  }
  // The dialog is destroyed before the state's services are set back. Only then does the state
  // stop pointing at the local real_texts.
  dialog.reset();
  state.SetServices(&services);
}

}  // namespace
}  // namespace dravik::testing
