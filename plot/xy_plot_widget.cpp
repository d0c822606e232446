/*
 * Puts a plot into a Qt widget. Paint events go to the plot's Paint and resizes to SetSize.
 * Presses, moves, releases and double clicks go to the plot's mouse handlers with coordinates
 * truncated to whole pixels, and each event is then emitted again as a signal. Losing focus or
 * being hidden cancels a drag in progress. The widget is the plot's host from construction to
 * destruction and serves its repaint and cursor requests; painting_ marks the time spent inside
 * paintEvent.
 */
#include "plot/xy_plot_widget.h"

#include <QMouseEvent>
#include <QPainter>

namespace dravik {

namespace {

int EventX(const QMouseEvent* e) {
  return static_cast<int>(e->position().x());
}
int EventY(const QMouseEvent* e) {
  return static_cast<int>(e->position().y());
}

}  // namespace

XYPlotWidget::XYPlotWidget(QWidget* parent)
    : QWidget(parent), plot_(std::make_unique<Tsp_XYPlot>()) {
  // The plot paints every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  resize(plot_->Width(), plot_->Height());
  plot_->SetHost(this);
}

XYPlotWidget::~XYPlotWidget() {
  // Members are destroyed after this body, so clearing the host first keeps the plot from calling
  // back into a widget being torn down.
  plot_->SetHost(nullptr);
}

void XYPlotWidget::paintEvent(QPaintEvent*) {
  // While set, RepaintPlot queues an update instead of repainting from within this paint.
  painting_ = true;
  QPainter painter(this);
  plot_->Paint(painter);
  painting_ = false;
}

void XYPlotWidget::resizeEvent(QResizeEvent* event) {
  plot_->SetSize(width(), height());
  QWidget::resizeEvent(event);
}

void XYPlotWidget::mousePressEvent(QMouseEvent* event) {
  plot_->MouseDown(event->button(), ShiftStateOf(event->modifiers(), event->buttons()),
                   EventX(event), EventY(event));
  emit MouseDown(event);
}

void XYPlotWidget::mouseMoveEvent(QMouseEvent* event) {
  plot_->MouseMove(ShiftStateOf(event->modifiers(), event->buttons()), EventX(event),
                   EventY(event));
  emit MouseMove(event);
}

void XYPlotWidget::mouseReleaseEvent(QMouseEvent* event) {
  plot_->MouseUp(event->button(), ShiftStateOf(event->modifiers(), event->buttons()), EventX(event),
                 EventY(event));
  emit MouseUp(event);
}

void XYPlotWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click starts neither a zoom nor a pan (its state carries the double flag).
  plot_->MouseDown(event->button(), ShiftStateOf(event->modifiers(), event->buttons()) | ssDouble,
                   EventX(event), EventY(event));
  emit DoubleClicked(event);
}

void XYPlotWidget::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  emit Entered();
}

void XYPlotWidget::focusOutEvent(QFocusEvent* event) {
  plot_->CancelMouseAction();
  QWidget::focusOutEvent(event);
  emit Exited();
}

void XYPlotWidget::hideEvent(QHideEvent* event) {
  plot_->CancelMouseAction();
  QWidget::hideEvent(event);
}

void XYPlotWidget::SetPlotCursor(Qt::CursorShape shape) {
  // Only the first override saves the cursor, so a chain of overrides still ends on the cursor the
  // widget had before.
  if (!cursor_overridden_) own_cursor_ = cursor();
  cursor_overridden_ = true;
  setCursor(shape);
}

void XYPlotWidget::RestorePlotCursor() {
  if (!cursor_overridden_) return;
  cursor_overridden_ = false;
  setCursor(own_cursor_);
}

}  // namespace dravik
