/*
 * A dialog with a single-measurement tab and a continuous-run tab, beside a panel of storage
 * settings and project values that both share. The constructor routes the context's status text
 * into the status bar and binds ContinuousRun's and LiveDisplay's hooks to the widgets. Both start
 * buttons measure inside their click handler: the run's or measurement's own event pump keeps the
 * dialog responsive. A close asked for meanwhile only sets close_pending_ and asks the run to end;
 * CloseWhenIdle closes once the handler is done. Captions are gathered in captions_ as text ids
 * and set by RetranslateUi. The project values in values_ are taken from the record in memory on
 * showing and are edited by double-clicking their labels.
 */
#include "app/measuring/dauer_messung_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/measuring/single_measurement.h"
#include "masterdata/customer_choosers.h"
#include "measurement/instrument_guard.h"
#include "measurement/trans_form.h"
#include "platform/prompt_service.h"
#include "platform/text_catalog.h"

namespace dravik {

namespace {
// Pixel size of the large live readings.
constexpr int kValueFontPixels = 32;

// The captured dialog pointer is used only when the function is called, which must not happen
// before BuildUi has made StatusPanel0.
MeasurementDialogDeps WithDialogStatus(MeasurementDialogDeps deps, TDauerMessungDlg* dialog) {
  deps.context.dialog_status = [dialog](const QString& text) {
    dialog->StatusPanel0->setText(text);
    // Draws at once, as the status changes during long measurement steps.
    dialog->StatusPanel0->repaint();
  };
  return deps;
}

QLabel* ValueLabel(QWidget* parent) {
  // "***" stays until the live display shows its first reading.
  auto* label = new QLabel(QStringLiteral("***"), parent);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(kValueFontPixels);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  label->setAutoFillBackground(true);
  label->setStyleSheet(QStringLiteral("background-color: #fffbf0;"));
  label->setMinimumWidth(150);
  return label;
}
}  // namespace

TDauerMessungDlg::TDauerMessungDlg(MeasurementDialogDeps deps, QWidget* parent)
    : QDialog(parent), deps_(WithDialogStatus(std::move(deps), this)), run_(deps_.context) {
  setObjectName(QStringLiteral("DauerMessungDlg"));
  BuildUi();

  ContinuousRun::Hooks hooks;
  // One place switches the button between start and stop and locks the close button, the settings
  // panel and the log's clear button while a run is on.
  hooks.running_changed = [this](bool running) {
    ShowStartButton(running);
    CloseBtn->setEnabled(!running);
    JvWaitingGradient1->setVisible(running);
    Panel5->setEnabled(!running);
    ClearListBtn->setEnabled(!running);
  };
  // After a stop request the panel is free again while the last cycle completes; SetBusy keeps to
  // the same rule through run_holds.
  hooks.stop_requested = [this] {
    Panel5->setEnabled(true);
    ClearListBtn->setEnabled(true);
  };
  hooks.log_changed = [this] {
    // The list is rebuilt from the run's log on each change, so it always shows the newest entry
    // first.
    ListBox1->clear();
    ListBox1->addItems(run_.Log());
    ListBox1->repaint();
  };
  // Shows the interval after Prepare has raised it to the minimum.
  hooks.interval_changed = [this](int interval) { IntervallEdit->setValue(interval); };
  hooks.count_changed = [this](int count) {
    AnzahlEdit->setValue(count);
    AnzahlEdit->repaint();
  };
  run_.SetHooks(std::move(hooks));

  LiveDisplay::Hooks live;
  live.show = [this](const LiveMeteoTexts& t) {
    E_Wert->setText(t.irradiance);
    TS_Wert->setText(t.sensor);
    TM_Wert->setText(t.module);
  };
  live.set_checked = [this](bool checked) {
    // Blocks the toggled signal, so setting the box from the live display does not call back into
    // cb_LiveAnzeige.
    const QSignalBlocker block(cbLiveAnzeige);
    cbLiveAnzeige->setChecked(checked);
  };
  live.set_timer = [this](bool on) {
    if (on)
      LiveAnzeigeTimer.start();
    else
      LiveAnzeigeTimer.stop();
  };
  live.start_button = [this](bool enabled) { StartEinzelMessungBtn->setEnabled(enabled); };
  live.run_active = [this] { return run_.Running; };
  live_ = std::make_unique<LiveDisplay>(deps_.context, std::move(live));
  LiveAnzeigeTimer.setInterval(LiveDisplay::kIntervalMs);
  // Each tick of the timer drives one update of the live display.
  connect(&LiveAnzeigeTimer, &QTimer::timeout, this, [this] { live_->LiveAnzeigeTimerTimer(); });

  // FormCreate: the project values of the measurement in memory, no names yet.
  values_.DM_ModulDaten = deps_.context.state->MessDaten02.ModSens.Modul;
  // No customer, plant, part or module name until FormShow loads them from the record.
  values_.DM_Modul = values_.DM_Kunde = values_.DM_Anlage = values_.DM_Teil =
      QString::fromLatin1(NoValueText.data(), NoValueText.size());
  RetranslateUi();
  DispModule();
}

// The dialog outlives the main window's link when both are torn down: it lets go of the link
// when it is hidden.
TDauerMessungDlg::~TDauerMessungDlg() {
  // Stopped first, so no timeout reaches live_ while the dialog is being destroyed.
  LiveAnzeigeTimer.stop();
}

QString TDauerMessungDlg::Text(const char* id) const {
  return deps_.context.DialogText(QString::fromLatin1(id));
}

void TDauerMessungDlg::BuildUi() {
  auto* top = new QVBoxLayout(this);
  auto* halves = new QHBoxLayout;
  MeasPages = new QTabWidget(this);
  MeasSheetSingle = BuildSinglePage();
  MeasSheetConti = BuildContinuousPage();
  MeasPages->addTab(MeasSheetSingle, QString());
  MeasPages->addTab(MeasSheetConti, QString());
  // Switching to the continuous tab ends the live display.
  connect(MeasPages, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == MeasPages->indexOf(MeasSheetConti)) live_->Stop();
  });
  halves->addWidget(MeasPages, 1);
  Panel5 = BuildSettingsPanel();
  halves->addWidget(Panel5, 1);
  top->addLayout(halves, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  CloseBtn = new QPushButton(this);
  // Each widget is paired with its text id; RetranslateUi sets the text from it.
  captions_.push_back({CloseBtn, "CloseBtn"});
  connect(CloseBtn, &QPushButton::clicked, this, [this] {
    // The log is cleared on Close even when reject only marks the close for later.
    run_.ClearLog();
    reject();
  });
  buttons->addWidget(CloseBtn);
  top->addLayout(buttons);

  JvStatusBar1 = new QStatusBar(this);
  JvStatusBar1->setSizeGripEnabled(false);
  StatusPanel0 = new QLabel(JvStatusBar1);
  StatusPanel0->setMinimumWidth(500);
  JvStatusBar1->addWidget(StatusPanel0, 1);
  JvWaitingGradient1 = new QProgressBar(JvStatusBar1);
  // A range of 0 to 0 makes the bar a moving busy indicator with no value.
  JvWaitingGradient1->setRange(0, 0);  // moves while a run is on
  JvWaitingGradient1->setMaximumWidth(120);
  JvWaitingGradient1->setTextVisible(false);
  JvWaitingGradient1->hide();
  JvStatusBar1->addPermanentWidget(JvWaitingGradient1);
  top->addWidget(JvStatusBar1);
  resize(900, 520);
}

