/*
 * Turns report layouts into pages of positioned items and paints them. Append walks a layout's
 * bands top to bottom: each element's "[Name]" placeholders are answered through the callbacks,
 * texts are wrapped, and LayoutBand pushes elements down below texts that grew; FittedBand shrinks
 * texts when room is short, and the result is placed on the current page, moved to a new one or
 * split across pages. The footer band is laid out afresh for each finished page, so its page
 * number is right. Item geometry is in millimetres; fonts and painting use hundredths of a
 * millimetre, which PaintPage scales to the device.
 */
#include "platform/report/report_document.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace dravik {

namespace {

constexpr double kUnits = 100;  // fonts and painting work in hundredths of a millimetre
// Slack in millimetres for every fit comparison, so rounding does not push an item that just fits
// onto the next page.
constexpr double kTolerance = 0.01;
// Padding in millimetres on each side of a table cell, horizontal and vertical.
constexpr double kCellPadX = 1.0;
constexpr double kCellPadY = 0.6;

// One line of a text between line breaks, before wrapping, with the colour it is drawn in.
struct Paragraph {
  QString text;
  QColor color;
};

using ValueOf = std::function<ReportValue(const QString&)>;

// CRLF is replaced first so that it counts as one break; a lone CR then becomes LF too, and
// splitting on LF gives one entry per line.
QString UnixLines(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

// The template's text with every "[Name]" answered, cut into paragraphs. Answers are taken as
// they are: a "[" in a value is not looked up again.
std::vector<Paragraph> Expand(const QString& text, const QColor& color, const ValueOf& value_of) {
  // Group 1 is the name: one or more characters that are neither brackets nor line breaks; a "["
  // that is never closed stays in the text as it is.
  static const QRegularExpression placeholder(QStringLiteral("\\[([^\\[\\]\\r\\n]+)\\]"));
  // Starts with one empty paragraph in the base colour so that append can always extend
  // out.back().
  std::vector<Paragraph> out{{QString(), color}};
  // The first piece of `part` continues the current paragraph, so template text and a value share
  // a line; each later piece starts a new paragraph. A valid colour i recolours the whole
  // paragraph holding line i: for "Result: [R]" with R coloured red, "Result: " is red as well.
  const auto append = [&out, &color](const QString& part, const std::vector<QColor>* colors) {
    const QStringList lines = UnixLines(part).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) out.push_back({QString(), color});
      out.back().text += lines[i];
      if (colors != nullptr && static_cast<std::size_t>(i) < colors->size() &&
          (*colors)[static_cast<std::size_t>(i)].isValid()) {
        out.back().color = (*colors)[static_cast<std::size_t>(i)];
      }
    }
  };
  // `pos` is the end of the last match; template text between placeholders is copied literally.
  qsizetype pos = 0;
  for (auto it = placeholder.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    append(text.mid(pos, m.capturedStart() - pos), nullptr);
    // Only the template is searched, so brackets in the answer are never looked up again.
    const ReportValue value = value_of(m.captured(1));
    append(value.text, value.line_colors.empty() ? nullptr : &value.line_colors);
    pos = m.capturedEnd();
  }
  append(text.mid(pos), nullptr);
  return out;
}

// One wrapped line: `y` is its offset in mm from the top of the text, `width` its advance in mm.
struct Line {
  QString text;
  QColor color;
  double y = 0;
  double width = 0;
};

// Wraps the paragraphs into lines of at most `width` mm; returns the height they take.
double WrapLines(const std::vector<Paragraph>& paragraphs, const QFont& font, double width,
                 std::vector<Line>& lines) {
  const QFontMetricsF fm(font);
  // The font's pixel size is in hundredths of a millimetre, so dividing by kUnits gives
  // millimetres.
  const double line_height = fm.lineSpacing() / kUnits;
  double y = 0;
  for (const Paragraph& p : paragraphs) {
    // An empty paragraph still takes one line's height, so blank lines keep their space.
    if (p.text.isEmpty()) {
      lines.push_back({QString(), p.color, y, 0});
      y += line_height;
      continue;
    }
    QTextLayout layout(p.text, font);
    QTextOption option;
    // Breaks at blanks, and inside a word only when the word alone is wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
      // The 0.1 mm floor keeps the line width positive when the box width is zero or negative, for
      // instance a table column narrower than its padding.
      l.setLineWidth(std::max(width, 0.1) * kUnits);
      QString s = p.text.mid(l.textStart(), l.textLength());
      // Trailing blanks are dropped so their advance does not shift right-aligned or centred
      // lines.
      while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
      lines.push_back({s, p.color, y, fm.horizontalAdvance(s) / kUnits});
      y += line_height;
    }
    layout.endLayout();
  }
  // The height is the number of lines times the line spacing.
  return y;
}

