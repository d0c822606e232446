#include "platform/report/report_layout.h"

#include <QFile>
#include <QXmlStreamReader>
#include <optional>

namespace dravik {

namespace {

constexpr double kTolerance = 0.01;  // mm: rounding of lengths written with decimals

class LayoutReader {
 public:
  LayoutReader(const QByteArray& xml, const QString& source) : xml_(xml), source_(source) {}

  bool Read(ReportLayout& layout, QString& error) {
    if (!ReadDocument(layout)) {
      if (error_.isEmpty() && xml_.hasError()) Fail(xml_.errorString());
      error = error_;
      return false;
    }
    return true;
  }

 private:
  bool Fail(const QString& reason) {
    if (error_.isEmpty())
      error_ = source_ + u':' + QString::number(xml_.lineNumber()) + QStringLiteral(": ") + reason;
    return false;
  }

  // The next start element below the current one; false at its end or on an error.
  bool NextChild() {
    while (!xml_.atEnd()) {
      const auto token = xml_.readNext();
      if (token == QXmlStreamReader::StartElement) return true;
      if (token == QXmlStreamReader::EndElement) return false;
      if (token == QXmlStreamReader::Characters && !xml_.isWhitespace())
        return Fail(QStringLiteral("unexpected text \"%1\"").arg(xml_.text().toString().trimmed()));
    }
    return false;
  }

  bool Known(std::initializer_list<const char*> names) {
    for (const QXmlStreamAttribute& a : xml_.attributes()) {
      bool known = false;
      for (const char* n : names)
        known = known || a.name() == QLatin1String(n);
      if (!known) return Fail(QStringLiteral("unknown attribute \"%1\"").arg(a.name()));
    }
    return true;
  }

  std::optional<QString> Text(const char* name) const {
    const auto attrs = xml_.attributes();
    if (!attrs.hasAttribute(QLatin1String(name))) return std::nullopt;
    return attrs.value(QLatin1String(name)).toString();
  }

  // A length in mm, at least 0; `fallback` when the attribute is absent (none: required).
  bool Length(const char* name, double& value, std::optional<double> fallback = std::nullopt) {
    const std::optional<QString> text = Text(name);
    if (!text) {
      if (!fallback) return Fail(QStringLiteral("\"%1\" is missing").arg(QLatin1String(name)));
      value = *fallback;
      return true;
    }
    bool ok = false;
    value = text->trimmed().toDouble(&ok);
    if (!ok || !(value >= 0) || value > 10000)
      return Fail(QStringLiteral("\"%1\" is no length: \"%2\"").arg(QLatin1String(name), *text));
    return true;
  }

  bool Flag(const char* name, bool& value) {
    const std::optional<QString> text = Text(name);
    if (!text) return true;
    if (*text == u"true") {
      value = true;
    } else if (*text == u"false") {
      value = false;
    } else {
      return Fail(QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(name)));
    }
    return true;
  }

  bool Style(ReportTextStyle& style) {
    if (const auto family = Text("font")) style.family = *family;
    if (Text("size")) {
      if (!Length("size", style.size_pt)) return false;
      if (style.size_pt < 1 || style.size_pt > 200)
        return Fail(QStringLiteral("\"size\" out of 1..200"));
    }
    if (!Flag("bold", style.bold) || !Flag("italic", style.italic)) return false;
    if (const auto color = Text("color")) {
      style.color = QColor::fromString(*color);
      if (!style.color.isValid()) return Fail(QStringLiteral("unknown colour \"%1\"").arg(*color));
    }
    if (const auto align = Text("align")) {
      if (*align == u"left") {
        style.align = Qt::AlignLeft;
      } else if (*align == u"center") {
        style.align = Qt::AlignHCenter;
      } else if (*align == u"right") {
        style.align = Qt::AlignRight;
      } else {
        return Fail(QStringLiteral("\"align\" must be left, center or right"));
      }
    }
    return true;
  }

