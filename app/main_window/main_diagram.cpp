/*
 * Builds the main window's diagram and keeps it in step with the measurement. The constructor
 * styles the seven series and both plots, and hooks tick labels and an after-drawing callback into
 * each plot. Fill turns the measurement state and its display switches into points and axis
 * ranges. After the plot has drawn, PlotDrawEnd paints the legend box and the MPP texts on the
 * plot's canvas. For outputs, PrepareLargePlot copies the window's ranges and first six curves
 * onto the large plot, and ReleaseLargePlot detaches them again; DrawLarge runs both around one
 * drawing.
 */
#include "app/main_window/main_diagram.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/main_window/diagram_rules.h"
#include "measurement/measurement_state.h"
#include "measurement/util.h"
#include "plot/canvas_text.h"
#include "plot/plot_types.h"

namespace dravik {

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 128, 0);
const QColor kLime(0, 255, 0);
const QColor kPurple(128, 0, 128);
const QColor kFuchsia(255, 0, 255);
const QColor kMaroon(128, 0, 0);
const QColor kNavy(0, 0, 128);
// Colour of the dotted grid lines, shown only on the axes that StyleAxis is asked to give a grid
// (left and bottom).
const QColor kGridColor = ColorFromBgr(0x00B3CFFF);

constexpr int kLineWidth = 2;
// Width of the measured curve while the mouse is on it; kLineWidth restores it.
constexpr int kHighlightWidth = 5;
// Pixel distance from a segment of the measured curve that still counts as a hit.
constexpr int kHitTolerance = 5;
// Screen values and large-plot values come in pairs; ConfigurePlot and the OnDrawEnd hook choose
// between them by the plot's `large` flag.
constexpr int kScreenFontSize = 8;
constexpr int kScreenPenWidth = 2;
constexpr int kLargeFontSize = 24;
constexpr int kLargePenWidth = 6;
constexpr int kLargeAxisWidth = 3;
constexpr int kScreenMargin = 20;
constexpr int kLargeMargin = 60;

// A fresh line attribute is filled and set as a whole, at the common width of 2.
void StyleLine(Tsp_XYLine& line, const QColor& color, TPenStyle style = psSolid) {
  Tsp_LineAttr attr;
  attr.SetColor(color);
  attr.SetStyle(style);
  attr.SetWidth(kLineWidth);
  line.SetLineAttr(attr);
}

// The axis line takes `color` and `width`; the grid is dotted in kGridColor and visible only when
// `grid` is set.
void StyleAxis(Tsp_Axis& axis, const QColor& color, int width, bool grid, int margin,
               int grid_width) {
  Tsp_LineAttr line;
  line.SetColor(color);
  line.SetWidth(static_cast<std::uint16_t>(width));
  axis.SetLineAttr(line);
  Tsp_LineAttr grid_attr;
  grid_attr.SetColor(kGridColor);
  grid_attr.SetStyle(psDot);
  grid_attr.SetVisible(grid);
  grid_attr.SetWidth(static_cast<std::uint16_t>(grid_width));
  axis.SetGridAttr(grid_attr);
  axis.SetMargin(margin);
}

// Each model point becomes one plot point, voltage on x and current on y, in the curve's order.
void AddCurve(Tsp_XYLine& line, const TheoKurveArray& curve) {
  for (const TheoPunkt& p : curve)
    line.AddXY(p.U, p.I);
}

// Keeps an index within 0..last; max(last, 0) keeps the range valid when there are no points.
// Example: Clamped(12, 9) gives 9 and Clamped(3, -1) gives 0.
int Clamped(int index, int last) {
  return std::clamp(index, 0, std::max(last, 0));
}

}  // namespace

// Points to pixels at 96 per 72, rounded, never below 1. Example: 8 points gives 10.67, so 11 px;
// 24 points gives 32 px.
int MainDiagram::PixelSizeOfPoints(int points) {
  return std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0)));
}

// The texts drawn over the field: the plot's font at `points`, upright and plain.
QFont MainDiagram::TextFont(const Tsp_XYPlot& plot, int points) {
  QFont font = plot.Font();
  font.setPixelSize(PixelSizeOfPoints(points));
  font.setBold(false);
  font.setItalic(false);
  font.setUnderline(false);
  return font;
}

