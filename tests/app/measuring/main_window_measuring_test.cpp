// The main window's measuring commands: the menu entry and the instrument tool bar's
// "Kennlinie messen" open the measurement dialog on the instrument's port.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "app/main_window/main_form.h"
#include "app/measuring/dauer_messung_dlg.h"
#include "app/plugged_windows.h"
#include "masterdata/data_module.h"
#include "measurement/trans_form.h"
#include "platform/comm_port_driver.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/gui/status_bar.h"
#include "support/plugged_main_window.h"
#include "support/scripted_prompts.h"
#include "tools/kyvo-sim/sim_transport.h"
#include "tools/kyvo-sim/simulator.h"

namespace dravik::testing {
namespace {

// Searches every QAction under `owner`, at any depth, for one with exactly this text. Returns the
// first match or nullptr.
QAction* ActionNamed(QWidget* owner, const QString& text) {
  for (QAction* a : owner->findChildren<QAction*>())
    if (a->text() == text) return a;
  return nullptr;
}

// Each command has to open the dialog with the instrument's port open while it is shown, and
// closed once it is gone.
TEST(MainWindowMeasuring, MenuAndToolBarOpenTheDialogOnThePort) {
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir dir;
  ScriptedPrompts prompts;
  SystemClock clock;
  kyvo_sim::Simulator sim;
  MainFormOptions options;
  ASSERT_TRUE(UseProgramBelow(options, dir.path(), prompts));
  ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
  options.transport = [&] { return std::make_unique<kyvo_sim::SimTransport>(sim, clock); };
  PluggedMainWindow main(options);
  ASSERT_TRUE(main.Show());
  TMainForm& form = main.Form();
  ASSERT_TRUE(form.Seams.open_measurement_dialog);

  // `owner` only chooses the caption. The action itself is looked up across the whole form.
  for (QWidget* owner :
       {static_cast<QWidget*>(form.menuBar()), static_cast<QWidget*>(form.ToolBar3)}) {
    const QString caption = owner == form.ToolBar3 ? QStringLiteral("Kennlinie messen")
                                                   : QStringLiteral("Dauermessung");
    SCOPED_TRACE(caption.toStdString());
    QAction* command = ActionNamed(&form, caption);
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->isEnabled());
    bool shown = false;
    bool port_open = false;
    // Closes the dialog once it is up; the command waits for that.
    QTimer closer;
    closer.setInterval(10);
    // Polls every 10 ms because trigger does not return until the dialog closes. The port state is
    // sampled while the dialog is visible.
    QObject::connect(&closer, &QTimer::timeout, &form, [&] {
      auto* dialog = form.findChild<TDauerMessungDlg*>();
      if (dialog == nullptr || !dialog->isVisible()) return;
      shown = true;
      port_open = form.Comm1().Connected();
      dialog->reject();
    });
    closer.start();
    command->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(port_open);
    // Closing the dialog closes the port as well.
    EXPECT_FALSE(form.Comm1().Connected());
  }
  EXPECT_EQ(form.findChildren<TDauerMessungDlg*>().size(), 1);  // made once, kept
}

}  // namespace
}  // namespace dravik::testing
