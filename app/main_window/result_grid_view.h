#pragma once

#include <QAbstractTableModel>
#include <QPoint>
#include <QTableView>
#include <array>
#include <functional>

#include "app/main_window/result_grid.h"

namespace dravik {

class MainWindowServices;

// The texts of the results grid as a table model: row 0 (the column titles) is the header,
// the model's rows are the grid's rows 1..16. Row titles (column 0) are mini-HTML.
class ResultGridModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Cells by the grid's rows and columns (row 0 the header).
  QString Cell(int row, int column) const;
  void SetCell(int row, int column, const QString& text);
  void SetHint(int row, const QString& hint);

  static int ModelRow(int row) { return row - 1; }
  static int GridRow(int model_row) { return model_row + 1; }

 private:
  ResultCells cells_;
  std::array<QString, kResultRows> hints_;
};

// The results grid `AdvStringGrid1`: 5 columns and 17 rows, the first column holding the row
// titles, the data columns movable; rows and columns can be hidden by a right click (after a
// question) and shown again from the corner cell. Every value goes to its logical cell,
// wherever the user has moved its column. A click selects only rows 10 to 13 of the measured
// column (the conditions that can be corrected); a double click there and on rows 14 and 15
// asks for their editor.
class ResultGridView final : public QTableView {
  Q_OBJECT

 public:
  // Column widths of the layout the grid was designed with; a wider font widens them so that
  // a power band ("1625-1796 Wp") and the row titles fit.
  static constexpr int kTitleWidth = 80;
  static constexpr int kDataWidth = 58;
  static constexpr int kRowHeight = 22;

  // Texts of the questions come from `texts` (main window's table).
  explicit ResultGridView(const MainWindowServices& texts, QWidget* parent = nullptr);

  ResultGridModel& Model() { return model_; }
  const ResultGridModel& Model() const { return model_; }

  // Every cell (headers, titles, values) at once.
  void SetCells(const ResultCells& cells);
  // Rows 1..15 of one column.
  void SetColumnValues(int column, const std::array<QString, kResultRows>& values);
  void SetHints(const std::function<QString(int row)>& hint);
  QString CellText(int row, int column) const { return model_.Cell(row, column); }

  // ---- Layout the user changes ----
  bool RowHidden(int row) const;
  bool ColumnHidden(int column) const;
  void HideRow(int row);
  void HideColumn(int column);
  void ShowAllRowsAndColumns();
  // The logical column at a visual place.
  int LogicalColumnAt(int visual) const;
  void MoveColumn(int column, int to_visual);

  // The width of `column` in the design layout, for the grid's font.
  int DesignWidth(int column) const;
  // The width the grid needs to show every column at its design width.
  int DesignTableWidth() const;

  QString ColumnStates() const;
  // Design layout: columns in their order and widths, all shown.
  void ResetColumnStates();
  // False (nothing changed) when `text` is no layout of this grid.
  bool ApplyColumnStates(const QString& text);

  // Asks the user; true for yes. `global` is where the mouse is (the box's top right corner).
  std::function<bool(const QString& question, const QPoint& global)> Confirm;

  // What a right click on the cell (row, column) does; the header row is row 0.
  void RightClickCell(int row, int column, const QPoint& global);
  // Whether a click may select the cell, and which cells the hand cursor marks.
  static bool CanClickCell(int row, int column);
  static bool EditableCell(int row, int column);

 signals:
  // A double click on a measured condition (rows 10..15 of the measured column).
  void MeasuredValueDoubleClicked(int row);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void KeepTitlesInFront();
  QString ColumnTitle(int column) const;

  const MainWindowServices& texts_;
  ResultGridModel model_;
  int title_width_ = kTitleWidth;
  int data_width_ = kDataWidth;
};

}  // namespace dravik
