/*
 * Builds the shared dialog of the master data windows and keeps the grid, the edit fields and the
 * navigator in step with a TableEditor that holds the current row and pending edits. Subclasses
 * fill the frame through ShowColumns, AddEditField, AddActionButton and Translate. Row changes
 * flow both ways: the editor's CurrentChanged drives SyncToCurrent, which moves the grid and
 * reloads the fields, and a move in the grid asks the editor to MoveTo that row. The syncing_ and
 * rows_going_ flags stop these two paths from feeding each other.
 */
#include "masterdata/master_data_form.h"

#include <QEvent>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "masterdata/data_module.h"
#include "masterdata/db_schema.h"
#include "masterdata/master_data_table.h"

namespace dravik {

namespace {

// Looks the field up in the table's schema: a string field gives its size as the edit's length
// limit, while any other type or an unknown name gives 0, and no limit is set.
int FieldSize(MasterTable table, const QString& field) {
  for (const FieldDef& f : TableDefinition(table).fields) {
    if (field == QLatin1String(f.name)) return f.type == FieldType::String ? f.size : 0;
  }
  return 0;
}

}  // namespace

MasterDataForm::MasterDataForm(TDM1& dm, MasterDataTable& table, MainWindowServices& services,
                               QWidget* parent)
    : QDialog(parent), dm_(dm), table_(table), services_(services), editor_(table, services) {
  setModal(true);
  layout_ = new QVBoxLayout(this);

  auto* tools = new QHBoxLayout;
  ok_ = new QPushButton(this);
  abort_ = new QPushButton(this);
  // Neither push button is an auto default, so Enter in an edit field does not press OK or Abort.
  ok_->setAutoDefault(false);
  abort_->setAutoDefault(false);
  tools->addWidget(ok_);
  tools->addWidget(abort_);
  tools->addSpacing(16);
  // The navigator: glyphs as on a database navigator, the words in the hints.
  const std::pair<const char16_t*, QString> nav[] = {
      {u"+", services_.WindowText(u"TDM1", u"NavInsert")},
      {u"\u2212", services_.WindowText(u"TDM1", u"NavDelete")},
      {u"\u25B2", services_.WindowText(u"TDM1", u"NavEdit")},
      {u"\u2713", services_.WindowText(u"TDM1", u"NavPost")},
      {u"\u2717", services_.WindowText(u"TDM1", u"NavCancel")},
      {u"\u21BB", services_.WindowText(u"TDM1", u"NavRefresh")},
  };
  // The buttons enter nav_ in array order, which is the order the NavIndex values kInsert to
  // kRefresh index.
  for (const auto& [glyph, hint] : nav) {
    auto* b = new QToolButton(this);
    b->setText(QString::fromUtf16(glyph));
    b->setToolTip(hint);
    tools->addWidget(b);
    nav_.push_back(b);
  }
  tools->addStretch();
  layout_->addLayout(tools);

  // While rows go (a new row dropped), the grid moves off them by itself; that is no move of
  // the user's, and the editor picks the current row afterwards. Connected before the grid
  // is, so that the flag is up when the grid moves.
  connect(&table_, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { rows_going_ = true; });
  connect(&table_, &QAbstractItemModel::rowsRemoved, this, [this] { rows_going_ = false; });
  grid_ = new QTableView(this);
  grid_->setModel(&table_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
  grid_->setWordWrap(false);
  grid_->horizontalHeader()->setStretchLastSection(true);
  layout_->addWidget(grid_, 1);

  edit_panel_ = new QWidget(this);
  auto* bottom = new QHBoxLayout(edit_panel_);
  bottom->setContentsMargins(0, 0, 0, 0);
  field_grid_ = new QGridLayout;
  bottom->addLayout(field_grid_, 1);
  action_row_ = new QHBoxLayout;
  bottom->addLayout(action_row_);
  edit_panel_->hide();
  layout_->addWidget(edit_panel_);

  connect(ok_, &QPushButton::clicked, this, &MasterDataForm::OkBtnClick);
  connect(abort_, &QPushButton::clicked, this, &MasterDataForm::reject);
  // After a successful insert the first edit field takes focus, ready for typing the new row.
  connect(nav_[kInsert], &QToolButton::clicked, this, [this] {
    if (editor_.Insert() && !fields_.empty()) fields_.front().second->setFocus();
  });
  connect(nav_[kDelete], &QToolButton::clicked, this, [this] { editor_.Delete(); });
  // Edit focuses the first field or, in a window without fields, opens the grid's editor on the
  // current cell.
  connect(nav_[kEdit], &QToolButton::clicked, this, [this] {
    if (!fields_.empty()) {
      fields_.front().second->setFocus();
    } else if (grid_->currentIndex().isValid()) {
      grid_->edit(grid_->currentIndex());
    }
  });
  connect(nav_[kPost], &QToolButton::clicked, this, [this] { editor_.Post(); });
  connect(nav_[kCancel], &QToolButton::clicked, this, [this] { editor_.Cancel(); });
  connect(nav_[kRefresh], &QToolButton::clicked, this, [this] { editor_.Refresh(); });

  connect(&editor_, &TableEditor::CurrentChanged, this, &MasterDataForm::SyncToCurrent);
  connect(&editor_, &TableEditor::EditingChanged, this, &MasterDataForm::UpdateButtons);
  // Skips moves made by SyncToCurrent itself, moves while rows are being removed and moves onto
  // the editor's current row. When the editor refuses a move, the grid is put back on the editor's
  // row.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) {
            if (syncing_ || rows_going_ || !current.isValid() ||
                current.row() == editor_.CurrentRow()) {
              return;
            }
            if (!editor_.MoveTo(current.row())) SyncToCurrent(editor_.CurrentRow());
          });
  // Sets the navigator to match the editor's state at construction.
  UpdateButtons();
}

