/*
 * Saves sheets built in memory as an xlsx workbook through libxlsxwriter, then checks and patches
 * the result with libarchive. Save writes into a hidden temporary file beside the target, and
 * FillBook turns every cell into a write with a cached format. CheckWholeParts reads each XML part
 * back to catch parts cut short. If any number would not survive sixteen significant digits,
 * CopyWithExactNumbers rewrites the archive with those cells' values set to their shortest exact
 * text. Only the finished file is moved over the target, so a failure at any earlier step leaves
 * the old workbook untouched.
 */
#include "platform/workbook/workbook.h"

#include <archive.h>
#include <archive_entry.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>

#include "platform/whole_file_writer.h"

namespace dravik {

namespace {

QString NumberFormat(int decimals) {
  // Example: 2 decimals give "0.00"; 0 or a negative count gives "0".
  return decimals <= 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
}

lxw_format* FormatFor(lxw_workbook* book,
                      std::map<std::pair<CellStyle, QString>, lxw_format*>& cache,
                      const CellStyle& style, const QString& num_format) {
  // Formats are cached by style and number format, so cells that share both share one lxw_format
  // instead of adding a new one per cell.
  const auto key = std::make_pair(style, num_format);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  lxw_format* f = workbook_add_format(book);
  // A null format is not cached, so the next cell with that style tries again; a cell written with
  // a null format gets the default look.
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
    // A name the library refuses makes workbook_add_worksheet return null, and the whole save
    // stops.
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
        // The writer takes C strings: a NUL would end the text there.
        QString whole = *text;
        whole.remove(QChar(u'\0'));
        e = worksheet_write_string(ws, row, col, whole.toUtf8().constData(), f);
      } else if (const auto* n = std::get_if<WorkSheet::Number>(&cell.value)) {
        // Example: a Number with 3 decimals uses the format "0.000" with the cell's style. The
        // value itself is written at full precision and only shown rounded.
        lxw_format* f = FormatFor(book, formats, cell.style, NumberFormat(n->decimals));
        e = worksheet_write_number(ws, row, col, n->value, f);
      } else if (const auto* d = std::get_if<WorkSheet::DateTime>(&cell.value)) {
        lxw_format* f = FormatFor(book, formats, cell.style, d->format);
        // A DateTime is a serial day number shown through its own format string, which goes
        // through the same cache as number formats.
        e = worksheet_write_number(ws, row, col, d->serial, f);
      }
      // The first cell that fails ends the fill, and Save returns that error.
      if (e != LXW_NO_ERROR) return LxwError("cell", e);
    }
  }
  return {};
}

// The writer gives numbers 16 significant digits, which do not always read back as the same
// double (the largest finite ones read back as infinity). The cells whose text would not,
// per sheet: cell reference -> the shortest text that does.
using ExactNumbers = std::vector<std::map<std::string, std::string>>;

std::string ShortestText(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars without a precision gives the shortest text that reads back as exactly the same
  // double; 32 characters hold the longest such form.
  return std::string(buffer, result.ptr);
}

bool SixteenDigitsReadBack(double value) {
  char buffer[40];
  // Example: 0.1 survives sixteen digits. 0.1 + 0.2, which is 0.30000000000000004, prints as "0.3"
  // and reads back as 0.3, so it must be mended.
  std::snprintf(buffer, sizeof buffer, "%.16G", value);
  return std::strtod(buffer, nullptr) == value;
}

ExactNumbers NumbersToMend(const std::vector<std::unique_ptr<WorkSheet>>& sheets) {
  ExactNumbers mend(sheets.size());
  for (std::size_t k = 0; k < sheets.size(); ++k) {
    for (const auto& [pos, cell] : sheets[k]->Cells()) {
      double value = 0;
      if (const auto* n = std::get_if<WorkSheet::Number>(&cell.value)) {
        value = n->value;
      } else if (const auto* d = std::get_if<WorkSheet::DateTime>(&cell.value)) {
        value = d->serial;
      } else {
        continue;
      }
      // Text cells were skipped above, and numbers that survive sixteen digits are skipped here,
      // so the map is usually empty and no copy is made.
      if (SixteenDigitsReadBack(value)) continue;
      char ref[LXW_MAX_CELL_NAME_LENGTH];
      // Turns the zero-based position into the A1 form that the sheet XML uses in its r
      // attributes; row 2, column 1 gives "B3".
      lxw_rowcol_to_cell(ref, static_cast<lxw_row_t>(pos.first),
                         static_cast<lxw_col_t>(pos.second));
      mend[k][ref] = ShortestText(value);
    }
  }
  return mend;
}

