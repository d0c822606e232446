// The controls of the main window: menus, tool bars, diagram, results panel, remark and file
// labels, and their captions in the active language.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "app/main_window/diagram_rules.h"
#include "app/main_window/file_name_label.h"
#include "app/main_window/main_form.h"
#include "app/main_window/result_grid_view.h"
#include "measurement/number_format.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/elided_label.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/gui/status_bar.h"
#include "platform/text_catalog.h"
#include "plot/xy_plot_widget.h"

namespace dravik {

namespace {

// Makes a bold value label that reads "-" until a value is set. Text interaction is switched off,
// so the label cannot be selected or clicked. The template parameter gives `FileNameLabel` the
// same look as the others.
template <typename Label = ElidedLabel>
Label* ValueLabel(QWidget* parent) {
  auto* label = new Label(QStringLiteral("-"), parent);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  // Long names must not widen the window: what does not fit is elided, the whole name its tip.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  label->setMinimumWidth(20);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

QToolButton* ToolButtonFor(QToolBar* bar, QAction* action) {
  // Returns null when the bar has no widget for the action, or when that widget is not a tool
  // button.
  return qobject_cast<QToolButton*>(bar->widgetForAction(action));
}

// Qt's own disabled icon keeps most of the drawing's contrast; ours is grey and faint, so
// that a command that cannot be chosen is plain at a glance.
class FaintWhenDisabled final : public QIconEngine {
 public:
  explicit FaintWhenDisabled(QIcon icon) : icon_(std::move(icon)) {}

  // Painting goes through `pixmap`, so drawn and requested icons always look the same.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    // Only the disabled mode is changed; every other mode is passed through unchanged from the
    // wrapped icon.
    if (mode != QIcon::Disabled) return icon_.pixmap(size, mode, state);
    QImage image =
        icon_.pixmap(size, QIcon::Normal, state).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        // The grey level maps 0..255 onto 96..255, since 255 * 5 / 8 = 159. Alpha drops to two
        // fifths, so an opaque black pixel becomes grey 96 at alpha 102.
        const int grey = 96 + qGray(line[x]) * 5 / 8;
        line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 5);
      }
    }
    return QPixmap::fromImage(image);
  }
  // `QIcon` copies its engine through this; the copy wraps the same source icon.
  QIconEngine* clone() const override { return new FaintWhenDisabled(icon_); }

 private:
  QIcon icon_;
};

// Our own drawings, in resources/images/toolbar/.
QIcon ToolBarIcon(const char* name) {
  // `name` is the file stem, without the extension, in the toolbar resource folder; the `QIcon`
  // takes ownership of the new engine.
  return QIcon(new FaintWhenDisabled(
      QIcon(QStringLiteral(":/images/toolbar/%1.svg").arg(QLatin1String(name)))));
}

}  // namespace

void TMainForm::Caption(QObject* object, const QString& id, const QString& hint_id) {
  // Registers the object for `RetranslateUi`, which sets every registered caption and hint in the
  // active language. An empty `id` means that only the hint is set. Objects deleted later are
  // skipped, because their entry then yields null.
  captions_.push_back({object, id, hint_id});
}

QAction* TMainForm::Command(QObject* owner, const QString& id, std::function<void()> handler) {
  auto* action = new QAction(owner);
  Caption(action, id);
  // Commands whose windows do not exist yet are shown, but cannot be chosen.
  action->setEnabled(static_cast<bool>(handler));
  action->setProperty("handled", static_cast<bool>(handler));
  // The handler is copied into the connection; the form is the context, so the connection ends
  // when the form is destroyed.
  if (handler) connect(action, &QAction::triggered, this, [handler] { handler(); });
  return action;
}

QAction* TMainForm::CommandById(const QString& id) const {
  // A linear search in registration order. The first action with this id wins, and menus, labels
  // or buttons with the same id are passed over.
  for (const CaptionEntry& entry : captions_) {
    if (entry.id == id) {
      if (auto* action = qobject_cast<QAction*>(entry.object.data())) return action;
    }
  }
  return nullptr;
}

