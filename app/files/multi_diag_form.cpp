/*
 * Window of the multi-curve diagram: a menu bar, a top toolbar, the plot widget with a vertical
 * toolbar beside it, and a context menu, all driving a TMultiDiagLogic built on the widget's plot.
 * One helper makes every action, records it for translation and calls SetButtons after its
 * handler, so enabled and checked states follow the logic after each command. The files are loaded
 * once, during construction.
 */
#include "app/files/multi_diag_form.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/text_catalog.h"
#include "plot/print_dialog.h"
#include "plot/xy_plot_widget.h"

namespace dravik {

namespace {

constexpr QStringView kWindow = u"TMultiDiagForm";

}  // namespace

TMultiDiagForm::TMultiDiagForm(MainWindowServices& main, const TextCatalog& texts,
                               const QStringList& files, QWidget* parent)
    : QDialog(parent), texts_(texts), main_(main) {
  setObjectName(QStringLiteral("TMultiDiagForm"));
  resize(900, 620);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* menu_bar = new QMenuBar(this);
  layout->setMenuBar(menu_bar);
  auto* tools = new QToolBar(this);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  layout->addWidget(tools);

  sp_XYPlot1 = new XYPlotWidget(this);
  sp_XYPlot1->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* row = new QHBoxLayout;
  row->addWidget(sp_XYPlot1, 1);
  auto* side = new QToolBar(this);
  side->setOrientation(Qt::Vertical);
  side->setToolButtonStyle(Qt::ToolButtonTextOnly);
  row->addWidget(side);
  layout->addLayout(row, 1);
  // The logic needs the widget's plot, so it is made after the widget and before any action that
  // uses it.
  logic_ = std::make_unique<TMultiDiagLogic>(main, *sp_XYPlot1->Plot());

  // Each action belongs to and is added to the widget it appears on; the stored (action, id) pair
  // lets Retranslate reset its caption.
  const auto action = [this](QWidget* owner, const char* id, std::function<void()> handler) {
    auto* a = new QAction(owner);
    owner->addAction(a);
    captions_.emplace_back(a, QString::fromLatin1(id));
    connect(a, &QAction::triggered, this, [this, handler] {
      handler();
      SetButtons();
    });
    return a;
  };
  const auto copy = [this] { logic_->CopyToClipboard(); };
  const auto points = [this] { logic_->TogglePoints(); };
  const auto legend = [this] {
    logic_->ToggleLegend();
    // Flipping the flag alone redraws nothing; the legend is drawn when the plot finishes drawing,
    // so the plot is invalidated.
    logic_->Plot().Invalidate();
  };
  DruckenBtn = action(tools, "DruckenBtn", [this] { Print(); });
  action(tools, "ClipboardBtn", copy);
  action(tools, "StatistikBtn", [this] {
    main_.MessageDlg(logic_->Text(u"FuncNotAvail"), MsgDlgType::Information, mbOK);
  });
  tools->addSeparator();
  action(tools, "sBitBtn5", [this] { close(); });
  PunkteBtn = action(side, "PunkteBtn", points);
  LegendBtn = action(side, "LegendBtn", legend);
  PunkteBtn->setCheckable(true);
  LegendBtn->setCheckable(true);

  QMenu* file = menu_bar->addMenu(QString());
  captions_.emplace_back(file->menuAction(), QStringLiteral("Datei2"));
  action(file, "InZwischenablage1", copy);
  file->addSeparator();
  Drucken1 = action(file, "Drucken1", [this] { Print(); });
  file->addSeparator();
  action(file, "Beenden2", [this] { close(); });

  PopupMenu1 = new QMenu(this);
  // Only the legend item of this menu is checkable; its check mark is set from Show_Legend just
  // before the menu opens.
  action(PopupMenu1, "Legendeeinaus1", legend)->setCheckable(true);
  action(PopupMenu1, "Punkteanzeigeneinaus1", points);
  PopupMenu1->addSeparator();
  action(PopupMenu1, "DiagramminZwischenablage1", copy);
  connect(sp_XYPlot1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    for (QAction* a : PopupMenu1->actions()) {
      if (a->isCheckable()) a->setChecked(logic_->Show_Legend);
    }
    PopupMenu1->popup(sp_XYPlot1->mapToGlobal(pos));
  });
  layout->addWidget(new QStatusBar(this));

  // Retranslate sets the captions before Load fills the curves and ranges; SetButtons then
  // reflects the loaded curves.
  Retranslate();
  logic_->Load(files);
  SetButtons();
}

TMultiDiagForm::~TMultiDiagForm() = default;

void TMultiDiagForm::Retranslate() {
  setWindowTitle(texts_.WindowText(kWindow, u"Caption"));
  for (auto& [a, id] : captions_)
    a->setText(texts_.WindowText(kWindow, id));
  // Show sets the axis captions again in the current language.
  if (logic_) logic_->Show(logic_->Plot());
}

void TMultiDiagForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) Retranslate();
  QDialog::changeEvent(event);
}

void TMultiDiagForm::SetButtons() {
  const bool shown = logic_->AnyCurveShown();
  // Printing is offered only when at least one curve is shown and MFPrintDlg is set; Print checks
  // the same again.
  DruckenBtn->setEnabled(shown && MFPrintDlg != nullptr);
  Drucken1->setEnabled(shown && MFPrintDlg != nullptr);
  PunkteBtn->setChecked(logic_->PointsShown());
  LegendBtn->setChecked(logic_->Show_Legend);
}

void TMultiDiagForm::Print() {
  if (!logic_->AnyCurveShown() || MFPrintDlg == nullptr) return;
  // The series move to the large plot for the printout and back afterwards, so the window's plot
  // gets its own ranges again.
  logic_->MoveToLarge();
  PrintXYPlot(&logic_->LargePlot());
  logic_->MoveBack();
}

}  // namespace dravik
