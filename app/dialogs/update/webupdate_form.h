#pragma once

#include <QDialog>
#include <QNetworkProxy>
#include <functional>
#include <memory>

#include "app/dialogs/update/web_update.h"
#include "platform/main_window_services.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace dravik {

class PromptService;
class TextCatalog;

struct WebupdateContext {
  const TextCatalog* texts = nullptr;
  PromptService* prompts = nullptr;
  WebUpdateSettings settings;
  // The main window's questions before it closes; false when the user keeps it open.
  std::function<bool()> confirm_close;
  // Closes the main window without asking again.
  std::function<void()> close_program;
  // Has the program start again once this run has ended.
  std::function<void()> restart;
};

// The online update window: look for a newer version, then download, verify and install it.
class TWebupdateForm : public QDialog {
  Q_OBJECT

 public:
  TWebupdateForm(WebupdateContext context, QWidget* parent = nullptr);
  ~TWebupdateForm() override;

  WebUpdate& Updater() { return *update_; }

  void Button3Click();  // look for updates
  void Button1Click();  // update now
  void Button2Click();  // proxy

  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* CloseBtn = nullptr;
  QLabel* Label2 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* StatusLabel = nullptr;

 protected:
  void reject() override;

 private:
  QString Text(const char16_t* id) const;
  int Message(const QString& text, MsgDlgType type, unsigned buttons);
  void ShowProgress(bool shown);
  void Discontinued(const QString& reason);

  WebupdateContext context_;
  std::unique_ptr<WebUpdate> update_;
  QNetworkProxy proxy_{QNetworkProxy::DefaultProxy};
  QString proxy_server_, proxy_user_, proxy_password_;
  bool busy_ = false;
};

// The update window while it is shown.
extern TWebupdateForm* WebupdateForm;

}  // namespace dravik
