/*
 * Renders a plot at its own size into a raster image, PNG bytes or SVG, and places them on the
 * system clipboard. The bitmap copy offers image data and PNG. The metafile copy adds SVG to the
 * same pair, so a receiver without SVG support still gets a picture.
 */
#include "plot/plot_clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>

#include "plot/xy_plot.h"

namespace dravik {

namespace {
QByteArray PngOf(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

// Every copy of a plot carries the picture as an image and as PNG bytes.
void AddPicture(QMimeData& mime, const QImage& image) {
  mime.setImageData(image);
  mime.setData(QStringLiteral("image/png"), PngOf(image));
}
}  // namespace

QImage RenderPlotImage(Tsp_XYPlot& plot) {
  if (plot.Width() <= 0 || plot.Height() <= 0) return {};
  QImage image(plot.Width(), plot.Height(), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return image;
  // Filled with the plot's colour first, since a new QImage's pixels are uninitialised.
  image.fill(plot.Color());
  QPainter painter(&image);
  plot.DrawPlot(&painter, plot.Width(), plot.Height());
  return image;
}

QByteArray RenderPlotPng(Tsp_XYPlot& plot) {
  const QImage image = RenderPlotImage(plot);
  if (image.isNull()) return {};
  return PngOf(image);
}

QByteArray RenderPlotSvg(Tsp_XYPlot& plot) {
  QByteArray svg;
  if (plot.Width() <= 0 || plot.Height() <= 0) return svg;
  QBuffer buffer(&svg);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(QSize(plot.Width(), plot.Height()));
  generator.setViewBox(QRect(0, 0, plot.Width(), plot.Height()));
  QPainter painter(&generator);
  plot.DrawPlot(&painter, plot.Width(), plot.Height());
  // Ending the painter makes the generator finish writing the SVG into the buffer before it is
  // returned.
  painter.end();
  return svg;
}

void Tsp_XYPlot::CopyToClipboardBitmap() {
  const QImage image = RenderPlotImage(*this);
  if (image.isNull()) return;
  // The clipboard takes ownership of the mime data.
  auto* mime = new QMimeData;
  AddPicture(*mime, image);
  QGuiApplication::clipboard()->setMimeData(mime);
}

void Tsp_XYPlot::CopyToClipboardMetafile() {
  const QByteArray svg = RenderPlotSvg(*this);
  const QImage image = RenderPlotImage(*this);
  // Nothing is placed on the clipboard if either form failed, as for an empty plot.
  if (svg.isEmpty() || image.isNull()) return;
  auto* mime = new QMimeData;
  mime->setData(QStringLiteral("image/svg+xml"), svg);
  AddPicture(*mime, image);
  QGuiApplication::clipboard()->setMimeData(mime);
}

}  // namespace dravik
