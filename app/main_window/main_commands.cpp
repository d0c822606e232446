/*
 * Connects the main form's menu actions, toolbar buttons and events to their handlers. Actions are
 * found by caption name through CaptionedObject. Bind marks each one with the "handled" property,
 * so that menu refreshes (Datei2Click, FormShow) only enable actions that have a handler. Cut,
 * copy and paste act on the last edit that had focus in the form, which the focusChanged handler
 * remembers because opening a menu moves the focus away. An application-wide event filter swallows
 * wheel events in the form and hides ToolBar3 on certain focus and mouse events. FormShow must run
 * after SaveBtnClick has been assigned.
 */
#include "app/main_window/main_commands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEnterEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>

#include "app/main_window/main_form.h"
#include "app/main_window/result_grid_view.h"
#include "masterdata/wait_form.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/gui/status_bar.h"
#include "platform/text_catalog.h"
#include "plot/xy_plot_widget.h"

namespace dravik {

namespace {

// A command's handler is there: a menu may enable it.
constexpr const char* kHandled = "handled";

// True when `widget` is `area` or lies inside it, and false when either is null.
bool Inside(const QWidget* widget, const QWidget* area) {
  return widget != nullptr && area != nullptr && (widget == area || area->isAncestorOf(widget));
}

// Any widget other than the three edit types counts as read-only, so cut and paste stay off for
// it.
bool ReadOnly(const QWidget* edit) {
  if (auto* line = qobject_cast<const QLineEdit*>(edit)) return line->isReadOnly();
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(edit)) return plain->isReadOnly();
  if (auto* text = qobject_cast<const QTextEdit*>(edit)) return text->isReadOnly();
  return true;
}

bool HasSelection(const QWidget* edit) {
  if (auto* line = qobject_cast<const QLineEdit*>(edit)) return line->hasSelectedText();
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(edit))
    return plain->textCursor().hasSelection();
  if (auto* text = qobject_cast<const QTextEdit*>(edit)) return text->textCursor().hasSelection();
  return false;
}

// An action without the property reads as false.
bool Handled(const QAction* action) {
  return action != nullptr && action->property(kHandled).toBool();
}

}  // namespace

MainCommands::MainCommands(TMainForm& form) : form_(form) {
  Bind(QStringLiteral("Speichernals1"), [this] { Speichernals1Click(); });
  Bind(QStringLiteral("Ausschneiden1"), [this] { Ausschneiden1Click(); });
  Bind(QStringLiteral("Kopieren1"), [this] { Kopieren1Click(); });
  Bind(QStringLiteral("Einfgen1"), [this] { Einfgen1Click(); });
  Bind(QStringLiteral("MessungaufKYVOstarten1"), [this] { MessBtnClick(); });
  Bind(QStringLiteral("DateiverknpfungfrSUIregistrieren1"),
       [this] { DateiverknpfungfrSUIregistrieren1Click(); });
  QAction* add_to_database = Bind(QStringLiteral("ModulZurDatenbank1"),
                                  [this] { DiesesModulzurDatenbankhinzufgen1Click(); });
  // These wait for the windows plugged in before the first showing.
  for (const char* id : {"Speichernals1"}) {
    if (auto* a = qobject_cast<QAction*>(form_.CaptionedObject(QString::fromLatin1(id)))) {
      a->setEnabled(false);
      a->setProperty(kHandled, false);
    }
  }
  UpdateEditCommands(false);

  if (auto* file = qobject_cast<QMenu*>(form_.CaptionedObject(QStringLiteral("Datei2"))))
    connect(file, &QMenu::aboutToShow, this, &MainCommands::Datei2Click);
  if (auto* edit = qobject_cast<QMenu*>(form_.CaptionedObject(QStringLiteral("Bearbeiten1"))))
    connect(edit, &QMenu::aboutToShow, this, &MainCommands::Bearbeiten1Click);
  // "Add to database" is enabled only while a comparison module is defined, and this is checked
  // each time the popup opens.
  connect(form_.PopupMenu2, &QMenu::aboutToShow, this, [this, add_to_database] {
    add_to_database->setEnabled(form_.State().VergleichsModulDefiniert());
  });
  // Menus and the menu bar are ignored, so when the Edit menu opens, last_focus_ still holds the
  // edit that the commands act on.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now != nullptr && now->window() == &form_ && !qobject_cast<QMenu*>(now) &&
        !qobject_cast<QMenuBar*>(now)) {
      last_focus_ = now;
    }
    // The shortcuts follow the focus; the clipboard is asked only when the menu opens (on
    // some desktops that asks another program).
    UpdateEditCommands(false);
  });

  // The toolbar widget that shows an action, or null when the action was not found.
  const auto button_of = [this](QToolBar* bar, QAction* action) {
    return action != nullptr ? bar->widgetForAction(action) : nullptr;
  };
  kyvo_button_ = button_of(
      form_.ToolBar1, qobject_cast<QAction*>(form_.CaptionedObject(QStringLiteral("ToolButton2"))));
  rs_button_ = button_of(
      form_.ToolBar1, qobject_cast<QAction*>(form_.CaptionedObject(QStringLiteral("ToolButton3"))));
  save_button_ = button_of(form_.ToolBar2, form_.SaveBtn);
  // Filters the two instrument buttons, the save button, two toolbars and the plot for the
  // ToolBar3 hiding in eventFilter.
  for (QWidget* w :
       {kyvo_button_, rs_button_, save_button_, static_cast<QWidget*>(form_.ToolBar4),
        static_cast<QWidget*>(form_.ToolBar3), static_cast<QWidget*>(form_.sp_XYPlot1)}) {
    if (w != nullptr) w->installEventFilter(this);
  }
  form_.Services().SetToolButtons(form_.SaveBtn, form_.DruckBtn, form_.ExportBtn);
  qApp->installEventFilter(this);
}

