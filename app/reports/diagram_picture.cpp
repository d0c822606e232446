/*
 * Records the large diagram once as vectors in a QPicture. It hands the recording out as a
 * ReportPicture whose draw callback replays it scaled into any target rectangle, so the report
 * keeps the diagram as it was at the call.
 */
#include "app/reports/diagram_picture.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPicture>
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
  // Shared so that every copy of the draw callback replays one recording.
  auto recorded = std::make_shared<QPicture>();
  {
    QPainter painter(recorded.get());
    diagram.DrawLarge(painter, size.width(), size.height(), ReportPictureStyle());
  }
  ReportPicture picture;
  picture.natural_size = size;
  picture.draw = [recorded, size](QPainter& painter, const QRectF& target) {
    const QPaintDevice* device = painter.device();
    // With no paint device nothing is drawn.
    if (device == nullptr) return;
    // A picture plays back scaled by the device's resolution over its own: taken out again.
    const double rx = static_cast<double>(recorded->logicalDpiX()) / device->logicalDpiX();
    const double ry = static_cast<double>(recorded->logicalDpiY()) / device->logicalDpiY();
    painter.save();
    painter.translate(target.topLeft());
    // The target scale is multiplied by rx and ry. For example a recording at 96 dpi played on a
    // 600 dpi printer gives rx 0.16, which cancels the 6.25-fold enlargement of playback.
    painter.scale(target.width() / size.width() * rx, target.height() / size.height() * ry);
    painter.drawPicture(0, 0, *recorded);
    painter.restore();
  };
  return picture;
}

}  // namespace dravik
