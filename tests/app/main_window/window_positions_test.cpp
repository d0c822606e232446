// The windows the main window opens beside itself open over it and wholly on the screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include "app/dialogs/dialog_commands.h"
#include "app/dialogs/help_window.h"
#include "app/dialogs/mess_daten_liste_form.h"
#include "app/files/list_files_form.h"
#include "app/main_window/main_form.h"
#include "app/plugged_windows.h"
#include "masterdata/data_module.h"
#include "measurement/defines.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "support/plugged_main_window.h"

namespace dravik {
namespace {

const QString kSample = QStringLiteral(DRAVIK_SOURCE_DIR "/resources/samples/Beispiel.SUI");

class WindowPositions : public testing::MainWindowTest {};

// DataDir points into the temporary folder so the browser opens there.
TEST_F(WindowPositions, BrowserPointListAndHelpOpenOverTheMainWindow) {
  DataDir = dir_.path();
  TMainForm& form = Start({kSample});
  const QRect area = form.screen()->availableGeometry();
  // Near the bottom right, so that a window centred over it would leave the screen.
  form.resize(500, 400);
  // Example: an area from 0,0 to 1919,1039 puts the 500 by 400 form at 1399,619, which leaves only
  // 20 pixels to the right and below.
  form.move(area.bottomRight() - QPoint(520, 420));
  QCoreApplication::processEvents();

  form.CommandById(QStringLiteral("ffnen2"))->trigger();
  form.CommandById(QStringLiteral("Messdatenlisteanzeigen1"))->trigger();
  form.CommandById(QStringLiteral("Inhalt2"))->trigger();
  const std::pair<const char*, QWidget*> opened[] = {
      {"browser", form.findChild<TListfilesForm*>()},
      {"point list", main_->Windows().Dialogs().MessDatenListeForm()},
      {"help", main_->Windows().Dialogs().Help()},
  };
  // Each window must lie fully within the available area and overlap the main window. It must also
  // not sit at the area's top left corner.
  for (const auto& [what, window] : opened) {
    SCOPED_TRACE(what);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(area.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_TRUE(frame.intersects(form.frameGeometry()));
    EXPECT_NE(frame.topLeft(), area.topLeft());
    // Hiding each checked window keeps it out of the way of the next one.
    window->hide();
  }
  EXPECT_TRUE(form.close());
}

}  // namespace
}  // namespace dravik