// Stops qApp from calling the filter of a destroyed object.
MainCommands::~MainCommands() {
  qApp->removeEventFilter(this);
}

// Returns null and binds nothing when the form has no object with this caption. Otherwise the
// action is enabled and marked handled.
QAction* MainCommands::Bind(const QString& id, std::function<void()> handler) {
  auto* action = qobject_cast<QAction*>(form_.CaptionedObject(id));
  if (action == nullptr) return nullptr;
  connect(action, &QAction::triggered, this, [handler] { handler(); });
  action->setProperty(kHandled, true);
  action->setEnabled(true);
  return action;
}

// "Save as" counts as handled only once SaveBtnClick is set. Datei2Click then applies the point
// count.
void MainCommands::FormShow() {
  const auto enable = [this](const char* id, bool usable) {
    if (auto* a = qobject_cast<QAction*>(form_.CaptionedObject(QString::fromLatin1(id)))) {
      a->setProperty(kHandled, usable);
      a->setEnabled(usable);
    }
  };
  enable("Speichernals1", static_cast<bool>(SaveBtnClick));
  Datei2Click();
}

void MainCommands::FormClose() {
  if (form_.Seams.close_side_windows) form_.Seams.close_side_windows();
}

// ---- Menus ----------------------------------------------------------------------------------

void MainCommands::Datei2Click() {
  // Export follows only the handled mark, while "Save as" and "Print" also need at least one
  // point: with AnzDaten 0, only Export can be on.
  const bool points = form_.State().MessDaten02.AnzDaten > 0;
  for (const char* id : {"Export1", "Speichernals1", "Drucken1"}) {
    auto* a = qobject_cast<QAction*>(form_.CaptionedObject(QString::fromLatin1(id)));
    if (a == nullptr) continue;
    a->setEnabled(Handled(a) && (points || QByteArray(id) == "Export1"));
  }
}

// The remembered widget must still exist, still belong to the form and be one of the three edit
// types.
QWidget* MainCommands::FocusedEdit() const {
  QWidget* w = last_focus_.data();
  if (w == nullptr || w->window() != &form_) return nullptr;
  if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
      qobject_cast<QTextEdit*>(w)) {
    return w;
  }
  return nullptr;
}

void MainCommands::Bearbeiten1Click() {
  UpdateEditCommands(true);
}

// Cut needs a selection in a writable edit, Copy needs only a selection, and Paste needs a
// writable edit and, when asked, text on the clipboard.
void MainCommands::UpdateEditCommands(bool look_at_clipboard) {
  QWidget* edit = FocusedEdit();
  const bool selection = edit != nullptr && HasSelection(edit);
  const bool writable = edit != nullptr && !ReadOnly(edit);
  bool text_in_clipboard = true;  // the edit's own paste checks it
  if (look_at_clipboard) {
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    text_in_clipboard = clip != nullptr && clip->hasText();
  }
  const auto set = [this](const char* id, bool on) {
    if (auto* a = qobject_cast<QAction*>(form_.CaptionedObject(QString::fromLatin1(id))))
      a->setEnabled(on);
  };
  set("Ausschneiden1", selection && writable);
  set("Kopieren1", selection);
  set("Einfgen1", writable && text_in_clipboard);
}

void MainCommands::Ausschneiden1Click() {
  QWidget* edit = FocusedEdit();
  if (edit == nullptr || ReadOnly(edit)) return;
  if (auto* line = qobject_cast<QLineEdit*>(edit)) line->cut();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(edit)) plain->cut();
  if (auto* text = qobject_cast<QTextEdit*>(edit)) text->cut();
}

// Without a focused edit, every cast is null and nothing happens. Copy also works on read-only
// edits.
void MainCommands::Kopieren1Click() {
  QWidget* edit = FocusedEdit();
  if (auto* line = qobject_cast<QLineEdit*>(edit)) line->copy();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(edit)) plain->copy();
  if (auto* text = qobject_cast<QTextEdit*>(edit)) text->copy();
}

