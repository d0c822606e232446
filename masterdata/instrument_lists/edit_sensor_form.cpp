/*
 * Shows the instrument's sensor list in an editable grid of three or six columns and turns it back
 * into SensorData. FormShow fills the grid from state_.SensorData through sensor_list::RowsOf, and
 * SetRow and RowAt map grid cells to sensor_list::Row and back, picking columns by extended_.
 * OKBtnClick collects every row, has sensor_list::TakeRows and CheckValues take and check them,
 * and on the user's yes sends the list through SendListReported. ChoiceDelegate supplies the
 * drop-down lists and the date editor, and formats dates with GridLocale. EditLine follows the
 * grid's current row and names the row DeleteBtnClick removes.
 */
#include "masterdata/instrument_lists/edit_sensor_form.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "masterdata/instrument_lists/list_send.h"
#include "measurement/firmware_gates.h"
#include "measurement/measurement_state.h"
#include "measurement/trans_form.h"

namespace dravik {

namespace {
// Columns of the extended grid; the plain one has name, calibration and cell type.
enum Column { kName, kCalibration, kDate, kCellType, kProbe, kCoefficient };

// Drop-down lists for the cell type and the probe, a date editor for the calibration date;
// text for the rest.
class ChoiceDelegate : public QStyledItemDelegate {
 public:
  // A column of -1 matches no index, so the plain grid gets no probe list and no date editor. The
  // locale is kept by pointer, so later changes to the form's GridLocale reach every editor made
  // afterwards.
  ChoiceDelegate(int cell_column, int probe_column, int date_column, const QLocale* locale,
                 QObject* parent)
      : QStyledItemDelegate(parent),
        cell_column_(cell_column),
        probe_column_(probe_column),
        date_column_(date_column),
        locale_(locale) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    if (index.column() == date_column_) {
      auto* edit = new QDateEdit(parent);
      edit->setDisplayFormat(sensor_list::DateFormat(*locale_));
      edit->setCalendarPopup(true);
      // Dates before this cannot be picked; the same day is the fallback setEditorData shows for
      // text that does not parse.
      edit->setMinimumDate(QDate(1900, 1, 1));
      return edit;
    }
    QStringList items;
    // The choices are the names in ZellTypNamen and SensorTypNamen, decoded as Latin-1.
    if (index.column() == cell_column_) {
      for (std::string_view name : ZellTypNamen)
        items << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    } else if (index.column() == probe_column_) {
      for (std::string_view name : SensorTypNamen)
        items << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    } else {
      // Name, calibration value and coefficient get the default text editor.
      return QStyledItemDelegate::createEditor(parent, option, index);
    }
    auto* box = new QComboBox(parent);
    box->addItems(items);
    return box;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      // A text that is not in the list leaves the box on its first entry.
      box->setCurrentText(index.data().toString());
      return;
    }
    if (auto* edit = qobject_cast<QDateEdit*>(editor)) {
      // Parsed with the same format setModelData writes, so a date goes back and forth unchanged;
      // an empty cell shows 1900-01-01.
      const QDate date =
          locale_->toDate(index.data().toString(), sensor_list::DateFormat(*locale_));
      edit->setDate(date.isValid() ? date : QDate(1900, 1, 1));
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      model->setData(index, box->currentText());
      return;
    }
    if (auto* edit = qobject_cast<QDateEdit*>(editor)) {
      // Stored as text, because RowAt reads every cell back as text.
      model->setData(index, locale_->toString(edit->date(), sensor_list::DateFormat(*locale_)));
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

 private:
  int cell_column_;
  int probe_column_;
  int date_column_;
  const QLocale* locale_;
};
}  // namespace

// The grid starts with one row; extended_ picks the window's name and width, the column count (six
// or three) and where the delegate's editors go.
SensorListForm::SensorListForm(bool extended, MeasurementState& state, TTransForm& link,
                               TCommPortDriver& comm, QWidget* parent)
    : QDialog(parent), extended_(extended), state_(state), link_(link), comm_(comm) {
  setObjectName(extended ? QStringLiteral("EditSensor2Form") : QStringLiteral("EditSensorForm"));
  resize(extended ? 760 : 480, 360);
  Label1 = new QLabel(this);
  StringGrid1 = new QTableWidget(1, extended ? 6 : 3, this);
  // In the plain grid the cell type sits in column 2, since the date and probe columns do not
  // exist there.
  StringGrid1->setItemDelegate(new ChoiceDelegate(extended ? kCellType : 2, extended ? kProbe : -1,
                                                  extended ? kDate : -1, &GridLocale, StringGrid1));
  StringGrid1->horizontalHeader()->setStretchLastSection(true);
  OKBtn = new QPushButton(this);
  OKBtn->setDefault(true);
  AbortBtn = new QPushButton(this);
  AddBtn = new QPushButton(this);
  DeleteBtn = new QPushButton(this);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(AddBtn);
  buttons->addWidget(DeleteBtn);
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(AbortBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(StringGrid1, 1);
  layout->addLayout(buttons);

  // The first argument is the new current row, so EditLine is -1 when the grid has no current
  // cell.
  connect(StringGrid1, &QTableWidget::currentCellChanged, this,
          [this](int row) { EditLine = row; });
  connect(AddBtn, &QPushButton::clicked, this, &SensorListForm::AddBtnClick);
  connect(DeleteBtn, &QPushButton::clicked, this, &SensorListForm::DeleteBtnClick);
  // OK closes the dialog only when OKBtnClick returns true; false keeps it open for corrections.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    if (OKBtnClick()) accept();
  });
  connect(AbortBtn, &QPushButton::clicked, this, &QDialog::reject);
  RetranslateUi();
}

