/*
 * Paints a QLabel's text elided to the room QLabel would give it, and falls back to QLabel's own
 * painting whenever the whole text fits. TextRoom repeats QLabel's margin and indent rules, so
 * both paths place text alike. ShownText measures against that room. Elided and the tooltip follow
 * from comparing its result with the full text.
 */
#include "platform/gui/elided_label.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

namespace dravik {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent, Qt::TextElideMode mode)
    : QLabel(text, parent), mode_(mode) {
  setTextFormat(Qt::PlainText);
}

Qt::Alignment ElidedLabel::VisualAlignment() const {
  // As QLabel: a name in a right-to-left script keeps to its own side.
  const Qt::LayoutDirection direction = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
  return QStyle::visualAlignment(direction, alignment());
}

QRect ElidedLabel::TextRoom() const {
  QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  int inset = indent();
  // As in QLabel, a negative indent on a framed label means half the width of 'x', less the
  // margin.
  if (inset < 0 && frameWidth() > 0) inset = fontMetrics().horizontalAdvance(u'x') / 2 - margin();
  if (inset > 0) {
    const Qt::Alignment a = VisualAlignment();
    if (a & Qt::AlignLeft) room.setLeft(room.left() + inset);
    if (a & Qt::AlignRight) room.setRight(room.right() - inset);
    if (a & Qt::AlignTop) room.setTop(room.top() + inset);
    if (a & Qt::AlignBottom) room.setBottom(room.bottom() - inset);
  }
  return room;
}

QString ElidedLabel::Fit(const QString& text, const QFontMetrics& metrics, int width) const {
  // A negative room is raised to 0.
  return metrics.elidedText(text, mode_, std::max(width, 0));
}

QString ElidedLabel::ShownText() const {
  const QString whole = text();
  const QFontMetrics metrics = fontMetrics();
  const int width = TextRoom().width();
  // A text that fits is returned as it stands, without calling Fit.
  return metrics.horizontalAdvance(whole) <= width ? whole : Fit(whole, metrics, width);
}

bool ElidedLabel::event(QEvent* event) {
  // Only when the label has no tooltip of its own and its text is elided. Returning true marks the
  // event handled, so QLabel adds nothing.
  if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && Elided()) {
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
    return true;
  }
  return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
  const QString shown = ShownText();
  if (shown == text()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  drawFrame(&painter);
  // The direction is forced from the full text, so an elided name keeps the order of its script.
  const int direction =
      text().isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
  style()->drawItemText(&painter, TextRoom(), static_cast<int>(VisualAlignment()) | direction,
                        palette(), isEnabled(), shown, foregroundRole());
}

}  // namespace dravik