bool TMainForm::BindCommand(const QString& id, std::function<void()> handler, QObject* context) {
  QAction* action = CommandById(id);
  // False when no command with this id has been registered, for example when it is looked up
  // before `BuildMenus`.
  if (action == nullptr) return false;
  // A connection is only added, never replaced, so a handler already given to `Command` still runs
  // as well. The connection ends when `context` is destroyed.
  connect(action, &QAction::triggered, context, [handler = std::move(handler)] { handler(); });
  action->setProperty("handled", true);
  action->setEnabled(true);
  return true;
}

QObject* TMainForm::CaptionedObject(const QString& id) const {
  for (const CaptionEntry& entry : captions_) {
    // Unlike `CommandById`, this returns the first object of any type with the id.
    if (entry.id == id) return entry.object.data();
  }
  return nullptr;
}

void TMainForm::BuildUi() {
  setObjectName(QStringLiteral("MainForm"));
  QFont base = font();
  // A 9 point base font, which the child widgets inherit.
  base.setPointSize(9);
  setFont(base);

  Status1 = new MainStatusBar(this);
  setStatusBar(Status1);
  connect(Status1, &MainStatusBar::PanelDoubleClicked, this, [this](int panel) {
    // A double click on status panel 2 opens the options, if that command exists.
    if (QAction* options = CommandById(QStringLiteral("Optionen1")); panel == 2 && options)
      options->trigger();
  });
  AdvSmartMessageBox1 = new BalloonBox(this);

  // Menus and tool bars come first, because the instrument bar below adds its actions to a menu
  // that `BuildToolBars` creates.
  BuildMenus();
  BuildToolBars();

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  Splitter1 = new QSplitter(Qt::Horizontal, central);
  Splitter1->addWidget(BuildDiagramArea());
  Splitter1->addWidget(BuildResultsPanel());
  // Only the diagram grows when the window widens; the results panel keeps its width.
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);
  Splitter1->setChildrenCollapsible(false);
  layout->addWidget(Splitter1, 1);
  layout->addWidget(BuildBottomArea());
  setCentralWidget(central);
  // The first sizes split a width of 942 so that the results panel gets its design width.
  Splitter1->setSizes({942 - Settings::kDesignPanelWidth, Settings::kDesignPanelWidth});

  // The instrument tool bar floats over the window's top left corner until it is needed.
  ToolBar3 = new QToolBar(this);
  ToolBar3->setOrientation(Qt::Vertical);
  ToolBar3->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  ToolBar3->setAutoFillBackground(true);
  // Pairs of a command id and the stem of its icon file.
  const std::pair<const char*, const char*> instrument_commands[] = {{"ToolButton7", "transfer"},
                                                                     {"ToolButton9", "measure"},
                                                                     {"ToolButton4", "sensors"},
                                                                     {"ToolButton6", "module_list"},
                                                                     {"ToolButton11", "missions"}};
  for (const auto& [id, icon] : instrument_commands) {
    const QString command = QString::fromLatin1(id);
    // Created without a handler, so these commands stay disabled until they are bound with
    // `BindCommand`.
    QAction* a = Command(ToolBar3, command);
    a->setIcon(ToolBarIcon(icon));
    ToolBar3->addAction(a);
  }
  if (QAction* kyvo = CommandById(QStringLiteral("ToolButton2"))) {
    // The arrow menu holds the same action objects, so binding or enabling a command affects both
    // places at once.
    if (QToolButton* b = ToolButtonFor(ToolBar1, kyvo); b != nullptr && b->menu() != nullptr)
      b->menu()->addActions(ToolBar3->actions());
  }
  ToolBar3->hide();
  // Events of the hidden bar are passed to the form's `eventFilter`.
  ToolBar3->installEventFilter(this);
}

