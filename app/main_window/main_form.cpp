#include "app/main_window/main_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <utility>

#include "app/main_window/diagram_rules.h"
#include "app/main_window/display_labels.h"
#include "app/main_window/main_commands.h"
#include "app/main_window/main_diagram.h"
#include "app/main_window/result_grid.h"
#include "app/main_window/result_grid_view.h"
#include "masterdata/data_module.h"
#include "measurement/defines.h"
#include "measurement/trans_form.h"
#include "measurement/util.h"
#include "platform/comm_port_driver.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/gui/language_switch.h"
#include "platform/gui/status_bar.h"
#include "platform/gui/widget_prompt_service.h"
#include "platform/serial/qt_serial_transport.h"
#include "platform/text_catalog.h"
#include "plot/xy_plot_widget.h"

namespace dravik {

TMainForm* MainForm = nullptr;

namespace {

constexpr int kFlashCount = 3;
constexpr int kFlashIntervalMs = 500;
constexpr int kHandedRetryMs = 250;

// Passes every question on and counts them, so that a command can tell whether the user has
// already been told about a failure.
class CountingPrompts final : public PromptService {
 public:
  CountingPrompts(PromptService& inner, int& count) : inner_(inner), count_(count) {}
  int ShowMessage(const MessagePrompt& prompt) override {
    ++count_;
    return inner_.ShowMessage(prompt);
  }
  std::optional<QString> AskText(const InputPrompt& prompt) override {
    return inner_.AskText(prompt);
  }
  QStringList AskFiles(const FilePrompt& prompt) override { return inner_.AskFiles(prompt); }