  bool Inside(const ReportElement& e, double band_height) {
    const double width = content_.width();
    if (e.rect.right() > width + kTolerance)
      return Fail(QStringLiteral("element reaches %1 mm, beyond the content width %2 mm")
                      .arg(e.rect.right())
                      .arg(width));
    if (e.rect.bottom() > std::max(band_height, e.rect.top()) + kTolerance && !e.grow)
      return Fail(QStringLiteral("element reaches below its band"));
    return true;
  }

  bool ReadElement(ReportBand& band, const ReportTextStyle& base) {
    ReportElement e;
    e.source_line = static_cast<int>(xml_.lineNumber());
    e.style = base;
    const QStringView tag = xml_.name();
    double x = 0, y = 0, w = 0, h = 0;
    if (tag == u"text") {
      e.kind = ReportElement::Kind::Text;
      if (!Known({"x", "y", "width", "height", "font", "size", "bold", "italic", "color", "align",
                  "grow", "min-size"}) ||
          !Length("x", x) || !Length("y", y) || !Length("width", w) || !Length("height", h) ||
          !Style(e.style) || !Flag("grow", e.grow) || !Length("min-size", e.min_size_pt, 0)) {
        return false;
      }
      if (Text("min-size") && (e.min_size_pt < 1 || e.min_size_pt > e.style.size_pt))
        return Fail(QStringLiteral("\"min-size\" out of 1..%1").arg(e.style.size_pt));
      e.text = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
      if (xml_.hasError()) return Fail(xml_.errorString());
    } else if (tag == u"rule") {
      e.kind = ReportElement::Kind::Rule;
      if (!Known({"x", "y", "width", "line-width", "color"}) || !Length("x", x) ||
          !Length("y", y) || !Length("width", w) || !Length("line-width", e.line_width, 0.2) ||
          !Style(e.style)) {
        return false;
      }
      xml_.skipCurrentElement();
    } else if (tag == u"picture") {
      e.kind = ReportElement::Kind::Picture;
      if (!Known({"name", "x", "y", "width", "height", "align"}) || !Length("x", x) ||
          !Length("y", y) || !Length("width", w) || !Length("height", h) || !Style(e.style)) {
        return false;
      }
      e.name = Text("name").value_or(QString());
      if (e.name.isEmpty()) return Fail(QStringLiteral("a picture needs a name"));
      xml_.skipCurrentElement();
    } else if (tag == u"table") {
      e.kind = ReportElement::Kind::Table;
      if (!Known({"name", "x", "y", "columns", "line-width", "font", "size", "bold", "italic",
                  "color", "align"}) ||
          !Length("x", x) || !Length("y", y) || !Length("line-width", e.line_width, 0.2) ||
          !Style(e.style)) {
        return false;
      }
      e.name = Text("name").value_or(QString());
      if (e.name.isEmpty()) return Fail(QStringLiteral("a table needs a name"));
      for (const QString& part :
           Text("columns").value_or(QString()).split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double c = part.toDouble(&ok);
        if (!ok || !(c > 0)) return Fail(QStringLiteral("\"columns\" holds \"%1\"").arg(part));
        e.columns.push_back(c);
        w += c;
      }
      if (e.columns.empty()) return Fail(QStringLiteral("a table needs \"columns\""));
      e.grow = true;
      xml_.skipCurrentElement();
    } else {
      return Fail(QStringLiteral("unknown element <%1>").arg(tag));
    }
    e.rect = QRectF(x, y, w, h);
    if (!Inside(e, band.height)) return false;
    band.elements.push_back(std::move(e));
    return true;
  }