void TMainForm::BuildMenus() {
  QMenuBar* bar = menuBar();
  const auto menu = [this, bar](const char* id) {
    // Titles start empty; the caption registration fills them in `RetranslateUi`.
    QMenu* m = bar->addMenu(QString());
    Caption(m, QString::fromLatin1(id));
    return m;
  };
  const auto close_window = [this] { close(); };

  // Of the menu commands made here, only "Beenden2" gets a handler; the others stay disabled until
  // bound.
  QMenu* file = menu("Datei2");
  file->addAction(Command(file, QStringLiteral("ffnen2")));
  file->addAction(Command(file, QStringLiteral("Speichernals1")));
  file->addAction(Command(file, QStringLiteral("Browse1")));
  file->addAction(Command(file, QStringLiteral("Export1")));
  file->addSeparator();
  file->addAction(Command(file, QStringLiteral("Druckereinrichtung2")));
  file->addAction(Command(file, QStringLiteral("Drucken1")));
  file->addSeparator();
  Beenden2 = Command(file, QStringLiteral("Beenden2"), close_window);
  file->addAction(Beenden2);

  QMenu* edit = menu("Bearbeiten1");
  QAction* cut = Command(edit, QStringLiteral("Ausschneiden1"));
  // The platform's standard key sequences are used for cut, copy and paste.
  cut->setShortcut(QKeySequence::Cut);
  QAction* copy = Command(edit, QStringLiteral("Kopieren1"));
  copy->setShortcut(QKeySequence::Copy);
  QAction* paste = Command(edit, QStringLiteral("Einfgen1"));
  paste->setShortcut(QKeySequence::Paste);
  edit->addActions({cut, copy, paste});

  QMenu* kyvo = menu("KYVO1");
  kyvo->addAction(Command(kyvo, QStringLiteral("MessungaufKYVOstarten1")));
  kyvo->addSeparator();
  for (const char* id : {"DateienaufKYVOverwalten1", "DatumUhrzeitaufKYVOuebertragen1",
                         "KYVOSensordatenbankbearbeiten1", "Dauermessung1"}) {
    kyvo->addAction(Command(kyvo, QString::fromLatin1(id)));
  }

  QMenu* extras = menu("Extras1");
  extras->addAction(Command(extras, QStringLiteral("KundenDatenbankbearbeiten1")));
  extras->addAction(Command(extras, QStringLiteral("ModulDatenbankbearbeiten1")));
  extras->addAction(Command(extras, QStringLiteral("SerieninnenwiderstandRsberechnen1")));
  extras->addSeparator();
  extras->addAction(Command(extras, QStringLiteral("Optionen1")));

  QMenu* help = menu("Hilfe1");
  help->addAction(Command(help, QStringLiteral("Inhalt2")));
  help->addAction(Command(help, QStringLiteral("Suchen3")));
  help->addSeparator();
  help->addAction(Command(help, QStringLiteral("ImInternetnachUpdatessuchen1")));
  help->addAction(Command(help, QStringLiteral("DateiverknpfungfrSUIregistrieren1")));
  help->addSeparator();
  help->addAction(Command(help, QStringLiteral("Info2")));
}