// Both plots are configured first. Only the seven window series are attached here; the six copies
// stay without a plot until PrepareLargePlot.
MainDiagram::MainDiagram(Tsp_XYPlot& plot, MeasurementState& state,
                         const MainWindowServices& services)
    : plot_(plot), state_(state), services_(services), large_(std::make_unique<Tsp_XYPlot>()) {
  ConfigurePlot(plot_, false);
  ConfigurePlot(*large_, true);
  large_->SetSize(kLargeWidth, kLargeHeight);

  for (auto& s : series_)
    s = std::make_unique<Tsp_XYLine>();
  for (auto& s : copies_)
    s = std::make_unique<Tsp_XYLine>();
  StyleLine(Series(kMeasured), kRed);
  // The measured curve's crosses; Fill switches their visibility from Show_Points.
  Tsp_PointAttr* points = Series(kMeasured).PointAttr();
  points->SetKind(ptCross);
  points->SetColor(kLime);
  points->SetBorderColor(kMaroon);
  points->SetHSize(5);
  points->SetVSize(5);
  StyleLine(Series(kPower), kBlue);
  // The power curve is scaled on the right axis, while all other curves use the left.
  Series(kPower).SetYAxis(dsyRight);
  StyleLine(Series(kModel), kGreen, psDashDotDot);
  StyleLine(Series(kSTC), kPurple);
  StyleLine(Series(kMPP), kLime);
  StyleLine(Series(kNominal), Qt::black);
  Tsp_PointAttr* marks = Series(kNominal).PointAttr();
  marks->SetKind(ptRectangle);
  marks->SetHSize(3);
  marks->SetVSize(3);
  marks->SetBorderColor(kNavy);
  marks->SetVisible(true);
  StyleLine(Series(kNOCT), kFuchsia);
  for (auto& s : series_)
    s->SetPlot(&plot_);
}

// The copies leave the large plot first. The window's plot is not owned here, so its callbacks,
// which capture `this`, are cleared.
MainDiagram::~MainDiagram() {
  ReleaseLargePlot();
  plot_.OnDrawEnd = nullptr;
  plot_.OnGetTickLabel = nullptr;
}

Tsp_XYLine& MainDiagram::Series(int number) const {
  // Out-of-range numbers give the nearest series: 0 gives series 1 and 9 gives series 7.
  return *series_[static_cast<std::size_t>(std::clamp(number, 1, kSeriesCount) - 1)];
}

// The screen plot is buffered, with 2 px axes, 1 px grid and a margin of 20. The large plot is
// white with a gutter border, 3 px axes and grid, a margin of 60 and a 24-point font (32 px).
void MainDiagram::ConfigurePlot(Tsp_XYPlot& plot, bool large) {
  const int width = large ? kLargeAxisWidth : kLineWidth;
  const int margin = large ? kLargeMargin : kScreenMargin;
  const int grid_width = large ? kLargeAxisWidth : 1;
  plot.SetColor(large ? QColor(Qt::white) : ColorFromBgr(0x00EFEFEF));
  plot.SetFieldColor(Qt::white);
  plot.SetBorderStyle(large ? bs_Gutter : bs_None);
  plot.SetBufferedDisplay(!large);
  plot.SetZoomShiftKeys(0);  // zoom by dragging with the left button alone
  QFont font = plot.Font();
  // The pictures' font is the reports' (metrics of Arial), the same on every machine.
  if (large) font.setFamily(QStringLiteral("Liberation Sans"));
  font.setPixelSize(PixelSizeOfPoints(large ? kLargeFontSize : kScreenFontSize));
  plot.SetFont(font);

  Tsp_Axis& left = *plot.LeftAxis();
  StyleAxis(left, kRed, width, true, margin, grid_width);
  Tsp_Axis& right = *plot.RightAxis();
  StyleAxis(right, kBlue, width, false, margin, grid_width);
  right.SetNoTicks(false);
  right.SetNoTicksLabel(false);
  Tsp_Axis& bottom = *plot.BottomAxis();
  StyleAxis(bottom, Qt::black, width, true, margin, grid_width);
  // The three scaled axes get ten ticks and automatic ranges; Fill and PrepareLargePlot may later
  // switch the automatic ranges off.
  for (Tsp_Axis* axis : {&left, &right, &bottom}) {
    axis->SetTicksCount(10);
    axis->SetLabelFormat(QStringLiteral("###0.##"));
    axis->SetAutoMin(true);
    axis->SetAutoMax(true);
  }
  // The top axis has no ticks; its caption carries the diagram title set in Fill.
  Tsp_Axis& top = *plot.TopAxis();
  StyleAxis(top, Qt::black, width, false, margin, grid_width);
  top.SetNoTicks(true);
  top.SetNoTicksLabel(true);
  top.SetAutoMin(true);
  top.SetAutoMax(true);

  // Tick labels and the after-drawing step are routed back to this diagram. `large` is captured by
  // value, so each plot keeps its own font and pen sizes.
  plot.OnGetTickLabel = [this](Tsp_Axis* axis, int, double value, QString& text) {
    TickLabel(axis, value, text);
  };
  plot.OnDrawEnd = [this, large](Tsp_XYPlot* sender) {
    PlotDrawEnd(*sender, large ? kLargeFontSize : kScreenFontSize,
                large ? kLargePenWidth : kScreenPenWidth);
  };
}

