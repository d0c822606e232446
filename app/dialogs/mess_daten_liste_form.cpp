/*
 * Turns a measurement record into rows of point number, current, voltage and power, and shows them
 * in a read-only grid in a window of its own with a heading and a close button. MessDatenListeRows
 * does all the formatting without widgets. Fill writes a header row plus those rows into the grid,
 * sizes the columns, and places the window over its owner only while it is hidden. The texts come
 * from services_ under the kWindow keys and are set again on each LanguageChange event.
 */
#include "app/dialogs/mess_daten_liste_form.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "measurement/defines.h"
#include "measurement/number_format.h"
#include "platform/gui/window_placement.h"

namespace dravik {

namespace {

constexpr QStringView kWindow = u"TMessDatenListeForm";

}  // namespace

std::vector<std::array<QString, 4>> MessDatenListeRows(const MessDatenTyp02& record,
                                                       const QLocale& locale) {
  std::vector<std::array<QString, 4>> rows;
  // With no points there are no rows, and Fill then shows only the header row.
  if (record.AnzDaten == 0) return rows;
  const QChar point = DecimalPointOf(locale);
  // Every '.' in FormatFixed's text becomes the character DecimalPointOf gives for the locale.
  const auto fixed = [point](double value, int decimals) {
    return FormatFixed(value, decimals).replace(u'.', point);
  };
  // A damaged count must not read past the arrays.
  const int last = std::min<int>(record.AnzDaten, kMaxPointIndex);
  // Indices run from 0 through last inclusive: an AnzDaten of 2 below kMaxPointIndex gives three
  // rows, numbered 1, 2 and 3.
  for (int i = 0; i <= last; ++i) {
    const double current = record.Wert_I[i];
    const double voltage = record.Wert_U[i];
    // Power is the product of the two readings, so 0.5 A at 12 V gives 6 W, printed with one
    // decimal.
    rows.push_back({QString::number(i + 1), fixed(current, 3), fixed(voltage, 2),
                    fixed(current * voltage, 1)});
  }
  return rows;
}

TMessDatenListeForm::TMessDatenListeForm(MainWindowServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(services) {
  setObjectName(QStringLiteral("MessDatenListeForm"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  Heading = new QLabel(this);
  QFont bold = Heading->font();
  bold.setBold(true);
  Heading->setFont(bold);
  EndeBtn = new QToolButton(this);
  top->addWidget(Heading, 1);
  top->addWidget(EndeBtn);
  layout->addLayout(top);
  // Starts with one row and four columns. Both headers are hidden because Fill writes its own
  // header as row 0.
  StringGrid1 = new QTableWidget(1, 4, this);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  layout->addWidget(StringGrid1, 1);
  connect(EndeBtn, &QToolButton::clicked, this, &QWidget::close);
  resize(340, 520);
  // Sets the texts once here; changeEvent repeats this after each language switch.
  RetranslateUi();
}

void TMessDatenListeForm::RetranslateUi() {
  setWindowTitle(services_.WindowText(kWindow, u"Caption"));
  Heading->setText(services_.WindowText(kWindow, u"Heading"));
  EndeBtn->setText(services_.WindowText(kWindow, u"EndeBtn"));
}

void TMessDatenListeForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(event);
}

void TMessDatenListeForm::Fill(const MessDatenTyp02& record) {
  const std::vector<std::array<QString, 4>> rows = MessDatenListeRows(record);
  // Deletes the old items but keeps the row count, which the next line then sets.
  StringGrid1->clearContents();
  // One row more than the data, for the header row.
  StringGrid1->setRowCount(int(rows.size()) + 1);
  // The first header is empty because it sits above the point numbers.
  const QString headers[] = {QString(), QStringLiteral("I / A"), QStringLiteral("U / V"),
                             QStringLiteral("P / W")};
  // Each cell is a new item that the table takes over. Only header cells and the number column get
  // the button colour.
  const auto cell = [this](int row, int column, const QString& text, bool fixed) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The header row and the point numbers look like a grid's fixed cells.
    if (fixed) item->setBackground(StringGrid1->palette().button());
    StringGrid1->setItem(row, column, item);
  };
  for (int column = 0; column < 4; ++column)
    cell(0, column, headers[column], true);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (int column = 0; column < 4; ++column)
      cell(int(r) + 1, column, rows[r][std::size_t(column)], column == 0);
  }
  StringGrid1->resizeColumnsToContents();
  // Placement happens only when the window is hidden, so refilling an open list leaves it where
  // the user moved it.
  if (!isVisible()) PlaceOverOwner(*this);
  show();
  // Brings an already open list in front of the main window.
  raise();
}

}  // namespace dravik