void MainCommands::Einfgen1Click() {
  QWidget* edit = FocusedEdit();
  if (edit == nullptr || ReadOnly(edit)) return;
  if (auto* line = qobject_cast<QLineEdit*>(edit)) line->paste();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(edit)) plain->paste();
  if (auto* text = qobject_cast<QTextEdit*>(edit)) text->paste();
}

// ---- Commands -------------------------------------------------------------------------------

void MainCommands::MessBtnClick() {
  // The instrument bar is hidden before the measurement dialog opens.
  form_.ToolBar3->hide();
  if (form_.Seams.open_measurement_dialog) form_.Seams.open_measurement_dialog();
}

void MainCommands::Speichernals1Click() {
  if (SaveBtnClick) SaveBtnClick();
}

void MainCommands::DiesesModulzurDatenbankhinzufgen1Click() {
  // Only shows a message and adds nothing.
  form_.Services().MessageDlg(QStringLiteral("Function not yet available!"), MsgDlgType::Error,
                              mbOK);
}

// ---- Help -----------------------------------------------------------------------------------

QString MainCommands::HelpSectionOf(QWidget* widget) const {
  // The diagram, results, remark and instrument areas are checked first. After that, the section
  // comes from the object name of the widget's window, and "" means no match.
  if (widget == nullptr) return QString();
  if (Inside(widget, form_.sp_XYPlot1) || Inside(widget, form_.ToolBar4))
    return QStringLiteral("diagram");
  if (Inside(widget, form_.Panel1)) return QStringLiteral("results");
  if (Inside(widget, form_.Memo1)) return QStringLiteral("remark");
  if (Inside(widget, form_.ToolBar3)) return QStringLiteral("instrument");
  const QString window = widget->window()->objectName();
  if (window.startsWith(u"ModulDB") || window == u"ModulEditForm") return QStringLiteral("modules");
  if (window == u"GetParamForm" || window == u"MessDatenListeForm")
    return QStringLiteral("calculator");
  return QString();
}

// ---- File association -----------------------------------------------------------------------

void MainCommands::DateiverknpfungfrSUIregistrieren1Click() {
  GuiMainWindowServices& ui = form_.Services();
  const QString program = Registration.GetAssociatedProgram(QStringLiteral("SUI"));
  // An associated program of at least three characters counts as an existing link, and any answer
  // other than Yes keeps it.
  if (program.size() >= 3 &&
      ui.MessageDlg(ui.GetTextOrDefault(u"AlreadyLinkedTo") + u'\n' + program + u'\n' +
                        ui.GetTextOrDefault(u"OverwriteLink"),
                    MsgDlgType::Information, mbYes | mbNo) != mrYes) {
    return;
  }
  // The absolute path goes into the Exec line, so the desktop can start the program from any
  // folder.
  const QString executable = QFileInfo(form_.Options().program_path).absoluteFilePath();
  QString error;
  if (Registration.RegisterFileType(QStringLiteral("SUI"), executable, &error)) {
    ui.MessageDlg(ui.GetTextOrDefault(u"LinkCreated"), MsgDlgType::Information, mbOK);
  } else {
    QString text = ui.GetTextOrDefault(u"CouldNotCreateLink");
    // The reason is added only when RegisterFileType named one.
    if (!error.isEmpty()) text += u'\n' + error;
    ui.MessageDlg(text, MsgDlgType::Error, mbOK);
  }
}

// ---- Mouse ----------------------------------------------------------------------------------

bool MainCommands::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Wheel) {
    // No control of the main window scrolls by the wheel.
    auto* widget = qobject_cast<QWidget*>(watched);
    // Returning true consumes the wheel event for any widget whose window is the form. Wheel
    // events elsewhere are passed on.
    return widget != nullptr && widget->window() == &form_;
  }
  // The instrument bar closes when it loses focus or when the plot takes focus.
  if (watched == form_.ToolBar3 && type == QEvent::FocusOut) {
    form_.ToolBar3->hide();
  } else if (watched == form_.sp_XYPlot1 && type == QEvent::FocusIn) {
    form_.ToolBar3->hide();
  } else if ((type == QEvent::MouseMove || type == QEvent::Enter) && form_.ToolBar3Entered) {
    // Uses the event's own global position and falls back to the cursor position.
    QPoint global = QCursor::pos();
    if (type == QEvent::MouseMove)
      global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    if (type == QEvent::Enter)
      global = static_cast<QEnterEvent*>(event)->globalPosition().toPoint();
    if (watched == save_button_ || watched == form_.ToolBar4 || watched == form_.sp_XYPlot1) {
      form_.ToolBar3->hide();
    } else if (watched == kyvo_button_ || watched == rs_button_) {
      // Over these the bar may still lie: it stays while the mouse is on it.
      if (!form_.ToolBar3->geometry().contains(form_.mapFromGlobal(global))) form_.ToolBar3->hide();
    }
  }
  // The base implementation returns false, so every event not consumed above is still delivered.
  return QObject::eventFilter(watched, event);
}

}  // namespace dravik
