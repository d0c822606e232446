#include "platform/gui/widget_prompt_service.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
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

}  // namespace

QWidget* WidgetPromptService::Parent() const {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return window_;
}

int WidgetPromptService::ShowMessage(const MessagePrompt& prompt) {
  QMessageBox box(IconOf(prompt.type), prompt.caption, prompt.text, QMessageBox::NoButton,
                  Parent());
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
  QInputDialog dialog(Parent());
  dialog.setWindowTitle(prompt.caption);
  dialog.setLabelText(prompt.label);
  dialog.setTextValue(prompt.value);
  if (!prompt.ok_text.isEmpty()) dialog.setOkButtonText(prompt.ok_text);
  if (!prompt.cancel_text.isEmpty()) dialog.setCancelButtonText(prompt.cancel_text);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

QStringList WidgetPromptService::AskFiles(const FilePrompt& prompt) {
  QFileDialog dialog(Parent(), prompt.caption, prompt.directory, prompt.filter);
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
