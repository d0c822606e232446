/*
 * Builds the measurement file browser window around a TListfilesLogic: toolbar and context-menu
 * actions each run one logic command under Busy, a folder tree lists the clicked folder, and a
 * table view shows the logic's proxy. Selecting data cells checks the rows they cover,
 * right-clicking a cell from the file name to the sensor temperature opens the file menu,
 * right-clicking a filterable column writes master data into files, and right-clicking its header
 * chooses its filter. After every command SetButtons recomputes the enabled actions and the status
 * from the checks. Captions are kept as object and text-id pairs so Retranslate can refill them.
 */
#include "app/files/list_files_form.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "measurement/util.h"
#include "platform/gui/folder_tree.h"
#include "platform/gui/window_placement.h"
#include "platform/text_catalog.h"

namespace dravik {

namespace {

constexpr QStringView kWindow = u"TListfilesForm";
// One width per model column in column order; more values than kColumnCount do not compile, fewer
// leave zero widths.
constexpr int kColumnWidths[ListFilesModel::kColumnCount] = {30, 150, 140, 60,  50,  60, 80,
                                                             80, 80,  120, 100, 100, 100};

// Names made from the date and time differ only at their end: a name too wide for its column
// loses its middle.
class MiddleElidingDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    // The base fills the option first, so the elide mode set after it is not overwritten.
    QStyledItemDelegate::initStyleOption(option, index);
    option->textElideMode = Qt::ElideMiddle;
  }
};

}  // namespace

TListfilesForm::TListfilesForm(MainWindowServices& main, PromptService& prompts,
                               const TextCatalog& texts, ListFilesHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window), logic_(main, prompts, texts, std::move(hooks)), texts_(texts) {
  setObjectName(QStringLiteral("TListfilesForm"));
  resize(1100, 600);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tools_ = new QToolBar(this);
  tools_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  layout->addWidget(tools_);
  // Each toolbar action gets an empty text now, its text id in captions_ for Retranslate, and a
  // handler run under Busy so the buttons follow every command.
  const auto tool = [this](const char* id, std::function<void()> handler) {
    QAction* a = tools_->addAction(QString());
    captions_.emplace_back(a, QString::fromLatin1(id));
    connect(a, &QAction::triggered, this, [this, handler] { Busy(handler); });
    return a;
  };
  tool("ToolButton1", [this] { logic_.CheckAll(true); });
  tool("ToolButton2", [this] {
    // clearSelection emits selectionChanged with nothing selected, which GridSelectionChanged
    // ignores, so the rows stay unchecked.
    logic_.CheckAll(false);
    grid_->clearSelection();
  });
  const auto current = [this] {
    const QModelIndex i = grid_->currentIndex();
    // A shown (proxy) row, or -1 without a selection, in which case Open takes the first checked
    // row.
    return grid_->selectionModel()->hasSelection() && i.isValid() ? i.row() : -1;
  };
  OeffnenBtn = tool("OeffnenBtn", [this, current] { logic_.Open(current()); });
  MultiDiaBtn = tool("MultiDiaBtn", [this] { logic_.MultiDiagram(); });
  ExportBtn = tool("ExportBtn", [this] { logic_.ExportChecked(); });
  ReportBtn = tool("ReportBtn", [this] { logic_.PrintReports(); });
  PDFBtn = tool("PDFBtn", [this] { logic_.PdfReports(); });
  LoeschBtn = tool("LoeschBtn", [this] { logic_.Delete(); });
  tools_->addSeparator();
  tool("CloseButton", [this] { hide(); });

  auto* splitter = new QSplitter(this);
  layout->addWidget(splitter, 1);
  // Label, refresh button and tree come from one folder panel; label and button are captioned by
  // text id.
  const FolderPanel left = NewFolderPanel(splitter);
  folders_label_ = left.caption;
  refresh_ = left.refresh;
  tree_ = left.tree;
  captions_.emplace_back(folders_label_, QStringLiteral("Label2"));
  captions_.emplace_back(refresh_, QStringLiteral("btn_RefreshTree"));
  connect(tree_, &QTreeView::clicked, this, [this] { Busy([this] { ListSelectedFolder(); }); });
  connect(refresh_, &QPushButton::clicked, this, [this] {
    Busy([this] {
      // The tree is reread before listing, so a folder created outside shows up.
      tree_->Refresh();
      ListSelectedFolder();
    });
  });

  grid_ = new QTableView(splitter);
  // The view shows the proxy, so every row it reports is a shown row; the logic maps it to the
  // model.
  grid_->setModel(&logic_.Proxy());
  grid_->setSortingEnabled(true);
  // Column -1 removes any sort, showing the rows in their listing order.
  grid_->sortByColumn(-1, Qt::AscendingOrder);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  // Contiguous cell selection: GridSelectionChanged turns it into one range of checked rows.
  grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Right-button mouse events on the cells are swallowed in eventFilter.
  grid_->viewport()->installEventFilter(this);
  grid_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->verticalHeader()->setDefaultSectionSize(20);
  for (int c = 0; c < ListFilesModel::kColumnCount; ++c)
    grid_->setColumnWidth(c, kColumnWidths[c]);
  // One line a row: a wrapped name would show only its first word and "…".
  grid_->setWordWrap(false);
  grid_->setItemDelegateForColumn(ListFilesModel::kFile, new MiddleElidingDelegate(grid_));
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({250, 850});
  connect(grid_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { Busy([this, index] { logic_.Open(index.row()); }); });
  connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { GridSelectionChanged(); });
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { GridContextMenu(pos); });
  connect(grid_->horizontalHeader(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { HeaderContextMenu(pos); });
  // Ticking a box changes the checks without a command, so the buttons follow here.
  connect(&logic_.Model(), &ListFilesModel::ChecksChanged, this, [this] { SetButtons(); });
  // Busy processes no events, so the label is repainted at once to show PDF progress.
  logic_.on_status = [this](const QString& text) {
    status_->setText(text);
    status_->repaint();
  };

  PopupMenu1 = new QMenu(this);
  const auto item = [this](const char* id, std::function<void()> handler) {
    QAction* a = PopupMenu1->addAction(QString());
    captions_.emplace_back(a, QString::fromLatin1(id));
    connect(a, &QAction::triggered, this, [this, handler] { Busy(handler); });
  };
  item("Dateiffnen1", [this, current] { logic_.Open(current()); });
  PopupMenu1->addSeparator();
  item("Dateiumbenennen1", [this] { logic_.Rename(); });
  item("Dateienkopieren1", [this] { logic_.Copy(); });
  PopupMenu1->addSeparator();
  item("Dateilschen1", [this] { logic_.Delete(); });

  status_ = new QLabel(QStringLiteral("--"), this);
  auto* bar = new QStatusBar(this);
  bar->addWidget(status_, 1);
  layout->addWidget(bar);

  Retranslate();
  // Needs status_, created just above; the lambdas referring to it run only later.
  SetButtons();
}

