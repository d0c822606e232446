#pragma once

#include <QBrush>
#include <QColor>
#include <QPen>
#include <cstdint>
#include <functional>

namespace dravik {

// Marker shapes of a line series.
enum TPointKind : std::uint8_t {
  ptRectangle,
  ptEllipse,
  ptDiamond,
  ptCross,
  ptCustom,
  ptTriangle,
  ptDownTriangle,
};

enum TBrushStyle : std::uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross,
};

// The marker drawn at each point of a line series: a fill (brush colour and style) and an
// outline. Sizes are kept as halves: a marker reaches eHSize to the left and oHSize
// (= eHSize + 1) to the right, so its readable width is always odd.
class Tsp_PointAttr {
 public:
  using ChangeEvent = std::function<void(Tsp_PointAttr* sender)>;

  Tsp_PointAttr() = default;
  Tsp_PointAttr(const Tsp_PointAttr&) = delete;
  Tsp_PointAttr& operator=(const Tsp_PointAttr&) = delete;

  // The fill. Like every brush, an assignment notifies even when nothing changed.
  QColor Color() const { return brush_color_; }
  void SetColor(const QColor& value);
  TBrushStyle Style() const { return brush_style_; }
  void SetStyle(TBrushStyle value);

  TPointKind Kind() const { return kind_; }
  void SetKind(TPointKind value);
  int HSize() const { return e_hsize_ + o_hsize_; }
  void SetHSize(int value);
  int VSize() const { return e_vsize_ + o_vsize_; }
  void SetVSize(int value);
  int eHSize() const { return e_hsize_; }
  int eVSize() const { return e_vsize_; }
  int oHSize() const { return o_hsize_; }
  int oVSize() const { return o_vsize_; }
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  int BorderWidth() const { return border_width_; }
  void SetBorderWidth(int value);
  QColor BorderColor() const { return border_color_; }
  void SetBorderColor(const QColor& value);

  const ChangeEvent& OnChange() const { return on_change_; }
  void SetOnChange(ChangeEvent handler) { on_change_ = std::move(handler); }

  // Copies kind, visibility and sizes, then the fill; not the border.
  void Assign(const Tsp_PointAttr& source);

  // The outline pen (border colour and width, solid) and the fill.
  void SetPenAttr(QPen& pen) const;
  QPen Pen() const;
  QBrush Brush() const;

 private:
  void Changed();

  QColor brush_color_{Qt::white};
  TBrushStyle brush_style_ = bsSolid;
  TPointKind kind_ = ptRectangle;
  int e_hsize_ = 2;
  int e_vsize_ = 2;
  int o_hsize_ = 3;
  int o_vsize_ = 3;
  bool visible_ = false;
  int border_width_ = 1;
  QColor border_color_{Qt::black};
  ChangeEvent on_change_;
};

}  // namespace dravik
