/*
 * Shows the results grid as a Qt table: ResultGridModel stores the 17×5 texts and hints, and
 * ResultGridView displays them, handles the user's column layout and filters mouse input. Grid row
 * 0 is served as the horizontal header, so model row r is grid row r+1, and every public call
 * takes grid rows and logical columns. The view pushes texts through SetCell, which signals only
 * real changes. The layout round-trips as text through ColumnStates and ApplyColumnStates. Right
 * clicks become questions through the Confirm callback, and double clicks on the editable measured
 * cells become MeasuredValueDoubleClicked.
 */
#include "app/main_window/result_grid_view.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>

#include "app/main_window/grid_column_states.h"
#include "measurement/util.h"
#include "platform/main_window_services.h"

namespace dravik {

namespace {

// Tahoma 8, or a narrow font of the system where it is missing.
QFont GridFont(bool bold) {
  QFont font;
  // Qt tries the families in order and ends at the default family, so some font is always found.
  font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                    QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow"),
                    font.defaultFamily()});
  font.setPointSize(8);
  font.setBold(bold);
  // exactMatch is false when the first family is missing; semi-condensed then keeps a substitute
  // about as narrow.
  if (!QFontInfo(font).exactMatch()) font.setStretch(QFont::SemiCondensed);  // no Tahoma here
  return font;
}

// Row titles are mini-HTML ("<P align="right"><b>Pmax</b> [W,Wp]</p>"), drawn at the bottom
// of their cell like every other text of the grid.
class TitleDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The style draws the background and selection with the text cleared, so the raw HTML is never
    // painted as plain text; the QTextDocument then draws it formatted.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString html = opt.text;
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget != nullptr ? widget->style() : nullptr;
    if (style != nullptr) style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    QTextDocument doc;
    doc.setDefaultFont(opt.font);
    doc.setDocumentMargin(0);
    QTextOption no_wrap = doc.defaultTextOption();
    no_wrap.setWrapMode(QTextOption::NoWrap);
    doc.setDefaultTextOption(no_wrap);
    doc.setHtml(html);
    const int margin = 2;
    // Word wrap is off, so the width only bounds the layout; std::max keeps it at least 1 in a
    // column squeezed below the margins.
    doc.setTextWidth(std::max(1, opt.rect.width() - 2 * margin));
    painter->save();
    // Bottom-aligned: the text ends 1 px above the cell's bottom. If the text is taller than the
    // cell, std::max starts it at the cell's top, and the clip cuts off the lower part.
    const int top = opt.rect.bottom() - static_cast<int>(doc.size().height()) - 1;
    painter->translate(opt.rect.left() + margin, std::max(opt.rect.top(), top));
    // The clip is in translated coordinates and so starts at the text origin.
    painter->setClipRect(QRect(0, 0, opt.rect.width(), opt.rect.height()));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = opt.palette;
    const bool selected = (opt.state & QStyle::State_Selected) != 0;
    // Selected rows are painted in the highlighted text colour, as the style does for plain cells.
    context.palette.setColor(
        QPalette::Text, opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    doc.documentLayout()->draw(painter, context);
    painter->restore();
  }
};

}  // namespace

// ---- Model ----------------------------------------------------------------------------------

int ResultGridModel::rowCount(const QModelIndex& parent) const {
  // Row 0 of the grid is the header, so the model has 16 rows (grid rows 1..16). Children get
  // none, as in any flat table.
  return parent.isValid() ? 0 : kResultRows - 1;
}

int ResultGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kResultColumns;
}

