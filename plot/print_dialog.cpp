/*
 * Builds and runs the plot print preview: a fixed-size dialog with a button panel on top and a
 * page area below, where a PictureView replays a QPicture of the plot stretched to its own
 * geometry and a TMover is attached to that view. Execute checks for a printer and calls Prepare,
 * which sizes the plot, lays out the miniature page when needed and records the picture; after OK,
 * PrintPage maps the picture's place on the miniature page to printer pixels and replays the same
 * picture there. LayoutPage must run before PlacePlot, because PlacePlot reads the printable area
 * dar_ that LayoutPage computes; RenderPlot also reads dar_ when fitting to the page. The aspect
 * list and the printer setup button run these steps again.
 */
#include "plot/print_dialog.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <cmath>

#include "platform/main_window_services.h"
#include "plot/mover.h"
#include "plot/plot_printer.h"
#include "plot/print_layout.h"
#include "plot/xy_plot.h"

namespace dravik {

// The dialog PrintXYPlot uses by default; the destructor resets it to null when this instance goes
// away.
TMFPrintDlg* MFPrintDlg = nullptr;

namespace {

// Stretches a picture recorded at `size` into `target`. A picture plays back scaled by the
// device's resolution over its own, which the stretch takes out again.
void DrawMetafile(QPainter& painter, const QPicture& picture, QSize size, const QRectF& target) {
  // An empty recorded size would divide by zero in the scale below, and without a device there is
  // no resolution to compare, so nothing is drawn.
  if (size.width() <= 0 || size.height() <= 0 || !painter.device()) return;
  const QPaintDevice& device = *painter.device();
  // With equal resolutions rx and ry are 1, and the scale is just target over size: a
  // 600-pixel-wide recording shown 300 wide scales by 0.5.
  const double rx = static_cast<double>(picture.logicalDpiX()) / device.logicalDpiX();
  const double ry = static_cast<double>(picture.logicalDpiY()) / device.logicalDpiY();
  // save and restore keep this translate and scale out of later drawing with the same painter.
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(target.width() / size.width() * rx, target.height() / size.height() * ry);
  painter.drawPicture(0, 0, picture);
  painter.restore();
}

// The dialog's fixed client size; the button panel takes the top 33 pixels and the page area the
// remaining 336.
constexpr int kClientWidth = 496;
constexpr int kClientHeight = 369;
constexpr int kPanelHeight = 33;

// The area the page is shown in: a sunken bevel with the page on it.
class PageArea : public QWidget {
 public:
  explicit PageArea(QWidget* parent) : QWidget(parent) {}
  // The miniature page in this widget's coordinates, set by LayoutPage; while it is empty only the
  // bevel is drawn.
  PlotRect page;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // Grey top and left edges with white bottom and right edges give the sunken look.
    p.setPen(QColor(160, 160, 160));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(Qt::white);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    if (page.Width() > 0 && page.Height() > 0) {
      p.fillRect(page.ToQRect(), Qt::white);
      p.setPen(Qt::black);
      // With a one-pixel pen a stroked rectangle covers one pixel more than its size, so it is
      // shrunk by one to stay on the white fill.
      p.drawRect(page.ToQRect().adjusted(0, 0, -1, -1));
    }
  }
};

// The plot's picture, stretched to the widget.
class PictureView : public QWidget {
 public:
  // Keeps pointers to the dialog's metafile_ and metafile_size_, so each repaint shows whatever
  // RenderPlot stored last.
  PictureView(QWidget* parent, const QPicture* picture, const QSize* size)
      : QWidget(parent), picture_(picture), size_(size) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    DrawMetafile(p, *picture_, *size_, rect());
  }

 private:
  const QPicture* picture_;
  const QSize* size_;
};

}  // namespace