// A line wider than its box starts left of the box when centred or right-aligned.
double AlignedX(const QRectF& box, double width, Qt::Alignment align) {
  if (align & Qt::AlignRight) return box.right() - width;
  if (align & Qt::AlignHCenter) return box.left() + (box.width() - width) / 2;
  return box.left();
}

// Text items for `paragraphs` in `box`; lines below `limit` (mm from the box's top) are cut.
double AddText(std::vector<PageItem>& items, const std::vector<Paragraph>& paragraphs,
               const QFont& font, const QRectF& box, Qt::Alignment align, double limit) {
  std::vector<Line> lines;
  const double height = WrapLines(paragraphs, font, box.width(), lines);
  const QFontMetricsF fm(font);
  const double line_height = fm.lineSpacing() / kUnits;
  for (const Line& l : lines) {
    // The first line is always kept; a later one ends the text once its bottom passes `limit`.
    // With line height 4 mm and limit 10 mm, lines at 0 and 4 mm stay and the line at 8 mm is cut.
    // The returned height still counts every line.
    if (l.y > 0 && l.y + line_height > limit + kTolerance) break;
    if (l.text.isEmpty()) continue;
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.rect = QRectF(AlignedX(box, l.width, align), box.top() + l.y, l.width, line_height);
    item.text = l.text;
    item.font = font;
    item.color = l.color;
    // The ascent lets PaintPage put the baseline below the item's top.
    item.ascent = fm.ascent() / kUnits;
    items.push_back(std::move(item));
  }
  return height;
}

// Scales `natural` evenly to fit in `frame`, keeping its aspect ratio, aligned horizontally and
// set at the frame's top: a 400×100 picture in a 100×50 frame takes scale min(0.25, 0.5) and
// becomes 100×25. A zero, negative or NaN size gives the frame as it is.
QRectF Fitted(const QRectF& frame, QSizeF natural, Qt::Alignment align) {
  if (!(natural.width() > 0) || !(natural.height() > 0)) return frame;
  const double scale = std::min(frame.width() / natural.width(), frame.height() / natural.height());
  const double w = natural.width() * scale;
  const double h = natural.height() * scale;
  return QRectF(AlignedX(frame, w, align), frame.top(), w, h);
}

struct BandLayout {
  std::vector<PageItem> items;  // relative to the band's top left
  double height = 0;
};

// Elements in the order of their tops, the band's order among equal tops.
std::vector<const ReportElement*> TopDown(const ReportBand& band) {
  // The stable sort keeps the band's order among equal tops, so the shifting in LayoutBand is the
  // same on every run.
  std::vector<const ReportElement*> order;
  for (const ReportElement& e : band.elements)
    order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](const ReportElement* a, const ReportElement* b) {
    return a->rect.top() < b->rect.top();
  });
  return order;
}

// The style of text `e` with its size scaled by `scale`, not below its smallest size.
ReportTextStyle Scaled(const ReportElement& e, double scale) {
  ReportTextStyle style = e.style;
  // Only elements with a smallest size are scaled: size 10, smallest 8 gives 9 at scale 0.9 and 8
  // at scale 0.7.
  if (e.min_size_pt > 0) style.size_pt = std::max(e.min_size_pt, style.size_pt * scale);
  return style;
}

