/*
 * Checks that PlaceOverOwner, called on a sized owned window before show, puts its frame inside
 * the primary screen's available area and over its owner, centred on the owner whenever a centred
 * rect of the asked size fits. Each case first shows a real 300 by 200 owner and waits until it is
 * exposed, so both frame geometries are settled before they are compared.
 */
#include "platform/gui/window_placement.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace dravik {
namespace {

// Where an owned window opens, for owners in the middle and at the edges of the screen, and
// for windows larger than the screen.
TEST(WindowPlacement, OpensOverItsOwnerAndWhollyOnTheScreen) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* what;
    QPoint owner_at;
    QSize window;
  };
  const Case cases[] = {
      {"owner in the middle", area.center() - QPoint(150, 100), {200, 150}},
      {"owner at the top left", area.topLeft(), {500, 400}},
      {"owner at the bottom right", area.bottomRight() - QPoint(100, 100), {300, 300}},
      {"window higher than the screen", area.topLeft(), {300, area.height() + 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget owner;
    owner.resize(300, 200);
    owner.move(c.owner_at);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QWidget window(&owner, Qt::Window);
    window.resize(c.window);
    PlaceOverOwner(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << window.frameGeometry().x() << "," << window.frameGeometry().y();
    EXPECT_TRUE(window.frameGeometry().intersects(owner.frameGeometry()));
    // Centring is checked only when the asked size, centred on the owner's frame, lies inside the
    // area; the case taller than the screen can never meet this, so only the containment and
    // overlap checks apply to it.
    if (area.contains(
            QRect(QPoint(), c.window)
                .translated(owner.frameGeometry().center() - QRect(QPoint(), c.window).center()))) {
      EXPECT_EQ(window.frameGeometry().center(), owner.frameGeometry().center());
    }
  }
}

}  // namespace
}  // namespace dravik
