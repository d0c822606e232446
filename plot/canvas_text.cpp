/*
 * Thin helpers over QPainter that measure text, place it by its top left corner, and draw line
 * segments.
 */
#include "plot/canvas_text.h"

#include <QFontMetrics>
#include <QPainter>

namespace dravik {

int TextWidth(const QPainter& canvas, const QString& text) {
  return canvas.fontMetrics().horizontalAdvance(text);
}

int TextHeight(const QPainter& canvas) {
  const QFontMetrics fm = canvas.fontMetrics();
  return fm.ascent() + fm.descent();
}

void TextOut(QPainter& canvas, int x, int y, const QString& text) {
  // drawText takes the baseline, so adding the ascent puts the text's top at y.
  canvas.drawText(x, y + canvas.fontMetrics().ascent(), text);
}

void DrawSpan(QPainter& canvas, int x1, int y1, int x2, int y2) {
  if (x1 == x2 && y1 == y2) {
    canvas.drawPoint(x1, y1);
  } else {
    canvas.drawLine(x1, y1, x2, y2);
  }
}

}  // namespace dravik