QString SensorListForm::TableName() const {
  return extended_ ? QStringLiteral("TEditSensor2Form") : QStringLiteral("TEditSensorForm");
}

// Looks `id` up in the text table of this variant, which TableName gives.
QString SensorListForm::Text(const char* id) const {
  return state_.Services().WindowText(TableName(), QString::fromLatin1(id));
}

void SensorListForm::RetranslateUi() {
  setWindowTitle(QStringLiteral("Sensor-Datenbank: ") + state_.GeraeteDaten.SerienNr.Text());
  Label1->setText(Text("Label1"));
  OKBtn->setText(Text("OKBtn"));
  AbortBtn->setText(Text("AbortBtn"));
  AddBtn->setText(Text("AddBtn"));
  DeleteBtn->setText(Text("DeleteBtn"));
  // Headings follow the Column order: name and calibration value first, then the variant's other
  // columns.
  QStringList headers{Text("Bezeichnung"), Text("Kalibrierwert")};
  if (extended_) {
    headers << Text("KalibrierDatum") << Text("Zelltyp") << Text("TemperaturSensor")
            << Text("TemperaturKoeffizient");
  } else {
    headers << Text("Zelltyp");
  }
  StringGrid1->setHorizontalHeaderLabels(headers);
  // Run after every retranslation, since the headings' widths change with the language.
  FitColumnsToHeadings();
}

void SensorListForm::FitColumnsToHeadings() {
  QHeaderView* header = StringGrid1->horizontalHeader();
  // The room besides the columns: the row header, a frame edge on each side and a vertical
  // scrollbar.
  int needed = StringGrid1->verticalHeader()->sizeHint().width() + 2 * StringGrid1->frameWidth() +
               StringGrid1->verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < StringGrid1->columnCount(); ++c) {
    // The design's widths are the least; a longer heading (another language, a larger font)
    // gets the room it needs.
    const int design = c == 0 ? 160 : extended_ ? 100 : header->defaultSectionSize();
    const int width = std::max(design, header->sectionSizeHint(c));
    StringGrid1->setColumnWidth(c, width);
    needed += width;
  }
  const QMargins margins = layout()->contentsMargins();
  needed += margins.left() + margins.right();
  // The window only grows here, never shrinks.
  if (width() < needed) resize(needed, height());
}

void SensorListForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

void SensorListForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // FormShow runs on every show, so the grid is reloaded from SensorData each time and edits from
  // an aborted opening are gone.
  FormShow();
}

void SensorListForm::SetRow(int row, const sensor_list::Row& r) {
  const auto set = [this, row](int column, const QString& text) {
    // Each cell gets a new item, replacing any earlier one.
    StringGrid1->setItem(row, column, new QTableWidgetItem(text));
  };
  set(kName, r.name);
  set(kCalibration, r.calibration);
  if (extended_) {
    set(kDate, r.date);
    set(kCellType, r.cell_type);
    set(kProbe, r.probe);
    set(kCoefficient, r.coefficient);
  } else {
    set(2, r.cell_type);
  }
}