void MasterDataForm::ShowColumns(const std::vector<std::pair<QString, QString>>& columns) {
  QHeaderView* header = grid_->horizontalHeader();
  // Every column is hidden first, so a field not named in `columns` stays hidden; names the table
  // does not know are skipped.
  for (int c = 0; c < table_.columnCount(); ++c)
    grid_->setColumnHidden(c, true);
  int visual = 0;
  for (const auto& [field, caption] : columns) {
    const int c = table_.FieldIndex(field);
    if (c < 0) continue;
    table_.setHeaderData(c, Qt::Horizontal, caption);
    grid_->setColumnHidden(c, false);
    // Each shown column is moved to the next visual position, so the order of `columns` becomes
    // the left-to-right order.
    header->moveSection(header->visualIndex(c), visual++);
    // Wide enough for its title in every language.
    header->resizeSection(c, std::max(header->defaultSectionSize(), header->sectionSizeHint(c)));
  }
}

void MasterDataForm::AddEditField(const QString& field, const QString& label) {
  const int n = static_cast<int>(fields_.size());
  auto* edit = new QLineEdit(edit_panel_);
  if (const int size = FieldSize(table_.Table(), field); size > 0) edit->setMaxLength(size);
  auto* caption = new QLabel(label, edit_panel_);
  caption->setBuddy(edit);
  field_labels_.emplace_back(field, caption);
  // Two columns of label and field.
  field_grid_->addWidget(caption, n / 2, (n % 2) * 2);
  field_grid_->addWidget(edit, n / 2, (n % 2) * 2 + 1);
  fields_.emplace_back(field, edit);
  edit_panel_->show();
  // A field is disabled while no row is current; LoadFields enables it again once there is one.
  edit->setEnabled(editor_.CurrentRow() >= 0);

  // Typing edits the current row at once, as a data-aware edit in automatic edit mode does.
  connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
    const int row = editor_.CurrentRow();
    if (row < 0) return;
    table_.setData(table_.index(row, table_.FieldIndex(field)), text);
  });
  // Fills every field, the new one included, from the current record.
  LoadFields();
}

QLabel* MasterDataForm::EditFieldLabel(const QString& field) const {
  for (const auto& [name, label] : field_labels_) {
    if (name == field) return label;
  }
  return nullptr;
}

void MasterDataForm::Translate(std::function<void()> apply) {
  apply();
  // The kept function is replayed by changeEvent on each language change, and nothing removes it.
  translations_.push_back(std::move(apply));
}

void MasterDataForm::TranslateTitle(std::function<QString()> title) {
  title_ = std::move(title);
  setWindowTitle(title_());
}

void MasterDataForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    for (const auto& apply : translations_)
      apply();
    if (title_) setWindowTitle(title_());
  }
  QDialog::changeEvent(event);
}

