/*
 * Builds the plot's QPen from a colour, pen style and width, and holds a line's attributes, which
 * notify an owner through a change callback. Each setter stores its value and then fires DoChange,
 * Assign copies without firing, and Pen and SetPenAttr turn the stored attributes into a pen via
 * MakePlotPen.
 */
#include "plot/line_attr.h"

#include <algorithm>

namespace dravik {

QPen MakePlotPen(const QColor& color, TPenStyle style, int width) {
  QPen pen(color);
  // Width 0 is raised to 1, so the pen never has width 0.
  pen.setWidth(std::max(1, width));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  switch (style) {
    case psDash:
      pen.setStyle(Qt::DashLine);
      break;
    case psDot:
      pen.setStyle(Qt::DotLine);
      break;
    case psDashDot:
      pen.setStyle(Qt::DashDotLine);
      break;
    case psDashDotDot:
      pen.setStyle(Qt::DashDotDotLine);
      break;
    case psClear:
      pen.setStyle(Qt::NoPen);
      break;
    case psSolid:
    // psInsideFrame draws as a plain solid line.
    case psInsideFrame:
      pen.setStyle(Qt::SolidLine);
      break;
  }
  // Round caps would swallow the gaps of a thin pattern.
  if (pen.style() != Qt::SolidLine) pen.setCapStyle(Qt::FlatCap);
  return pen;
}

void Tsp_CustomLineAttr::SetColor(const QColor& value) {
  if (value != color_) color_ = value;
  // Fires even when the value is unchanged, as every setter here does.
  DoChange();
}

void Tsp_CustomLineAttr::SetStyle(TPenStyle value) {
  if (value != style_) style_ = value;
  DoChange();
}

void Tsp_CustomLineAttr::SetWidth(std::uint16_t value) {
  if (value != width_) width_ = value;
  DoChange();
}

void Tsp_CustomLineAttr::SetMode(TPenMode value) {
  if (value != mode_) mode_ = value;
  DoChange();
}

void Tsp_CustomLineAttr::SetVisible(bool value) {
  if (value != visible_) visible_ = value;
  DoChange();
}

void Tsp_CustomLineAttr::DoChange() {
  if (on_change_) on_change_(this);
}

void Tsp_CustomLineAttr::Assign(const Tsp_CustomLineAttr& source) {
  // Self-assignment does nothing, and no change event fires either way, so the caller must repaint
  // itself.
  if (&source == this) return;
  color_ = source.color_;
  style_ = source.style_;
  width_ = source.width_;
  visible_ = source.visible_;
}

void Tsp_CustomLineAttr::SetPenAttr(QPen& pen) const {
  pen = Pen();
}

bool Tsp_LineAttr::IsSame(const Tsp_CustomLineAttr& other) const {
  return Color() == other.Color() && Style() == other.Style() && Width() == other.Width() &&
         Visible() == other.Visible();
}

}  // namespace dravik