void TMainForm::BuildToolBars() {
  // Without a handler the command is disabled until it is bound.
  const auto icon_action = [this](QToolBar* bar, const char* id, const char* icon,
                                  std::function<void()> handler = {}) {
    QAction* a = Command(bar, QString::fromLatin1(id), std::move(handler));
    a->setIcon(ToolBarIcon(icon));
    bar->addAction(a);
    return a;
  };

  ToolBar1 = addToolBar(QString());
  Caption(ToolBar1, QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  QAction* kyvo = icon_action(ToolBar1, "ToolButton2", "kyvo");
  if (QToolButton* b = ToolButtonFor(ToolBar1, kyvo)) {
    // Its arrow offers the instrument tool bar's commands (added with that bar).
    b->setPopupMode(QToolButton::MenuButtonPopup);
    b->setMenu(new QMenu(b));
  }
  icon_action(ToolBar1, "ToolButton3", "rs_calc");
  icon_action(ToolBar1, "ToolButton1", "customers");
  icon_action(ToolBar1, "ToolButton5", "modules");
  icon_action(ToolBar1, "ToolButton16", "settings");
  ToolBar1->addSeparator();
  ToolButton13 = icon_action(ToolBar1, "ToolButton13", "exit", [this] {
    // The wait cursor is shown while waiting events are handled, without user input, before the
    // window closes.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
    close();
  });

  // The break puts the file tool bar on a second row below the first.
  addToolBarBreak();
  ToolBar2 = addToolBar(QString());
  Caption(ToolBar2, QStringLiteral("ToolBar2"));
  ToolBar2->setMovable(false);
  ToolBar2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  icon_action(ToolBar2, "DateiBtn", "open");
  icon_action(ToolBar2, "BrowseBtn", "browse");
  SaveBtn = icon_action(ToolBar2, "SaveBtn", "save");
  ToolBar2->addSeparator();
  icon_action(ToolBar2, "ClipBoardBtn", "clipboard");
  ToolBar2->addSeparator();
  ExportBtn = icon_action(ToolBar2, "ExportBtn", "export");
  ToolBar2->addSeparator();
  DruckBtn = icon_action(ToolBar2, "DruckBtn", "report");
  icon_action(ToolBar2, "AnalyseBtn", "analysis");
}

QWidget* TMainForm::BuildDiagramArea() {
  auto* area = new QWidget(this);
  // The layout puts the plot at row 0, column 0 and the switch bar beside it at the top. The row
  // below holds the check boxes and the file name, across both columns.
  auto* grid = new QGridLayout(area);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);

  sp_XYPlot1 = new XYPlotWidget(area);
  sp_XYPlot1->setMinimumSize(300, 200);
  // A custom policy, so that a right click raises the `customContextMenuRequested` signal
  // connected below.
  sp_XYPlot1->setContextMenuPolicy(Qt::CustomContextMenu);
  grid->addWidget(sp_XYPlot1, 0, 0);

  ToolBar4 = new QToolBar(area);
  ToolBar4->setOrientation(Qt::Vertical);
  ToolBar4->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // A switch that is on looks pressed in the selection colour, plain at a glance.
  ToolBar4->setStyleSheet(QStringLiteral(
      "QToolButton { min-width: 56px; padding: 3px; border: 1px solid palette(mid);"
      " border-radius: 3px; background: palette(button); }"
      "QToolButton:hover { border-color: palette(dark); }"
      "QToolButton:checked { background: palette(highlight); color: palette(highlighted-text);"
      " border: 1px solid palette(shadow); padding: 4px 2px 2px 4px; }"
      "QToolButton:disabled { color: palette(mid); }"));
  const auto switch_button = [this](const char* id, const char* hint,
                                    void (TMainForm::*handler)()) {
    QAction* a =
        Command(ToolBar4, QString::fromLatin1(id), [this, handler] { (this->*handler)(); });
    // `captions_.back()` is the entry that `Command` has just pushed. With a hint set,
    // `RetranslateUi` takes the tooltip from the hint instead of the caption.
    captions_.back().hint_id = QString::fromLatin1(hint);
    a->setCheckable(true);
    ToolBar4->addAction(a);
    // Framed also when off, so that they read as switches.
    if (QToolButton* b = ToolButtonFor(ToolBar4, a)) b->setAutoRaise(false);
    return a;
  };
  // These switches call the same handlers as the checkable items of the diagram's context menu.
  MPPBtn = switch_button("MPPBtn", "MPPBtnHint", &TMainForm::MPPanzeigen2Click);
  PunktBtn = switch_button("PunktBtn", "PunktBtnHint", &TMainForm::SpeedItem4Click);
  ZoomBtn = switch_button("ZoomBtn", "ZoomBtnHint", &TMainForm::Strecken1Click);
  LegendBtn = switch_button("LegendBtn", "LegendBtnHint", &TMainForm::Legendeeinaus1Click);
  grid->addWidget(ToolBar4, 0, 1, Qt::AlignTop);

  auto* boxes = new QHBoxLayout;
  boxes->setContentsMargins(4, 0, 4, 0);
  const auto check_box = [this, area, boxes](const char* id, void (TMainForm::*handler)()) {
    auto* box = new QCheckBox(area);
    Caption(box, QString::fromLatin1(id));
    // `clicked` is emitted only on user action, not on `setChecked`, so setting the boxes from
    // code does not run the handlers.
    connect(box, &QCheckBox::clicked, this, [this, handler] { (this->*handler)(); });
    boxes->addWidget(box);
    return box;
  };
  CheckBox1 = check_box("CheckBox1", &TMainForm::TheoretischeKurveanzeigen2Click);
  CheckBox2 = check_box("CheckBox2", &TMainForm::STCKennlinieanzeigeneinaus1Click);
  CheckBox5 = check_box("CheckBox5", &TMainForm::CheckBox5Click);
  CheckBox3 = check_box("CheckBox3", &TMainForm::PGraphBtnClick);
  CheckBox4 = check_box("CheckBox4", &TMainForm::NennKennlinieBtnClick);
  // The file name takes the rest of the row; where it is too long, its folders give way.
  Label2 = new FileNameLabel(QStringLiteral("-"), area);
  Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // Together with the Ignored policy, a zero minimum width lets the label shrink to nothing
  // instead of widening the row.
  Label2->setMinimumWidth(0);
  boxes->addSpacing(8);
  boxes->addWidget(Label2, 1);
  grid->addLayout(boxes, 1, 0, 1, 2);
  // Column 0 and row 0 stretch, so the plot takes all the space the switch bar and check boxes
  // leave free.
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(0, 1);

  PopupMenu1 = new QMenu(sp_XYPlot1);
  const auto switch_item = [this](const char* id, void (TMainForm::*handler)()) {
    QAction* a =
        Command(PopupMenu1, QString::fromLatin1(id), [this, handler] { (this->*handler)(); });
    a->setCheckable(true);
    PopupMenu1->addAction(a);
    return a;
  };
  MPPanzeigen2 = switch_item("MPPanzeigen2", &TMainForm::MPPanzeigen2Click);
  TheoretischeKurveanzeigen2 =
      switch_item("TheoretischeKurveanzeigen2", &TMainForm::TheoretischeKurveanzeigen2Click);
  STCKennlinieanzeigeneinaus1 =
      switch_item("STCKennlinieanzeigeneinaus1", &TMainForm::STCKennlinieanzeigeneinaus1Click);
  NennKennlinieanzeigeneinaus1 =
      switch_item("NennKennlinieanzeigeneinaus1", &TMainForm::NennKennlinieBtnClick);
  Leistunganzeigeneinaus1 = switch_item("Leistunganzeigeneinaus1", &TMainForm::PGraphBtnClick);
  Legendeeinaus1 = switch_item("Legendeeinaus1", &TMainForm::Legendeeinaus1Click);
  Strecken1 = switch_item("Strecken1", &TMainForm::Strecken1Click);
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(Command(PopupMenu1, QStringLiteral("Messdatenlisteanzeigen1")));
  PopupMenu1->addSeparator();
  for (const char* id :
       {"Diagrammdrucken1", "DiagramminZwischenablage1", "STCKurveinDateischreiben1"}) {
    PopupMenu1->addAction(Command(PopupMenu1, QString::fromLatin1(id)));
  }
  // `PopupMenu1Popup` runs before every showing of the menu, whether it is opened from the plot or
  // from anywhere else.
  connect(PopupMenu1, &QMenu::aboutToShow, this, &TMainForm::PopupMenu1Popup);
  connect(sp_XYPlot1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(sp_XYPlot1->mapToGlobal(pos)); });

  connect(sp_XYPlot1, &XYPlotWidget::MouseMove, this, [this](QMouseEvent* e) {
    // The local position is cut to whole pixels; the global position is passed as well.
    sp_XYPlot1MouseMove(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()),
                        e->globalPosition().toPoint());
  });
  connect(sp_XYPlot1, &XYPlotWidget::Entered, this, &TMainForm::sp_XYPlot1Enter);
  connect(sp_XYPlot1, &XYPlotWidget::Exited, this, &TMainForm::sp_XYPlot1Exit);
  return area;
}

