/*
 * Runs the update dialog over WebUpdate. The check button fetches the control file and enables the
 * update button when a newer version is offered. The update button lets the user choose files,
 * stages them, asks before closing the program, installs, then requests a restart and closes the
 * main window. The proxy button sets the downloader's proxy. busy_ marks a check or staging under
 * way, during which a download's local event loop can still deliver clicks.
 */
#include "app/dialogs/update/webupdate_form.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/dialog_commands.h"
#include "app/dialogs/dialog_environment.h"
#include "app/dialogs/update/proxy_dlg.h"
#include "app/dialogs/update/restart.h"
#include "app/dialogs/update/selcomp_dlg.h"
#include "app/main_window/main_form.h"
#include "measurement/util.h"
#include "platform/prompt_service.h"
#include "platform/text_catalog.h"
#include "platform/web_addresses.h"

namespace dravik {

// Points at the dialog only while ImInternetnachUpdatessuchen1Click runs it; null otherwise.
TWebupdateForm* WebupdateForm = nullptr;

TWebupdateForm::TWebupdateForm(WebupdateContext context, QWidget* parent)
    : QDialog(parent),
      context_(std::move(context)),
      update_(std::make_unique<WebUpdate>(context_.settings)) {
  setWindowTitle(Text(u"Caption"));
  resize(599, 234);
  setStyleSheet(QStringLiteral("QDialog { background: white; }"));
  Memo1 = new QPlainTextEdit(Text(u"Memo1"), this);
  Memo1->setEnabled(false);
  Memo1->setFixedHeight(70);
  Button3 = new QPushButton(Text(u"Button3"), this);
  Button1 = new QPushButton(Text(u"Button1"), this);
  // Enabled only after a check finds a newer version.
  Button1->setEnabled(false);
  Button2 = new QPushButton(Text(u"Button2"), this);
  CloseBtn = new QPushButton(Text(u"CloseBtn"), this);
  connect(Button3, &QPushButton::clicked, this, &TWebupdateForm::Button3Click);
  connect(Button1, &QPushButton::clicked, this, &TWebupdateForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TWebupdateForm::Button2Click);
  connect(CloseBtn, &QPushButton::clicked, this, &TWebupdateForm::reject);
  Label2 = new QLabel(Text(u"Label2"), this);
  ProgressBar1 = new QProgressBar(this);
  StatusLabel = new QLabel(QStringLiteral("-"), this);
  ShowProgress(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button3);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  buttons->addStretch(1);
  buttons->addWidget(CloseBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Memo1);
  layout->addLayout(buttons);
  layout->addStretch(1);
  layout->addWidget(Label2);
  layout->addWidget(ProgressBar1);
  layout->addWidget(StatusLabel);

  update_->on_file_progress = [this](const QString& name, qint64 received, qint64 size) {
    StatusLabel->setText(name);
    // The bar counts in kilobytes: its range is an int.
    ProgressBar1->setMaximum(static_cast<int>(std::max<qint64>(1, size / 1024)));
    // For a file of 3,000,000 bytes the maximum is 2929, and 1,500,000 bytes received shows 1464.
    // Files below 1024 bytes get a maximum of 1.
    ProgressBar1->setValue(static_cast<int>(received / 1024));
  };
}

TWebupdateForm::~TWebupdateForm() = default;

QString TWebupdateForm::Text(const char16_t* id) const {
  return context_.texts->WindowText(u"TWebupdateForm", id);
}

int TWebupdateForm::Message(const QString& text, MsgDlgType type, unsigned buttons) {
  return MessageDlg(*context_.prompts, *context_.texts, text, type, buttons);
}

void TWebupdateForm::ShowProgress(bool shown) {
  Label2->setVisible(shown);
  ProgressBar1->setVisible(shown);
  // Reset whether shown or hidden, so each run starts from an empty bar.
  ProgressBar1->setValue(0);
}

void TWebupdateForm::Discontinued(const QString& reason) {
  StatusLabel->setText(Text(u"IDS_5"));
  if (!reason.isEmpty()) Message(reason + u'\n' + Text(u"IDS_5"), MsgDlgType::Information, mbOK);
}

void TWebupdateForm::reject() {
  // A download under way ends first; the window closes once it has.
  if (busy_) {
    update_->Downloader().Cancel();
    return;
  }
  QDialog::reject();
}

void TWebupdateForm::Button3Click() {
  // Guards against re-entry, because a download runs in a local event loop that still delivers
  // clicks.
  if (busy_) return;
  busy_ = true;
  Button1->setEnabled(false);
  ShowProgress(true);
  QString error;
  switch (update_->CheckForUpdate(error)) {
    case WebUpdate::Check::Newer:
      StatusLabel->setText(Text(u"IDS_7"));
      Message(Text(u"IDS_7"), MsgDlgType::Information, mbOK);
      Button1->setEnabled(true);
      break;
    case WebUpdate::Check::UpToDate:
      StatusLabel->setText(Text(u"IDS_4"));
      break;
    case WebUpdate::Check::Offline:
      StatusLabel->setText(Text(u"IDS_10"));
      Message(Text(u"IDS_10"), MsgDlgType::Error, mbOK);
      break;
    case WebUpdate::Check::Failed:
      StatusLabel->setText(Text(u"CheckFailed"));
      Message(Text(u"CheckFailed") + u'\n' + error, MsgDlgType::Error, mbOK);
      break;
  }
  ShowProgress(false);
  busy_ = false;
}

void TWebupdateForm::Button1Click() {
  // Needs a successful check first; Control() is empty until then.
  if (busy_ || !update_->Control()) return;
  const std::vector<UpdateFile> offered = update_->FilesToUpdate();
  if (offered.empty()) {
    StatusLabel->setText(Text(u"IDS_4"));
    Message(Text(u"IDS_4"), MsgDlgType::Information, mbOK);
    return;
  }
  QStringList names;
  for (const UpdateFile& f : offered)
    names.append(f.name);
  std::vector<UpdateFile> chosen;
  {
    // Scoped so the list is gone before staging starts. Checked gives indexes into offered, in the
    // same order as names.
    Tselcomp list(*context_.texts, names, this);
    if (RunModal(list) != QDialog::Accepted) {
      Discontinued({});
      return;
    }
    for (int i : list.Checked())
      chosen.push_back(offered[static_cast<std::size_t>(i)]);
  }
  // Clearing every box counts as a cancel.
  if (chosen.empty()) {
    Discontinued({});
    return;
  }

  busy_ = true;
  ShowProgress(true);
  QString error;
  const bool staged = update_->Stage(chosen, error);
  ShowProgress(false);
  busy_ = false;
  if (!staged) {
    // Stage has already discarded what it downloaded; only the reason is left to show.
    Discontinued(error);
    return;
  }
  // The main window's close query runs only after a Yes. Either refusal drops the staging and
  // leaves the program's folder untouched.
  if (Message(Text(u"IDS_6"), MsgDlgType::Confirmation, mbYes | mbNo) != mrYes ||
      (context_.confirm_close && !context_.confirm_close())) {
    update_->Discard();
    update_->Log(QStringLiteral("update not installed: the program stays open"));
    Discontinued({});
    return;
  }
  // Installed while the window is still there, so that a failure (everything undone) can
  // be told and the program goes on as it was.
  if (!update_->Install(error)) {
    Discontinued(error);
    return;
  }
  // Only records the restart; the new copy starts later, after this run has released its lock.
  if (context_.restart) context_.restart();
  if (context_.close_program) context_.close_program();
  accept();
}

void TWebupdateForm::Button2Click() {
  Tproxy dialog(*context_.texts, this);
  dialog.Edit1->setText(proxy_server_);
  dialog.Edit2->setText(proxy_user_);
  dialog.Edit3->setText(proxy_password_);
  if (RunModal(dialog) != QDialog::Accepted) return;
  // The server is trimmed, while user and password are kept as typed. All three fill the dialog
  // next time.
  proxy_server_ = dialog.Edit1->text().trimmed();
  proxy_user_ = dialog.Edit2->text();
  proxy_password_ = dialog.Edit3->text();
  if (proxy_server_.isEmpty()) {
    // With no server, the application's default proxy applies again.
    proxy_ = QNetworkProxy(QNetworkProxy::DefaultProxy);
  } else {
    const QUrl url = QUrl::fromUserInput(proxy_server_);
    // A server given without a port gets 8080.
    proxy_ = QNetworkProxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port(8080)),
                           proxy_user_, proxy_password_);
  }
  update_->Downloader().SetProxy(proxy_);
}