TMFPrintDlg::TMFPrintDlg(MainWindowServices* services, std::unique_ptr<PlotPrinter> printer,
                         QWidget* parent)
    : QDialog(parent), services_(services), printer_(std::move(printer)) {
  // Without services the dialog creates and owns a SilentServices, so services_ is not null in the
  // later calls.
  if (!services_) {
    own_services_ = std::make_unique<SilentServices>();
    services_ = own_services_.get();
  }
  if (!printer_) printer_ = std::make_unique<SystemPlotPrinter>();
  setFixedSize(kClientWidth, kClientHeight);

  panel_ = new QWidget(this);
  panel_->setGeometry(0, 0, kClientWidth, kPanelHeight);
  ok_button_ = new QPushButton(panel_);
  ok_button_->setGeometry(4, 4, 75, 25);
  ok_button_->setDefault(true);
  setup_button_ = new QPushButton(panel_);
  setup_button_->setGeometry(83, 4, 110, 25);
  cancel_button_ = new QPushButton(panel_);
  cancel_button_->setGeometry(197, 4, 75, 25);
  label1_ = new QLabel(panel_);
  label1_->setGeometry(282, 4, 90, 25);
  cb_aspect_size_ = new QComboBox(panel_);
  cb_aspect_size_->setGeometry(374, 5, 116, 23);
  // Two empty items whose texts RetranslateUi fills; index 1 is the fit-to-page choice read by
  // cbAspectSizeChange.
  cb_aspect_size_->addItems({QString(), QString()});
  cb_aspect_size_->setCurrentIndex(0);

  page_outer_ = new PageArea(this);
  page_outer_->setGeometry(0, kPanelHeight, kClientWidth, kClientHeight - kPanelHeight);
  // The picture view is a child of the page area, so its geometry and the rectangles from
  // LayoutPage share the page area's coordinates.
  plot_image_ = new PictureView(page_outer_, &metafile_, &metafile_size_);
  mm_ = new TMover(plot_image_);

  connect(ok_button_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
  connect(setup_button_, &QPushButton::clicked, this, [this] { btSetPrinterClick(); });
  // Connected after the initial setCurrentIndex(0), so construction triggers no handler; later,
  // SetFitToPage fires it like a user choice.
  connect(cb_aspect_size_, &QComboBox::currentIndexChanged, this,
          [this](int) { cbAspectSizeChange(); });
  RetranslateUi();
}

TMFPrintDlg::~TMFPrintDlg() {
  if (MFPrintDlg == this) MFPrintDlg = nullptr;
}

void TMFPrintDlg::RetranslateUi() {
  // Every text is looked up under the window name TMFPrintDlg and a key; this runs on a language
  // change and again in every Prepare.
  setWindowTitle(services_->WindowText(u"TMFPrintDlg", u"Caption"));
  ok_button_->setText(services_->WindowText(u"TMFPrintDlg", u"BtnOK"));
  setup_button_->setText(services_->WindowText(u"TMFPrintDlg", u"BtnPrinter"));
  cancel_button_->setText(services_->WindowText(u"TMFPrintDlg", u"BtnCancel"));
  label1_->setText(services_->WindowText(u"TMFPrintDlg", u"Label1"));
  cb_aspect_size_->setItemText(0, services_->WindowText(u"TMFPrintDlg", u"SizeOriginal"));
  cb_aspect_size_->setItemText(1, services_->WindowText(u"TMFPrintDlg", u"SizePage"));
  const QString hint = services_->WindowText(u"TMFPrintDlg", u"PageHint");
  page_outer_->setToolTip(hint);
  plot_image_->setToolTip(hint);
}

PlotRect TMFPrintDlg::PlotImageRect() const {
  return PlotRect::FromQRect(plot_image_->geometry());
}

void TMFPrintDlg::changeEvent(QEvent* event) {
  // Texts are refreshed before the base class handles the event.
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

void TMFPrintDlg::SetPlotImageRect(const PlotRect& r) {
  plot_image_->setGeometry(r.ToQRect());
}

void TMFPrintDlg::SetFitToPage(bool value) {
  cb_aspect_size_->setCurrentIndex(value ? 1 : 0);
}

// The page area less a 4-pixel margin receives a centred miniature of the printer page in its
// proportions. Example: margin area 488 x 328 and a 3000 x 4000 page give a page 246 wide from x
// 125, whose printable area is inset 12 and 16 pixels.
void TMFPrintDlg::LayoutPage() {
  const QSize page = printer_->PageSizePixels();
  const PlotRect outer = PlotRect::FromQRect(page_outer_->rect());
  const PlotRect area{outer.Left + 4, outer.Top + 4, outer.Right - 4, outer.Bottom - 4};
  page_shape_ = FitRect(page.width(), page.height(), area);
  mm_->SetMaxRect(page_shape_);
  // page_outer_ is always the PageArea created in the constructor, so the static cast holds.
  static_cast<PageArea*>(page_outer_)->page = page_shape_;
  dar_ = PrintableArea(page_shape_);
  page_outer_->update();
}

void TMFPrintDlg::PlacePlot() {
  // Fit-to-page fills the whole printable area; otherwise the plot's proportions are centred in it
  // at the largest size that fits, dropping any position the user had chosen.
  SetPlotImageRect(fit_to_page_ ? dar_ : FitRect(pltw_, plth_, dar_));
}

void TMFPrintDlg::RenderPlot() {
  if (!plot_) return;
  int w = pltw_;
  int h = plth_;
  // Fitting the page records at the printable area's proportions so the stretch does not distort.
  // Example: plot 400 x 300, area 222 x 296: aspect 0.75, h < w, so h becomes round(400 / 0.75) =
  // 533.
  if (fit_to_page_ && dar_.Height() > 0) {
    MatchAspect(w, h, static_cast<double>(dar_.Width()) / dar_.Height());
  }
  QPicture picture;
  QPainter painter(&picture);
  // The page has no frame around the plot; the plot gets its own back afterwards.
  const Tsp_BorderStyle border = plot_->BorderStyle();
  plot_->SetBorderStyle(bs_None);
  plot_->DrawPlot(&painter, w, h);
  plot_->SetBorderStyle(border);
  // The recording is only complete once the painter has ended, so this precedes the copy.
  painter.end();
  metafile_ = picture;
  metafile_size_ = QSize(w, h);
  // The view repaints from metafile_ and metafile_size_ through the pointers it was given.
  plot_image_->update();
}

void TMFPrintDlg::cbAspectSizeChange() {
  fit_to_page_ = cb_aspect_size_->currentIndex() == 1;
  PlacePlot();
  RenderPlot();
}

bool TMFPrintDlg::ImageInsidePage() const {
  const PlotRect i = PlotImageRect();
  return i.Left >= page_shape_.Left && i.Top >= page_shape_.Top && i.Right <= page_shape_.Right &&
         i.Bottom <= page_shape_.Bottom;
}

void TMFPrintDlg::btSetPrinterClick() {
  const QSize before = printer_->PageSizePixels();
  // A cancelled setup changes nothing.
  if (!printer_->Setup(this)) return;
  setWindowTitle(printer_->PrinterName());
  LayoutPage();
  const QSize after = printer_->PageSizePixels();
  // A new paper may leave the picture hanging over the page's edge: place it afresh then too.
  if ((after.width() != before.width() && after.height() != before.height()) ||
      !ImageInsidePage()) {
    PlacePlot();
    // Only fit-to-page needs a new recording, since its picture takes the printable area's
    // proportions.
    if (fit_to_page_) RenderPlot();
  }
}

void TMFPrintDlg::Prepare(Tsp_XYPlot* plot) {
  RetranslateUi();
  setWindowTitle(printer_->PrinterName());
  plot_ = plot;
  const int previous_w = pltw_;
  const int previous_h = plth_;
  pltw_ = plot->Width();
  plth_ = plot->Height();
  // A small plot grows proportionally: 50 x 50 uses factor max(75 / 50, 100 / 50) = 2 and becomes
  // 101 x 101.
  EnlargeToMinimum(pltw_, plth_);
  if (just_created_) {
    printer_->Printer().setPageOrientation(pltw_ > plth_ ? QPageLayout::Landscape
                                                         : QPageLayout::Portrait);
  }
  // Relayout happens on the first call, or in proportional mode when the proportions moved over 2
  // %. Example: 400 x 300 after 400 x 290 gives change = 400 * 290 / (300 * 400) = 0.967, so the
  // page is laid out again.
  bool relayout = just_created_;
  if (!relayout && !fit_to_page_ && previous_w > 0 && previous_h > 0) {
    const double change =
        (static_cast<double>(pltw_) * previous_h) / (static_cast<double>(plth_) * previous_w);
    relayout = std::fabs(change - 1) > 0.02;
  }
  if (relayout) {
    LayoutPage();
    PlacePlot();
    just_created_ = false;
  }
  // The plot may have changed since the last call, so the picture is always recorded afresh.
  RenderPlot();
}

bool TMFPrintDlg::PrintPage() {
  const QSize page = printer_->PageSizePixels();
  // Scales the preview placement to printer pixels. Example: miniature page 246 wide, picture 40
  // from its left edge, printer page 3000 wide: x = round(3000 * 40 / 246) = 488.
  const PlotRect r = PrinterTarget(page_shape_, PlotImageRect(), page.width(), page.height());
  QPrinter& printer = printer_->Printer();
  printer.setDocName(services_->WindowText(u"TMFPrintDlg", u"PrnGraphTitle"));
  QPainter painter;
  // A printer that cannot start is reported and nothing is printed.
  if (!painter.begin(&printer)) {
    services_->MessageDlg(services_->WindowText(u"TMFPrintDlg", u"PrintFailed"), MsgDlgType::Error,
                          mbOK);
    return false;
  }
  DrawMetafile(painter, metafile_, metafile_size_, r.ToQRect());
  // The result of end() tells whether the page was completed.
  return painter.end();
}

bool TMFPrintDlg::Execute(Tsp_XYPlot* plot) {
  // A null plot returns false without any message.
  if (!plot) return false;
  if (!printer_->HasPrinter()) {
    services_->MessageDlg(services_->WindowText(u"TMFPrintDlg", u"NoPrinter"), MsgDlgType::Error,
                          mbOK);
    return false;
  }
  Prepare(plot);
  // Cancel returns false without printing.
  if (exec() != QDialog::Accepted) return false;
  return PrintPage();
}

bool PrintXYPlot(Tsp_XYPlot* plot, TMFPrintDlg* dialog) {
  // A null dialog, as before the default is created or after it is destroyed, prints nothing.
  return dialog != nullptr && dialog->Execute(plot);
}

}  // namespace dravik