// Out-of-range cells read as empty, so callers may probe the grid freely.
QString ResultGridModel::Cell(int row, int column) const {
  if (row < 0 || row >= kResultRows || column < 0 || column >= kResultColumns) return {};
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void ResultGridModel::SetCell(int row, int column, const QString& text) {
  if (row < 0 || row >= kResultRows || column < 0 || column >= kResultColumns) return;
  QString& cell = cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  // Unchanged text emits nothing, so redrawing the whole grid after each measurement repaints only
  // the cells that differ.
  if (cell == text) return;
  cell = text;
  // The header row is no model row, so it is announced as a header change. For example, Isc (grid
  // row 5) is announced as model row 4.
  if (row == kRowHeader) {
    emit headerDataChanged(Qt::Horizontal, column, column);
  } else {
    const QModelIndex i = index(ModelRow(row), column);
    emit dataChanged(i, i, {Qt::DisplayRole});
  }
}

// No signal is needed, because data() reads hints only when a tooltip or status tip is asked for.
void ResultGridModel::SetHint(int row, const QString& hint) {
  if (row < 0 || row >= kResultRows) return;
  hints_[static_cast<std::size_t>(row)] = hint;
}

QVariant ResultGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Model rows are turned back into grid rows, so Cell and hints_ are always indexed by grid row.
  const int row = GridRow(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return Cell(row, index.column());
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignBottom);
    case Qt::FontRole:
      // Only the Pmax row gets its own font (bold); other rows fall back to the view's font.
      if (row == kRowPmax) return GridFont(true);
      return {};
    case Qt::ToolTipRole:
    case Qt::StatusTipRole: {
      const QString& hint = hints_[static_cast<std::size_t>(row)];
      // An empty hint gives an invalid QVariant, so no empty tooltip pops up.
      return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    default:
      return {};
  }
}

QVariant ResultGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only the horizontal header has texts; the vertical one is hidden by the view.
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return Cell(kRowHeader, section);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignBottom);
  return {};
}

// ---- View -----------------------------------------------------------------------------------

ResultGridView::ResultGridView(const MainWindowServices& texts, QWidget* parent)
    : QTableView(parent), texts_(texts), model_(this) {
  setModel(&model_);
  setFont(GridFont(false));
  const QFontMetrics plain(GridFont(false));
  const QFontMetrics bold(GridFont(true));
  constexpr int kCellMargins = 8;
  // A font wider than the design one widens the column. If the band text measures 62 px, the data
  // width becomes 70 instead of 58.
  data_width_ =
      std::max(kDataWidth, plain.horizontalAdvance(QStringLiteral("8888-8888 Wp")) + kCellMargins);
  title_width_ =
      std::max(kTitleWidth, bold.horizontalAdvance(QStringLiteral("Pmax [W,Wp]")) + kCellMargins);
  const QFont small = GridFont(false);
  // The delegate is owned by the view and renders the mini-HTML titles of column 0.
  setItemDelegateForColumn(kColTitles, new TitleDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setMouseTracking(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  verticalHeader()->hide();
  // Rows have a fixed height and the header has the same height, which keeps the grid's design
  // rows.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(kRowHeight);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  QHeaderView* header = horizontalHeader();
  header->setFont(small);
  header->setFixedHeight(kRowHeight);
  header->setHighlightSections(false);
  header->setSectionsMovable(true);
  header->setMinimumSectionSize(8);
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  // Moving sections is allowed, but the titles column is pushed back to the front after each move.
  connect(header, &QHeaderView::sectionMoved, this, [this] { KeepTitlesInFront(); });
  connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& pos) {
    const int column = header->logicalIndexAt(pos);
    // The header's own right clicks are reported as grid row 0, so RightClickCell handles headers
    // and cells alike.
    if (column >= 0) RightClickCell(kRowHeader, column, header->mapToGlobal(pos));
  });
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    const QModelIndex index = indexAt(pos);
    if (index.isValid()) {
      // indexAt takes viewport coordinates, so the point is mapped to global from the viewport and
      // not from the view.
      RightClickCell(ResultGridModel::GridRow(index.row()), index.column(),
                     viewport()->mapToGlobal(pos));
    }
  });
  // This must come after the widths are computed, because DesignWidth reads them.
  ResetColumnStates();
}

void ResultGridView::SetCells(const ResultCells& cells) {
  for (int row = 0; row < kResultRows; ++row) {
    for (int column = 0; column < kResultColumns; ++column)
      model_.SetCell(row, column, cells[row][column]);
  }
}