// Sets the value text of each cell in `numbers` in the sheet's XML.
void MendSheet(std::string& xml, const std::map<std::string, std::string>& numbers) {
  for (const auto& [ref, text] : numbers) {
    // The search includes the closing quote, so "A1" does not match the start of "A10".
    const std::size_t cell = xml.find("<c r=\"" + ref + '"');
    if (cell == std::string::npos) continue;
    const std::size_t open = xml.find("<v>", cell);
    const std::size_t close = xml.find("</v>", open);
    if (open == std::string::npos || close == std::string::npos) continue;
    // Only the text between <v> and </v> is replaced; "<v>0.3</v>" becomes
    // "<v>0.30000000000000004</v>".
    xml.replace(open + 3, close - open - 3, text);
  }
}

struct ReadCloser {
  // The deleters free the archives on every early return of the functions below.
  void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteCloser {
  void operator()(archive* a) const { archive_write_free(a); }
};

// Hands every part of the workbook `file` to `each` with its bytes, in the file's order; stops
// at the first error (the reader's or the one `each` gives). Empty when all went through.
QString ForEachPart(const QByteArray& file,
                    const std::function<QString(archive_entry*, std::string&)>& each) {
  std::unique_ptr<archive, ReadCloser> in(archive_read_new());
  if (!in) return QStringLiteral("cannot read the workbook back");
  archive_read_support_format_zip(in.get());
  if (archive_read_open_filename(in.get(), file.constData(), 64 * 1024) != ARCHIVE_OK)
    return QString::fromLocal8Bit(archive_error_string(in.get()));
  archive_entry* entry = nullptr;
  int r = ARCHIVE_OK;
  while ((r = archive_read_next_header(in.get(), &entry)) == ARCHIVE_OK) {
    std::string data;
    char buffer[64 * 1024];
    la_ssize_t n = 0;
    // Each part is read whole into memory, because a sheet's XML is edited as a single string.
    while ((n = archive_read_data(in.get(), buffer, sizeof buffer)) > 0)
      data.append(buffer, static_cast<std::size_t>(n));
    // A negative count is a read error in the middle of a part; zero means the part ended.
    if (n < 0) return QString::fromLocal8Bit(archive_error_string(in.get()));
    if (QString error = each(entry, data); !error.isEmpty()) return error;
  }
  // The loop also ends on ARCHIVE_WARN or ARCHIVE_FATAL, which are reported here; only ARCHIVE_EOF
  // means every part was read.
  if (r != ARCHIVE_EOF) return QString::fromLocal8Bit(archive_error_string(in.get()));
  return {};
}

QString PartName(archive_entry* entry) {
  const char* name = archive_entry_pathname(entry);
  return name != nullptr ? QString::fromUtf8(name) : QString();
}

// Copies the workbook `from` into `to` with the sheets' numbers mended; empty when done.
QString CopyWithExactNumbers(const QByteArray& from, const QByteArray& to,
                             const ExactNumbers& mend) {
  std::unique_ptr<archive, WriteCloser> out(archive_write_new());
  if (!out) return QStringLiteral("cannot rewrite the workbook");
  archive_write_set_format_zip(out.get());
  archive_write_zip_set_compression_deflate(out.get());
  if (archive_write_open_filename(out.get(), to.constData()) != ARCHIVE_OK)
    return QStringLiteral("cannot rewrite the workbook");
  const QString error = ForEachPart(from, [&](archive_entry* entry, std::string& data) {
    unsigned sheet = 0;
    char rest = 0;
    const QByteArray name = PartName(entry).toUtf8();
    // A name with any character after ".xml" fills `rest`, so sscanf returns 2 and the part is
    // copied unchanged. Example: "xl/worksheets/sheet2.xml" gives 2 and is mended with mend[1],
    // the second entry of sheets_.
    if (std::sscanf(name.constData(), "xl/worksheets/sheet%u.xml%c", &sheet, &rest) == 1 &&
        sheet >= 1 && sheet <= mend.size()) {
      MendSheet(data, mend[sheet - 1]);
    }
    // The size is reset because the mended XML can be longer than the original part, and the
    // header is written with the new size.
    archive_entry_set_size(entry, static_cast<la_int64_t>(data.size()));
    if (archive_write_header(out.get(), entry) != ARCHIVE_OK ||
        archive_write_data(out.get(), data.data(), data.size()) !=
            static_cast<la_ssize_t>(data.size())) {
      return QString::fromLocal8Bit(archive_error_string(out.get()));
    }
    return QString();
  });
  if (!error.isEmpty()) return error;
  // Closing writes the end of the zip. If that fails, the save fails, so an incomplete copy is
  // never moved into place.
  if (archive_write_close(out.get()) != ARCHIVE_OK)
    return QString::fromLocal8Bit(archive_error_string(out.get()));
  return {};
}

// libxlsxwriter writes each part to a temporary file before packing it and does not notice a
// write to that file that failed (a full disk): the part is packed cut short and the save
// succeeds. So every XML part of the written file is read back; one that does not end is a
// failed write. Empty when all are whole.
QString CheckWholeParts(const QByteArray& file) {
  return ForEachPart(file, [](archive_entry* entry, std::string& data) {
    const QString name = PartName(entry);
    // Only XML and relationship parts are checked; other parts pass unchecked.
    if (!name.endsWith(u".xml") && !name.endsWith(u".rels")) return QString();
    QXmlStreamReader xml(QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size())));
    // Reading to the end makes a part that was cut short show up as a premature end-of-document
    // error.
    while (!xml.atEnd())
      xml.readNext();
    if (!xml.hasError()) return QString();
    return QStringLiteral("the workbook's part %1 could not be written whole (is the disk full?)")
        .arg(name);
  });
}

}  // namespace

