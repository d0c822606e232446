/*
 * Centres a window over its owner or over the screen, first shrinking it to fit the owner's
 * screen's free area, frame included.
 */
#include "platform/gui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace dravik {

void PlaceOverOwner(QWidget& window) {
  QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
  QScreen* screen = owner ? owner->screen() : window.screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // The frame is known only once a window has been shown; the owner's frame stands in.
  const QWidget& framed = window.isVisible() || !owner ? window : *owner;
  const int frame_w = framed.frameGeometry().width() - framed.width();
  const int frame_h = framed.frameGeometry().height() - framed.height();
  // A 1000 px high client with a 30 px frame on a 900 px area gets 870 px, but never less than its
  // minimum size.
  const QSize inner(std::min(window.width(), area.width() - frame_w),
                    std::min(window.height(), area.height() - frame_h));
  if (inner != window.size()) window.resize(inner.expandedTo(window.minimumSize()));
  QRect frame(QPoint(0, 0), window.size() + QSize(frame_w, frame_h));
  frame.moveCenter(owner ? owner->frameGeometry().center() : area.center());
  // Left and top are clamped last, so a window still too large keeps its top-left corner on the
  // screen.
  frame.moveRight(std::min(frame.right(), area.right()));
  frame.moveBottom(std::min(frame.bottom(), area.bottom()));
  frame.moveLeft(std::max(frame.left(), area.left()));
  frame.moveTop(std::max(frame.top(), area.top()));
  window.move(frame.topLeft());
}

}  // namespace dravik
