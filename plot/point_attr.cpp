/*
 * Holds how a plot point is drawn (kind, sizes, border and fill) and notifies the owner through a
 * change callback. Sizes are kept as halves, and Pen and Brush turn the stored values into Qt
 * drawing objects.
 */
#include "plot/point_attr.h"

#include <algorithm>

#include "plot/line_attr.h"

namespace dravik {

void Tsp_PointAttr::Changed() {
  if (on_change_) on_change_(this);
}

void Tsp_PointAttr::SetColor(const QColor& value) {
  // Colour and style fire the change event even when unchanged; the other setters skip equal
  // values.
  brush_color_ = value;
  Changed();
}

void Tsp_PointAttr::SetStyle(TBrushStyle value) {
  brush_style_ = value;
  Changed();
}

void Tsp_PointAttr::SetKind(TPointKind value) {
  if (value == kind_) return;
  kind_ = value;
  Changed();
}

void Tsp_PointAttr::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  Changed();
}

void Tsp_PointAttr::SetBorderColor(const QColor& value) {
  if (value == border_color_) return;
  border_color_ = value;
  Changed();
}

void Tsp_PointAttr::SetHSize(int value) {
  // Negative sizes become 1. Size 7 stores 3 and 4, and 6 also gives 3, so changing 7 to 6 fires
  // nothing.
  if (value < 0) value = 1;
  const int half = value / 2;
  if (half == e_hsize_) return;
  e_hsize_ = half;
  o_hsize_ = half + 1;
  Changed();
}

void Tsp_PointAttr::SetVSize(int value) {
  if (value < 0) value = 1;
  const int half = value / 2;
  if (half == e_vsize_) return;
  e_vsize_ = half;
  o_vsize_ = half + 1;
  Changed();
}

void Tsp_PointAttr::SetBorderWidth(int value) {
  if (value < 0) value = 1;
  // The border is capped at the smaller half size, so with halves 3 and 2 a width of 5 becomes 2;
  // set the sizes before the border.
  value = std::min({value, e_hsize_, e_vsize_});
  if (value == border_width_) return;
  border_width_ = value;
  Changed();
}

void Tsp_PointAttr::Assign(const Tsp_PointAttr& source) {
  if (&source == this) return;
  kind_ = source.kind_;
  visible_ = source.visible_;
  SetHSize(source.HSize());
  SetVSize(source.VSize());
  brush_color_ = source.brush_color_;
  brush_style_ = source.brush_style_;
  Changed();
}

QPen Tsp_PointAttr::Pen() const {
  return MakePlotPen(border_color_, psSolid, border_width_);
}

void Tsp_PointAttr::SetPenAttr(QPen& pen) const {
  pen = Pen();
}

QBrush Tsp_PointAttr::Brush() const {
  static constexpr Qt::BrushStyle kStyles[] = {
      Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,   Qt::VerPattern,
      Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern,
  };
  // Styles past bsDiagCross are clamped to it before indexing the table.
  return QBrush(brush_color_, kStyles[std::min<int>(brush_style_, bsDiagCross)]);
}

}  // namespace dravik
