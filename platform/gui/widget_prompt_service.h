#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/prompt_service.h"

namespace dravik {

// Asks the user with Qt's dialogs, in front of the modal window that is active, else in front
// of the given window.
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
