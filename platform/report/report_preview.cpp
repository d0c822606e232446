#include "platform/report/report_preview.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "platform/main_window_services.h"
#include "platform/prompt_service.h"
#include "platform/report/page_printer.h"
#include "platform/report/report_document.h"
#include "platform/report/report_output.h"

namespace dravik {

namespace {
constexpr int kPageGap = 12;  // pixels of grey around the page
constexpr double kPercents[] = {50, 75, 100, 150, 200};
constexpr int kPageWidthItem = 0;
constexpr int kWholePageItem = 1;
constexpr int kFirstPercentItem = 2;
}  // namespace

// The page at the preview's zoom, with the texts found marked.
class ReportPageView : public QWidget {
 public:
  ReportPageView(const ReportDocument& document, QWidget* parent)
      : QWidget(parent), document_(document) {}

  void Show(int page, double dots_per_mm, const QString& found) {
    page_ = page;
    dots_per_mm_ = dots_per_mm;
    found_ = found;
    const QSizeF size = PageSize();
    setFixedSize(static_cast<int>(std::ceil(size.width() * dots_per_mm)) + 2 * kPageGap,
                 static_cast<int>(std::ceil(size.height() * dots_per_mm)) + 2 * kPageGap);
    update();
  }
  QSizeF PageSize() const {
    if (page_ < 0 || page_ >= document_.PageCount()) return {210, 297};
    return document_.Pages()[static_cast<std::size_t>(page_)].size;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(128, 128, 128));
    const QSizeF size = PageSize() * dots_per_mm_;
    const QRectF paper(kPageGap, kPageGap, size.width(), size.height());
    painter.fillRect(paper.translated(3, 3), QColor(64, 64, 64));
    painter.fillRect(paper, Qt::white);
    painter.translate(paper.topLeft());
    for (const PageItem* item : document_.Find(page_, found_)) {
      const QRectF r(item->rect.topLeft() * dots_per_mm_, item->rect.size() * dots_per_mm_);
      painter.fillRect(r, QColor(255, 255, 0, 140));
    }
    document_.PaintPage(painter, page_, dots_per_mm_);
  }

 private:
  const ReportDocument& document_;
  int page_ = 0;
  double dots_per_mm_ = 1;
  QString found_;
};

ReportPreview::ReportPreview(const ReportDocument& document, MainWindowServices& services,
                             PromptService& prompts, PagePrinter& printer, QWidget* parent)
    : QDialog(parent),
      document_(document),
      services_(services),
      prompts_(prompts),
      printer_(printer) {
  setObjectName(QStringLiteral("ReportPreview"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* bar = new QHBoxLayout;
  const auto button = [this, bar](auto handler) {
    auto* b = new QToolButton(this);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(b, &QToolButton::clicked, this, handler);
    bar->addWidget(b);
    return b;
  };
  print_button_ = button([this] { PrintClick(); });
  pdf_button_ = button([this] { ExportPdfClick(); });
  zoom_box_ = new QComboBox(this);
  for (int i = 0; i < kFirstPercentItem; ++i)
    zoom_box_->addItem(QString());
  for (double p : kPercents)
    zoom_box_->addItem(QString::number(p) + QStringLiteral(" %"));
  connect(zoom_box_, &QComboBox::activated, this, [this](int index) {
    if (index == kPageWidthItem) {
      SetZoom(ZoomMode::PageWidth);
    } else if (index == kWholePageItem) {
      SetZoom(ZoomMode::WholePage);
    } else {
      SetZoom(ZoomMode::Percent, kPercents[index - kFirstPercentItem]);
    }
  });
  bar->addWidget(zoom_box_);
  first_button_ = button([this] { ShowPage(0); });
  previous_button_ = button([this] { ShowPage(page_ - 1); });
  page_label_ = new QLabel(this);
  bar->addWidget(page_label_);
  next_button_ = button([this] { ShowPage(page_ + 1); });
  last_button_ = button([this] { ShowPage(document_.PageCount() - 1); });
  first_button_->setText(QStringLiteral("|<"));
  previous_button_->setText(QStringLiteral("<"));
  next_button_->setText(QStringLiteral(">"));
  last_button_->setText(QStringLiteral(">|"));
  find_edit_ = new QLineEdit(this);
  find_edit_->setMaximumWidth(180);
  bar->addWidget(find_edit_);
  find_button_ = button([this] { FindClick(find_edit_->text()); });
  connect(find_edit_, &QLineEdit::returnPressed, this, [this] { FindClick(find_edit_->text()); });
  bar->addStretch(1);
  close_button_ = button([this] { reject(); });
  layout->addLayout(bar);

  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll_->setBackgroundRole(QPalette::Dark);
  view_ = new ReportPageView(document_, scroll_);
  scroll_->setWidget(view_);
  scroll_->viewport()->installEventFilter(this);
  layout->addWidget(scroll_, 1);
  RetranslateUi();
  resize(900, 1000);
  SetZoom(ZoomMode::Percent, 100);
}

ReportPreview::~ReportPreview() = default;

QWidget* ReportPreview::PageView() const {
  return view_;
}

QString ReportPreview::Text(const char* id) const {
  return services_.WindowText(u"TReportPreview", QString::fromLatin1(id));
}

void ReportPreview::RetranslateUi() {
  setWindowTitle(Text("Caption") + QStringLiteral(" - ") + document_.Title());
  print_button_->setText(Text("BtnPrint"));
  pdf_button_->setText(Text("BtnPdf"));
  zoom_box_->setItemText(kPageWidthItem, Text("ZoomPageWidth"));
  zoom_box_->setItemText(kWholePageItem, Text("ZoomWholePage"));
  find_edit_->setPlaceholderText(Text("FindHint"));
  find_button_->setText(Text("BtnFind"));
  close_button_->setText(Text("BtnClose"));
  UpdateView();
}

void ReportPreview::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event) {
  // The zooms to the page follow the room the page has.
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize &&
      zoom_mode_ != ZoomMode::Percent) {
    UpdateView();
  }
  return QDialog::eventFilter(watched, event);
}