void TListfilesForm::Retranslate() {
  setWindowTitle(texts_.WindowText(kWindow, u"Caption"));
  // Each registered object is an action, a label or a push button; each of the three casts matches
  // at most one.
  for (auto& [object, id] : captions_) {
    const QString text = texts_.WindowText(kWindow, id);
    if (auto* a = qobject_cast<QAction*>(object)) a->setText(text);
    if (auto* l = qobject_cast<QLabel*>(object)) l->setText(text);
    if (auto* b = qobject_cast<QPushButton*>(object)) b->setText(text);
  }
  const QString degrees = texts_.GetTextOrDefault(u"GrdC");
  // Header texts must stay in the model's column order; only some columns are translated.
  logic_.Model().SetHeaders(
      {QStringLiteral("Sel"), texts_.WindowText(kWindow, u"Datei"),
       texts_.WindowText(kWindow, u"Datum"), texts_.WindowText(kWindow, u"Uoc"),
       QStringLiteral("Isc/A"), QStringLiteral("Pm/W"), QStringLiteral("TMod/") + degrees,
       QStringLiteral("TSens/") + degrees, QStringLiteral("Eeff/W/m2"),
       texts_.WindowText(kWindow, u"ModType"), texts_.WindowText(kWindow, u"Customer"),
       texts_.WindowText(kWindow, u"Plant"), texts_.WindowText(kWindow, u"Part")});
}

void TListfilesForm::changeEvent(QEvent* event) {
  // Texts and the status line are refilled on a language switch.
  if (event->type() == QEvent::LanguageChange) {
    Retranslate();
    SetButtons();
  }
  QWidget::changeEvent(event);
}