bool CellStyle::operator<(const CellStyle& o) const {
  // Orders on all four fields, as the std::map key in FormatFor needs; styles equal in all four
  // share a format.
  return std::tie(h_align, v_align, medium_bottom_border, wrap) <
         std::tie(o.h_align, o.v_align, o.medium_bottom_border, o.wrap);
}

QString NonFiniteText(double value) {
  // Non-finite values are written as text cells carrying these words.
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  return {};
}

void WorkSheet::SetText(int row, int col, const QString& text, CellStyle style) {
  cells_[{row, col}] = Cell{text, style};
}

void WorkSheet::SetNumber(int row, int col, double value, int decimals, CellStyle style) {
  const QString text = NonFiniteText(value);
  // Example: SetNumber(0, 0, 1.0 / 0.0, 2, style) stores the text "INF" with the same style.
  if (!text.isEmpty()) return SetText(row, col, text, style);
  cells_[{row, col}] = Cell{Number{value, decimals}, style};
}

void WorkSheet::SetSingle(int row, int col, float value, int decimals, CellStyle style) {
  if (!std::isfinite(value)) return SetNumber(row, col, value, decimals, style);
  char buffer[32];
  // One byte is held back for the terminator. to_chars gives the float's shortest text, which
  // strtod reads as a double, so 0.1f becomes 0.1 rather than 0.10000000149011612.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
  *result.ptr = '\0';
  SetNumber(row, col, std::strtod(buffer, nullptr), decimals, style);
}

void WorkSheet::SetDateTime(int row, int col, double serial, const QString& format,
                            CellStyle style) {
  // A non-finite serial becomes "NAN" or "INF" text through SetNumber, and the date format is
  // dropped.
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
  // Each sheet is held by a unique_ptr, so the returned reference stays valid as more sheets are
  // added.
  return *sheets_.back();
}

bool Workbook::CanWrite(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  // Both extensions are accepted; libxlsxwriter writes xlsx content in either case.
  return ext == u"xls" || ext == u"xlsx";
}

QString Workbook::Save(const QString& path) const {
  const QFileInfo target(path);
  if (!CanWrite(path))
    return QStringLiteral("no workbook format for the extension \"%1\"").arg(target.suffix());
  if (target.isDir()) return QStringLiteral("%1 is a folder").arg(QDir::toNativeSeparators(path));

  // The temporary file lies in the target's folder, hidden by the leading dot, so the final rename
  // stays on one file system. Example: "/data/r.xlsx" gives "/data/.r.xlsx.XXXXXX" with the X's
  // filled in.
  QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                      QStringLiteral(".XXXXXX"));
  if (!temp.open()) return temp.errorString();
  // Only the unique name is needed, since libxlsxwriter opens the file by name itself.
  // QTemporaryFile still removes the file on every early return.
  temp.close();
  const QByteArray temp_name = QFile::encodeName(temp.fileName());

  lxw_workbook* book = workbook_new(temp_name.constData());
  if (book == nullptr) return QStringLiteral("cannot start the workbook");
  QString error = FillBook(book, sheets_);
  // workbook_close runs even after a FillBook error, because it is the call that frees the
  // workbook; its own error is kept only when FillBook had none.
  const lxw_error closed = workbook_close(book);  // writes the file and frees the workbook
  if (error.isEmpty() && closed != LXW_NO_ERROR) error = LxwError("writing", closed);
  if (error.isEmpty()) error = CheckWholeParts(temp_name);
  if (!error.isEmpty()) return error;

  const ExactNumbers mend = NumbersToMend(sheets_);
  std::unique_ptr<QTemporaryFile> mended;
  if (std::any_of(mend.begin(), mend.end(), [](const auto& sheet) { return !sheet.empty(); })) {
    // The mended copy is a second temporary file beside the first, so whichever one is not moved
    // is removed when Save returns.
    mended = std::make_unique<QTemporaryFile>(temp.fileName() + QStringLiteral(".XXXXXX"));
    if (!mended->open()) return mended->errorString();
    mended->close();
    error = CopyWithExactNumbers(temp_name, QFile::encodeName(mended->fileName()), mend);
    if (!error.isEmpty()) return error;
  }
  QTemporaryFile& written = mended ? *mended : temp;

  // After the rename, the chosen temporary file no longer exists under its own name, so its
  // destructor has nothing left to remove.
  if (!MoveIntoPlace(written.fileName(), path, &error)) return error;
  return {};
}

}  // namespace dravik