void MainDiagram::TickLabel(Tsp_Axis* axis, double value, QString& text) const {
  // The top axis and a missing axis keep the text the plot made. Other labels depend on the axis
  // span and the locale's decimal point.
  if (axis == nullptr || axis == axis->Plot()->TopAxis()) return;
  text = DiagramTickLabel(axis->Max() - axis->Min(), value, DecimalPointOf(QLocale()));
}

// The nominal and NOCT legends are passed in because InitSeries and Fill take them from different
// text keys.
void MainDiagram::SetLegendsAndCaptions(const QString& nominal_legend, const QString& noct_legend) {
  const MainWindowServices& t = services_;
  Series(kMeasured).SetLegend(t.GetTextOrDefault(u"IUCurve"));
  Series(kPower).SetLegend(t.GetTextOrDefault(u"PCurve"));
  Series(kModel).SetLegend(t.GetTextOrDefault(u"EffCurve"));
  Series(kSTC).SetLegend(t.GetTextOrDefault(u"STCCurve"));
  Series(kMPP).SetLegend(t.GetTextOrDefault(u"MPP mark"));
  Series(kNominal).SetLegend(nominal_legend);
  Series(kNOCT).SetLegend(noct_legend);
  plot_.LeftAxis()->SetCaption(t.GetTextOrDefault(u"StromAchse"));
  plot_.RightAxis()->SetCaption(t.GetTextOrDefault(u"LeistungsAchse"));
  plot_.BottomAxis()->SetCaption(t.GetTextOrDefault(u"SpannungsAchse"));
}

void MainDiagram::InitSeries() {
  // Until the first drawing the last two series carry their first-showing legends.
  SetLegendsAndCaptions(services_.GetTextOrDefault(u"NomCurve"),
                        services_.GetTextOrDefault(u"IDS_132"));
  for (auto& s : series_)
    s->SetActive(false);
  Series(kMeasured).Clear();
  // The measured curve is active only when the record holds points.
  Series(kMeasured).SetActive(state_.MessDaten02.AnzDaten > 0);
  // Until the first drawing (and after a load that fails) the empty state's ranges.
  const DiagramRanges r = FixedDiagramRanges(state_);
  // Axes start at zero and reach the fixed maxima derived from the state.
  plot_.LeftAxis()->ChangeMinMax(0, r.current);
  plot_.RightAxis()->ChangeMinMax(0, r.power);
  plot_.BottomAxis()->ChangeMinMax(0, r.voltage);
}

// Switches are only ever turned off here, never on, so the user's choices survive whenever they
// can be shown.
void MainDiagram::CorrectSwitches() const {
  MeasurementState& s = state_;
  if (!s.CalcAllowed) {
    s.Show_STCGraph = false;
    s.Show_Theo = false;
  }
  if (!s.VergleichsModulDefiniert()) s.Show_Nenn = false;
  if (s.MessDaten02.AnzDaten == 0) s.Show_Legend = false;
}

