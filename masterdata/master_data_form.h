#pragma once

#include <QDialog>
#include <QSqlRecord>
#include <functional>
#include <utility>
#include <vector>

#include "masterdata/table_editor.h"
#include "platform/main_window_services.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QVBoxLayout;

namespace dravik {

class MasterDataTable;
class TDM1;

// The common frame of the customer, plant and part windows: a tool panel (OK, Abort and a
// navigator with insert, delete, edit, post, cancel and refresh), a grid on one table of the
// data module and, where the window has one, a panel of edit fields for the current row.
//
// OK stores pending edits before it closes, so the row handed back exists in the database
// (a new row gets its key only then); a refused post keeps the window open. Abort and closing
// the window drop pending edits.
class MasterDataForm : public QDialog {
  Q_OBJECT

 public:
  MasterDataForm(TDM1& dm, MasterDataTable& table, MainWindowServices& services, QWidget* parent);

  TableEditor& Editor() { return editor_; }
  const TableEditor& Editor() const { return editor_; }
  QTableView* Grid() const { return grid_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* AbortButton() const { return abort_; }
  // The navigator's buttons: insert, delete, edit, post, cancel, refresh.
  QToolButton* NavButton(int i) const { return nav_[static_cast<std::size_t>(i)]; }
  enum NavIndex { kInsert, kDelete, kEdit, kPost, kCancel, kRefresh };
  // The edit field of `field`, or null.
  QLineEdit* EditField(const QString& field) const;
  QLabel* EditFieldLabel(const QString& field) const;

  // The rows selected in the grid, in grid order.
  std::vector<int> SelectedRows() const;
  // Selects exactly `rows` (whole rows).
  void SelectRows(const std::vector<int>& rows);

  // OK: posts pending edits and closes with Accepted; the grid's selection survives the post.
  void OkBtnClick();
  void reject() override;

 protected:
  // The grid shows `columns` (field, caption) in this order and nothing else.
  void ShowColumns(const std::vector<std::pair<QString, QString>>& columns);
  // Adds an edit field for `field` to the panel below the grid.
  void AddEditField(const QString& field, const QString& label);
  // Rows a double click chooses; the part window lets the grid edit cells instead.
  void SetGridEditable(bool editable, bool multi_select);
  // Adds a button to the right of the edit panel (or below the grid).
  QPushButton* AddActionButton(const QString& caption);
  QVBoxLayout* MainLayout() const { return layout_; }

  // Texts that follow the language: `apply` sets them now and after every language change.
  void Translate(std::function<void()> apply);
  // The window's title, likewise; a later call replaces the earlier title.
  void TranslateTitle(std::function<QString()> title);
  void changeEvent(QEvent* event) override;

  // Shows the table's rows afresh (rows may have come from elsewhere since the last showing).
  void Reload();

  TDM1& dm_;
  MasterDataTable& table_;
  MainWindowServices& services_;

 private:
  void SyncToCurrent(int row);
  void LoadFields();
  void UpdateButtons();

  TableEditor editor_;
  QVBoxLayout* layout_ = nullptr;
  QTableView* grid_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* abort_ = nullptr;
  std::vector<QToolButton*> nav_;
  QWidget* edit_panel_ = nullptr;
  QGridLayout* field_grid_ = nullptr;
  QHBoxLayout* action_row_ = nullptr;
  std::vector<std::pair<QString, QLineEdit*>> fields_;
  std::vector<std::pair<QString, QLabel*>> field_labels_;
  std::vector<std::function<void()>> translations_;
  std::function<QString()> title_;
  bool syncing_ = false;
  bool rows_going_ = false;
};

}  // namespace dravik
