// The instrument commands as the main window offers them, over the simulated instrument.
#include "app/instrument/instrument_menu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "app/instrument/dateiliste_form.h"
#include "app/main_window/main_form.h"
#include "masterdata/data_module.h"
#include "platform/clock.h"
#include "platform/comm_port_driver.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/gui/status_bar.h"
#include "support/main_form_folders.h"
#include "support/scripted_prompts.h"
#include "tools/kyvo-sim/sim_transport.h"
#include "tools/kyvo-sim/simulator.h"

namespace dravik::testing {
namespace {

// Fixture for the instrument commands: a main window whose link is served in-process by the
// simulator, with prompts answered from a script and every folder placed below a temporary
// directory.
class InstrumentMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QStandardPaths::setTestModeEnabled(true);
    ASSERT_TRUE(dir.isValid());
    ComPortName = QStringLiteral("/dev/ttyKYVO");
    DataDir.clear();
    sim.State().byte_time_us = 0;
    options.program_path = dir.filePath(QStringLiteral("bin/Dravik"));
    options.locations.executable = options.program_path;
    // The port override is set after UseFoldersBelow, so this run uses the simulated port name
    // whatever the folder setup wrote.
    UseFoldersBelow(options, dir.path(), prompts, QStringLiteral("/dev/ttyKYVO"));
    options.port_override = QStringLiteral("/dev/ttyKYVO");
    // Each call builds a new SimTransport over the same `sim` and `clock`. Measurements stored in
    // the simulator therefore outlive every connect and disconnect, and the test can read
    // `sim.State()` afterwards.
    options.transport = [this] { return std::make_unique<kyvo_sim::SimTransport>(sim, clock); };
    // The settings folder exists before the window is constructed.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("config/Quellhaus/Dravik"))));
    form = std::make_unique<TMainForm>(options);
    dm = std::make_unique<TDM1>(form->Services());
    form->SetDataModule(dm.get());
    form->show();
    // Waiting for exposure, then briefly, lets events queued by the first showing run before a
    // test issues commands.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::qWait(20);
  }
  // The form is released before the data module because it was handed `dm.get()` and keeps that
  // pointer.
  void TearDown() override {
    form.reset();
    dm.reset();
  }

  QTemporaryDir dir;
  SystemClock clock;
  kyvo_sim::Simulator sim;
  ScriptedPrompts prompts;
  MainFormOptions options;
  std::unique_ptr<TMainForm> form;
  std::unique_ptr<TDM1> dm;
};

// An empty callable from InstrumentCommandHandler means the id is not an instrument command, so
// that command stays with the main window.
TEST_F(InstrumentMenuTest, TheCommandsReachTheInstrument) {
  // "Messung auf KYVO starten" is the main window's own; both measuring entries open the dialog.
  EXPECT_FALSE(InstrumentCommandHandler(*form, u"MessungaufKYVOstarten1"));
  // Each measuring id must yield a callable. The id goes into the failure message.
  for (const char16_t* id : {u"ToolButton9", u"Dauermessung1"})
    EXPECT_TRUE(InstrumentCommandHandler(*form, id)) << QString::fromUtf16(id).toStdString();

  // "ToolButton2" toggles the instrument toolbar, so one call shows ToolBar3.
  const auto toggle = InstrumentCommandHandler(*form, u"ToolButton2");
  ASSERT_TRUE(toggle);
  toggle();
  EXPECT_TRUE(form->ToolBar3->isVisible());

  // Scripted answers are consumed in order. This one must come before the clock command, because
  // the confirming message appears while the command runs.
  prompts.AnswerMessage(mrOk, QStringLiteral("KYVO"));  // the clock was set
  InstrumentCommandHandler(*form, u"DatumUhrzeitaufKYVOuebertragen1")();
  EXPECT_TRUE(sim.State().clock_set.has_value());

  prompts.AnswerMessage(mrOk, QStringLiteral(u"Datenspeicher des KYVO ist leer"));
  // "ToolButton7" hides the instrument bar again and leaves the link disconnected. ScriptUsedUp
  // then proves that every scripted prompt was actually asked.
  InstrumentCommandHandler(*form, u"ToolButton7")();
  EXPECT_FALSE(form->ToolBar3->isVisible());
  EXPECT_FALSE(form->Comm1().Connected());
  EXPECT_TRUE(prompts.ScriptUsedUp());
}

// Two measurements are stored in the simulator, and the file list window must retrieve both into a
// new series folder and delete them from the instrument.
TEST_F(InstrumentMenuTest, TheFileListWindowFetchesAndDeletesFromTheMainWindow) {
  sim.StoreMeasurement(sim.Sweep(), 0xAB88, 0x4650);
  sim.StoreMeasurement(sim.Sweep(), 0xAB88, 0x4651);
  ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("docs"))));
  bool shown = false;
  // The window is modal: act in it once it is up (the link's waits run events before).
  QTimer poll;
  // The window runs its own modal loop inside the command called below, so the test acts from this
  // timer, which fires within that loop.
  QObject::connect(&poll, &QTimer::timeout, form.get(), [&] {
    auto* window = qobject_cast<TDateilisteForm*>(QApplication::activeModalWidget());
    if (window == nullptr || !window->isVisible()) return;
    // The timer is stopped before acting, so the click cannot trigger this handler a second time.
    poll.stop();
    shown = true;
    EXPECT_EQ(window->ListBox1->count(), 2);
    window->ListBox1->selectAll();
    window->sCheckBox1->setChecked(true);
    window->grab().save(QStringLiteral("/tmp/i16-main-file-list.png"));
    window->RetrieveFilesBtn->click();
  });
  poll.start(20);
  // Answering Yes to the delete question makes the retrieval remove the files from the instrument.
  // This is why `files` is empty afterwards.
  prompts.AnswerMessage(mrYes, QStringLiteral(u"gelöscht werden sollen"));
  InstrumentCommandHandler(*form, u"DateienaufKYVOverwalten1")();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(sim.State().files.empty());
  // Both retrieved files land in docs/Messreihe1. The main window then has one of them loaded,
  // named after its date and time.
  const QDir series(dir.filePath(QStringLiteral("docs/Messreihe1")));
  EXPECT_EQ(series.entryList({QStringLiteral("*.SUI")}).size(), 2);
  EXPECT_TRUE(form->State().DataIsAssigned);
  EXPECT_EQ(form->State().CurrentFileName,
            series.filePath(QStringLiteral("24-03-2020  10_00_02.SUI")));
}

}  // namespace
}  // namespace dravik::testing