 private:
  PromptService& inner_;
  int& count_;
};

std::unique_ptr<TextCatalog> ProgramTexts() {
  auto texts = std::make_unique<TextCatalog>();
  if (!texts->LoadResources()) qWarning("text tables: %s", qPrintable(texts->Errors().join(u'\n')));
  return texts;
}

QString ProgramPathOf(const QStringList& arguments) {
  const QString first = arguments.isEmpty() ? QString() : arguments.front();
  if (first.contains(u'/') || first.contains(u'\\')) return QFileInfo(first).absoluteFilePath();
  const QString dir = QCoreApplication::applicationDirPath();
  const QString name =
      first.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : first;
  return dir + u'/' + name;
}

}  // namespace

MainFormOptions MainFormOptions::FromApplication() {
  MainFormOptions o;
  const QStringList args = QCoreApplication::arguments();
  o.program_path = ProgramPathOf(args);
  o.arguments = args.mid(1);
  o.locations = SettingsLocations::System();
  o.locations.executable = o.program_path;
  o.port_override = qEnvironmentVariable("DRAVIK_PORT");
  return o;
}

QString CommandLineFileName(const QStringList& arguments) {
  // Never cut: a shorter path names another file.
  return arguments.join(u' ');
}

QRect FitIntoWorkArea(const QRect& frame, const QRect& work_area) {
  QRect r = frame;
  if (r.width() > work_area.width()) r.setWidth(work_area.width());
  if (r.height() > work_area.height()) {
    r.setHeight(work_area.height());
    r.moveTop(work_area.top() + 1);
  }
  return r;
}

// ---- Creation -------------------------------------------------------------------------------

TMainForm::TMainForm(MainFormOptions options, QWidget* parent)
    : QMainWindow(parent),
      options_(std::move(options)),
      texts_(ProgramTexts()),
      own_prompts_(options_.prompts != nullptr ? nullptr
                                               : std::make_unique<WidgetPromptService>(this)),
      prompts_(options_.prompts != nullptr ? options_.prompts : own_prompts_.get()),
      counting_prompts_(std::make_unique<CountingPrompts>(*prompts_, messages_shown_)),
      services_(std::make_unique<GuiMainWindowServices>(*texts_, *counting_prompts_)),
      state_(services_.get()),
      settings_(*services_, options_.locations) {
  comm_ = std::make_unique<TCommPortDriver>(
      options_.transport ? options_.transport() : std::make_unique<QtSerialTransport>());
  LoadLanguage();
  BuildUi();
  diagram_ = std::make_unique<MainDiagram>(*sp_XYPlot1->Plot(), state_, *services_);
  commands_ = std::make_unique<MainCommands>(*this);

  services_->SetStatusBar(Status1);
  services_->SetBalloons(AdvSmartMessageBox1);
  // Save, print and export get their buttons once their commands exist.
  services_->SetPrintButton(DruckBtn);
  services_->SetDataAssignedSource([this] { return state_.DataIsAssigned; });
  services_->SetConnectionSource([this] {
    ConnectionState c;
    c.connected = comm_->Connected();
    c.serial_number = state_.GeraeteDaten.SerienNr.Text();
    c.port_name = ComPortName;
    return c;
  });
  GuiMainWindowServices::DisplayHooks hooks;
  hooks.remark = [this](const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Memo1->setPlainText(shown);
  };
  hooks.file_labels = [this](const QString&) { ShowFileLabels(); };
  hooks.set_display = [this] { SetDisplay(); };
  hooks.clear_nenn_daten = [this] { ClearNennDatenDisplay(); };
  services_->SetDisplayHooks(std::move(hooks));

  Timer1.setInterval(kFlashIntervalMs);
  connect(&Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
  MainForm = this;
  FormCreate();
}

TMainForm::~TMainForm() {
  Timer1.stop();
  // Closing the window as a plain widget moves the focus: nothing may reach this form then.
  disconnect(sp_XYPlot1, nullptr, this, nullptr);
  hide();
  state_.SetServices(nullptr);
  diagram_.reset();
  if (MainForm == this) MainForm = nullptr;
}

void TMainForm::LoadLanguage() {
  const QString language_file = EditionLanguageFile(options_.program_path);
  if (QFileInfo::exists(language_file)) {
    if (!texts_->OverrideFromFile(language_file)) {
      qWarning("language file %s: %s", qPrintable(language_file),
               qPrintable(texts_->Errors().join(u'\n')));
    }
  } else {
    language_file_missing_ = IsOemEdition(options_.program_path);
  }
  // Every window, the print preview built next to this one included, starts in the language
  // of the settings file; nothing has to be retranslated at the first showing.
  const int language = settings_.ReadLanguage();
  texts_->SetLanguage(language);
  UseQtTranslations(language);
}

void TMainForm::FormCreate() {
  state_.KYVOTyp = 0;
  TimerCount = 0;
  ParamFirstTime = true;
  state_.MessDaten02.AnzDaten = 0;
  state_.ClearVergleichsModul();
  ComPortName = QStringLiteral("\\\\.\\COM1:");
  RetranslateUi();
  InitDatenDisplay();
  ClearNennDatenDisplay();
  ToolBar3->move(0, 40);
  resize(942, 790);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r = frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
}

// ---- First showing and activation -----------------------------------------------------------

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TMainForm::FormShow() {
  if (language_file_missing_) {
    services_->MessageDlg(QStringLiteral("Missing language file \"ZRX_LANG.SIB\""),
                          MsgDlgType::Error, mbOK);
  }

  // A settings folder that cannot be created has been reported; the window goes on with what
  // could be read (or the defaults), so that nothing below is left half set up.
  settings_.ReadFromIni(state_);
  // The evaluation takes the nominal curve's switch from its check box: without this the
  // saved switch would be lost at the first file.
  CheckBox4->setChecked(state_.Show_Nenn);
  state_.NominalCurveChecked = state_.Show_Nenn;
  // Read before any window was built; only a file changed since then switches here.
  if (settings_.Language != texts_->Language()) SwitchLanguage(*texts_, settings_.Language);
  if (!options_.port_override.isEmpty()) {
    saved_port_ = ComPortName;
    ComPortName = options_.port_override;
  }
  ApplyWindowSettings();
  RetranslateUi();

  comm_->SetPortName(ComPortName);
  services_->DispConnectState();
  if (dm_ != nullptr) dm_->DataModuleCreate(options_.database_folder);

  if (DataDir.isEmpty()) DataDir = settings_.DefaultDataFolder();
  if (ExportDir.isEmpty()) ExportDir = settings_.DefaultDataFolder();

  state_.ClearVergleichsModul();
  ClearNennDatenDisplay();
  InitDatenDisplay();
  SetDisplay();
  QGuiApplication::setApplicationDisplayName(windowTitle());

  if (const QScreen* screen = this->screen()) {
    const QRect fitted = FitIntoWorkArea(frameGeometry(), screen->availableGeometry());
    if (fitted != frameGeometry()) {
      const QSize frame_extra = frameGeometry().size() - size();
      resize(fitted.size() - frame_extra);
      move(fitted.topLeft());
    }
  }
  ApplyPanelWidth();
  if (NOCHECK500) SetCaption(QStringLiteral("! Dravik - Spezialversion ohne 500W-Begrenzung !"));

  state_.DataIsAssigned = false;
  if (Seams.at_first_showing) Seams.at_first_showing();  // the seams are plugged in by now
  commands_->FormShow();
  services_->KorrektButtons();
  diagram_->InitSeries();
  ShowProgramVersion();

  ToolBar3->move(0, 40);
  comm_->SetPortName(ComPortName);
  // A retranslation while the window was being set up showed the panel's design text.
  services_->DispConnectState();
  if (!trans_form_) trans_form_ = std::make_unique<TTransForm>(state_);
  show_done_ = true;
  // The first activation follows the first showing, also where no window manager activates.
  QTimer::singleShot(0, this, &TMainForm::FormActivate);
}

bool TMainForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && show_done_) {
    FormActivate();
    OpenHandedFileNow();
  }
  return QMainWindow::event(event);
}

void TMainForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    RetranslateUi();
    InitDatenDisplay();
    // The connection panel names the port again, not just its design text.
    if (show_done_) services_->DispConnectState();
    // Only while panel 0 still shows the version: a later status text is the newer news.
    if (!version_text_.isEmpty() && Status1->PanelText(0) == version_text_) ShowProgramVersion();
  }
  QMainWindow::changeEvent(event);
}

void TMainForm::ShowProgramVersion() {
  version_text_ = texts_->GetTextOrDefault(u"ProgVersion") + GetExeVersion();
  services_->SetStatusText(0, version_text_);
}

void TMainForm::FormActivate() {
  if (!ParamFirstTime || !show_done_) return;
  ParamFirstTime = false;  // before the file: loading lets other events run
  if (NOCHECK500) {
    services_->NewSmartMessage(QStringLiteral("ACHTUNG: 500W/m2-Grenze deaktiviert!"));
    Timer1.start();
  }
  if (!options_.arguments.isEmpty()) {
    OpenDialog1FileName = CommandLineFileName(options_.arguments);
    OpenDirectClick();
  }
  OpenHandedFileNow();
}

void TMainForm::OpenHandedFile(const QString& file) {
  handed_file_ = file;
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  if (QWidget* dialog = QApplication::activeModalWidget()) {
    dialog->raise();
    dialog->activateWindow();
  }
  // With a dialog open it waits for the dialog to close, also when the window system gives
  // the focus elsewhere afterwards.
  OpenHandedFileNow();
}

void TMainForm::OpenHandedFileNow() {
  if (handed_file_.isEmpty()) return;
  // Not in the middle of a dialog or of the start: the file replaces the measurement shown.
  if (!show_done_ || ParamFirstTime || QApplication::activeModalWidget()) {
    if (!handed_retry_) {
      handed_retry_ = true;
      QTimer::singleShot(kHandedRetryMs, this, [this] {
        handed_retry_ = false;
        OpenHandedFileNow();
      });
    }
    return;
  }
  const QString file = std::exchange(handed_file_, QString());
  // Unsaved work is never replaced without the question; unasked only when there is none.
  const bool may_replace =
      Seams.save_question ? Seams.save_question() : !(state_.DataIsAssigned && state_.DataModified);
  if (!may_replace) return;
  OpenDialog1FileName = file;
  OpenDirectClick();
}