QWidget* TDauerMessungDlg::BuildSinglePage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  StartEinzelMessungBtn = new QPushButton(page);
  StartEinzelMessungBtn->setMinimumHeight(48);
  captions_.push_back({StartEinzelMessungBtn, "StartEinzelMessungBtn"});
  connect(StartEinzelMessungBtn, &QPushButton::clicked, this,
          [this] { StartEinzelMessungBtnClick(); });
  layout->addWidget(StartEinzelMessungBtn);
  layout->addSpacing(16);

  cbLiveAnzeige = new QCheckBox(page);
  captions_.push_back({cbLiveAnzeige, "cbLiveAnzeige"});
  connect(cbLiveAnzeige, &QCheckBox::toggled, this,
          [this](bool checked) { live_->cb_LiveAnzeige(checked); });
  layout->addWidget(cbLiveAnzeige);
  auto* grid = new QGridLayout;
  const auto value = [&](const char* id, QLabel*& label, int row) {
    auto* caption = new QLabel(page);
    captions_.push_back({caption, id});
    label = ValueLabel(page);
    grid->addWidget(caption, row, 0);
    grid->addWidget(label, row, 1);
  };
  value("Label_E", E_Wert, 0);
  value("Label_TS", TS_Wert, 1);
  value("Label_TM", TM_Wert, 2);
  layout->addLayout(grid);
  layout->addStretch(1);
  return page;
}