QWidget* TMainForm::BuildResultsPanel() {
  Panel1 = new QWidget(this);
  auto* layout = new QVBoxLayout(Panel1);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  auto* module = new QWidget(Panel1);
  auto* grid = new QGridLayout(module);
  grid->setContentsMargins(4, 2, 2, 2);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(1);
  // One row of the module summary: a plain caption label and a bold value label.
  const auto row = [this, module, grid](int r, QLabel*& caption, QLabel*& value) {
    caption = new QLabel(module);
    value = ValueLabel(module);
    grid->addWidget(caption, r, 0);
    grid->addWidget(value, r, 1);
  };
  row(0, Lbl_ModulTxt, Lbl_Modul);
  row(1, Lbl_HerstTxt, Lbl_Herst);
  row(2, Lbl_ZelltypTxt, Lbl_Zelltyp);
  row(3, Lbl_ModsSerTxt, Lbl_ModsSer);
  row(4, Lbl_ModsParTxt, Lbl_ModsPar);
  BitBtn1 = new QToolButton(module);
  BitBtn1->setText(QStringLiteral("+"));
  // With an empty id, `RetranslateUi` sets only this button's tooltip and status tip, so the "-"
  // text stays.
  Caption(BitBtn1, QString(), QStringLiteral("BitBtn1Hint"));
  BitBtn1->setEnabled(false);
  BitBtn2 = new QToolButton(module);
  BitBtn2->setText(QStringLiteral("-"));
  Caption(BitBtn2, QString(), QStringLiteral("BitBtn2Hint"));
  connect(BitBtn2, &QToolButton::clicked, this, &TMainForm::BitBtn2Click);
  for (QToolButton* b : {BitBtn1, BitBtn2})
    b->setFixedSize(24, 22);
  grid->addWidget(BitBtn1, 0, 2);
  grid->addWidget(BitBtn2, 1, 2);
  grid->setColumnStretch(1, 1);

  PopupMenu2 = new QMenu(module);
  PopupMenu2->addAction(Command(PopupMenu2, QStringLiteral("ModulHinzufuegen1")));
  PopupMenu2->addAction(Command(PopupMenu2, QStringLiteral("ZahlModuleSerie1")));
  PopupMenu2->addAction(Command(PopupMenu2, QStringLiteral("ZahlModuleParallel1")));
  ModulEntfernen1 =
      Command(PopupMenu2, QStringLiteral("ModulEntfernen1"), [this] { BitBtn2Click(); });
  PopupMenu2->addAction(ModulEntfernen1);
  PopupMenu2->addAction(Command(PopupMenu2, QStringLiteral("ModulZurDatenbank1")));
  connect(PopupMenu2, &QMenu::aboutToShow, this,
          [this] { ModulEntfernen1->setEnabled(state_.VergleichsModulDefiniert()); });
  module->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(module, &QWidget::customContextMenuRequested, this,
          [this, module](const QPoint& pos) { PopupMenu2->popup(module->mapToGlobal(pos)); });
  layout->addWidget(module);

  AdvStringGrid1 = new ResultGridView(*services_, Panel1);
  // The grid asks its questions through the form, at the screen position it passes in.
  AdvStringGrid1->Confirm = [this](const QString& question, const QPoint& global) {
    return ConfirmAtCursor(question, global);
  };
  layout->addWidget(AdvStringGrid1, 1);
  Panel1->setMinimumWidth(120);
  return Panel1;
}