  bool ReadBand(ReportLayout& layout, const ReportTextStyle& base) {
    ReportBand band;
    band.source_line = static_cast<int>(xml_.lineNumber());
    if (!Known({"kind", "name", "height", "split"})) return false;
    const QString kind = Text("kind").value_or(QString());
    if (kind == u"title") {
      band.kind = BandKind::Title;
    } else if (kind == u"master") {
      band.kind = BandKind::MasterData;
    } else if (kind == u"child") {
      band.kind = BandKind::Child;
    } else if (kind == u"footer") {
      band.kind = BandKind::PageFooter;
    } else {
      return Fail(
          QStringLiteral("band kind must be title, master, child or footer, not \"%1\"").arg(kind));
    }
    band.name = Text("name").value_or(QString());
    if (!Length("height", band.height) || !Flag("split", band.split)) return false;
    if (band.height > content_.height() + kTolerance)
      return Fail(QStringLiteral("band higher than the page"));
    while (NextChild()) {
      if (!ReadElement(band, base)) return false;
    }
    if (!error_.isEmpty() || xml_.hasError()) return false;
    layout.bands.push_back(std::move(band));
    return true;
  }

  bool ReadDocument(ReportLayout& layout) {
    if (!NextChild()) return error_.isEmpty() ? Fail(QStringLiteral("no <report> element")) : false;
    if (xml_.name() != u"report")
      return Fail(QStringLiteral("the root must be <report>, not <%1>").arg(xml_.name()));
    if (!Known({"title", "page-width", "page-height", "margin-left", "margin-right", "margin-top",
                "margin-bottom", "font", "size"})) {
      return false;
    }
    layout.title = Text("title").value_or(QString());
    double pw = 0, ph = 0, ml = 0, mr = 0, mt = 0, mb = 0;
    if (!Length("page-width", pw, 210) || !Length("page-height", ph, 297) ||
        !Length("margin-left", ml, 10) || !Length("margin-right", mr, 10) ||
        !Length("margin-top", mt, 10) || !Length("margin-bottom", mb, 10)) {
      return false;
    }
    layout.page = QSizeF(pw, ph);
    layout.margins = QMarginsF(ml, mt, mr, mb);
    content_ = layout.ContentSize();
    if (content_.width() < 10 || content_.height() < 10)
      return Fail(QStringLiteral("the margins leave no room on the page"));
    ReportTextStyle base;
    base.family = QStringLiteral("Liberation Sans");
    if (!Style(base)) return false;
    int footers = 0;
    while (NextChild()) {
      if (xml_.name() != u"band")
        return Fail(QStringLiteral("unknown element <%1>, a band is expected").arg(xml_.name()));
      if (!ReadBand(layout, base)) return false;
      if (layout.bands.back().kind == BandKind::PageFooter) ++footers;
    }
    if (!error_.isEmpty() || xml_.hasError()) return false;
    if (footers > 1) return Fail(QStringLiteral("more than one footer band"));
    double footer = 0;
    for (const ReportBand& b : layout.bands) {
      if (b.kind == BandKind::PageFooter) footer = b.height;
    }
    for (const ReportBand& b : layout.bands) {
      if (b.kind != BandKind::PageFooter && b.height + footer > content_.height() + kTolerance)
        return Fail(
            QStringLiteral("band \"%1\" and the footer do not fit on one page").arg(b.name));
    }
    return true;
  }

  QXmlStreamReader xml_;
  QString source_;
  QString error_;
  QSizeF content_;
};

}  // namespace

QSizeF ReportLayout::ContentSize() const {
  return QSizeF(page.width() - margins.left() - margins.right(),
                page.height() - margins.top() - margins.bottom());
}

bool ReadReportLayout(const QByteArray& xml, const QString& source, ReportLayout& layout,
                      QString& error) {
  ReportLayout read;
  LayoutReader reader(xml, source);
  if (!reader.Read(read, error)) return false;
  layout = std::move(read);
  return true;
}

bool ReadReportLayoutFile(const QString& path, ReportLayout& layout, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = path + QStringLiteral(": ") + file.errorString();
    return false;
  }
  return ReadReportLayout(file.readAll(), path, layout, error);
}

}  // namespace dravik
