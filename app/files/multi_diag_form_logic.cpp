/*
 * Holds thirty line series and two plots: the window's plot for display and a hidden large plot
 * with a bigger font and a border. Load reads up to thirty files into one shared measurement
 * state, fills one series per file and sets common axis ranges; Show applies captions and ranges
 * to a plot. The series sit on the window's plot and move to the large one only for the clipboard
 * and the printout, so each MoveToLarge must be followed by MoveBack. DrawLegendTable draws the
 * legend from each plot's draw-end callback.
 */
#include "app/files/multi_diag_form_logic.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/main_window/diagram_rules.h"
#include "measurement/number_format.h"
#include "measurement/util.h"
#include "plot/canvas_text.h"
#include "plot/line_attr.h"

namespace dravik {

namespace {

constexpr QStringView kWindow = u"TMultiDiagForm";
constexpr int kLegendNameLength = 25;

// Series 1..30. Where the old twenty-entry palette repeated a colour or drew white on white,
// the series has a colour of its own.
constexpr std::array<QRgb, 30> kPalette = {
    qRgb(0, 0, 0),     qRgb(0, 0, 255),   qRgb(255, 0, 255),   qRgb(128, 128, 128),
    qRgb(0, 128, 0),   qRgb(0, 255, 0),   qRgb(192, 192, 192), qRgb(128, 0, 0),
    qRgb(0, 0, 128),   qRgb(255, 128, 0), qRgb(128, 128, 0),   qRgb(160, 82, 45),
    qRgb(128, 0, 128), qRgb(255, 0, 0),   qRgb(255, 0, 128),   qRgb(0, 128, 128),
    qRgb(128, 0, 255), qRgb(255, 255, 0), qRgb(0, 255, 255),   qRgb(0, 128, 255),
    qRgb(128, 64, 0),  qRgb(0, 160, 96),  qRgb(64, 64, 192),   qRgb(192, 0, 64),
    qRgb(96, 128, 0),  qRgb(0, 96, 160),  qRgb(192, 96, 0),    qRgb(160, 0, 160),
    qRgb(0, 64, 64),   qRgb(96, 48, 96)};

}  // namespace

QColor MultiDiagColor(int series) {
  // Out-of-range series are clamped: 0 takes the first colour, 31 the last.
  return QColor(kPalette[static_cast<std::size_t>(std::clamp(series, 1, 30) - 1)]);
}

std::optional<QRect> MultiDiagLegendBox(const PlotRect& field, int rows, int widest,
                                        int row_height) {
  if (rows <= 0) return std::nullopt;
  // Room for the marker cell, one and a half rows wide, the text and 8 px of spacing: widest 100
  // and row height 14 give 129 px; three rows give a height of 42 px.
  const int width = widest + row_height + row_height / 2 + 8;
  const int height = rows * row_height;
  const int right = field.Right - 6;
  const int left = right - width;
  const int top = field.Top + 6;
  // The box sits 6 px inside the top right corner and is dropped when its left edge would lie more
  // than 2 px left of the field or its bottom lower than 2 px above the field's bottom.
  if (left < field.Left - 2 || top + height > field.Bottom - 2) return std::nullopt;
  return QRect(left, top, width, height);
}

TMultiDiagLogic::TMultiDiagLogic(MainWindowServices& main, Tsp_XYPlot& plot)
    : main_(main), reader_services_(main), state_(&reader_services_), plot_(plot) {
  Configure(plot_, false);
  Configure(large_, true);
  large_.SetSize(kLargeWidth, kLargeHeight);
  // All thirty series exist from the start, inactive and on the window's plot; Load only fills and
  // activates them. Series i takes colour i for both line and points.
  for (int i = 1; i <= kMaxCurves; ++i) {
    auto line = std::make_unique<Tsp_XYLine>();
    Tsp_LineAttr attr;
    attr.SetColor(MultiDiagColor(i));
    attr.SetWidth(2);
    line->SetLineAttr(attr);
    line->PointAttr()->SetKind(ptRectangle);
    line->PointAttr()->SetColor(MultiDiagColor(i));
    line->PointAttr()->SetVisible(false);
    line->SetActive(false);
    line->SetPlot(&plot_);
    kurve_[static_cast<std::size_t>(i - 1)] = std::move(line);
  }
}

TMultiDiagLogic::~TMultiDiagLogic() {
  for (auto& line : kurve_)
    line->SetPlot(nullptr);
}

QString TMultiDiagLogic::Text(QStringView id) const {
  return main_.WindowText(kWindow, id);
}

void TMultiDiagLogic::Configure(Tsp_XYPlot& plot, bool large) {
  plot.SetColor(large ? QColor(Qt::white) : QColor(239, 239, 239));
  plot.SetFieldColor(Qt::white);
  plot.SetBorderStyle(large ? bs_Gutter : bs_None);
  // Left and bottom axes get ten ticks, a dotted grid and fixed ranges; right and top axes show
  // neither ticks nor labels.
  for (Tsp_Axis* axis : {plot.LeftAxis(), plot.BottomAxis()}) {
    axis->SetTicksCount(10);
    axis->SetMargin(20);
    axis->SetAutoMin(false);
    axis->SetAutoMax(false);
    Tsp_LineAttr grid;
    grid.SetColor(QColor(255, 207, 179));
    grid.SetStyle(psDot);
    grid.SetVisible(true);
    axis->SetGridAttr(grid);
  }
  for (Tsp_Axis* axis : {plot.RightAxis(), plot.TopAxis()}) {
    axis->SetNoTicks(true);
    axis->SetNoTicksLabel(true);
  }
  if (large) {
    QFont font = plot.Font();
    font.setPixelSize(16);
    plot.SetFont(font);
  }
  plot.OnGetTickLabel = [](Tsp_Axis* axis, int, double value, QString& text) {
    text = DiagramTickLabel(axis->Max() - axis->Min(), value, DecimalPointOf(QLocale()));
  };
  // Show_Legend is read at draw time, so toggling it takes effect on the next redraw.
  plot.OnDrawEnd = [this](Tsp_XYPlot* sender) {
    if (Show_Legend) DrawLegendTable(*sender);
  };
}

void TMultiDiagLogic::Load(const QStringList& files) {
  files_ = files.mid(0, kMaxCurves);
  umax_ = 0;
  imax_ = 0;
  for (int i = 1; i <= kMaxCurves; ++i) {
    Tsp_XYLine& line = Kurve(i);
    line.SetLockInvalidate(true);
    line.Clear();
    line.SetActive(false);
    // Series beyond the file count stay empty and inactive.
    if (i > files_.size()) {
      line.SetLockInvalidate(false);
      continue;
    }
    const QString& file = files_[i - 1];
    line.SetLegend(ShortenFileName(kLegendNameLength, file));
    // A file that cannot be read leaves the record cleared: its bounds are 1 V and 1 A.
    state_.LoadFromFile(file, false, true);
    const MessDatenTyp02& m = state_.MessDaten02;
    // Axis tops come from each file's Voc and Isc, not from its points, and the largest over all
    // files wins; after the loop both are raised to at least 1.
    umax_ = std::max(umax_, VoltageAxisMax(m.Voc));
    imax_ = std::max(imax_, CurrentAxisMax(m.Isc));
    // A file without points keeps an inactive series, yet its Voc and Isc still widen the axes.
    if (m.AnzDaten > 0) {
      for (int k = 0; k <= state_.LastPoint(); ++k) {
        const float u = m.Wert_U[k], c = m.Wert_I[k];
        if (std::isfinite(u) && std::isfinite(c) && (u > 0 || c > 0)) line.AddXY(u, c);
      }
      line.SetActive(true);
    }
    line.SetLockInvalidate(false);
  }
  umax_ = std::max(umax_, 1.0);
  imax_ = std::max(imax_, 1.0);
  Show(plot_);
}

void TMultiDiagLogic::Show(Tsp_XYPlot& plot) {
  plot.LeftAxis()->SetCaption(Text(u"StromAchse"));
  plot.BottomAxis()->SetCaption(Text(u"SpannungsAchse"));
  plot.TopAxis()->SetCaption(QString());
  plot.LeftAxis()->SetMinMax(0, imax_);
  plot.BottomAxis()->SetMinMax(0, umax_);
  plot.Invalidate();
}

bool TMultiDiagLogic::AnyCurveShown() const {
  return std::any_of(kurve_.begin(), kurve_.end(), [](const auto& l) { return l->Active(); });
}

bool TMultiDiagLogic::PointsShown() const {
  // TogglePoints sets every series alike, so the first stands for all.
  return kurve_[0]->PointAttr()->Visible();
}

void TMultiDiagLogic::TogglePoints() {
  const bool on = !PointsShown();
  for (auto& line : kurve_)
    line->PointAttr()->SetVisible(on);
  plot_.Invalidate();
}

void TMultiDiagLogic::MoveToLarge() {
  for (auto& line : kurve_)
    line->SetPlot(&large_);
  Show(large_);
}

void TMultiDiagLogic::MoveBack() {
  for (auto& line : kurve_)
    line->SetPlot(&plot_);
  Show(plot_);
}

void TMultiDiagLogic::CopyToClipboard() {
  MoveToLarge();
  // Copied at the large plot's size and font; the window's plot is restored before the message
  // appears.
  large_.CopyToClipboardMetafile();
  MoveBack();
  main_.MessageDlg(Text(u"GrafikInClipboard"), MsgDlgType::Information, mbOK);
}

void TMultiDiagLogic::DrawLegendTable(Tsp_XYPlot& plot) const {
  QPainter* canvas = plot.DCanvas();
  if (canvas == nullptr) return;
  canvas->save();
  QFont font = plot.Font();
  // The legend font is one step smaller than the plot's: in pixels when the font is sized in
  // pixels, else in points.
  if (font.pixelSize() > 1)
    font.setPixelSize(font.pixelSize() - 1);
  else if (font.pointSize() > 1)
    font.setPointSize(font.pointSize() - 1);
  canvas->setFont(font);
  std::vector<Tsp_XYLine*> active;
  int widest = 0;
  for (const auto& line : kurve_) {
    // Only active series on the plot being drawn are listed, so the large plot shows a legend only
    // while the series are on it.
    if (!line->Active() || line->Plot() != &plot) continue;
    active.push_back(line.get());
    widest = std::max(widest, TextWidth(*canvas, line->Legend()));
  }
  const int h = TextHeight(*canvas) + 2;
  const std::optional<QRect> box =
      MultiDiagLegendBox(plot.FieldRect(), static_cast<int>(active.size()), widest, h);
  if (box) {
    canvas->setPen(MakePlotPen(Qt::black, psSolid, 1));
    canvas->setBrush(Qt::NoBrush);
    // Shrunk by one so the one-pixel outline stays inside the box.
    canvas->drawRect(box->adjusted(0, 0, -1, -1));
    int y = box->top();
    for (Tsp_XYLine* line : active) {
      // The marker cell is h + h/2 + 1 px wide, within the room MultiDiagLegendBox allots; the
      // text starts 2 px after it, leaving 4 px spare at the right.
      const PlotRect cell{box->left() + 1, y + 1, box->left() + 1 + h + h / 2 + 1, y + h - 1};
      line->DrawLegendMarker(*canvas, cell);
      canvas->setPen(MakePlotPen(plot.FontColor(), psSolid, 1));
      TextOut(*canvas, cell.Right + 2, y + 1, line->Legend());
      y += h;
    }
  }
  // Restoring here keeps the changed font and pens out of the rest of the plot's drawing.
  canvas->restore();
}

}  // namespace dravik
