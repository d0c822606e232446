/*
 * Builds the export dialog's widgets and passes every user action on to ExportRun, which holds the
 * file list and the choices. Each handler calls the run, then ShowRun copies the run's rows,
 * choices and enabling back into the controls, so the run holds the state and the widgets only
 * mirror it. Widget texts are looked up under the window name "TExportDlg".
 */
#include "masterdata/exports/export_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "measurement/file_list_date.h"

namespace dravik {

TExportDlg::TExportDlg(TExportDataFileDlg& holder, MainWindowServices& services,
                       PromptService& prompts, const TextCatalog& texts,
                       const MeasurementState& evaluation_settings, QWidget* parent)
    : QDialog(parent),
      services_(services),
      run_(std::make_unique<ExportRun>(holder, services, prompts, texts, evaluation_settings)) {
  setObjectName(QStringLiteral("ExportDlg"));
  setWindowTitle(Text(u"Caption"));

  auto* layout = new QVBoxLayout(this);
  auto* count_row = new QHBoxLayout;
  count_row->addWidget(new QLabel(Text(u"Label1"), this));
  Label3 = new QLabel(QStringLiteral("0"), this);
  count_row->addWidget(Label3);
  count_row->addStretch(1);
  layout->addLayout(count_row);

  AdvStringGrid1 = new QTableWidget(0, 2, this);
  AdvStringGrid1->setHorizontalHeaderLabels({Text(u"ColFile"), Text(u"ColDate")});
  AdvStringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  AdvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  AdvStringGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  AdvStringGrid1->setColumnWidth(1, 140);
  AdvStringGrid1->verticalHeader()->hide();
  layout->addWidget(AdvStringGrid1, 1);

  auto* list_buttons = new QHBoxLayout;
  Button1 = new QPushButton(Text(u"Button1"), this);
  BitBtn1 = new QPushButton(Text(u"BitBtn1"), this);
  list_buttons->addWidget(Button1);
  list_buttons->addWidget(BitBtn1);
  list_buttons->addStretch(1);
  layout->addLayout(list_buttons);

  auto* format_row = new QHBoxLayout;
  format_row->addWidget(new QLabel(Text(u"Label2"), this));
  ComboBox1 = new QComboBox(this);
  // Items are added in ordinal order, so a combo index is the ExportFileTypes value; NoType has no
  // item and cannot be chosen.
  for (const char* text : ExportFormatListTexts)
    ComboBox1->addItem(QString::fromUtf8(text));
  format_row->addWidget(ComboBox1, 1);
  layout->addLayout(format_row);

  auto* group = new QGroupBox(Text(u"GroupBox1"), this);
  auto* group_layout = new QVBoxLayout(group);
  rb_Messdaten = new QRadioButton(Text(u"rb_Messdaten"), group);
  rb_Ergebnisse = new QRadioButton(Text(u"rb_Ergebnisse"), group);
  cb_AllInOneFile = new QCheckBox(Text(u"cb_AllInOneFile"), group);
  cb_addModuleCustomer = new QCheckBox(Text(u"cb_addModuleCustomer"), group);
  for (QWidget* w : std::initializer_list<QWidget*>{rb_Messdaten, rb_Ergebnisse, cb_AllInOneFile,
                                                    cb_addModuleCustomer})
    group_layout->addWidget(w);
  layout->addWidget(group);
  cb_OpenAfterExport = new QCheckBox(Text(u"cb_OpenAfterExport"), this);
  layout->addWidget(cb_OpenAfterExport);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OKBtn = new QPushButton(Text(u"OKBtn"), this);
  CancelBtn = new QPushButton(Text(u"CancelBtn"), this);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  layout->addLayout(buttons);
  resize(620, 480);

  connect(Button1, &QPushButton::clicked, this, &TExportDlg::Button1Click);
  connect(BitBtn1, &QPushButton::clicked, this, &TExportDlg::BitBtn1Click);
  connect(OKBtn, &QPushButton::clicked, this, &TExportDlg::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // activated and clicked fire only on user action, not when ShowRun sets the controls, so a
  // redraw does not feed back into the run.
  connect(ComboBox1, &QComboBox::activated, this, [this](int index) {
    run_->ComboBox1Change(static_cast<ExportFileTypes>(index));
    ShowRun();
  });
  connect(rb_Messdaten, &QRadioButton::clicked, this, [this] {
    run_->RadioClick(false);
    ShowRun();
  });
  connect(rb_Ergebnisse, &QRadioButton::clicked, this, [this] {
    run_->RadioClick(true);
    ShowRun();
  });
  connect(cb_AllInOneFile, &QCheckBox::clicked, this, [this](bool checked) {
    run_->AllInOneClick(checked);
    ShowRun();
  });
  // These two only set a flag on the run; the controls are not redrawn.
  connect(cb_addModuleCustomer, &QCheckBox::clicked, this,
          [this](bool checked) { run_->add_module_customer = checked; });
  connect(cb_OpenAfterExport, &QCheckBox::clicked, this,
          [this](bool checked) { run_->open_after_export = checked; });
}

TExportDlg::~TExportDlg() = default;

QString TExportDlg::Text(QStringView id) const {
  return services_.WindowText(u"TExportDlg", id);
}

void TExportDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // FormShow runs on the first show only, so hiding and showing the dialog again keeps the run's
  // list and choices.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TExportDlg::FormShow() {
  run_->FormShow();
  ShowRun();
}

void TExportDlg::ShowRun() {
  const ExportRun& r = *run_;
  // The grid is rebuilt from the run on every call; setItem replaces the previous items, which the
  // table owns and deletes.
  AdvStringGrid1->setRowCount(static_cast<int>(r.rows.size()));
  for (int k = 0; k < static_cast<int>(r.rows.size()); ++k) {
    AdvStringGrid1->setItem(k, 0, new QTableWidgetItem(QDir::toNativeSeparators(r.rows[k].file)));
    AdvStringGrid1->setItem(k, 1, new QTableWidgetItem(FileListDateText(r.rows[k].date)));
  }
  Label3->setText(QString::number(r.rows.size()));
  // Blocks the combo's signals while its index is set, so the redraw causes no format change.
  const QSignalBlocker block(ComboBox1);
  ComboBox1->setCurrentIndex(static_cast<int>(r.format));
  rb_Ergebnisse->setChecked(r.results);
  rb_Messdaten->setChecked(!r.results);
  cb_AllInOneFile->setChecked(r.all_in_one);
  cb_addModuleCustomer->setChecked(r.add_module_customer);
  cb_OpenAfterExport->setChecked(r.open_after_export);
  // rb_Messdaten is never disabled; only the other choices follow the run's enabling, and both
  // start buttons follow StartEnabled().
  rb_Ergebnisse->setEnabled(r.enabled.results);
  cb_AllInOneFile->setEnabled(r.enabled.all_in_one);
  cb_addModuleCustomer->setEnabled(r.enabled.add_module_customer);
  cb_OpenAfterExport->setEnabled(r.enabled.open_after_export);
  BitBtn1->setEnabled(r.StartEnabled());
  OKBtn->setEnabled(r.StartEnabled());
}

void TExportDlg::Button1Click() {
  run_->Button1Click();
  ShowRun();
}

void TExportDlg::BitBtn1Click() {
  run_->BitBtn1Click();
  ShowRun();
}

// Unlike the other handlers this does not call ShowRun afterwards.
void TExportDlg::OKBtnClick() {
  run_->OKBtnClick();
}

}  // namespace dravik
