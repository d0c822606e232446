#pragma once

#include <QImage>
#include <QPainter>

#include "plot/xy_plot.h"

namespace dravik::testing {

// Counts the repaints a plot asks its window for.
class RecordingHost : public PlotHost {
 public:
  void UpdatePlot() override { ++updates; }
  void RepaintPlot() override { ++repaints; }
  void SetPlotCursor(Qt::CursorShape shape) override { cursor = shape; }
  void RestorePlotCursor() override { cursor = Qt::ArrowCursor; }

  int updates = 0;
  int repaints = 0;
  Qt::CursorShape cursor = Qt::ArrowCursor;
};

// The plot drawn at its own size into an image that starts as `background`.
inline QImage Render(Tsp_XYPlot& plot, QColor background = Qt::magenta) {
  QImage image(plot.Width(), plot.Height(), QImage::Format_ARGB32_Premultiplied);
  image.fill(background);
  QPainter painter(&image);
  plot.DrawPlot(&painter, plot.Width(), plot.Height());
  return image;
}

// The plot painted as its window paints it (layers, cache, overlays).
inline QImage PaintOnScreen(Tsp_XYPlot& plot, QColor background = Qt::magenta) {
  QImage image(plot.Width(), plot.Height(), QImage::Format_ARGB32_Premultiplied);
  image.fill(background);
  QPainter painter(&image);
  plot.Paint(painter);
  return image;
}

inline QColor Pixel(const QImage& image, int x, int y) {
  return image.pixelColor(x, y);
}

}  // namespace dravik::testing
