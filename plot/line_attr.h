#pragma once

#include <QColor>
#include <QPen>
#include <cstdint>
#include <functional>

namespace dravik {

enum TPenStyle : std::uint8_t {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame,
};

// Kept with a line's attributes but never applied: every pen draws in copy mode.
enum TPenMode : std::uint8_t {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor,
};

// The pen the plot draws with: width in pixels of the drawing (never a cosmetic hairline, so
// a stretched printout keeps its proportions), round caps and joins. Width 0 draws one pixel.
QPen MakePlotPen(const QColor& color, TPenStyle style, int width);

// A pen: the line of an axis, the grid of an axis, the line of a series. The owner hooks
// OnChange and repaints; every assignment to a property fires it once, even an unchanged one.
class Tsp_CustomLineAttr {
 public:
  using ChangeEvent = std::function<void(Tsp_CustomLineAttr* sender)>;

  Tsp_CustomLineAttr() = default;
  Tsp_CustomLineAttr(const Tsp_CustomLineAttr&) = delete;
  Tsp_CustomLineAttr& operator=(const Tsp_CustomLineAttr&) = delete;
  virtual ~Tsp_CustomLineAttr() = default;

  QColor Color() const { return color_; }
  void SetColor(const QColor& value);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle value);
  std::uint16_t Width() const { return width_; }
  void SetWidth(std::uint16_t value);
  TPenMode Mode() const { return mode_; }
  void SetMode(TPenMode value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);

  const ChangeEvent& OnChange() const { return on_change_; }
  void SetOnChange(ChangeEvent handler) { on_change_ = std::move(handler); }

  // Copies colour, style, width and visibility (not the mode, not the event), silently.
  virtual void Assign(const Tsp_CustomLineAttr& source);
  void AssignTo(Tsp_CustomLineAttr& dest) const { dest.Assign(*this); }

  // Colour, style and width onto `pen`, copy mode.
  void SetPenAttr(QPen& pen) const;
  QPen Pen() const { return MakePlotPen(color_, style_, width_); }

 protected:
  virtual void DoChange();

 private:
  QColor color_{Qt::black};
  TPenStyle style_ = psSolid;
  std::uint16_t width_ = 1;
  TPenMode mode_ = pmBlack;
  bool visible_ = true;
  ChangeEvent on_change_;
};

class Tsp_LineAttr : public Tsp_CustomLineAttr {
 public:
  // Colour, style, width and visibility equal (the mode does not count).
  bool IsSame(const Tsp_CustomLineAttr& other) const;
};

}  // namespace dravik