QWidget* TDauerMessungDlg::BuildContinuousPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  const auto caption = [&](const char* id) {
    auto* label = new QLabel(page);
    captions_.push_back({label, id});
    return label;
  };

  auto* interval = new QHBoxLayout;
  interval->addWidget(caption("Label_Interval"));
  IntervallEdit = new QSpinBox(page);
  // The range starts at 1, the smallest interval the run accepts.
  IntervallEdit->setRange(1, 999);
  IntervallEdit->setValue(20);
  interval->addWidget(IntervallEdit);
  Einheit_cb = new QComboBox(page);
  Einheit_cb->addItems({QString(), QString(), QString()});
  interval->addWidget(Einheit_cb, 1);
  layout->addLayout(interval);

  auto* count = new QHBoxLayout;
  count->addWidget(caption("Label_Anzahl"));
  AnzahlEdit = new QSpinBox(page);
  // 0 means endless.
  AnzahlEdit->setRange(0, 99999);
  count->addWidget(AnzahlEdit);
  count->addWidget(caption("Label_Endless"), 1);
  layout->addLayout(count);

  auto* window = new QHBoxLayout;
  window->addWidget(caption("Label_From"));
  FromTimePicker = new QTimeEdit(QTime(0, 0), page);
  FromTimePicker->setDisplayFormat(QStringLiteral("HH:mm"));
  window->addWidget(FromTimePicker);
  window->addWidget(caption("Label_To"));
  // Shown to the minute; the window ends with the day's last second.
  ToTimePicker = new QTimeEdit(QTime(23, 59, 59), page);
  ToTimePicker->setDisplayFormat(QStringLiteral("HH:mm"));
  window->addWidget(ToTimePicker);
  window->addStretch(1);
  layout->addLayout(window);
  // Keeps from at or before to. The correcting setTime fires timeChanged again, and then the
  // condition no longer holds.
  connect(FromTimePicker, &QTimeEdit::timeChanged, this, [this](QTime from) {
    if (from > ToTimePicker->time()) FromTimePicker->setTime(ToTimePicker->time());
  });
  connect(ToTimePicker, &QTimeEdit::timeChanged, this, [this](QTime to) {
    if (to < FromTimePicker->time()) ToTimePicker->setTime(FromTimePicker->time());
  });

  // Its caption comes from ShowStartButton, not from captions_, because it depends on whether a
  // run is on.
  StartDauerMessungBtn = new QPushButton(page);
  StartDauerMessungBtn->setMinimumHeight(40);
  connect(StartDauerMessungBtn, &QPushButton::clicked, this,
          [this] { StartDauerMessungBtnClick(); });
  layout->addWidget(StartDauerMessungBtn);
  layout->addWidget(caption("Label_Log"));
  ListBox1 = new QListWidget(page);
  layout->addWidget(ListBox1, 1);
  ClearListBtn = new QPushButton(page);
  captions_.push_back({ClearListBtn, "ClearListBtn"});
  connect(ClearListBtn, &QPushButton::clicked, this, [this] { run_.ClearLog(); });
  layout->addWidget(ClearListBtn, 0, Qt::AlignLeft);
  return page;
}

