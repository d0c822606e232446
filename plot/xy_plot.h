#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "plot/axis.h"
#include "plot/data_series.h"
#include "plot/mem_bitmap.h"
#include "plot/plot_marker.h"
#include "plot/plot_types.h"

class QPainter;

namespace dravik {

enum Tsp_BorderStyle : std::uint8_t {
  bs_None,
  bs_Raised,
  bs_Lowered,
  bs_Gutter,
  bs_BlackRect,
  bs_BoldRect,
  bs_FocusRect,
};

enum Tsp_zpDirections : std::uint8_t { zpdNone, zpdHorizontal, zpdVertical, zpdBoth };

// Mouse state of zoom and pan: 0 idle, 1 zoom pressed, 2 rubber band shown, 3 pan pressed,
// 4 panning.
struct Tsp_ZoomData {
  PlotRect R;
  std::uint8_t State = 0;
};

// What a plot needs of the window that shows it (none for a plot that is only rendered).
class PlotHost {
 public:
  virtual ~PlotHost() = default;
  virtual void UpdatePlot() = 0;   // repaint at the next paint event
  virtual void RepaintPlot() = 0;  // repaint before returning
  virtual void SetPlotCursor(Qt::CursorShape shape) = 0;
  virtual void RestorePlotCursor() = 0;
};

// The XY plot: a field surrounded by four axes, filled with the series attached to it. It
// draws onto any QPainter at any size (DrawPlot); a window shows it through XYPlotWidget,
// and plots that are only rendered (report picture, thumbnails) need no window at all.
//
// Painting has three layers, each with its own validity: the arrangement of field and axes,
// everything around the field, and the field itself. With BufferedDisplay on, the last two
// are cached in an image and only what changed is redrawn; OnDrawEnd and the frame are drawn
// on every paint over the cached layers.
class Tsp_XYPlot {
 public:
  using TGetTickLabelEvent =
      std::function<void(Tsp_Axis* Sender, int LabelNum, double LabelVal, QString& LS)>;
  using TZoomAxisEvent =
      std::function<void(Tsp_Axis* Sender, double& min, double& max, bool& CanZoom)>;
  using TNotifyEvent = std::function<void(Tsp_XYPlot* Sender)>;

  Tsp_XYPlot();
  Tsp_XYPlot(const Tsp_XYPlot&) = delete;
  Tsp_XYPlot& operator=(const Tsp_XYPlot&) = delete;
  ~Tsp_XYPlot();

  // ---- Axes (owned) ----
  Tsp_Axis* LeftAxis() const { return la_.get(); }
  Tsp_Axis* RightAxis() const { return ra_.get(); }
  Tsp_Axis* BottomAxis() const { return ba_.get(); }
  Tsp_Axis* TopAxis() const { return ta_.get(); }
  void SetLeftAxis(const Tsp_Axis& value) { la_->Assign(value); }
  void SetRightAxis(const Tsp_Axis& value) { ra_->Assign(value); }
  void SetBottomAxis(const Tsp_Axis& value) { ba_->Assign(value); }
  void SetTopAxis(const Tsp_Axis& value) { ta_->Assign(value); }

  // ---- Size and look ----
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetSize(int width, int height);
  QColor Color() const { return color_; }
  void SetColor(const QColor& value);
  // An invalid colour (clNone) leaves the field unfilled.
  QColor FieldColor() const { return field_color_; }
  void SetFieldColor(const QColor& value);
  Tsp_BorderStyle BorderStyle() const { return frame_style_; }
  void SetBorderStyle(Tsp_BorderStyle value);
  // Texts are drawn in this font; give it a pixel size, so that a drawing at another
  // resolution keeps its proportions.
  QFont Font() const { return font_; }
  void SetFont(const QFont& value);
  QColor FontColor() const { return font_color_; }
  void SetFontColor(const QColor& value);
  bool Antialiased() const { return antialiased_; }
  void SetAntialiased(bool value);
  bool BufferedDisplay() const { return buffer_ != nullptr; }
  void SetBufferedDisplay(bool value);
  // A vertical line at a value of the bottom axis, drawn over the field on screen.
  bool XCursorOn() const { return x_curs_on_; }
  void SetXCursorOn(bool value);
  double XCursorVal() const { return x_curs_val_; }
  void SetXCursorVal(double x);

  // ---- Zoom and pan by mouse ----
  Tsp_zpDirections Zoom() const { return zoom_enabled_; }
  void SetZoom(Tsp_zpDirections value) { zoom_enabled_ = value; }
  Tsp_zpDirections Pan() const { return pan_enabled_; }
  void SetPan(Tsp_zpDirections value) { pan_enabled_ = value; }
  // The keys that must be held, with the left button alone, to zoom or pan.
  TShiftState ZoomShiftKeys() const { return zoom_shift_ & ~ssLeft; }
  void SetZoomShiftKeys(TShiftState value) { zoom_shift_ = value | ssLeft; }
  TShiftState PanShiftKeys() const { return pan_shift_ & ~ssLeft; }
  void SetPanShiftKeys(TShiftState value) { pan_shift_ = value | ssLeft; }
  Qt::CursorShape PanCursor() const { return pan_cursor_; }
  void SetPanCursor(Qt::CursorShape value) { pan_cursor_ = value; }

  // ---- Events ----
  TGetTickLabelEvent OnGetTickLabel;  // whenever a label is measured or drawn
  TZoomAxisEvent OnAxisZoom;          // once per axis a zoom changes; may refuse it
  TNotifyEvent OnFieldDraw;           // after the field is filled, clipped to it
  TNotifyEvent OnDrawEnd;             // after the plot is drawn, before the frame