void TMainForm::SetCaption(const QString& caption) {
  // The application title first: the system appends it to a window title that does not end
  // with it, and would show the program's name twice.
  QGuiApplication::setApplicationDisplayName(caption);
  setWindowTitle(caption);
}

void TMainForm::Timer1Timer() {
  QApplication::alert(this, kFlashIntervalMs / 2);
  ++TimerCount;
  if (TimerCount >= kFlashCount) Timer1.stop();
}

void TMainForm::OpenDirectClick() {
  const QString name = OpenDialog1FileName;
  const int told = messages_shown_;
  const bool read = state_.LoadFromFile(name, true, true);
  if (read && state_.MessDaten02.AnzDaten > 0) {
    state_.DataIsAssigned = true;
    AdvStringGrid1->setEnabled(true);
    // Named before the display, so that the file labels show it.
    state_.CurrentFileName = name;
    DrawCanvas();
    SetDisplay();
    services_->KorrektButtons();
  } else if (!read && messages_shown_ == told) {
    // The quiet reader reports only files that are no measurement at all.
    services_->MessageDlg(texts_->GetTextOrDefault(u"FileStr") + QStringLiteral(" ") +
                              QDir::toNativeSeparators(name) +
                              texts_->GetTextOrDefault(u"ErrReading"),
                          MsgDlgType::Error, mbOK);
  }
}

// ---- Closing --------------------------------------------------------------------------------

bool TMainForm::FormCloseQuery() {
  if (!state_.DataIsAssigned || !state_.DataModified) return true;
  return services_->MessageDlg(texts_->GetTextOrDefault(u"CloseProgNow"), MsgDlgType::Confirmation,
                               mbYes | mbNo | mbCancel) == mrYes;
}