void ResultGridView::SetColumnValues(int column, const std::array<QString, kResultRows>& values) {
  // Only rows 1..15 are taken; entries 0 and 16 of `values` are ignored, so the header and row 16
  // keep their text.
  for (int row = kRowPmax; row <= kRowCtU; ++row)
    model_.SetCell(row, column, values[static_cast<std::size_t>(row)]);
}

void ResultGridView::SetHints(const std::function<QString(int row)>& hint) {
  // The header row gets no hint.
  for (int row = kRowPmax; row < kResultRows; ++row)
    model_.SetHint(row, hint(row));
}

bool ResultGridView::RowHidden(int row) const {
  // The header row is no model row and is never hidden.
  return row > kRowHeader && isRowHidden(ResultGridModel::ModelRow(row));
}

bool ResultGridView::ColumnHidden(int column) const {
  return isColumnHidden(column);
}

void ResultGridView::HideRow(int row) {
  // The header row and out-of-range rows are ignored, so only data rows can be hidden.
  if (row > kRowHeader && row < kResultRows) hideRow(ResultGridModel::ModelRow(row));
}

void ResultGridView::HideColumn(int column) {
  // The titles column cannot be hidden, because the grid's row names would vanish.
  if (column > kColTitles && column < kResultColumns) hideColumn(column);
}

void ResultGridView::ShowAllRowsAndColumns() {
  // These are model rows, i.e. all grid rows except the header.
  for (int row = 0; row < model_.rowCount(); ++row)
    showRow(row);
  for (int column = 0; column < kResultColumns; ++column)
    showColumn(column);
}

int ResultGridView::LogicalColumnAt(int visual) const {
  return horizontalHeader()->logicalIndex(visual);
}

void ResultGridView::MoveColumn(int column, int to_visual) {
  QHeaderView* header = horizontalHeader();
  // moveSection works on visual positions, so the logical column is first turned into its current
  // place.
  header->moveSection(header->visualIndex(column), to_visual);
}

void ResultGridView::KeepTitlesInFront() {
  QHeaderView* header = horizontalHeader();
  const int visual = header->visualIndex(kColTitles);
  if (visual != 0) {
    // Blocking stops this move from emitting sectionMoved and calling this slot again.
    const QSignalBlocker block(header);
    header->moveSection(visual, 0);
  }
}

int ResultGridView::DesignWidth(int column) const {
  return column == kColTitles ? title_width_ : data_width_;
}

int ResultGridView::DesignTableWidth() const {
  // The sum of the design widths plus both frame sides and 2 further pixels.
  int width = 2 * frameWidth() + 2;
  for (int column = 0; column < kResultColumns; ++column)
    width += DesignWidth(column);
  return width;
}

QString ResultGridView::ColumnStates() const {
  GridColumnStates states;
  const QHeaderView* header = horizontalHeader();
  // order[v] is the logical column shown at visual place v; widths and hidden are indexed by
  // logical column.
  for (int visual = 0; visual < kResultColumns; ++visual)
    states.order.push_back(header->logicalIndex(visual));
  for (int column = 0; column < kResultColumns; ++column) {
    // A hidden column keeps the width it will have when shown again.
    const int width = header->sectionSize(column);
    // A size of 0 is stored as the design width, so a hidden column reappears at a usable width.
    states.widths.push_back(width > 0 ? width : DesignWidth(column));
    states.hidden.push_back(isColumnHidden(column));
  }
  return states.ToString();
}

void ResultGridView::ResetColumnStates() {
  QHeaderView* header = horizontalHeader();
  // With signals blocked, KeepTitlesInFront does not react to these moves.
  const QSignalBlocker block(header);
  for (int column = 0; column < kResultColumns; ++column) {
    // Ascending order: after step c, columns 0..c sit at places 0..c, so the last step leaves the
    // design order.
    header->moveSection(header->visualIndex(column), column);
    showColumn(column);
    setColumnWidth(column, DesignWidth(column));
  }
}