QWidget* TMainForm::BuildBottomArea() {
  auto* area = new QWidget(this);
  auto* layout = new QHBoxLayout(area);
  layout->setContentsMargins(2, 0, 2, 0);

  auto* remark = new QVBoxLayout;
  remark->setSpacing(1);
  auto* remark_label = new QLabel(area);
  Caption(remark_label, QStringLiteral("Label1"));
  Memo1 = new QPlainTextEdit(area);
  Memo1->setReadOnly(true);
  Memo1->setFixedHeight(58);
  // The label's mnemonic moves focus to the remark text.
  remark_label->setBuddy(Memo1);
  remark->addWidget(remark_label);
  remark->addWidget(Memo1);
  // The remark and the info grid share the width in the ratio 1 to 2.
  layout->addLayout(remark, 1);

  auto* info = new QGridLayout;
  info->setHorizontalSpacing(6);
  info->setVerticalSpacing(1);
  const auto pair = [this, area, info](int r, int c, const char* id, QLabel*& value,
                                       bool path = false) {
    auto* caption = new QLabel(area);
    Caption(caption, QString::fromLatin1(id));
    // A file path gets a `FileNameLabel`; every other value gets a plain bold label.
    value = path ? ValueLabel<FileNameLabel>(area) : ValueLabel(area);
    info->addWidget(caption, r, c);
    // The file name takes the whole last row: paths are longer than anything else here.
    info->addWidget(value, r, c + 1, 1, path ? 3 : 1);
  };
  // The info grid has caption and value pairs in columns 0 and 1 and in columns 2 and 3; only the
  // value columns stretch.
  pair(0, 0, "LabelKYVO", Lbl_KYVO);
  pair(1, 0, "LabelSens", Lbl_Sens);
  pair(2, 0, "LabelDatum", Lbl_Datum);
  pair(3, 0, "LabelFile", Lbl_File, true);
  pair(0, 2, "Label3", Lbl_CustNam);
  pair(1, 2, "Label5", Lbl_Plant);
  pair(2, 2, "Label11", Lbl_Part);
  info->setColumnStretch(1, 1);
  info->setColumnStretch(3, 1);
  layout->addLayout(info, 2);
  return area;
}