QWidget* TDauerMessungDlg::BuildSettingsPanel() {
  auto* panel = new QWidget(this);
  auto* layout = new QVBoxLayout(panel);
  const auto folder_row = [&](QLineEdit*& edit, QToolButton*& button) {
    auto* row = new QHBoxLayout;
    edit = new QLineEdit(panel);
    edit->setReadOnly(true);  // chosen through the folder dialog
    button = new QToolButton(panel);
    button->setText(QStringLiteral("..."));
    row->addWidget(edit, 1);
    row->addWidget(button);
    layout->addLayout(row);
    // Each button opens the folder dialog for the edit in its own row.
    connect(button, &QToolButton::clicked, this, [this, e = edit] { ChooseFolder(e); });
    connect(edit, &QLineEdit::textChanged, this, [this] {
      if (SUI_Dir_Edit->text().size() > 2) DataDir = SUI_Dir_Edit->text();
    });
  };

  cb_Save_SUI = new QCheckBox(panel);
  // SUI saving is on at first; its toggle shows or hides the folder row.
  cb_Save_SUI->setChecked(true);
  captions_.push_back({cb_Save_SUI, "cb_Save_SUI"});
  layout->addWidget(cb_Save_SUI);
  folder_row(SUI_Dir_Edit, SUI_Dir_Btn);
  connect(cb_Save_SUI, &QCheckBox::toggled, this, [this](bool on) {
    SUI_Dir_Edit->setVisible(on);
    SUI_Dir_Btn->setVisible(on);
  });

  cb_Export = new QCheckBox(panel);
  captions_.push_back({cb_Export, "cb_Export"});
  layout->addWidget(cb_Export);
  folder_row(Export_Dir_Edit, Export_Dir_Btn);
  auto* format = new QHBoxLayout;
  Label20 = new QLabel(panel);
  captions_.push_back({Label20, "Label20"});
  cb_Exportformat = new QComboBox(panel);
  for (const char* text : ExportFormatListTexts)
    cb_Exportformat->addItem(QString::fromUtf8(text));
  format->addWidget(Label20);
  format->addWidget(cb_Exportformat, 1);
  layout->addLayout(format);
  connect(cb_Export, &QCheckBox::toggled, this, [this] { ShowExportControls(); });
  // Without an exporter nothing can be exported.
  cb_Export->setEnabled(CanExport());
  ShowExportControls();

  layout->addSpacing(8);
  auto* heading = new QLabel(panel);
  captions_.push_back({heading, "Label15"});
  layout->addWidget(heading);
  auto* form = new QGridLayout;
  int row = 0;
  // The caption and the value label are both filtered and both point to the value label. A double
  // click on either edits the same value; labels made disabled here are ignored by eventFilter.
  const auto project = [&](const char* id, QLabel*& value, bool editable) {
    auto* caption = new QLabel(panel);
    captions_.push_back({caption, id});
    value = new QLabel(panel);
    value->setFrameShape(QFrame::StyledPanel);
    for (QLabel* l : {caption, value}) {
      l->setEnabled(editable);
      l->installEventFilter(this);
      l->setProperty("project_value", QVariant::fromValue<QObject*>(value));
    }
    form->addWidget(caption, row, 0);
    form->addWidget(value, row, 1);
    ++row;
  };
  // Customer, plant and part can be edited only with a database.
  const bool database = deps_.dm != nullptr;
  project("Label11", Lbl_ModNam, static_cast<bool>(deps_.module_btn_click));
  project("Lbl_ModsSerTxt", Lbl_ModsSer, true);
  project("Lbl_ModsParTxt", Lbl_ModsPar, true);
  project("Label8", Lbl_CustNam, database);
  project("Label9", Lbl_Plant, database);
  project("Label10", Lbl_Part, database);
  form->setColumnStretch(1, 1);
  layout->addLayout(form);

  auto* description = new QLabel(panel);
  captions_.push_back({description, "Label17"});
  layout->addWidget(description);
  Beschreibung_tmp = new QPlainTextEdit(panel);
  description->setBuddy(Beschreibung_tmp);
  layout->addWidget(Beschreibung_tmp, 1);
  return panel;
}

