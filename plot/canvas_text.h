#pragma once

#include <QString>

class QPainter;

namespace dravik {

// Text and line placement as the plot's layout counts it: a text is placed by the top left
// corner of its cell, a text's height is the cell height of "8" (ascent + descent).
int TextWidth(const QPainter& canvas, const QString& text);
int TextHeight(const QPainter& canvas);
void TextOut(QPainter& canvas, int x, int y, const QString& text);

// A straight line that covers both of its end pixels.
void DrawSpan(QPainter& canvas, int x1, int y1, int x2, int y2);

}  // namespace dravik