QPushButton* MasterDataForm::AddActionButton(const QString& caption) {
  auto* button = new QPushButton(caption, this);
  // Action buttons sit bottom-aligned to the right of the field grid, and adding one shows the
  // edit panel even in a window without fields.
  action_row_->addWidget(button, 0, Qt::AlignBottom);
  edit_panel_->show();
  return button;
}

QLineEdit* MasterDataForm::EditField(const QString& field) const {
  for (const auto& [name, edit] : fields_) {
    if (name == field) return edit;
  }
  return nullptr;
}

void MasterDataForm::SetGridEditable(bool editable, bool multi_select) {
  grid_->setEditTriggers(editable ? QAbstractItemView::AnyKeyPressed |
                                        QAbstractItemView::EditKeyPressed |
                                        QAbstractItemView::SelectedClicked
                                  : QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(multi_select ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
}

void MasterDataForm::SyncToCurrent(int row) {
  syncing_ = true;
  // While syncing_ is up, the currentRowChanged handler ignores the selection change, so it does
  // not call MoveTo again.
  if (row >= 0 && grid_->currentIndex().row() == row) {
    // The grid moved there itself: its selection is the user's.
  } else if (row >= 0) {
    QModelIndex index = grid_->currentIndex();
    // Keeps the cursor's column when it is visible; otherwise it uses the leftmost visual column,
    // for example when ShowColumns has hidden column 0.
    const int column = index.isValid() && !grid_->isColumnHidden(index.column())
                           ? index.column()
                           : grid_->horizontalHeader()->logicalIndex(0);
    index = table_.index(row, column);
    grid_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid_->scrollTo(index);
  } else {
    // With no current row, the grid's selection and cursor are cleared.
    grid_->selectionModel()->clear();
  }
  syncing_ = false;
  // Fields and buttons are refreshed after every sync, including when the grid was already on the
  // row.
  LoadFields();
  UpdateButtons();
}

// Without a current row, every field is emptied and disabled.
void MasterDataForm::LoadFields() {
  const QSqlRecord record = editor_.CurrentRecord();
  const bool has_row = editor_.CurrentRow() >= 0;
  for (const auto& [field, edit] : fields_) {
    edit->setText(has_row ? record.value(field).toString() : QString());
    edit->setEnabled(has_row);
  }
}

void MasterDataForm::UpdateButtons() {
  const bool editing = editor_.Editing();
  const bool has_row = editor_.CurrentRow() >= 0;
  nav_[kDelete]->setEnabled(has_row);
  nav_[kEdit]->setEnabled(has_row);
  nav_[kPost]->setEnabled(editing);
  nav_[kCancel]->setEnabled(editing);
}

void MasterDataForm::Reload() {
  if (editor_.Editing()) return;  // never drop what the user typed
  editor_.Refresh();              // the current row stays where it was
}

std::vector<int> MasterDataForm::SelectedRows() const {
  std::vector<int> rows;
  // Selection ranges can overlap or arrive out of order, so the rows are sorted and deduplicated
  // to give each row once, in ascending order.
  for (const QItemSelectionRange& range : grid_->selectionModel()->selection()) {
    for (int row = range.top(); row <= range.bottom(); ++row)
      rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void MasterDataForm::SelectRows(const std::vector<int>& rows) {
  QItemSelection selection;
  for (int row : rows)
    selection.select(table_.index(row, 0), table_.index(row, 0));
  grid_->selectionModel()->select(selection,
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void MasterDataForm::OkBtnClick() {
  // Posting re-reads the table, which clears the selection: note it by key, restore it after.
  std::vector<qint64> selected;
  for (int row : SelectedRows())
    selected.push_back(table_.KeyOfRow(row));
  const bool was_editing = editor_.Editing();
  // A refused post returns without accept, so the dialog stays open with the edits kept.
  if (!editor_.Post()) return;
  // The selection is restored only when edits were posted and more than one row was selected.
  if (was_editing && selected.size() > 1) {
    std::vector<int> rows;
    for (qint64 key : selected) {
      // A key of 0 is looked up as the key the post just inserted; rows no longer found are left
      // out.
      const int row = table_.RowOfKey(key != 0 ? key : table_.LastInsertedKey());
      if (row >= 0) rows.push_back(row);
    }
    SelectRows(rows);
  }
  accept();
}

void MasterDataForm::reject() {
  // Pending edits are cancelled both on Abort and when the window is closed, since QDialog routes
  // closing through reject.
  editor_.Cancel();
  QDialog::reject();
}

}  // namespace dravik