void TDauerMessungDlg::RetranslateUi() {
  setWindowTitle(Text("Caption"));
  MeasPages->setTabText(0, Text("MeasSheetSingle"));
  MeasPages->setTabText(1, Text("MeasSheetConti"));
  for (const auto& [object, id] : captions_) {
    if (auto* label = qobject_cast<QLabel*>(object))
      label->setText(Text(id));
    else if (auto* button = qobject_cast<QAbstractButton*>(object))
      button->setText(Text(id));
  }
  // Text ids Einheit0 to Einheit2, in the order of the unit index.
  for (int k = 0; k < 3; ++k)
    Einheit_cb->setItemText(k, Text(QStringLiteral("Einheit%1").arg(k).toLatin1().constData()));
  // The start button's caption depends on the run's state, so it is set here rather than through
  // captions_.
  ShowStartButton(run_.Running);
}

void TDauerMessungDlg::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

void TDauerMessungDlg::ShowStartButton(bool running) {
  StartDauerMessungBtn->setText(running ? Text("STOP") : Text("StartMessung"));
  StartDauerMessungBtn->setStyleSheet(running ? QStringLiteral("background-color: red;")
                                              : QStringLiteral("background-color: lime;"));
}

bool TDauerMessungDlg::CanExport() const {
  return static_cast<bool>(deps_.context.export_single_set);
}

void TDauerMessungDlg::ShowExportControls() {
  const bool on = cb_Export->isChecked() && CanExport();
  for (QWidget* w : {static_cast<QWidget*>(Export_Dir_Edit), static_cast<QWidget*>(Export_Dir_Btn),
                     static_cast<QWidget*>(Label20), static_cast<QWidget*>(cb_Exportformat)}) {
    w->setVisible(on);
  }
}

void TDauerMessungDlg::ChooseFolder(QLineEdit* edit) {
  // Without a prompt service, the button does nothing.
  if (!deps_.prompts) return;
  FilePrompt prompt;
  prompt.kind = FilePrompt::Kind::Folder;
  prompt.caption = Text("ChooseFolder");
  prompt.directory = edit->text();
  const QStringList chosen = deps_.prompts->AskFiles(prompt);
  // Cancelling leaves the folder as it was; otherwise the first choice is taken.
  if (!chosen.isEmpty()) edit->setText(chosen.front());
}

StorageSettings TDauerMessungDlg::Storage() const {
  StorageSettings s;
  s.save_sui = cb_Save_SUI->isChecked();
  s.sui_dir = SUI_Dir_Edit->text();
  // Not the box's enabled state: the panel is disabled while a measurement runs.
  s.do_export = cb_Export->isChecked() && CanExport();
  s.export_dir = Export_Dir_Edit->text();
  // The index into the export formats, in the order that FormShow matches against ExportFileExt.
  s.format = cb_Exportformat->currentIndex();
  return s;
}

RunSettings TDauerMessungDlg::RunSettingsShown() const {
  RunSettings r;
  r.interval = IntervallEdit->value();
  r.unit = Einheit_cb->currentIndex();
  r.count = AnzahlEdit->value();
  r.from = FromTimePicker->time();
  r.to = ToTimePicker->time();
  return r;
}

void TDauerMessungDlg::ShowModal() {
  MeasPages->setCurrentIndex(0);
  // The folders come from the globals at each opening; exec returns when the dialog closes.
  SUI_Dir_Edit->setText(DataDir);
  Export_Dir_Edit->setText(ExportDir);
  exec();
}

void TDauerMessungDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Showings that come from the window system, such as a restore, do not reload the settings.
  if (event->spontaneous()) return;
  // The link's start command reports into this dialog while it is shown.
  if (deps_.context.link) {
    deps_.context.link->SetMeasureStatusPanel(
        [this](const QString& text) { deps_.context.DialogStatus(text); });
  }
  FormShow();
}

void TDauerMessungDlg::hideEvent(QHideEvent* event) {
  // Undoes the status route that showEvent set up.
  if (!event->spontaneous() && deps_.context.link) deps_.context.link->SetMeasureStatusPanel({});
  QDialog::hideEvent(event);
}

void TDauerMessungDlg::FormShow() {
  // A showing while something is measuring leaves the settings and values as they are.
  if (run_.Running || single_running_) return;
  run_.Ende = false;
  close_pending_ = false;
  SUI_Dir_Edit->setText(DataDir);
  int format = 0;
  // The last extension matching ExportFormat wins; with no match, the first format is chosen.
  for (int k = 0; k < kExportFormatCount; ++k) {
    if (ExportFormat == QLatin1String(ExportFileExt[static_cast<std::size_t>(k)])) format = k;
  }
  cb_Exportformat->setCurrentIndex(format);
  // Loads the project values of the measurement in memory, replacing any made in the dialog
  // before.
  values_ = ProjectValues::FromRecord(deps_.context.state->MessDaten02);
  DispModule();
}

void TDauerMessungDlg::DispModule() {
  Lbl_ModNam->setText(values_.DM_Modul);
  Lbl_CustNam->setText(values_.DM_Kunde);
  Lbl_Plant->setText(values_.DM_Anlage);
  Lbl_Part->setText(values_.DM_Teil);
  Lbl_ModsSer->setText(QString::number(values_.DM_ModsSer));
  Lbl_ModsPar->setText(QString::number(values_.DM_ModsPar));
}

bool TDauerMessungDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    auto* widget = qobject_cast<QWidget*>(watched);
    QObject* value = watched->property("project_value").value<QObject*>();
    // The enabled check is what makes the editable flag given in BuildSettingsPanel take effect.
    if (widget && widget->isEnabled() && value) {
      if (value == Lbl_ModNam)
        Lbl_ModNamDblClick();
      else if (value == Lbl_ModsSer)
        Lbl_ModsSerDblClick();
      else if (value == Lbl_ModsPar)
        Lbl_ModsParDblClick();
      else if (value == Lbl_CustNam)
        Lbl_CustNamDblClick();
      else if (value == Lbl_Plant)
        Lbl_PlantDblClick();
      else if (value == Lbl_Part)
        Lbl_PartDblClick();
      // The double click is consumed so that the label does not handle it too.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TDauerMessungDlg::Lbl_ModNamDblClick() {
  if (!deps_.module_btn_click) return;
  // Only a confirmed choice takes the module's name; the display is refreshed either way.
  if (deps_.module_btn_click(this, true, values_.DM_ModulDaten)) {
    values_.DM_Modul = values_.DM_ModulDaten.mName.Text();
  }
  DispModule();
}

void TDauerMessungDlg::Lbl_ModsSerDblClick() {
  // The current count is the starting text; TakeModuleCount takes the answer into the value.
  QString answer = QString::number(values_.DM_ModsSer);
  if (deps_.prompts && deps_.texts &&
      InputQuery(*deps_.prompts, *deps_.texts, deps_.context.MainText(u"NeuAnzSerWert"),
                 deps_.context.MainText(u"EnterNewValue"), answer)) {
    TakeModuleCount(answer, values_.DM_ModsSer, deps_.context.Services());
  }
  DispModule();
}

void TDauerMessungDlg::Lbl_ModsParDblClick() {
  QString answer = QString::number(values_.DM_ModsPar);
  if (deps_.prompts && deps_.texts &&
      InputQuery(*deps_.prompts, *deps_.texts, deps_.context.MainText(u"NeuAnzParWert"),
                 deps_.context.MainText(u"EnterNewValue"), answer)) {
    TakeModuleCount(answer, values_.DM_ModsPar, deps_.context.Services());
  }
  DispModule();
}

