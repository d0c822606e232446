#pragma once

#include <QCursor>
#include <QObject>
#include <cstdint>

#include "plot/plot_types.h"

class QWidget;

namespace dravik {

// Moves and resizes a picture inside a limit with the mouse: a drag moves it, a drag from
// its right or bottom edge resizes it with its proportions kept. While dragging, a dotted
// frame shows the new place; the picture follows at the release.
class TMover : public QObject {
 public:
  explicit TMover(QWidget* aC);
  ~TMover() override;

  // The rectangle the picture must stay in, in its parent's coordinates.
  PlotRect MaxRect() const { return max_rect_; }
  void SetMaxRect(const PlotRect& value) { max_rect_ = value; }

  // Mouse events in the picture's coordinates.
  void MStart(Qt::MouseButton Button, TShiftState Shift, int X, int Y);
  void MMove(TShiftState Shift, int X, int Y);
  void MStop();

  // 0 idle, 1 moving, 2 changing the width, 3 changing the height.
  std::uint8_t State() const { return state_; }
  // The picture's bounds as the drag has them.
  PlotRect DragRect() const { return b_rect_; }

  // `r` shifted by (dx, dy) and pushed back inside `limit`; true when it changed.
  static bool MoveBy(PlotRect& r, int dx, int dy, const PlotRect& limit);
  // `r` widened (or heightened) by d with the proportions `ar` (width / height) kept, the top
  // left corner fixed; refused (false) beyond `limit` or below 19 x 15 pixels.
  static bool ResizeBy(PlotRect& r, int d, bool width, double ar, const PlotRect& limit);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetEdgeCursor(Qt::CursorShape shape);
  void RestoreCursor();
  void ShowFrame();

  QWidget* cntrl_;
  QWidget* frame_ = nullptr;
  int sx_ = 0;
  int sy_ = 0;
  PlotRect b_rect_;
  PlotRect max_rect_;
  double ar_ = 1;
  QCursor old_cursor_;
  bool need_restore_ = false;
  std::uint8_t state_ = 0;
};

}  // namespace dravik