void TMainForm::FormClose() {
  Timer1.stop();
  commands_->FormClose();
  settings_.GridSettings = AdvStringGrid1->ColumnStates();
  settings_.PanelWidth = Panel1->width();
  // A failed write has been reported; the program closes all the same.
  WriteSettings();
  if (options_.quit_on_close) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

bool TMainForm::WriteSettings() {
  const QString port_in_use = ComPortName;
  if (!options_.port_override.isEmpty() && ComPortName == options_.port_override) {
    ComPortName = saved_port_;
  }
  const bool written = settings_.WriteToIni(state_);
  ComPortName = port_in_use;
  return written;
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void TMainForm::ApplyWindowSettings() {
  AdvStringGrid1->ResetColumnStates();
  if (!settings_.GridSettings.isEmpty()) AdvStringGrid1->ApplyColumnStates(settings_.GridSettings);
}

void TMainForm::ApplyPanelWidth() {
  int panel = settings_.PanelWidth;
  // The design width was made for a narrower font than some systems have: the grid must fit.
  if (panel == Settings::kDesignPanelWidth)
    panel = std::max(panel, AdvStringGrid1->DesignTableWidth());
  const int total = std::max(Splitter1->width(), width());
  Splitter1->setSizes({std::max(total - panel - Splitter1->handleWidth(), 100), panel});
}

// ---- Results panel --------------------------------------------------------------------------

void TMainForm::InitDatenDisplay() {
  const ResultCells cells = ResultGridTexts(state_, *services_);
  for (int column = 0; column < kResultColumns; ++column)
    AdvStringGrid1->Model().SetCell(kRowHeader, column, cells[kRowHeader][column]);
  for (int row = kRowPmax; row <= kRowCtU; ++row)
    AdvStringGrid1->Model().SetCell(row, kColTitles, cells[row][kColTitles]);
  AdvStringGrid1->SetHints([this](int row) { return ResultRowHint(row, *services_); });
  AdvStringGrid1->setColumnWidth(kColTitles, AdvStringGrid1->DesignWidth(kColTitles));
}

void TMainForm::ClearNennDatenDisplay() {
  ShowModuleLabels(ClearedModuleLabels(*services_));
  BitBtn2->setEnabled(false);
  AdvStringGrid1->SetColumnValues(kColReference, {});
}

void TMainForm::ShowModuleLabels(bool defined) {
  if (!defined) return;
  ShowModuleLabels(ComparisonModuleLabels(state_, *services_));
  BitBtn2->setEnabled(true);
}

void TMainForm::ShowModuleLabels(const ModuleLabels& l) {
  Lbl_ModulTxt->setText(l.module_caption);
  Lbl_HerstTxt->setText(l.maker_caption);
  Lbl_ZelltypTxt->setText(l.cell_caption);
  Lbl_ModsSerTxt->setText(l.series_caption);
  Lbl_ModsParTxt->setText(l.parallel_caption);
  Lbl_Modul->setText(l.module);
  Lbl_Herst->setText(l.maker);
  Lbl_Zelltyp->setText(l.cell_type);
  Lbl_ModsSer->setText(l.series);
  Lbl_ModsPar->setText(l.parallel);
}

void TMainForm::ShowFileLabels() {
  const DisplayLabels l = MeasurementLabels(state_);
  Lbl_KYVO->setText(l.serial_number);
  Lbl_Sens->setText(l.sensor);
  Lbl_Datum->setText(l.date);
  Lbl_File->setText(l.file);
  Lbl_File->setToolTip(l.file_hint);
  Label2->setText(l.file_short);
  Label2->setToolTip(l.file_hint);
  Lbl_CustNam->setText(l.customer);
  Lbl_Plant->setText(l.plant);
  Lbl_Part->setText(l.part);
}

void TMainForm::SetDisplay() {
  Memo1->setPlainText(RemarkForDisplay(state_));
  // The fill factor shown is the evaluation's; the display computes none of its own.
  AdvStringGrid1->SetCells(ResultGridTexts(state_, *services_));
  ShowFileLabels();
  if (state_.VergleichsModulDefiniert()) {
    ShowModuleLabels(true);
  } else {
    state_.ClearVergleichsModul();
    ClearNennDatenDisplay();
  }
  // Repaint now, before a long operation of the caller goes on; input waits.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TMainForm::BitBtn2Click() {
  if (!state_.VergleichsModulDefiniert()) return;
  state_.ClearVergleichsModul();
  ClearNennDatenDisplay();
  state_.DataModified = true;
  DrawCanvas();
  SetDisplay();
}

bool TMainForm::ConfirmAtCursor(const QString& question, const QPoint& global) {
  MessagePrompt prompt =
      TranslatedMessage(*texts_, question, MsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
  prompt.caption = QStringLiteral("Titel");
  prompt.top_right = global;
  ++messages_shown_;
  return prompts_->ShowMessage(prompt) == mrYes;
}

// ---- Diagram --------------------------------------------------------------------------------

void TMainForm::Dauermessung1Click() {
  if (Seams.open_measurement_dialog) Seams.open_measurement_dialog();
}

void TMainForm::DrawCanvas() {
  MeasurementState& s = state_;
  ZoomBtn->setChecked(s.GrafikAnpassen);
  MPPBtn->setChecked(s.Show_MPP);
  PunktBtn->setChecked(s.Show_Points);
  diagram_->CorrectSwitches();
  // Check boxes report clicks only, so setting them fires no command.
  CheckBox1->setChecked(s.Show_Theo);
  CheckBox2->setChecked(s.Show_STCGraph);
  CheckBox3->setChecked(s.Show_PGraph);
  CheckBox4->setChecked(s.Show_Nenn);
  CheckBox5->setChecked(s.Show_NOCT);
  s.NominalCurveChecked = CheckBox4->isChecked();
  LegendBtn->setChecked(s.Show_Legend);
  diagram_->Fill();
}

void TMainForm::ShowDataNotUsable() {
  services_->MessageDlg(texts_->GetTextOrDefault(u"DataNotUsable1") + u'\n' +
                            texts_->GetTextOrDefault(u"DataNotUsable2"),
                        MsgDlgType::Error, mbOK);
}

void TMainForm::MPPanzeigen2Click() {
  state_.Show_MPP = !state_.Show_MPP;
  DrawCanvas();
}

// Toggles a model curve's switch; switching it on is refused with a message while the
// calculation is off or the curve could not be computed.
void TMainForm::ToggleModelCurve(bool& show, bool possible) {
  show = !show;
  if (show && !state_.CalcAllowed) {
    services_->MessageDlg(texts_->GetTextOrDefault(u"CalcDeactivated"), MsgDlgType::Error, mbOK);
    show = false;
  } else if (show && !possible) {
    ShowDataNotUsable();
    show = false;
  }
  DrawCanvas();
}

void TMainForm::TheoretischeKurveanzeigen2Click() {
  ToggleModelCurve(state_.Show_Theo, state_.TheoMoeglich);
}

void TMainForm::STCKennlinieanzeigeneinaus1Click() {
  ToggleModelCurve(state_.Show_STCGraph, state_.Theo0Moeglich);
}

void TMainForm::CheckBox5Click() {
  MeasurementState& s = state_;
  s.Show_NOCT = !s.Show_NOCT;
  if (!s.NOCTMoeglich) {
    ShowDataNotUsable();
    s.Show_NOCT = false;
  }
  DrawCanvas();
}

void TMainForm::NennKennlinieBtnClick() {
  MeasurementState& s = state_;
  s.Show_Nenn = !s.Show_Nenn;
  const float irradiance = s.MessDaten02.Strahlung;
  if (!s.VergleichsModulDefiniert() || !(irradiance > 0) || !s.NennMoeglich) s.Show_Nenn = false;
  s.NominalCurveChecked = s.Show_Nenn;
  DrawCanvas();
}

void TMainForm::PGraphBtnClick() {
  state_.Show_PGraph = !state_.Show_PGraph;
  DrawCanvas();
}

void TMainForm::Legendeeinaus1Click() {
  state_.Show_Legend = !state_.Show_Legend;
  DrawCanvas();
}

void TMainForm::Strecken1Click() {
  state_.GrafikAnpassen = !state_.GrafikAnpassen;
  DrawCanvas();
}

void TMainForm::SpeedItem4Click() {
  state_.Show_Points = !state_.Show_Points;
  DrawCanvas();
}

void TMainForm::PopupMenu1Popup() {
  const MeasurementState& s = state_;
  Strecken1->setChecked(s.GrafikAnpassen);
  MPPanzeigen2->setChecked(s.Show_MPP);
  TheoretischeKurveanzeigen2->setChecked(s.Show_Theo);
  STCKennlinieanzeigeneinaus1->setChecked(s.Show_STCGraph);
  Leistunganzeigeneinaus1->setChecked(s.Show_PGraph);
  NennKennlinieanzeigeneinaus1->setChecked(s.Show_Nenn);
  Legendeeinaus1->setChecked(s.Show_Legend);
}

void TMainForm::sp_XYPlot1MouseMove(int x, int y, const QPoint& global) {
  if (ToolBar3Entered) ToolBar3->hide();
  const Tsp_XYPlot& plot = *sp_XYPlot1->Plot();
  services_->SetStatusText(1, texts_->GetTextOrDefault(u"CursorPosition") +
                                  CursorReadout(plot.BottomAxis()->P2V(x), plot.LeftAxis()->P2V(y),
                                                DecimalPointOf(QLocale())));
  const bool hit = diagram_->MeasuredCurveHit(x, y);
  diagram_->HighlightMeasuredCurve(hit);
  if (hit) {
    QToolTip::showText(global, texts_->GetTextOrDefault(u"sp_XYPlot1Hint"), sp_XYPlot1);
  } else {
    QToolTip::hideText();
  }
}

void TMainForm::sp_XYPlot1Exit() {
  services_->SetStatusText(1, QStringLiteral("Cursor Position: --"));
}

void TMainForm::sp_XYPlot1Enter() {
  ToolBar3->hide();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ToolBar3 && event->type() == QEvent::Enter) ToolBar3Entered = true;
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace dravik
