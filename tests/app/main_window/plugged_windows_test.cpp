#include "app/plugged_windows.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>

#include "app/main_window/main_form.h"
#include "masterdata/data_module.h"
#include "measurement/defines.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "support/plugged_main_window.h"

namespace dravik {
namespace {

const QString kSample = QStringLiteral(DRAVIK_SOURCE_DIR "/resources/samples/Beispiel.SUI");

// With every family of windows plugged in as the program does it, no command of the menus and
// tool bars waits for a window any more.
class PluggedWindowsTest : public testing::MainWindowTest {};

TEST_F(PluggedWindowsTest, EveryCommandHasItsWindow) {
  TMainForm& form = Start({kSample});
  const int points = form.State().MessDaten02.AnzDaten;  // a packed field: read by value
  ASSERT_GT(points, 0);

  QStringList disabled;
  const auto look_at = [&](QAction* a) {
    if (a->isSeparator() || a->menu() != nullptr || a->isEnabled()) return;
    disabled << a->text().remove(u'&');
  };
  for (QAction* top : form.menuBar()->actions()) {
    emit top->menu()->aboutToShow();  // menus enable their items as they open
    for (QAction* a : top->menu()->actions())
      look_at(a);
  }
  for (QToolBar* bar : form.findChildren<QToolBar*>()) {
    for (QAction* a : bar->actions())
      look_at(a);
  }
  // Only the edit commands wait, for an edit with the focus.
  EXPECT_EQ(disabled, QStringList({"Ausschneiden", "Kopieren", "Einfügen"}));
  EXPECT_TRUE(form.close());
}

}  // namespace
}  // namespace dravik