void ReportPreview::SetZoom(ZoomMode mode, double percent) {
  zoom_mode_ = mode;
  if (mode == ZoomMode::Percent) percent_ = std::clamp(percent, 10.0, 800.0);
  UpdateView();
}

double ReportPreview::ZoomFactor() const {
  const QSizeF page = view_->PageSize();
  const double screen_dots_per_mm = logicalDpiX() / 25.4;
  const QSize room = scroll_->viewport()->size() - QSize(2 * kPageGap, 2 * kPageGap);
  const double width_factor = room.width() / (page.width() * screen_dots_per_mm);
  switch (zoom_mode_) {
    case ZoomMode::PageWidth:
      return std::max(0.1, width_factor);
    case ZoomMode::WholePage:
      return std::max(0.1,
                      std::min(width_factor, room.height() / (page.height() * screen_dots_per_mm)));
    case ZoomMode::Percent:
      break;
  }
  return percent_ / 100;
}

void ReportPreview::ShowPage(int index) {
  page_ = std::clamp(index, 0, std::max(document_.PageCount() - 1, 0));
  UpdateView();
}

void ReportPreview::UpdateView() {
  if (view_ == nullptr) return;
  view_->Show(page_, 1, found_);  // the page's size first, for the zoom to page width
  view_->Show(page_, ZoomFactor() * logicalDpiX() / 25.4, found_);
  const int count = document_.PageCount();
  page_label_->setText(Text("Page") + u' ' + QString::number(count == 0 ? 0 : page_ + 1) +
                       QStringLiteral(" / ") + QString::number(count));
  first_button_->setEnabled(page_ > 0);
  previous_button_->setEnabled(page_ > 0);
  next_button_->setEnabled(page_ + 1 < count);
  last_button_->setEnabled(page_ + 1 < count);
  const int item = zoom_mode_ == ZoomMode::PageWidth   ? kPageWidthItem
                   : zoom_mode_ == ZoomMode::WholePage ? kWholePageItem
                                                       : -1;
  if (item >= 0) {
    zoom_box_->setCurrentIndex(item);
  } else {
    zoom_box_->setEditable(false);
    int match = -1;
    for (int i = 0; i < static_cast<int>(std::size(kPercents)); ++i) {
      if (std::abs(kPercents[i] - percent_) < 0.01) match = kFirstPercentItem + i;
    }
    zoom_box_->setCurrentIndex(match);
  }
}

bool ReportPreview::PrintClick() {
  if (!printer_.HasPrinter()) {
    services_.MessageDlg(Text("NoPrinter"), MsgDlgType::Error, mbOK);
    return false;
  }
  if (!printer_.Setup(this)) return false;
  if (!PrintReport(document_, printer_)) {
    services_.MessageDlg(Text("PrintFailed"), MsgDlgType::Error, mbOK);
    return false;
  }
  if (close_after_print_) accept();
  return true;
}

bool ReportPreview::ExportPdfClick() {
  FilePrompt prompt;
  prompt.kind = FilePrompt::Kind::Save;
  prompt.caption = Text("PdfCaption");
  // No proposal leaves the dialog its own folder, never the program's working folder.
  if (!export_name_.isEmpty()) {
    prompt.directory = QFileInfo(export_name_).absolutePath();
    prompt.file_name = QFileInfo(export_name_).fileName();
  }
  prompt.filter = Text("PdfFilter") + QStringLiteral(" (*.pdf)");
  prompt.default_suffix = QStringLiteral("pdf");
  const QStringList chosen = prompts_.AskFiles(prompt);
  if (chosen.isEmpty()) return false;
  QString error;
  if (!WriteReportPdf(document_, chosen.front(), error)) {
    services_.MessageDlg(
        Text("PdfFailed") + QStringLiteral("\n") + chosen.front() + QStringLiteral("\n") + error,
        MsgDlgType::Error, mbOK);
    return false;
  }
  export_name_ = chosen.front();
  return true;
}

bool ReportPreview::FindClick(const QString& text) {
  const int count = document_.PageCount();
  if (text.isEmpty() || count == 0) return false;
  // A second search for the same text goes on after the page of the first.
  const int start = text == found_ ? page_ + 1 : page_;
  for (int k = 0; k < count; ++k) {
    const int index = (start + k) % count;
    if (!document_.Find(index, text).empty()) {
      found_ = text;
      ShowPage(index);
      return true;
    }
  }
  found_.clear();
  UpdateView();
  services_.MessageDlg(Text("NotFound") + QStringLiteral(" \"") + text + u'"',
                       MsgDlgType::Information, mbOK);
  return false;
}

}  // namespace dravik
