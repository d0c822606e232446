#pragma once

#include <QByteArray>
#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace dravik {

// A report layout: one page format and the bands printed on it, read from an XML file of our
// own (the README describes it). Lengths are millimetres; positions inside a band are
// relative to the band's top left corner, which lies on the left margin.

enum class BandKind {
  Title,       // once, at the top of the first page
  MasterData,  // the one record of the report
  Child,       // follows the band before it
  PageFooter,  // at the bottom of every page
};

struct ReportTextStyle {
  QString family;
  double size_pt = 9;
  bool bold = false;
  bool italic = false;
  QColor color{Qt::black};
  Qt::Alignment align = Qt::AlignLeft;
};

struct ReportElement {
  enum class Kind { Text, Rule, Picture, Table };
  Kind kind = Kind::Text;
  QRectF rect;   // in the band; a rule uses its top edge, a table its left, top and width
  QString text;  // Text: with "[Name]" placeholders
  QString name;  // Picture and Table: the name the report is asked for
  ReportTextStyle style;
  bool grow = false;            // Text: taller when its content needs it
  double min_size_pt = 0;       // Text: set smaller, down to this, to keep its band on the page
  double line_width = 0.2;      // Rule, Table frames
  std::vector<double> columns;  // Table: column widths
  int source_line = 0;
};

struct ReportBand {
  BandKind kind = BandKind::Child;
  QString name;
  double height = 0;
  bool split = false;  // what does not fit continues on the next page
  std::vector<ReportElement> elements;
  int source_line = 0;
};

struct ReportLayout {
  QString title;  // the document's title (PDF metadata)
  QSizeF page{210, 297};
  QMarginsF margins{10, 10, 10, 10};
  std::vector<ReportBand> bands;

  QSizeF ContentSize() const;
};

// Reads a layout. False with `error` naming the source and line when the XML is malformed,
// an element or value is unknown, or a length leaves the page.
bool ReadReportLayout(const QByteArray& xml, const QString& source, ReportLayout& layout,
                      QString& error);
bool ReadReportLayoutFile(const QString& path, ReportLayout& layout, QString& error);

}  // namespace dravik