void MainDiagram::Fill() {
  MeasurementState& s = state_;
  const MessDatenTyp02& m = s.MessDaten02;
  const MainWindowServices& t = services_;
  Series(kMeasured).PointAttr()->SetVisible(s.Show_Points);

  // Invalidation is locked while the series are cleared and refilled and unlocked further down, so
  // that the single Invalidate at the end repaints the plot.
  for (auto& line : series_)
    line->SetLockInvalidate(true);

  // These legend keys replace the ones that InitSeries used for the first showing.
  SetLegendsAndCaptions(t.GetTextOrDefault(u"NennKurve"), t.GetTextOrDefault(u"IDS_134"));
  Tsp_Axis& left = *plot_.LeftAxis();
  Tsp_Axis& right = *plot_.RightAxis();
  Tsp_Axis& bottom = *plot_.BottomAxis();

  // Automatic ranges follow GrafikAnpassen; without it, each axis gets the fixed range from zero.
  for (Tsp_Axis* axis : {&left, &right, &bottom}) {
    axis->SetAutoMin(s.GrafikAnpassen);
    axis->SetAutoMax(s.GrafikAnpassen);
  }
  if (!s.GrafikAnpassen) {
    const DiagramRanges r = FixedDiagramRanges(s);
    left.SetMinMax(0, r.current);
    right.SetMinMax(0, r.power);
    bottom.SetMinMax(0, r.voltage);
  }

  Tsp_XYLine& mpp = Series(kMPP);
  mpp.Clear();
  // The mark runs from the MPP down to the voltage axis, back up, then across to the current axis,
  // drawing guides to both axes.
  if (s.Show_MPP) {
    const double um = m.Um;
    const double im = m.Im;
    mpp.AddXY(um, im);
    mpp.AddXY(um, 0);
    mpp.AddXY(um, im);
    mpp.AddXY(0, im);
  }

  // Each curve is cleared first, so a curve that is switched off stays empty.
  const auto fill_curve = [this](int number, bool on, const TheoKurveArray& curve) {
    Tsp_XYLine& line = Series(number);
    line.Clear();
    if (on) AddCurve(line, curve);
  };
  fill_curve(kModel, s.Show_Theo, s.TheoKurve);
  fill_curve(kNominal, s.Show_Nenn, s.NennKurve);
  fill_curve(kSTC, s.Show_STCGraph, s.TheoKurve0);

  Tsp_XYLine& measured = Series(kMeasured);
  Tsp_XYLine& power = Series(kPower);
  measured.Clear();
  power.Clear();
  // Points 0..LastPoint are taken, and a point is kept when either value is positive. Example: (0
  // V, 8.5 A) is kept and (0, 0) is skipped. Power is U times I, so 30 V at 8 A gives 240.
  if (m.AnzDaten > 0) {
    for (int i = 0; i <= s.LastPoint(); ++i) {
      const double u = m.Wert_U[i];
      const double c = m.Wert_I[i];
      if (u > 0 || c > 0) {
        measured.AddXY(u, c);
        if (s.Show_PGraph) power.AddXY(u, u * c);
      }
    }
  }
  fill_curve(kNOCT, s.Show_NOCT, s.NOCTKurve);

  // The top axis caption serves as the diagram's title, built from the record's remark.
  plot_.TopAxis()->SetCaption(DiagramTitle(RemarkText(m)));

  // The measured curve is always there (empty without points); the others follow their switch.
  measured.SetActive(true);
  power.SetActive(s.Show_PGraph);
  Series(kModel).SetActive(s.Show_Theo);
  Series(kSTC).SetActive(s.Show_STCGraph);
  Series(kNominal).SetActive(s.Show_Nenn);
  mpp.SetActive(s.Show_MPP);
  Series(kNOCT).SetActive(s.Show_NOCT);
  for (auto& line : series_)
    line->SetLockInvalidate(false);
  // Scaling happens after the unlock. An axis that AutoScaleAxis cannot scale falls back to its
  // fixed range.
  if (s.GrafikAnpassen) {
    // An axis with nothing to scale to keeps no stale range: it shows the fixed one.
    const DiagramRanges r = FixedDiagramRanges(s);
    const std::pair<Tsp_Axis*, double> axes[] = {
        {&left, r.current}, {&right, r.power}, {&bottom, r.voltage}};
    for (const auto& [axis, fixed_max] : axes) {
      if (!plot_.AutoScaleAxis(axis)) axis->ChangeMinMax(0, fixed_max);
    }
  }
  plot_.Invalidate();
}