bool TDauerMessungDlg::EnsureDirectory() {
  // Without a database or shared choosers, nothing is edited; callers still refresh the labels.
  if (!deps_.dm || !deps_.choosers) return false;
  if (!directory_made_) {
    // Built on first use and kept for later edits.
    directory_ = CustomerDirectory::Of(*deps_.dm, *deps_.choosers);
    directory_made_ = true;
  }
  return true;
}

void TDauerMessungDlg::Lbl_CustNamDblClick() {
  if (EnsureDirectory()) EditCustomer(values_, directory_);
  DispModule();
}

void TDauerMessungDlg::Lbl_PlantDblClick() {
  if (EnsureDirectory()) EditPlant(values_, directory_, deps_.context.Services());
  DispModule();
}

void TDauerMessungDlg::Lbl_PartDblClick() {
  if (EnsureDirectory()) EditPart(values_, directory_, deps_.context.Services());
  DispModule();
}

void TDauerMessungDlg::SetBusy(bool busy) {
  // A run that was asked to stop no longer holds the panel.
  const bool run_holds = run_.Running && !run_.Ende;
  Panel5->setEnabled(!busy && !run_holds);
  ClearListBtn->setEnabled(!busy && !run_holds);
}

void TDauerMessungDlg::StartEinzelMessungBtnClick() {
  MainWindowServices& ui = deps_.context.Services();
  // Another user of the instrument blocks the start; the live display keeps running.
  if (InstrumentGuard::Held()) {
    ui.MessageDlg(InstrumentGuard::BusyText(ui), MsgDlgType::Information, mbOK);
    return;
  }
  live_->Stop();
  // The live display stops and pending events are handled before the single measurement takes the
  // instrument.
  deps_.context.GetClock().ProcessEvents(PumpMode::AllEvents);
  // Read before SetBusy disables the panel.
  const StorageSettings storage = Storage();
  single_running_ = true;
  SetBusy(true);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Runs to completion within this call; the override cursor shows it.
  SingleMeasurement single(deps_.context);
  single.Run(storage, values_, Beschreibung_tmp->toPlainText());
  QApplication::restoreOverrideCursor();
  single_running_ = false;
  SetBusy(false);
  // A close asked for during the measurement happens now.
  CloseWhenIdle();
}

void TDauerMessungDlg::StartDauerMessungBtnClick() {
  if (run_.Running) {
    // During a run a click only asks it to stop, inside the nested call; the settings passed are
    // not used then.
    run_.StartDauerMessungBtnClick(RunSettingsShown(), Storage(), values_,
                                   Beschreibung_tmp->toPlainText());
    return;
  }
  if (InstrumentGuard::Held()) {
    MainWindowServices& ui = deps_.context.Services();
    ui.MessageDlg(InstrumentGuard::BusyText(ui), MsgDlgType::Information, mbOK);
    return;
  }
  const StorageSettings storage = Storage();
  SetBusy(true);
  // Returns only when the run has ended, so SetBusy(false) follows its end.
  run_.StartDauerMessungBtnClick(RunSettingsShown(), storage, values_,
                                 Beschreibung_tmp->toPlainText());
  SetBusy(false);
  CloseWhenIdle();
}

void TDauerMessungDlg::reject() {
  // A single measurement finishes first; a run is asked to end and the dialog closes once
  // the run has returned.
  if (single_running_ || run_.Running) {
    // The close happens in CloseWhenIdle, after the running start handler returns.
    close_pending_ = true;
    run_.RequestEnd();
    return;
  }
  live_->Stop();
  QDialog::reject();
}

void TDauerMessungDlg::CloseWhenIdle() {
  if (close_pending_ && !single_running_ && !run_.Running) {
    close_pending_ = false;
    // Closes through reject with nothing running, which also stops the live display.
    reject();
  }
}

}  // namespace dravik
