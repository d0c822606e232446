#include "platform/workbook/workbook.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <tuple>

namespace dravik {

namespace {

QString NumberFormat(int decimals) {
  return decimals <= 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
}

lxw_format* FormatFor(lxw_workbook* book,
                      std::map<std::pair<CellStyle, QString>, lxw_format*>& cache,
                      const CellStyle& style, const QString& num_format) {
  const auto key = std::make_pair(style, num_format);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  lxw_format* f = workbook_add_format(book);
  if (f == nullptr) return nullptr;
  if (!num_format.isEmpty()) format_set_num_format(f, num_format.toUtf8().constData());
  switch (style.h_align) {
    case HAlign::Left:
      format_set_align(f, LXW_ALIGN_LEFT);
      break;
    case HAlign::Center:
      format_set_align(f, LXW_ALIGN_CENTER);
      break;
    case HAlign::Right:
      format_set_align(f, LXW_ALIGN_RIGHT);
      break;
    case HAlign::General:
      break;
  }
  switch (style.v_align) {
    case VAlign::Top:
      format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
      break;
    case VAlign::Center:
      format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
      break;
    case VAlign::Bottom:
      format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
      break;
    case VAlign::Default:
      break;
  }
  if (style.medium_bottom_border) format_set_bottom(f, LXW_BORDER_MEDIUM);
  if (style.wrap) format_set_text_wrap(f);
  cache.emplace(key, f);
  return f;
}

QString LxwError(const char* what, lxw_error e) {
  return QStringLiteral("%1: %2").arg(QString::fromLatin1(what),
                                      QString::fromUtf8(lxw_strerror(e)));
}

// Fills the xlsx workbook; empty when every cell went in.
QString FillBook(lxw_workbook* book, const std::vector<std::unique_ptr<WorkSheet>>& sheets) {
  std::map<std::pair<CellStyle, QString>, lxw_format*> formats;
  for (const auto& sheet : sheets) {
    lxw_worksheet* ws = workbook_add_worksheet(book, sheet->Name().toUtf8().constData());
    if (ws == nullptr) return QStringLiteral("invalid sheet name \"%1\"").arg(sheet->Name());
    for (const auto& [col, width] : sheet->ColumnWidths()) {
      if (lxw_error e = worksheet_set_column(ws, col, col, width, nullptr))
        return LxwError("column width", e);
    }
    for (const auto& [row, height] : sheet->RowHeights()) {
      if (lxw_error e = worksheet_set_row(ws, row, height, nullptr))
        return LxwError("row height", e);
    }
    for (const auto& [pos, cell] : sheet->Cells()) {
      const auto [row, col] = pos;
      lxw_error e = LXW_NO_ERROR;
      if (const auto* text = std::get_if<QString>(&cell.value)) {
        lxw_format* f = FormatFor(book, formats, cell.style, {});
        e = worksheet_write_string(ws, row, col, text->toUtf8().constData(), f);
      } else if (const auto* n = std::get_if<WorkSheet::Number>(&cell.value)) {
        lxw_format* f = FormatFor(book, formats, cell.style, NumberFormat(n->decimals));
        e = worksheet_write_number(ws, row, col, n->value, f);
      } else if (const auto* d = std::get_if<WorkSheet::DateTime>(&cell.value)) {
        lxw_format* f = FormatFor(book, formats, cell.style, d->format);
        e = worksheet_write_number(ws, row, col, d->serial, f);
      }
      if (e != LXW_NO_ERROR) return LxwError("cell", e);
    }
  }
  return {};
}

}  // namespace

bool CellStyle::operator<(const CellStyle& o) const {
  return std::tie(h_align, v_align, medium_bottom_border, wrap) <
         std::tie(o.h_align, o.v_align, o.medium_bottom_border, o.wrap);
}

QString NonFiniteText(double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  return {};
}

void WorkSheet::SetText(int row, int col, const QString& text, CellStyle style) {
  cells_[{row, col}] = Cell{text, style};
}

void WorkSheet::SetNumber(int row, int col, double value, int decimals, CellStyle style) {
  const QString text = NonFiniteText(value);
  if (!text.isEmpty()) return SetText(row, col, text, style);
  cells_[{row, col}] = Cell{Number{value, decimals}, style};
}

void WorkSheet::SetSingle(int row, int col, float value, int decimals, CellStyle style) {
  if (!std::isfinite(value)) return SetNumber(row, col, value, decimals, style);
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
  *result.ptr = '\0';
  SetNumber(row, col, std::strtod(buffer, nullptr), decimals, style);
}

void WorkSheet::SetDateTime(int row, int col, double serial, const QString& format,
                            CellStyle style) {
  if (!std::isfinite(serial)) return SetNumber(row, col, serial, 0, style);
  cells_[{row, col}] = Cell{DateTime{serial, format}, style};
}

void WorkSheet::SetColumnWidth(int col, double characters) {
  widths_[col] = characters;
}

void WorkSheet::SetRowHeight(int row, double points) {
  heights_[row] = points;
}

int WorkSheet::RowCount() const {
  int rows = 0;
  for (const auto& [pos, cell] : cells_)
    rows = std::max(rows, pos.first + 1);
  return rows;
}

WorkSheet& Workbook::AddSheet(const QString& name) {
  sheets_.push_back(std::make_unique<WorkSheet>(name));
  return *sheets_.back();
}

bool Workbook::CanWrite(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  return ext == u"xls" || ext == u"xlsx";
}

QString Workbook::Save(const QString& path) const {
  const QFileInfo target(path);
  if (!CanWrite(path))
    return QStringLiteral("no workbook format for the extension \"%1\"").arg(target.suffix());
  if (target.isDir()) return QStringLiteral("%1 is a folder").arg(QDir::toNativeSeparators(path));

  QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                      QStringLiteral(".XXXXXX"));
  if (!temp.open()) return temp.errorString();
  temp.close();
  const QByteArray temp_name = QFile::encodeName(temp.fileName());

  lxw_workbook* book = workbook_new(temp_name.constData());
  if (book == nullptr) return QStringLiteral("cannot start the workbook");
  QString error = FillBook(book, sheets_);
  const lxw_error closed = workbook_close(book);  // writes the file and frees the workbook
  if (error.isEmpty() && closed != LXW_NO_ERROR) error = LxwError("writing", closed);
  if (!error.isEmpty()) return error;

  const auto permissions =
      target.exists() ? QFile::permissions(path)
                      : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
  QFile::setPermissions(temp.fileName(), permissions);
  std::error_code ec;
  std::filesystem::rename(temp_name.toStdString(), QFile::encodeName(path).toStdString(), ec);
  if (ec) return QString::fromStdString(ec.message());
  return {};
}

}  // namespace dravik