// Nothing is drawn without a drawing canvas. The legend comes first; the MPP texts follow only
// with Show_MPP.
void MainDiagram::PlotDrawEnd(Tsp_XYPlot& plot, int font_size, int pen_width) const {
  QPainter* canvas = plot.DCanvas();
  if (canvas == nullptr) return;
  const MeasurementState& s = state_;
  if (s.Show_Legend) DrawLegendTable(plot, font_size);
  if (!s.Show_MPP) return;

  const MessDatenTyp02& m = s.MessDaten02;
  const int last = s.LastPoint();
  // MPP_Point is clamped to the points that exist, so a stale index stays inside the arrays.
  const int mpp = Clamped(s.MPP_Point, last);
  const Tsp_Axis& volts = *plot.BottomAxis();
  const Tsp_Axis& amps = *plot.LeftAxis();
  const int x_mpp = volts.V2P(m.Wert_U[mpp]);
  const int y_mpp = amps.V2P(m.Wert_I[mpp]);
  const int x_zero = volts.V2P(0);
  // The pixel row of zero power on the right axis is the baseline for the voltage texts, one text
  // height above it.
  const int y_axis = plot.RightAxis()->V2P(0);
  // Voc is placed at the last record point, clamped; with no points its text sits at zero volts.
  const int x_voc = m.AnzDaten > 0 ? volts.V2P(m.Wert_U[Clamped(m.AnzDaten - 1, last)]) : x_zero;
  const int y_isc = amps.V2P(m.Wert_I[0]);

  // The painter state is saved and restored, so the font, pen and brush set below never reach the
  // plot's later drawing.
  canvas->save();
  canvas->setFont(TextFont(plot, font_size));
  canvas->setBackgroundMode(Qt::TransparentMode);
  canvas->setBrush(Qt::NoBrush);
  // Only texts are drawn here, in the plot's font colour.
  canvas->setPen(MakePlotPen(plot.FontColor(), psSolid, pen_width));
  const int h = TextHeight(*canvas);
  const auto number = [](double v, int decimals) {
    return TrimBlanks(FloatToShortStr(v, 0, decimals));
  };
  const auto right_aligned = [canvas](int x, int y, const QString& text) {
    TextOut(*canvas, x - TextWidth(*canvas, text), y, text);
  };
  // Power has one decimal and voltages and currents two. The MPP and voltage texts end at their x
  // position; the current texts start at zero volts.
  right_aligned(x_mpp, y_mpp, QStringLiteral("MPP: ") + number(s.Pm, 1) + QStringLiteral("W"));
  right_aligned(x_mpp, y_axis - h, number(m.Um, 2) + QStringLiteral(" V"));
  TextOut(*canvas, x_zero, y_mpp, number(m.Im, 2) + QStringLiteral(" A"));
  right_aligned(x_voc, y_axis - h, number(m.Voc, 2) + QStringLiteral(" V"));
  TextOut(*canvas, x_zero, y_isc, number(m.Isc, 2) + QStringLiteral(" A"));
  canvas->restore();
}

// Only active series are listed, in the plot's order, and the widest legend sets the box width.
void MainDiagram::DrawLegendTable(Tsp_XYPlot& plot, int font_size) const {
  QPainter* canvas = plot.DCanvas();
  if (canvas == nullptr) return;
  canvas->save();
  canvas->setFont(TextFont(plot, font_size));

  std::vector<Tsp_DataSeries*> active;
  int widest = 0;
  for (int i = 0; i < plot.SeriesCount(); ++i) {
    Tsp_DataSeries* series = plot.Series(i);
    if (series == nullptr || !series->Active()) continue;
    active.push_back(series);
    widest = std::max(widest, TextWidth(*canvas, series->Legend()));
  }
  const PlotRect field = plot.FieldRect();
  // Row height is the text height plus 2. Width is the widest text plus a marker cell of h/2 + h +
  // 1 and gaps. Example: h = 13 and widest 80 give 107 px, and four rows give 52 px.
  const int h = TextHeight(*canvas) + 2;
  const int box_width = widest + h + h / 2 + 8;
  const int box_height = h * static_cast<int>(active.size());
  const int right = field.Right - 6;
  const int left = right - box_width;
  const int top = field.Top + 6;
  const int bottom = top + box_height;
  // The box sits 6 px inside the field's top-right corner and is skipped when it is empty or would
  // cross the field's left or bottom edge.
  if (active.empty() || left < field.Left - 2 || bottom >= field.Bottom - 2) {
    canvas->restore();
    return;
  }

  // The frame pen grows with the font: 8 points gives 1 px and 24 points gives 3 px.
  canvas->setPen(MakePlotPen(Qt::black, psSolid, font_size / 8));
  canvas->setBrush(Qt::NoBrush);
  canvas->drawRect(left, top, box_width - 1, box_height - 1);
  int y = top;
  for (Tsp_DataSeries* series : active) {
    const PlotRect cell{left + 1, y + 1, left + 1 + h / 2 + h + 1, y + h - 1};
    series->DrawLegendMarker(*canvas, cell);
    // The text pen is set in every row, after that row's marker has drawn.
    canvas->setPen(MakePlotPen(plot.FontColor(), psSolid, 1));
    TextOut(*canvas, cell.Right + 2, y + 1, series->Legend());
    y += h;
  }
  canvas->restore();
}

