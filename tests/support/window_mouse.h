#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace dravik::testing {

// A click delivered to the window that holds `widget`, as the window system delivers it: Qt
// then sends the widget its press, release and, for the right button, the context-menu event
// itself. `pos` is in `widget`'s coordinates.
inline void ClickThroughWindow(QWidget* widget, Qt::MouseButton button, QPoint pos) {
  QWidget* window = widget->window();
  const QPoint at = widget->mapTo(window, pos);
  QTest::mouseClick(window->windowHandle(), button, {}, at);
}

// A double click delivered the same way.
inline void DoubleClickThroughWindow(QWidget* widget, Qt::MouseButton button, QPoint pos) {
  QWidget* window = widget->window();
  const QPoint at = widget->mapTo(window, pos);
  QTest::mouseDClick(window->windowHandle(), button, {}, at);
}

}  // namespace dravik::testing