  // ---- The drawing being made ----
  // The canvas drawn on (only while drawing), its size, and the field.
  QPainter* DCanvas() const { return canvas_; }
  int DWidth() const { return d_width_; }
  int DHeight() const { return d_height_; }
  PlotRect FieldRect() const { return fr_; }

  // ---- Series ----
  int SeriesCount() const { return static_cast<int>(series_.size()); }
  // Series i in drawing order; null for an index out of range.
  Tsp_DataSeries* Series(int i) const;

  // ---- Repainting ----
  void Invalidate();
  void InvalidateLayers(bool arrangement, bool around, bool field);
  // Marks the cached layers stale without asking for a repaint.
  void BufferIsInvalid();
  // Carries out a pending repaint now.
  void Update();
  // Invalidate and Update.
  void Refresh();
  // Asks the window for a repaint without invalidating a layer.
  void RequestRepaint();

  // ---- Drawing ----
  // Paints the plot at its own size onto a window's painter (layers, cache and overlays).
  void Paint(QPainter& target);
  // Draws the complete plot onto DC at W x H; nothing without DC or when W or H is 9 or less.
  // While OnDrawEnd runs, DCanvas, DWidth, DHeight, FieldRect and the axes' mapping describe
  // this drawing; afterwards they describe the plot at its own size again.
  void DrawPlot(QPainter* DC, int W, int H);
  // The plot at its own size on the clipboard: SVG and PNG, or PNG alone.
  void CopyToClipboardMetafile();
  void CopyToClipboardBitmap();

  // ---- Layout and scaling ----
  // Places field and axes for a drawing of DWidth x DHeight with the given font metrics.
  void Arrange(int FntWidth, int FntHeight);
  // Re-runs automatic scaling of `axis` over its active series; true when any data counted.
  bool AutoScaleAxis(Tsp_Axis* axis);
  // A series' data or activity changed: re-scale its two axes and repaint.
  void SeriesChanged(Tsp_DataSeries* series);

  // ---- Mouse (zoom and pan) ----
  void MouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y);
  void MouseMove(TShiftState Shift, int X, int Y);
  void MouseUp(Qt::MouseButton Button, TShiftState Shift, int X, int Y);
  // The release will not come (focus lost, window hidden): drop the zoom or pan under way.
  void CancelMouseAction();
  const Tsp_ZoomData& ZoomData() const { return zoom_data_; }
  void ZoomToRect(PlotRect rect, Tsp_zpDirections directions);
  void PanBy(Tsp_zpDirections directions);
  // Back to the ranges before the first zoom or pan, when all four axes keep one.
  void RestoreRanges();
  void StoreRanges();

  // ---- Window ----
  PlotHost* Host() const { return host_; }
  void SetHost(PlotHost* host) { host_ = host; }

  // ---- Called by series and markers when they join, leave or reorder ----
  void AddSeries(Tsp_DataSeries* series);
  void RemoveSeries(Tsp_DataSeries* series);
  void MoveSeries(Tsp_DataSeries* series, bool to_front);
  void AddMarker(Tsp_PlotMarker* marker, Tsp_WhenDrawMarker when);
  void RemoveMarker(Tsp_PlotMarker* marker, Tsp_WhenDrawMarker when);
  void MoveMarker(Tsp_PlotMarker* marker, Tsp_WhenDrawMarker when, bool to_front);

 private:
  std::vector<Tsp_PlotMarker*>& MarkerList(Tsp_WhenDrawMarker when) {
    return when == dmAfterSeries ? asml_ : bsml_;
  }
  void PrepareCanvas(QPainter& canvas) const;
  void ArrangeOn(QPainter& canvas);
  // Lays the axes out for the plot's own size, as the mouse and the owners read them.
  void ArrangeForOwnSize();
  void DrawAll();
  void DrawAround();
  void DrawField();
  void DrawFrame();
  void DrawCaptions();
  void DrawOverlays(QPainter& target);
  void ZoomAxis(Tsp_Axis* axis, int a, int b);
  void SetZoomCorner(int X, int Y);
  void DoDrawEnd();
  void DoFieldDraw();
  void MakeVerticalFont();

  std::unique_ptr<Tsp_Axis> la_, ra_, ba_, ta_;
  PlotRect fr_;
  QPainter* canvas_ = nullptr;
  int width_ = 180;
  int height_ = 120;
  int d_width_ = 180;
  int d_height_ = 120;
  std::unique_ptr<Tsp_MemBitmap> buffer_;
  QFont font_;
  QFont v_font_;
  QColor font_color_{Qt::black};
  Tsp_BorderStyle frame_style_ = bs_None;
  QColor color_;
  QColor field_color_{Qt::white};
  bool antialiased_ = false;
  std::vector<Tsp_DataSeries*> series_;
  std::vector<Tsp_PlotMarker*> bsml_;
  std::vector<Tsp_PlotMarker*> asml_;
  Qt::CursorShape pan_cursor_ = Qt::ArrowCursor;
  Tsp_zpDirections zoom_enabled_ = zpdBoth;
  Tsp_zpDirections pan_enabled_ = zpdBoth;
  TShiftState zoom_shift_ = ssShift | ssLeft;
  TShiftState pan_shift_ = ssCtrl | ssLeft;
  Tsp_ZoomData zoom_data_;
  bool x_curs_on_ = false;
  double x_curs_val_ = 0;
  bool valid_arrange_ = false;
  bool valid_field_ = false;
  bool valid_around_ = false;
  PlotHost* host_ = nullptr;
};

}  // namespace dravik