// Builds the dialog's context from the main window and runs the dialog modally.
void ImInternetnachUpdatessuchen1Click(TMainForm& main_form) {
  WebupdateContext context;
  context.texts = &main_form.Texts();
  context.prompts = &main_form.Prompts();
  context.settings.control_url =
      QUrl(QString::fromLatin1(addresses::kUpdateServer) + kUpdateControlPath.toString());
  context.settings.program_folder = QFileInfo(main_form.Options().program_path).absolutePath();
  context.settings.log_file = main_form.IniSettings().IniFolder() + QStringLiteral("WUPDATE.LOG");
  context.settings.installed = ParseProgramVersion(GetExeVersion()).value_or(ProgramVersion{});
  context.confirm_close = [&main_form] { return main_form.FormCloseQuery(); };
  // Runs only after confirm_close has passed, so clearing DataModified keeps close from asking
  // again.
  context.close_program = [&main_form] {
    main_form.State().DataModified = false;  // the user has agreed to close without saving
    main_form.close();
  };
  const QString program = main_form.Options().program_path;
  // Captures a copy of the path, not main_form.
  context.restart = [program] { RequestRestart(program); };
  TWebupdateForm form(std::move(context), &main_form);
  WebupdateForm = &form;
  RunModal(form);
  WebupdateForm = nullptr;
}

}  // namespace dravik
