#include "app/reports/diagram_picture.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <memory>

namespace dravik {

DiagramOutputStyle ReportPictureStyle() {
  DiagramOutputStyle style;
  style.line_width = 6;
  style.marker_size = 15;
  style.marker_border = 3;
  return style;
}

ReportPicture PreparePicture(MainDiagram& diagram) {
  const QSize size(MainDiagram::kLargeWidth, MainDiagram::kLargeHeight);
  // Recorded as SVG: vectors that replay with the texts as measured when they were drawn.
  QByteArray svg;
  {
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    QPainter painter(&generator);
    diagram.DrawLarge(painter, size.width(), size.height(), ReportPictureStyle());
  }
  auto renderer = std::make_shared<QSvgRenderer>(svg);
  ReportPicture picture;
  picture.natural_size = size;
  picture.draw = [renderer](QPainter& painter, const QRectF& target) {
    renderer->render(&painter, target);
  };
  return picture;
}

}  // namespace dravik
