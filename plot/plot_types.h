#pragma once

#include <QColor>
#include <QRect>
#include <Qt>
#include <cstdint>

namespace dravik {

// A rectangle of pixels whose right and bottom edges lie just outside it, as the plot's layout
// arithmetic counts: Width() = Right - Left.
struct PlotRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  // Left and top edges inside, right and bottom edges outside.
  bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
  QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
  static PlotRect FromQRect(const QRect& r) {
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
  }
  bool operator==(const PlotRect&) const = default;
};

// Keys and mouse buttons held at a mouse event.
enum TShiftFlag : unsigned {
  ssShift = 1u << 0,
  ssAlt = 1u << 1,
  ssCtrl = 1u << 2,
  ssLeft = 1u << 3,
  ssRight = 1u << 4,
  ssMiddle = 1u << 5,
  ssDouble = 1u << 6,
};
using TShiftState = unsigned;

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

// A colour given as the BGR number of the stored forms ($00B3CFFF is R FF, G CF, B B3).
inline QColor ColorFromBgr(std::uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

// Colours of the classic 3D look that the frames use.
inline QColor BtnFaceColor() {
  return QColor(240, 240, 240);
}
inline QColor BtnHighlightColor() {
  return QColor(255, 255, 255);
}
inline QColor BtnShadowColor() {
  return QColor(160, 160, 160);
}

}  // namespace dravik