bool TListfilesForm::eventFilter(QObject* watched, QEvent* event) {
  // The right button only opens the menu or writes into the checked files: the view would
  // move the selection on its press, and a selection over data cells checks exactly its rows.
  if (watched == grid_->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        // Returning true stops the view from seeing the right button at all.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) return true;
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TListfilesForm::hideEvent(QHideEvent* event) {
  // Disabled while hidden; ShowOn enables it again.
  tree_->setEnabled(false);
  QWidget::hideEvent(event);
}

void TListfilesForm::Busy(const std::function<void()>& command) {
  // Commands process no events of their own (only their dialogs' modal loops), so no command
  // can start inside another.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Restored before SetButtons, and SetButtons runs even after a command that changed nothing.
  command();
  QApplication::restoreOverrideCursor();
  SetButtons();
}

QString TListfilesForm::TreeFolder() const {
  const QString folder = tree_->SelectedFolder();
  // No selection in the tree falls back to the folder last listed.
  return folder.isEmpty() ? logic_.Folder() : folder;
}

void TListfilesForm::ShowOn(const QString& data_dir) {
  QString folder = data_dir;
  // A missing or empty data folder falls back to the documents or home folder.
  if (folder.isEmpty() || !QDir(folder).exists()) {
    folder = DocumentsOrHomeFolder();
  }
  tree_->setEnabled(true);
  tree_->SelectFolder(folder);
  // Each showing unchecks the shown rows; only the first lists the folder, later ones keep the old
  // listing.
  logic_.CheckAll(false);
  // An already visible window keeps its position.
  if (!isVisible()) PlaceOverOwner(*this);
  show();
  raise();
  activateWindow();
  if (first_loop_) {
    first_loop_ = false;
    Busy([this] { ListSelectedFolder(); });
  }
}

void TListfilesForm::ListSelectedFolder() {
  logic_.List(TreeFolder());
  // The sort is reset on both the header indicator and the proxy, so new rows show in listing
  // order.
  grid_->sortByColumn(-1, Qt::AscendingOrder);
  logic_.Proxy().sort(-1);
  SetButtons();
}

void TListfilesForm::SetButtons() {
  // Whether any row is shown, not whether the view has a current index.
  const ListFilesButtons b = logic_.Buttons(logic_.Proxy().rowCount() > 0);
  OeffnenBtn->setEnabled(b.open);
  MultiDiaBtn->setEnabled(b.multi_diagram);
  ExportBtn->setEnabled(b.export_files);
  ReportBtn->setEnabled(b.report);
  PDFBtn->setEnabled(b.pdf);
  LoeschBtn->setEnabled(b.remove);
  status_->setText(logic_.StatusText());
}

void TListfilesForm::GridSelectionChanged() {
  const QModelIndexList selected = grid_->selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return;
  // The covered row range of the selection: cells of rows 3 to 5 give CheckShownRows(3, 5), which
  // also unchecks every other shown row.
  int top = selected.front().row(), bottom = top;
  bool data_cells = false;
  for (const QModelIndex& i : selected) {
    top = std::min(top, i.row());
    bottom = std::max(bottom, i.row());
    data_cells = data_cells || i.column() != ListFilesModel::kSel;
  }
  // A selection only in the check column leaves the checks to the boxes.
  if (data_cells) logic_.CheckShownRows(top, bottom);
}

void TListfilesForm::GridContextMenu(const QPoint& pos) {
  const QModelIndex index = grid_->indexAt(pos);
  if (!index.isValid()) return;
  const int column = index.column();
  // Relies on the model's column order from kFile to kTSens.
  if (column >= ListFilesModel::kFile && column <= ListFilesModel::kTSens) {
    // With nothing checked the clicked row is selected and checked so the menu commands act on it;
    // checked rows stay as they are otherwise.
    if (logic_.CheckedRows().empty()) {
      grid_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
      grid_->setCurrentIndex(index);
      logic_.CheckShownRows(index.row(), index.row());
    }
    PopupMenu1->popup(grid_->viewport()->mapToGlobal(pos));
  } else if (ListFilesProxy::HasFilter(column)) {
    // WriteMasterData writes into the checked files, or the clicked one when none is checked.
    Busy([this, column, index] { logic_.WriteMasterData(column, index.row()); });
  }
}

void TListfilesForm::HeaderContextMenu(const QPoint& pos) {
  const int column = grid_->horizontalHeader()->logicalIndexAt(pos);
  ListFilesProxy& proxy = logic_.Proxy();
  if (ListFilesProxy::HasFilter(column)) {
    QMenu menu(this);
    const std::optional<QString> active = proxy.ColumnFilter(column);
    QAction* all = menu.addAction(texts_.WindowText(kWindow, u"FilterAll"));
    all->setCheckable(true);
    // "All" is ticked when the column has no active filter.
    all->setChecked(!active);
    for (const QString& value : proxy.FilterValues(column)) {
      QAction* a = menu.addAction(value);
      a->setCheckable(true);
      a->setChecked(active && *active == value);
      a->setData(value);
    }
    QAction* chosen = menu.exec(grid_->horizontalHeader()->mapToGlobal(pos));
    // Closing the menu without a choice keeps the filter.
    if (!chosen) return;
    proxy.SetColumnFilter(
        column, chosen == all ? std::nullopt : std::optional<QString>(chosen->data().toString()));
    SetButtons();
    return;
  }
  // A header without filter values offers to remove all filters, but only when one is active.
  if (proxy.Filtered()) {
    logic_.AskRemoveFilters();
    SetButtons();
  }
}

}  // namespace dravik