bool MainDiagram::MeasuredCurveHit(int x, int y) const {
  const Tsp_XYLine& line = Series(kMeasured);
  const Tsp_Axis& volts = *plot_.BottomAxis();
  const Tsp_Axis& amps = *plot_.LeftAxis();
  // Consecutive points form segments, converted to the window plot's pixels through the bottom and
  // left axes; with fewer than two points there is never a hit.
  for (int k = 0; k + 1 < line.Count(); ++k) {
    if (PointNearSegment(x, y, volts.V2P(line.GetX(k)), amps.V2P(line.GetY(k)),
                         volts.V2P(line.GetX(k + 1)), amps.V2P(line.GetY(k + 1)), kHitTolerance)) {
      return true;
    }
  }
  return false;
}

void MainDiagram::HighlightMeasuredCurve(bool on) {
  Tsp_LineAttr* attr = Series(kMeasured).LineAttr();
  const int width = on ? kHighlightWidth : kLineWidth;
  // The width is written only when it changes, so mouse moves that keep the state leave the
  // attribute alone.
  if (attr->Width() != width) attr->SetWidth(static_cast<std::uint16_t>(width));
}

void MainDiagram::PrepareLargePlot(const DiagramOutputStyle& style) {
  Tsp_XYPlot& large = *large_;
  const std::array<const Tsp_Axis*, 4> own = {plot_.LeftAxis(), plot_.RightAxis(),
                                              plot_.BottomAxis(), plot_.TopAxis()};
  const std::array<Tsp_Axis*, 4> big = {large.LeftAxis(), large.RightAxis(), large.BottomAxis(),
                                        large.TopAxis()};
  // Each large axis is fixed to the window axis's current minimum and maximum, so an output shows
  // what the window shows, autoscaled or not.
  for (std::size_t k = 0; k < own.size(); ++k) {
    // Outputs carry no title.
    big[k]->SetCaption(own[k] == plot_.TopAxis() ? QString() : own[k]->Caption());
    big[k]->SetAutoMin(false);
    big[k]->SetAutoMax(false);
    big[k]->SetMinMax(own[k]->Min(), own[k]->Max());
  }
  // Copies of the curves, so that the window's own stay as they are, also while a print
  // dialog shows the large plot.
  for (int i = 0; i < kOutputSeries; ++i) {
    const Tsp_XYLine& from = *series_[static_cast<std::size_t>(i)];
    Tsp_XYLine& to = *copies_[static_cast<std::size_t>(i)];
    to.SetPlot(nullptr);
    to.Clear();
    for (int k = 0; k < from.Count(); ++k)
      to.AddXY(from.GetX(k), from.GetY(k));
    to.SetLineAttr(*from.LineAttr());
    to.SetPointAttr(*from.PointAttr());
    to.PointAttr()->SetBorderColor(from.PointAttr()->BorderColor());
    to.PointAttr()->SetBorderWidth(from.PointAttr()->BorderWidth());
    to.SetLegend(from.Legend());
    to.SetYAxis(from.YAxis());
    to.SetActive(from.Active());
    // A style value of 0 keeps the window's look. Example: line width 4, marker size 9 and
    // measured_markers_only give every copy 4 px lines but markers of 9 only on the measured
    // curve.
    if (style.line_width > 0) to.LineAttr()->SetWidth(static_cast<std::uint16_t>(style.line_width));
    if (!style.measured_markers_only || i + 1 == kMeasured) {
      if (style.marker_size > 0) {
        to.PointAttr()->SetHSize(style.marker_size);
        to.PointAttr()->SetVSize(style.marker_size);
      }
      if (style.marker_border > 0) to.PointAttr()->SetBorderWidth(style.marker_border);
    }
    to.SetPlot(&large);
  }
}

// Detached and emptied copies leave the large plot without curves; the destructor calls this as
// well.
void MainDiagram::ReleaseLargePlot() {
  for (auto& copy : copies_) {
    copy->SetPlot(nullptr);
    copy->Clear();
  }
}

// The copies exist only for this one drawing. Between PrepareLargePlot and ReleaseLargePlot,
// callers can also use LargePlot() directly.
void MainDiagram::DrawLarge(QPainter& painter, int width, int height,
                            const DiagramOutputStyle& style) {
  PrepareLargePlot(style);
  large_->DrawPlot(&painter, width, height);
  ReleaseLargePlot();
}

}  // namespace dravik
