#include "platform/gui/widget_prompt_service.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <map>

namespace dravik {

namespace {

QMessageBox::Icon IconOf(MsgDlgType type) {
  switch (type) {
    case MsgDlgType::Warning:
      return QMessageBox::Warning;
    case MsgDlgType::Error:
      return QMessageBox::Critical;
    case MsgDlgType::Information:
      return QMessageBox::Information;
    case MsgDlgType::Confirmation:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole RoleOf(int result) {
  switch (result) {
    case mrYes:
      return QMessageBox::YesRole;
    case mrNo:
      return QMessageBox::NoRole;
    case mrCancel:
      return QMessageBox::RejectRole;
    default:
      return QMessageBox::AcceptRole;
  }
}

// The window the last dialog sat over, until a window of the program is activated: between a
// dialog's end and the window system's answer to the activation no window is active, and a
// chooser that follows a question belongs there.
QPointer<QWidget>& LastAskingWindow() {
  static QPointer<QWidget> window;
  return window;
}

void RememberAskingWindow(QWidget* window) {
  static const bool forgotten_on_activation = [] {
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* focus) {
      if (focus != nullptr) LastAskingWindow().clear();
    });
    return true;
  }();
  (void)forgotten_on_activation;
  LastAskingWindow() = window;
}

// While a dialog sits over `window`; afterwards that window is the active one again, also
// where no window manager gives the activation back.
class AskingOver {
 public:
  explicit AskingOver(QWidget* window) : window_(window) {}
  ~AskingOver() {
    if (window_.isNull() || !window_->isVisible()) return;
    RememberAskingWindow(window_);
    if (!window_->isActiveWindow()) window_->activateWindow();
  }
  AskingOver(const AskingOver&) = delete;
  AskingOver& operator=(const AskingOver&) = delete;

 private:
  QPointer<QWidget> window_;
};

bool IsWithin(const QWidget* widget, const QWidget* window) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (w == window) return true;
  }
  return false;
}

}  // namespace

QWidget* AskingWindow(QWidget* fallback) {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  // A notice that takes no focus asks nothing.
  QWidget* active = QApplication::activeWindow();
  if (active != nullptr && !active->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)) {
    return active;
  }
  QWidget* last = LastAskingWindow();
  if (last != nullptr && last->isVisible() && !last->isMinimized()) return last;
  return fallback;
}

int ExecOverAskingWindow(QDialog& dialog) {
  const QPointer<QWidget> owner = dialog.parentWidget();
  QWidget* over = AskingWindow(owner);
  // Never over itself or one of its own windows, nor moved while it is up.
  const bool moved =
      over != nullptr && over != owner && !IsWithin(over, &dialog) && !dialog.isVisible();
  if (moved) dialog.setParent(over, dialog.windowFlags());
  AskingOver asking(dialog.parentWidget());
  const QPointer<QDialog> alive = &dialog;
  const int result = dialog.exec();
  if (alive.isNull()) return QDialog::Rejected;
  // Back to its owner, also to none; an owner gone meanwhile leaves it to whoever holds it.
  if (moved) dialog.setParent(owner.data(), dialog.windowFlags());
  return result;
}

QWidget* WidgetPromptService::Parent() const {
  return AskingWindow(window_);
}

int WidgetPromptService::ShowMessage(const MessagePrompt& prompt) {
  QWidget* parent = Parent();
  AskingOver asking(parent);
  QMessageBox box(IconOf(prompt.type), prompt.caption, prompt.text, QMessageBox::NoButton, parent);
  std::map<QAbstractButton*, int> results;
  for (const PromptButton& button : prompt.buttons) {
    QPushButton* added = box.addButton(button.text, RoleOf(button.result));
    results[added] = button.result;
    if (button.result == prompt.default_result) box.setDefaultButton(added);
    if (button.result == prompt.escape_result) box.setEscapeButton(added);
  }
  if (prompt.top_right) {
    box.adjustSize();
    box.move(prompt.top_right->x() - box.width(), prompt.top_right->y());
  }
  box.exec();
  const auto clicked = results.find(box.clickedButton());
  return clicked != results.end() ? clicked->second : prompt.escape_result;
}

std::optional<QString> WidgetPromptService::AskText(const InputPrompt& prompt) {
  QWidget* parent = Parent();
  AskingOver asking(parent);
  QInputDialog dialog(parent);
  dialog.setWindowTitle(prompt.caption);
  dialog.setLabelText(prompt.label);
  dialog.setTextValue(prompt.value);
  if (!prompt.ok_text.isEmpty()) dialog.setOkButtonText(prompt.ok_text);
  if (!prompt.cancel_text.isEmpty()) dialog.setCancelButtonText(prompt.cancel_text);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

QStringList WidgetPromptService::AskFiles(const FilePrompt& prompt) {
  QWidget* parent = Parent();
  AskingOver asking(parent);
  QFileDialog dialog(parent, prompt.caption, prompt.directory, prompt.filter);
  // "*.SUI" also lists "a.sui": files come from systems that ignore the letter case.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  switch (prompt.kind) {
    case FilePrompt::Kind::Open:
      dialog.setFileMode(QFileDialog::ExistingFile);
      break;
    case FilePrompt::Kind::OpenMany:
      dialog.setFileMode(QFileDialog::ExistingFiles);
      break;
    case FilePrompt::Kind::Save:
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      break;
    case FilePrompt::Kind::Folder:
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly);
      break;
  }
  if (!prompt.default_suffix.isEmpty()) dialog.setDefaultSuffix(prompt.default_suffix);
  if (!prompt.file_name.isEmpty()) dialog.selectFile(prompt.file_name);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

}  // namespace dravik