void TMainForm::RetranslateUi() {
  // The list of missing captions is rebuilt from scratch on each call, so it names only ids
  // missing in the active language.
  missing_captions_.clear();
  const auto text_of = [this](const QString& id) {
    const std::optional<QString> text = texts_->Find(kMainWindowTexts, id);
    if (!text) missing_captions_.append(id);
    // A missing text shows its id in brackets, for example "[Datei2]", and is added to the list of
    // missing captions.
    return text.value_or(QLatin1Char('[') + id + QLatin1Char(']'));
  };
  // The window title is looked up with a default, so it never counts as a missing caption.
  SetCaption(texts_->GetTextOrDefault(u"Caption"));
  for (const CaptionEntry& entry : captions_) {
    QObject* object = entry.object.data();
    if (object == nullptr) continue;
    if (!entry.id.isEmpty()) {
      const QString text = text_of(entry.id);
      if (auto* action = qobject_cast<QAction*>(object)) {
        action->setText(text);
        // A tool button names its command when pointed at, also where its label is cut.
        if (entry.hint_id.isEmpty()) action->setToolTip(QString(text).remove(u'&'));
      } else if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->setTitle(text);
      } else if (auto* bar = qobject_cast<QToolBar*>(object)) {
        bar->setWindowTitle(text);
      } else if (auto* label = qobject_cast<QLabel*>(object)) {
        label->setText(text);
      } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        button->setText(text);
      }
    }
    // The hint is set after the caption, so for actions it replaces any tooltip derived from the
    // caption above.
    if (!entry.hint_id.isEmpty()) {
      const QString hint = text_of(entry.hint_id);
      if (auto* action = qobject_cast<QAction*>(object)) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
      } else if (auto* widget = qobject_cast<QWidget*>(object)) {
        widget->setToolTip(hint);
        widget->setStatusTip(hint);
      }
    }
  }
  // The floating bar is as wide as its labels in this language.
  ToolBar3->adjustSize();
  // An empty tooltip on the plot, so that none of its old hints stays visible.
  sp_XYPlot1->setToolTip(QString());
  services_->ShowStatusDesignTexts();
  // The read-out of a string of modules, in the active language, must fit its panel.
  Status1->FitPanelTo(1, texts_->GetTextOrDefault(u"CursorPosition") +
                             CursorReadout(-1000.0, -100.0, DecimalPointOf(QLocale())));
}

}  // namespace dravik
