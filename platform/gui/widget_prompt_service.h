#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/prompt_service.h"

class QDialog;

namespace dravik {

// The window a question, input box or chooser belongs to: the active modal dialog, else the
// program's active window, else `fallback` (the main window).
QWidget* AskingWindow(QWidget* fallback);

// Shows `dialog`, a window kept for the run, modally over the asking window, and gives it back
// to its owner afterwards. The dialog's result; rejected when it did not survive.
int ExecOverAskingWindow(QDialog& dialog);

// Asks the user with Qt's dialogs, in front of the asking window (AskingWindow of the given
// one).
class WidgetPromptService final : public PromptService {
 public:
  explicit WidgetPromptService(QWidget* window = nullptr) : window_(window) {}
  void SetWindow(QWidget* window) { window_ = window; }

  int ShowMessage(const MessagePrompt& prompt) override;
  std::optional<QString> AskText(const InputPrompt& prompt) override;
  QStringList AskFiles(const FilePrompt& prompt) override;

 private:
  QWidget* Parent() const;

  QPointer<QWidget> window_;
};

}  // namespace dravik
