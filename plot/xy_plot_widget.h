#pragma once

#include <QCursor>
#include <QWidget>
#include <memory>

#include "plot/xy_plot.h"

namespace dravik {

// The plot in a window: paints it, passes size, mouse and focus on to it, and reports the
// mouse and focus events to its owner as signals. Everything else is the plot's (Plot()).
class XYPlotWidget : public QWidget, private PlotHost {
  Q_OBJECT

 public:
  explicit XYPlotWidget(QWidget* parent = nullptr);
  ~XYPlotWidget() override;

  Tsp_XYPlot* Plot() const { return plot_.get(); }

 signals:
  void MouseDown(QMouseEvent* event);
  void MouseMove(QMouseEvent* event);
  void MouseUp(QMouseEvent* event);
  void DoubleClicked(QMouseEvent* event);
  void Entered();  // the plot got the input focus
  void Exited();   // the plot lost it

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void UpdatePlot() override { update(); }
  // A repaint asked for while painting (an owner changing data in OnDrawEnd) waits its turn.
  void RepaintPlot() override {
    if (painting_) {
      update();
    } else {
      repaint();
    }
  }
  void SetPlotCursor(Qt::CursorShape shape) override;
  void RestorePlotCursor() override;

  std::unique_ptr<Tsp_XYPlot> plot_;
  QCursor own_cursor_;
  bool cursor_overridden_ = false;
  bool painting_ = false;
};

}  // namespace dravik