// Lays out one band, in mm relative to its top left; its height is never less than band.height.
BandLayout LayoutBand(const ReportBand& band, const ReportCallbacks& callbacks,
                      const ValueOf& value_of, double scale = 1) {
  BandLayout out;
  out.height = band.height;
  // An element moves down by as much as the texts and tables that end above its top grew, so
  // that a grown text never runs into what the layout put below it.
  struct Placed {
    double layout_bottom;  // in the layout
    double moved;          // how far it and what lies below it moved down
  };
  std::vector<Placed> placed;
  for (const ReportElement* element : TopDown(band)) {
    const ReportElement& e = *element;
    double shift = 0;
    // Only elements whose layout bottom lies at or above this element's top push it, by the
    // largest move among them: a text laid out from 0 to 10 mm that grows to 16 mm moves an
    // element at 12 mm down to 18 mm.
    for (const Placed& p : placed) {
      if (p.layout_bottom <= e.rect.top() + kTolerance) shift = std::max(shift, p.moved);
    }
    const QRectF rect = e.rect.translated(0, shift);
    double bottom = rect.bottom();
    switch (e.kind) {
      case ReportElement::Kind::Text: {
        // A text that may not grow is cut at its rectangle's height.
        const double limit = e.grow ? std::numeric_limits<double>::infinity() : rect.height();
        const double h = AddText(out.items, Expand(e.text, e.style.color, value_of),
                                 ReportFont(Scaled(e, scale)), rect, e.style.align, limit);
        if (e.grow) bottom = rect.top() + std::max(h, rect.height());
        break;
      }
      case ReportElement::Kind::Rule: {
        PageItem item;
        item.kind = PageItem::Kind::Line;
        item.rect = QRectF(rect.left(), rect.top(), rect.width(), 0);
        item.pen = e.line_width;
        item.color = e.style.color;
        out.items.push_back(std::move(item));
        // A rule's bottom is its top plus the pen width; the height of its rectangle is ignored.
        bottom = rect.top() + e.line_width;
        break;
      }
      case ReportElement::Kind::Picture: {
        // Without a picture callback, or when it returns nothing, or a picture with neither image
        // nor draw function, nothing is placed and the bottom stays the rectangle's.
        if (!callbacks.picture) break;
        std::optional<ReportPicture> picture = callbacks.picture(e.name, rect);
        if (!picture || (picture->image.isNull() && !picture->draw)) break;
        // The picture may name its own frame; without a natural size the image's pixel size is
        // used for the aspect ratio.
        const QRectF frame = picture->rect.value_or(rect);
        const QSizeF natural =
            picture->natural_size.isEmpty() ? QSizeF(picture->image.size()) : picture->natural_size;
        PageItem item;
        item.kind = PageItem::Kind::Picture;
        item.rect = Fitted(frame, natural, e.style.align);
        // Held in a shared pointer, so the copies of the item made when placing it all refer to
        // one picture.
        item.picture = std::make_shared<const ReportPicture>(std::move(*picture));
        bottom = std::max(bottom, item.rect.bottom());
        out.items.push_back(std::move(item));
        break;
      }
      case ReportElement::Kind::Table: {
        // Each row gives one cell per column; missing cells are empty and cells beyond the columns
        // are dropped.
        const std::vector<QStringList> rows =
            callbacks.table ? callbacks.table(e.name) : std::vector<QStringList>{};
        const QFont font = ReportFont(e.style);
        const double line_height = QFontMetricsF(font).lineSpacing() / kUnits;
        double y = rect.top();
        for (const QStringList& row : rows) {
          std::vector<std::vector<Paragraph>> cells;
          double text_height = line_height;
          for (std::size_t c = 0; c < e.columns.size(); ++c) {
            const QString text = static_cast<qsizetype>(c) < row.size() ? row[c] : QString();
            // Each "[Name]" is answered with itself, so brackets in cell text stay literal while
            // line breaks still split.
            cells.push_back(Expand(text, e.style.color, [](const QString& name) {
              return ReportValue(u'[' + name + u']');
            }));
            std::vector<Line> lines;
            text_height = std::max(
                text_height, WrapLines(cells.back(), font, e.columns[c] - 2 * kCellPadX, lines));
          }
          // Every cell of a row takes the height of the tallest cell, at least one line, plus
          // padding above and below.
          const double row_height = text_height + 2 * kCellPadY;
          double x = rect.left();
          for (std::size_t c = 0; c < e.columns.size(); ++c) {
            const QRectF cell(x, y, e.columns[c], row_height);
            PageItem frame;
            frame.kind = PageItem::Kind::Frame;
            frame.rect = cell;
            frame.pen = e.line_width;
            out.items.push_back(frame);
            std::vector<Line> lines;
            const double h = WrapLines(cells[c], font, cell.width() - 2 * kCellPadX, lines);
            // Each cell's text is centred vertically: with a row of 10 mm and text of 4 mm, it
            // starts 3 mm down.
            const QRectF box = cell.adjusted(kCellPadX, (row_height - h) / 2, -kCellPadX, 0);
            AddText(out.items, cells[c], font, box, e.style.align,
                    std::numeric_limits<double>::infinity());
            x += e.columns[c];
          }
          y += row_height;
        }
        // With no rows the table ends at its rectangle's top.
        bottom = y;
        break;
      }
    }
    out.height = std::max(out.height, bottom);
    // Only a growing element passes on its own growth; any other passes on just the shift it
    // received, so a move carries down through the band.
    placed.push_back({e.rect.bottom(), e.grow ? std::max(shift, bottom - e.rect.bottom()) : shift});
  }
  // The band's end moves as an element there would.
  for (const Placed& p : placed) {
    if (p.layout_bottom <= band.height + kTolerance)
      out.height = std::max(out.height, band.height + p.moved);
  }
  return out;
}

