/*
 * Lets the user drag a widget inside a limit, or drag its right or bottom edge to resize it at a
 * fixed aspect ratio. An event filter on the widget feeds press, move and release into MStart,
 * MMove and MStop. Hovering with no drag sets edge cursors, and MStart reads that cursor to choose
 * between moving and resizing. During the drag only the dotted frame follows, placed by the static
 * MoveBy and ResizeBy rules, and MStop applies the final rectangle to the widget.
 */
#include "plot/mover.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dravik {

namespace {

int RoundHalfEven(double x) {
  return static_cast<int>(std::nearbyint(x));
}

// The dotted frame that shows where the picture goes while it is dragged.
class DragFrame : public QWidget {
 public:
  explicit DragFrame(QWidget* parent) : QWidget(parent) {
    // Lets presses and moves reach the picture beneath the frame.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QPen pen(Qt::black);
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

}  // namespace

TMover::TMover(QWidget* aC) : QObject(aC), cntrl_(aC) {
  if (!cntrl_) return;
  cntrl_->installEventFilter(this);
  // The edge cursors follow the hovering mouse, with no button held.
  cntrl_->setMouseTracking(true);
}

TMover::~TMover() {
  if (cntrl_) cntrl_->removeEventFilter(this);
}

bool TMover::MoveBy(PlotRect& r, int dx, int dy, const PlotRect& limit) {
  PlotRect n{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
  auto shift = [&n](int x, int y) { n = {n.Left + x, n.Top + y, n.Right + x, n.Bottom + y}; };
  // Top and left are corrected first, then bottom and right, so a rectangle larger than the limit
  // ends up against the bottom and right edges. With a limit of 0..100 and Left 90, Right 110
  // after the shift, the rectangle moves back by 10.
  if (n.Top < limit.Top) shift(0, limit.Top - n.Top);
  if (n.Left < limit.Left) shift(limit.Left - n.Left, 0);
  if (n.Bottom > limit.Bottom) shift(0, limit.Bottom - n.Bottom);
  if (n.Right > limit.Right) shift(limit.Right - n.Right, 0);
  if (n == r) return false;
  r = n;
  return true;
}

bool TMover::ResizeBy(PlotRect& r, int d, bool width, double ar, const PlotRect& limit) {
  if (!(ar > 0) || !std::isfinite(ar)) return false;
  PlotRect n = r;
  if (width) {
    n.Right = std::min(r.Right + d, limit.Right);
    // With ar 2 and r (0,0,40,20), d = 10 gives Right 50 and Bottom 0 + round(50 / 2) = 25.
    if (n.Right - n.Left < 18) n.Right = n.Left + 18;
    n.Bottom = n.Top + RoundHalfEven((n.Right - n.Left) / ar);
    // If the height would cross the limit, the height is pinned and the width recomputed from it.
    if (n.Bottom > limit.Bottom) {
      n.Bottom = limit.Bottom;
      n.Right = n.Left + RoundHalfEven(ar * (n.Bottom - n.Top));
    }
  } else {
    n.Bottom = std::min(r.Bottom + d, limit.Bottom);
    if (n.Bottom - n.Top < 14) n.Bottom = n.Top + 14;
    n.Right = n.Left + RoundHalfEven((n.Bottom - n.Top) * ar);
    if (n.Right > limit.Right) {
      n.Right = limit.Right;
      n.Bottom = n.Top + RoundHalfEven((n.Right - n.Left) / ar);
    }
  }
  // Recomputed edges can still overshoot through rounding, so the whole result is checked once
  // more.
  if (n.Right > limit.Right || n.Bottom > limit.Bottom || n.Width() < 19 || n.Height() < 15) {
    return false;
  }
  if (n == r) return false;
  r = n;
  return true;
}

void TMover::ShowFrame() {
  // The frame is a child of the widget's parent, so b_rect_, taken from geometry(), is already in
  // the frame's coordinates.
  if (!frame_) frame_ = new DragFrame(cntrl_->parentWidget());
  frame_->setGeometry(b_rect_.ToQRect());
  frame_->show();
  frame_->raise();
}

void TMover::MStart(Qt::MouseButton Button, TShiftState Shift, int X, int Y) {
  // Only a plain left-button press starts a drag; any held modifier key makes Shift differ from
  // ssLeft.
  if (!cntrl_ || Button != Qt::LeftButton || Shift != ssLeft) return;
  sx_ = X;
  sy_ = Y;
  b_rect_ = PlotRect::FromQRect(cntrl_->geometry());
  // A zero-height widget falls back to a ratio of 1.
  ar_ = b_rect_.Height() > 0 ? static_cast<double>(b_rect_.Width()) / b_rect_.Height() : 1.0;
  state_ = 1;
  // An edge cursor set by hovering turns the press into a resize; otherwise it moves.
  if (need_restore_) {
    const Qt::CursorShape shape = cntrl_->cursor().shape();
    if (shape == Qt::SizeHorCursor) state_ = 2;
    if (shape == Qt::SizeVerCursor) state_ = 3;
  }
  ShowFrame();
}

void TMover::MMove(TShiftState, int X, int Y) {
  if (!cntrl_) return;
  PlotRect r = b_rect_;
  bool changed = false;
  switch (state_) {
    case 0:
      // Within 7 pixels of the right edge or 5 of the bottom the edge cursor shows, and the right
      // edge wins when both apply.
      if (std::abs(cntrl_->width() - X) <= 7) {
        SetEdgeCursor(Qt::SizeHorCursor);
      } else if (std::abs(cntrl_->height() - Y) <= 5) {
        SetEdgeCursor(Qt::SizeVerCursor);
      } else {
        RestoreCursor();
      }
      return;
    case 1:
      changed = MoveBy(r, X - sx_, Y - sy_, max_rect_);
      break;
    case 2:
      changed = ResizeBy(r, X - sx_, true, ar_, max_rect_);
      break;
    case 3:
      changed = ResizeBy(r, Y - sy_, false, ar_, max_rect_);
      break;
    default:
      return;
  }
  // A refused step keeps the last accepted position, so the next step measures from there.
  if (!changed) return;
  b_rect_ = r;
  ShowFrame();
  sx_ = X;
  sy_ = Y;
}

void TMover::MStop() {
  if (state_ == 0) return;
  state_ = 0;
  if (frame_) frame_->hide();
  cntrl_->setGeometry(b_rect_.ToQRect());
}

void TMover::SetEdgeCursor(Qt::CursorShape shape) {
  if (!need_restore_) old_cursor_ = cntrl_->cursor();
  need_restore_ = true;
  cntrl_->setCursor(shape);
}

void TMover::RestoreCursor() {
  if (!need_restore_) return;
  need_restore_ = false;
  cntrl_->setCursor(old_cursor_);
}

bool TMover::eventFilter(QObject* watched, QEvent* event) {
  if (watched != cntrl_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      MStart(e->button(), ShiftStateOf(e->modifiers(), e->buttons()),
             static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
      // A press that started a drag is consumed, so the widget does not also act on it.
      return state_ != 0;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      MMove(ShiftStateOf(e->modifiers(), e->buttons()), static_cast<int>(e->position().x()),
            static_cast<int>(e->position().y()));
      return false;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::Hide:
    case QEvent::FocusOut:
      // A release that never comes (the dialog was hidden) ends the drag where it stands.
      MStop();
      return false;
    default:
      return false;
  }
}

}  // namespace dravik