bool ResultGridView::ApplyColumnStates(const QString& text) {
  const auto states = GridColumnStates::FromString(text, kResultColumns);
  // An unreadable text leaves the layout as it was.
  if (!states) return false;
  QHeaderView* header = horizontalHeader();
  const QSignalBlocker block(header);
  // Places are filled from left to right, so each move leaves the places already set untouched.
  // The stored order is applied as is, without KeepTitlesInFront.
  for (int visual = 0; visual < kResultColumns; ++visual) {
    const int column = states->order[static_cast<std::size_t>(visual)];
    header->moveSection(header->visualIndex(column), visual);
  }
  for (int column = 0; column < kResultColumns; ++column) {
    // Each column is shown before its width is set and hidden again afterwards if it was hidden.
    showColumn(column);
    setColumnWidth(column, states->widths[static_cast<std::size_t>(column)]);
    if (states->hidden[static_cast<std::size_t>(column)]) hideColumn(column);
  }
  return true;
}

QString ResultGridView::ColumnTitle(int column) const {
  return StripTags(model_.Cell(kRowHeader, column));
}

void ResultGridView::RightClickCell(int row, int column, const QPoint& global) {
  // Without a Confirm callback, right clicks do nothing.
  if (row < 0 || column < 0 || !Confirm) return;
  const MainWindowServices& t = texts_;
  // The corner cell shows everything again; other header cells hide their column; title cells hide
  // their row. Right clicks on data cells do nothing.
  if (row == kRowHeader && column == kColTitles) {
    if (Confirm(t.GetTextOrDefault(u"IDS_137"), global)) ShowAllRowsAndColumns();
  } else if (row == kRowHeader) {
    if (Confirm(
            t.GetTextOrDefault(u"IDS_138") + ColumnTitle(column) + t.GetTextOrDefault(u"IDS_139"),
            global)) {
      HideColumn(column);
    }
  } else if (column == kColTitles) {
    // The row title is mini-HTML, so its tags are stripped before it is put into the question.
    if (Confirm(t.GetTextOrDefault(u"IDS_140") + StripTags(model_.Cell(row, kColTitles)) +
                    t.GetTextOrDefault(u"IDS_139"),
                global)) {
      HideRow(row);
    }
  }
}

bool ResultGridView::CanClickCell(int row, int column) {
  return column == kColMeasured && row >= kRowIrradiance && row <= kRowTamb;
}

bool ResultGridView::EditableCell(int row, int column) {
  return column == kColMeasured && row >= kRowIrradiance && row <= kRowCtU;
}

void ResultGridView::mousePressEvent(QMouseEvent* event) {
  // Only left clicks on the clickable measured conditions reach QTableView, so only they can
  // select. Any other press just takes focus and is swallowed.
  const QModelIndex index = indexAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && index.isValid() &&
      CanClickCell(ResultGridModel::GridRow(index.row()), index.column())) {
    QTableView::mousePressEvent(event);
    return;
  }
  setFocus(Qt::MouseFocusReason);
  event->accept();
}

void ResultGridView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // The base class never sees a double click, so it cannot start an edit or change the selection.
  event->accept();
  if (event->button() != Qt::LeftButton || !index.isValid()) return;
  const int row = ResultGridModel::GridRow(index.row());
  // Rows 10..15 of the measured column, a wider range than the clickable 10..13.
  if (EditableCell(row, index.column())) emit MeasuredValueDoubleClicked(row);
}

void ResultGridView::mouseMoveEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  const bool hand =
      index.isValid() && CanClickCell(ResultGridModel::GridRow(index.row()), index.column());
  // The hand cursor marks exactly the cells a click may select.
  viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // Hover only (status tips); dragging selects nothing beyond the clicked cell.
  if (event->buttons() == Qt::NoButton) QTableView::mouseMoveEvent(event);
}

}  // namespace dravik