// The band laid out with its texts set as much smaller as they may and must be to take at most
// `room`; as laid out at first when even the smallest sizes do not fit.
BandLayout FittedBand(const ReportBand& band, const ReportCallbacks& callbacks,
                      const ValueOf& value_of, double room) {
  BandLayout full = LayoutBand(band, callbacks, value_of);
  if (full.height <= room + kTolerance) return full;
  // True when every element with a smallest size is at or below it at `scale`, so shrinking
  // further changes nothing; without such elements it is always true and the band is never shrunk.
  const auto smallest = [&band](double scale) {
    return std::all_of(band.elements.begin(), band.elements.end(), [scale](const ReportElement& e) {
      return e.min_size_pt <= 0 || e.style.size_pt * scale <= e.min_size_pt;
    });
  };
  constexpr double kStep = 0.97;
  // The condition tests the previous scale, so the first scale that reaches every minimum is still
  // tried: size 10 with smallest 9 tries 9.7, 9.41, 9.13 and 9, then stops.
  for (double scale = kStep; !smallest(scale / kStep); scale *= kStep) {
    BandLayout smaller = LayoutBand(band, callbacks, value_of, scale);
    if (smaller.height <= room + kTolerance) return smaller;
  }
  return full;
}

}  // namespace

QFont ReportFont(const ReportTextStyle& style) {
  QFont font(style.family.isEmpty() ? QStringLiteral("Liberation Sans") : style.family);
  // The pixel size is the point size in hundredths of a millimetre: 10 pt is 3.528 mm, so 353; at
  // least 1.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(style.size_pt * 25.4 / 72 * kUnits))));
  font.setBold(style.bold);
  font.setItalic(style.italic);
  // Layout and every device must measure alike.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

// Adds the pages of one layout; the title is taken from the first layout appended while it is
// still empty.
void ReportDocument::Append(const ReportLayout& layout, const ReportCallbacks& callbacks,
                            const QDate& date) {
  if (title_.isEmpty()) title_ = layout.title;
  const QSizeF content = layout.ContentSize();
  const QPointF origin(layout.margins.left(), layout.margins.top());
  const ReportBand* footer = nullptr;
  for (const ReportBand& b : layout.bands) {
    // The last page footer band wins; the body is the content height left above it.
    if (b.kind == BandKind::PageFooter) footer = &b;
  }
  const double body = content.height() - (footer != nullptr ? footer->height : 0);
  const QString date_text = QLocale().toString(date, QLocale::ShortFormat);

  // Page numbers restart at 1 for each call; "DATE" and "PAGE#" are answered here, compared with
  // their case, before the callbacks.
  int page_number = 0;
  const auto value_of = [&](const QString& name) -> ReportValue {
    if (name == u"DATE") return date_text;
    if (name == u"PAGE#") return QString::number(page_number);
    return callbacks.value ? callbacks.value(name) : ReportValue();
  };

  ReportPage page;
  double y = 0;
  bool fresh = true;
  // Copies items onto the current page, offset by the margins and by `at` mm down the body.
  const auto place = [&](const std::vector<PageItem>& items, double at) {
    for (PageItem item : items) {
      item.rect.translate(origin.x(), origin.y() + at);
      page.items.push_back(std::move(item));
    }
  };
  const auto start_page = [&] {
    ++page_number;
    page = ReportPage{layout.page, {}};
    y = 0;
    fresh = true;
  };
  const auto finish_page = [&] {
    // The footer is laid out only when its page is finished, so "[PAGE#]" gives that page's
    // number; it sits directly below the body.
    if (footer != nullptr) place(LayoutBand(*footer, callbacks, value_of).items, body);
    pages_.push_back(std::move(page));
  };

  start_page();
  for (const ReportBand& band : layout.bands) {
    if (band.kind == BandKind::PageFooter) continue;
    // The band is first fitted into the room left on the page.
    BandLayout b = FittedBand(band, callbacks, value_of, body - y);
    // A band that may not split and does not fit moves to a new page, unless the page is still
    // empty, where it stays and overflows; on the new page it is fitted again against the whole
    // body.
    if (y + b.height > body + kTolerance && !band.split && !fresh) {
      finish_page();
      start_page();
      b = FittedBand(band, callbacks, value_of, body);
    }
    while (band.split && y + b.height > body + kTolerance) {
      // Everything that starts above the first item that does not fit stays on this page.
      const double room = body - y;
      // The cut is the top of the highest item reaching below the room: with 30 mm left and items
      // at 0–10, 12–22 and 25–35 mm, the cut is 25 and the third item moves to 0–10 on the next
      // page.
      double cut = b.height;
      for (const PageItem& item : b.items) {
        if (item.rect.bottom() > room + kTolerance) cut = std::min(cut, item.rect.top());
      }
      // On a page that is not empty a cut at the top moves the whole band to the next page.
      if (cut <= kTolerance && fresh) break;  // taller than a page: drawn as it is
      BandLayout rest;
      rest.height = b.height - cut;
      std::vector<PageItem> here;
      for (PageItem& item : b.items) {
        if (item.rect.top() < cut) {
          here.push_back(std::move(item));
        } else {
          item.rect.translate(0, -cut);
          rest.items.push_back(std::move(item));
        }
      }
      place(here, y);
      finish_page();
      start_page();
      b = std::move(rest);
    }
    // Items are placed once the rest fits, and the page stops being fresh.
    place(b.items, y);
    y += b.height;
    fresh = false;
  }
  // The last page is always finished, so each call adds at least one page, even for a layout
  // without bands.
  finish_page();
}

// An index out of range paints nothing; the painter's state is saved and restored around the page.
void ReportDocument::PaintPage(QPainter& painter, int index, double dots_per_mm) const {
  if (index < 0 || index >= PageCount()) return;
  const double to_units = kUnits;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Item rectangles in mm are turned into hundredths and the painter scales those to device dots:
  // at 11.81 dots per mm, 10 mm gives 1000 units and 118.1 dots.
  painter.scale(dots_per_mm / kUnits, dots_per_mm / kUnits);
  for (const PageItem& item : pages_[static_cast<std::size_t>(index)].items) {
    const QRectF r(item.rect.x() * to_units, item.rect.y() * to_units, item.rect.width() * to_units,
                   item.rect.height() * to_units);
    switch (item.kind) {
      case PageItem::Kind::Text:
        painter.setFont(item.font);
        painter.setPen(item.color);
        // Text is drawn on its baseline, the item's top plus the stored ascent.
        painter.drawText(QPointF(r.left(), r.top() + item.ascent * to_units), item.text);
        break;
      case PageItem::Kind::Line:
      case PageItem::Kind::Frame: {
        QPen pen(item.color, item.pen * to_units);
        // Square caps and mitred joins make rule ends and frame corners reach their full extent.
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        if (item.kind == PageItem::Kind::Line) {
          painter.drawLine(r.topLeft(), r.topRight());
        } else {
          painter.drawRect(r);
        }
        break;
      }
      case PageItem::Kind::Picture:
        if (!item.picture) break;
        painter.save();
        // The clip keeps a picture, and any draw function, inside its rectangle; the inner restore
        // removes the clip again.
        painter.setClipRect(r);
        if (item.picture->draw) {
          item.picture->draw(painter, r);
        } else {
          painter.drawImage(r, item.picture->image);
        }
        painter.restore();
        break;
    }
  }
  painter.restore();
}

// Pointers to one page's text items that contain `text` regardless of case; an empty text or an
// index out of range finds none.
std::vector<const PageItem*> ReportDocument::Find(int index, const QString& text) const {
  std::vector<const PageItem*> found;
  if (index < 0 || index >= PageCount() || text.isEmpty()) return found;
  for (const PageItem& item : pages_[static_cast<std::size_t>(index)].items) {
    if (item.kind == PageItem::Kind::Text && item.text.contains(text, Qt::CaseInsensitive))
      found.push_back(&item);
  }
  return found;
}

// One line per text item in the order of placing, so a wrapped paragraph yields several lines; an
// index out of range gives an empty string.
QString ReportDocument::PageText(int index) const {
  QStringList lines;
  if (index < 0 || index >= PageCount()) return {};
  for (const PageItem& item : pages_[static_cast<std::size_t>(index)].items) {
    if (item.kind == PageItem::Kind::Text) lines.append(item.text);
  }
  return lines.join(u'\n');
}

}  // namespace dravik