sensor_list::Row SensorListForm::RowAt(int row) const {
  const auto text = [this, row](int column) {
    const QTableWidgetItem* item = StringGrid1->item(row, column);
    // Cells never edited (rows added by AddBtnClick) have no item and read as empty text.
    return item != nullptr ? item->text() : QString();
  };
  sensor_list::Row r;
  r.name = text(kName);
  r.calibration = text(kCalibration);
  if (extended_) {
    r.date = text(kDate);
    r.cell_type = text(kCellType);
    r.probe = text(kProbe);
    r.coefficient = text(kCoefficient);
  } else {
    r.cell_type = text(2);
  }
  return r;
}

void SensorListForm::FormShow() {
  // Reset here and set again only by OKBtnClick, to the count TakeRows took.
  AnzSensors = 0;
  RetranslateUi();
  StringGrid1->clearContents();
  const std::vector<sensor_list::Row> rows = sensor_list::RowsOf(state_.SensorData, GridLocale);
  // At least one row even for an empty list, so there is always a row to edit; DeleteBtnClick
  // keeps that minimum.
  StringGrid1->setRowCount(std::max<int>(1, static_cast<int>(rows.size())));
  for (std::size_t k = 0; k < rows.size(); ++k)
    SetRow(static_cast<int>(k), rows[k]);
  StringGrid1->setCurrentCell(0, 0);
  EditLine = 0;
}

void SensorListForm::AddBtnClick() {
  // Refused at sensor_list::kMaxRows rows.
  if (StringGrid1->rowCount() >= sensor_list::kMaxRows) {
    state_.Services().MessageDlg(QStringLiteral("Max. 10!"), MsgDlgType::Error, mbOK);
    return;
  }
  StringGrid1->setRowCount(StringGrid1->rowCount() + 1);
}

void SensorListForm::DeleteBtnClick() {
  MainWindowServices& ui = state_.Services();
  if (StringGrid1->rowCount() <= 1) {
    ui.MessageDlg(QStringLiteral("Min. 1!"), MsgDlgType::Error, mbOK);
    return;
  }
  // Only Yes deletes; No and Cancel both leave the grid as it was.
  if (ui.MessageDlg(Text("DelEntry"), MsgDlgType::Confirmation, mbYes | mbNo | mbCancel) != mrYes) {
    return;
  }
  // No current row: nothing to delete.
  if (EditLine >= 0 && EditLine < StringGrid1->rowCount()) StringGrid1->removeRow(EditLine);
  // The row the grid made current after the removal, or -1 if none.
  EditLine = StringGrid1->currentRow();
}

bool SensorListForm::OKBtnClick() {
  StringGrid1->setCurrentCell(StringGrid1->currentRow(), StringGrid1->currentColumn());
  std::vector<sensor_list::Row> rows;
  for (int r = 0; r < StringGrid1->rowCount(); ++r)
    rows.push_back(RowAt(r));
  SensorDataType& data = state_.SensorData;
  // TakeRows gets state_.SensorData itself and runs before CheckValues, so a refused check comes
  // after the take.
  const sensor_list::Taken taken = sensor_list::TakeRows(rows, extended_, GridLocale, data);
  AnzSensors = taken.count;

  MainWindowServices& ui = state_.Services();
  // A non-empty text names the failed check; it is shown and the window stays open.
  const QString invalid = sensor_list::CheckValues(data, taken, extended_, ui, TableName());
  if (!invalid.isEmpty()) {
    ui.MessageDlg(invalid, MsgDlgType::Error, mbOK);
    return false;
  }
  const int answer = ui.MessageDlg(Text("TransferSensordataNow"), MsgDlgType::Confirmation,
                                   mbYes | mbNo | mbCancel);
  // No closes the dialog without sending; Cancel, or closing the question, keeps it open.
  if (answer == mrNo) return true;
  if (answer != mrYes) return false;
  // Only the plain form on firmware below "1.98" uses SendSensorData; every other case uses
  // SendSensorData2.
  const bool oldest =
      !extended_ && CompareFirmware(state_.GeraeteDaten.Firmware.Bytes(), "1.98") < 0;
  // The wait cursor covers the send and is restored whichever result it gives.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool sent = SendListReported(state_, u"ListSensors", [this, oldest] {
    return oldest ? link_.SendSensorData(state_.SensorData, comm_)
                  : link_.SendSensorData2(state_.SensorData, comm_);
  });
  QApplication::restoreOverrideCursor();
  // A failed send keeps the dialog open; SendListReported has already told the user.
  return sent;
}

}  // namespace dravik
