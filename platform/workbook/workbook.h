#pragma once

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace dravik {

enum class HAlign { General, Left, Center, Right };
enum class VAlign { Default, Top, Center, Bottom };

// How a cell is shown.
struct CellStyle {
  HAlign h_align = HAlign::General;
  VAlign v_align = VAlign::Default;
  bool medium_bottom_border = false;
  bool wrap = false;  // line breaks (LF) in the text are shown

  bool operator<(const CellStyle& o) const;
};

// One sheet of a workbook; rows and columns count from 0. Cells keep what was last written.
class WorkSheet {
 public:
  explicit WorkSheet(QString name) : name_(std::move(name)) {}

  const QString& Name() const { return name_; }

  void SetText(int row, int col, const QString& text, CellStyle style = {});
  // A number shown with `decimals` places; a value that is not finite is written as the text
  // the text exports write for it ("NAN", "INF", "-INF"), so the file stays readable.
  void SetNumber(int row, int col, double value, int decimals, CellStyle style = {});
  // A single is stored as its shortest decimal (3.2f as 3.2, not 3.2000000476837).
  void SetSingle(int row, int col, float value, int decimals, CellStyle style = {});
  // A serial date-time (days since 1899-12-30) shown in `format` ("yyyy-mm-dd hh:mm:ss").
  void SetDateTime(int row, int col, double serial, const QString& format, CellStyle style = {});
  // Width in characters.
  void SetColumnWidth(int col, double characters);
  // Height in points.
  void SetRowHeight(int row, double points);

  // The number of rows from 0 to the last row written.
  int RowCount() const;

  struct Number {
    double value;
    int decimals;
  };
  struct DateTime {
    double serial;
    QString format;
  };
  struct Cell {
    std::variant<QString, Number, DateTime> value;
    CellStyle style;
  };
  const std::map<std::pair<int, int>, Cell>& Cells() const { return cells_; }
  const std::map<int, double>& ColumnWidths() const { return widths_; }
  const std::map<int, double>& RowHeights() const { return heights_; }

 private:
  QString name_;
  std::map<std::pair<int, int>, Cell> cells_;
  std::map<int, double> widths_;
  std::map<int, double> heights_;
};

// A workbook built in memory and written at once by Save. Errors are results; nothing throws.
class Workbook {
 public:
  WorkSheet& AddSheet(const QString& name);
  const std::vector<std::unique_ptr<WorkSheet>>& Sheets() const { return sheets_; }

  // Writes the workbook under `path`. Names ending in .xls or .xlsx (any case) get the xlsx
  // format; other extensions are refused. The file is written beside the target and moved
  // over it when complete: a failure leaves an existing file unchanged. Empty when saved,
  // otherwise what went wrong.
  QString Save(const QString& path) const;

  // The extension names a format the writer has.
  static bool CanWrite(const QString& path);

 private:
  std::vector<std::unique_ptr<WorkSheet>> sheets_;
};

// The text the exports write for a number that is not finite; empty for a finite one.
QString NonFiniteText(double value);

}  // namespace dravik
