#pragma once

#include <QColor>
#include <QDate>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/report/report_layout.h"

class QPainter;

namespace dravik {

// What a report answers for a "[Name]" placeholder: plain text (never markup), and where
// lines are coloured, one colour per line.
struct ReportValue {
  ReportValue() = default;
  ReportValue(QString value) : text(std::move(value)) {}  // NOLINT: a text is a value
  ReportValue(const char* value) : text(QString::fromUtf8(value)) {}
  QString text;
  std::vector<QColor> line_colors;  // empty: the element's colour
};

// A named picture: a bitmap or vectors drawn into a rectangle, shown with its proportions.
struct ReportPicture {
  QImage image;
  // Draws into `target`, given in the painter's coordinates.
  std::function<void(QPainter& painter, const QRectF& target)> draw;
  QSizeF natural_size;         // proportions; empty: those of the image
  std::optional<QRectF> rect;  // in the band (mm), instead of the layout's frame
};

// How a report fills its layout. Pictures and tables that are not answered stay empty.
struct ReportCallbacks {
  std::function<ReportValue(const QString& name)> value;
  std::function<std::optional<ReportPicture>(const QString& name, const QRectF& frame)> picture;
  std::function<std::vector<QStringList>(const QString& name)> table;  // rows of cells
};

// One thing on a page; lengths in mm from the page's top left corner.
struct PageItem {
  enum class Kind { Text, Line, Frame, Picture };
  Kind kind = Kind::Text;
  QRectF rect;   // Text: the line's box; Line: from top left to top right
  QString text;  // Text
  QFont font;    // Text: pixel size in hundredths of a millimetre
  QColor color{Qt::black};
  double ascent = 0;  // Text: baseline below the box's top
  double pen = 0.2;   // Line, Frame
  std::shared_ptr<const ReportPicture> picture;
};

struct ReportPage {
  QSizeF size;  // mm
  std::vector<PageItem> items;
};

// Reports laid out into pages, which paint onto any device: preview, printer, PDF. Reports
// appended one after the other start on a page of their own and number their pages from 1.
class ReportDocument {
 public:
  // Lays out `layout` with the report's answers (`date` fills "[DATE]") and appends its pages.
  void Append(const ReportLayout& layout, const ReportCallbacks& callbacks,
              const QDate& date = QDate::currentDate());

  const std::vector<ReportPage>& Pages() const { return pages_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  QString Title() const { return title_; }
  void SetTitle(const QString& title) { title_ = title; }

  // Paints page `index` with its top left corner at the painter's origin, at `dots_per_mm`.
  void PaintPage(QPainter& painter, int index, double dots_per_mm) const;

  // The text items of page `index` that contain `text` (case ignored).
  std::vector<const PageItem*> Find(int index, const QString& text) const;
  // The whole text of page `index`, one line per text item.
  QString PageText(int index) const;

 private:
  std::vector<ReportPage> pages_;
  QString title_;
};

// The font a text of `style` is laid out and drawn with.
QFont ReportFont(const ReportTextStyle& style);

}  // namespace dravik
