/*
 * Drives the update window through its buttons, with scripted prompts and a run_modal hook
 * standing in for real dialogs. Publish serves a control file and its files from a local HTTPS
 * server. Form builds the window with a context whose close and restart callbacks only count calls
 * and whose reachability follows online_. Each expected message is queued on prompts_ before the
 * click that shows it, and the only modal dialog SetUp accepts is the file list, answered by
 * answer_list_. Results are read from the buttons, the status label, the call counters and
 * Snapshot of the program folder.
 */
#include "app/dialogs/update/webupdate_form.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/dialogs/dialog_environment.h"
#include "app/dialogs/dialogs_fixture.h"
#include "app/dialogs/https_test_server.h"
#include "app/dialogs/info_screen_form.h"
#include "app/dialogs/update/proxy_dlg.h"
#include "app/dialogs/update/selcomp_dlg.h"
#include "app/dialogs/update_fixtures.h"
#include "platform/text_catalog.h"
#include "support/scripted_prompts.h"

namespace dravik {
namespace {

using testing::HttpsTestServer;
using testing::Snapshot;

// The update window against a local HTTPS server; the program's folder is a temporary one
// and the answers come from a script.
class WebupdateFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loaded first because the expected messages are the catalog's German texts.
    ASSERT_TRUE(texts_.LoadResources());
    ASSERT_TRUE(server_.Start());
    program_ = dir_.filePath(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(program_));
    Write("Dravik", "old program");
    ResetDialogs();
    // Any other dialog is a failure, and an unset answer_list_ both fails the test and rejects the
    // list.
    Dialogs().run_modal = [this](QDialog& dialog) {
      if (auto* list = qobject_cast<Tselcomp*>(&dialog)) {
        EXPECT_TRUE(answer_list_) << "unexpected file list";
        return answer_list_ ? answer_list_(*list) : int(QDialog::Rejected);
      }
      ADD_FAILURE() << "unexpected dialog " << dialog.metaObject()->className();
      return int(QDialog::Rejected);
    };
  }
  // Resets the shared dialog hooks, so this fixture's run_modal does not reach other tests.
  void TearDown() override { ResetDialogs(); }

  void Write(const char* name, const QByteArray& data) {
    QFile f(program_ + u'/' + QString::fromLatin1(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  QByteArray Read(const char* name) {
    QFile f(program_ + u'/' + QString::fromLatin1(name));
    // Empty when the file is missing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // The control file of `version` offering `files` (name, content).
  void Publish(const char* version, const std::vector<std::pair<QByteArray, QByteArray>>& files,
               const QByteArray& served_instead = {}) {
    // Only Version, with no Date or Time, and file sections without Archive, so these keys are
    // expected to be optional.
    QByteArray control = "[Update]\nVersion=" + QByteArray(version) + "\n";
    int n = 0;
    for (const auto& [name, body] : files) {
      const QString path = QStringLiteral("/f/%1").arg(++n);
      control += "[F" + QByteArray::number(n) + "]\nName=" + name +
                 "\nUrl=" + server_.Url(path).toEncoded() +
                 "\nSize=" + QByteArray::number(body.size()) +
                 "\nSha256=" + testing::Sha256Hex(body) + "\n";
      // A non-empty served_instead replaces every file's bytes, while Size and Sha256 still
      // describe the announced body.
      server_.Serve(path, served_instead.isEmpty() ? body : served_instead);
    }
    server_.Serve(kUpdateControlPath.toString(), control);
  }

  std::unique_ptr<TWebupdateForm> Form() {
    WebupdateContext context;
    context.texts = &texts_;
    context.prompts = &prompts_;
    context.settings.control_url = server_.Url(kUpdateControlPath.toString());
    context.settings.program_folder = program_;
    context.settings.log_file = dir_.filePath(QStringLiteral("WUPDATE.LOG"));
    context.settings.installed = {1, 0, 0, 0};
    // Counts each question and returns close_allowed_, so a test can keep the program open.
    context.confirm_close = [this] {
      ++close_questions_;
      return close_allowed_;
    };
    context.close_program = [this] { ++closes_; };
    context.restart = [this] { ++restarts_; };
    auto form = std::make_unique<TWebupdateForm>(std::move(context));
    // Trust and reachability are set on the form's own updater, which is the one its buttons use.
    form->Updater().Downloader().AddTrustedCertificates(HttpsTestServer::Certificate());
    form->Updater().reachable = [this] { return online_; };
    return form;
  }

  QTemporaryDir dir_;
  TextCatalog texts_;
  testing::ScriptedPrompts prompts_;
  HttpsTestServer server_;
  QString program_;
  std::function<int(Tselcomp&)> answer_list_;
  bool online_ = true;
  bool close_allowed_ = true;
  int close_questions_ = 0;
  int closes_ = 0;
  int restarts_ = 0;
};

TEST_F(WebupdateFormTest, UpdateNowIsOfferedOnlyWhileANewerVersionIsFound) {
  auto form = Form();
  // The update button stays disabled until a check has found something newer.
  EXPECT_FALSE(form->Button1->isEnabled());
  Publish("1.2.0.0", {{"Dravik", "new program"}});
  // The queued answer is for the message the check shows; the text is expected to appear in it.
  prompts_.AnswerMessage(mrOk, QStringLiteral("Eine neue Version ist verfügbar!"));
  form->Button3Click();
  EXPECT_TRUE(form->Button1->isEnabled());
  // The progress bar is hidden once the check has finished.
  EXPECT_FALSE(form->ProgressBar1->isVisible());

  // Checking the same form against an older version disables the button again.
  Publish("1.0.0.0", {});
  form->Button3Click();
  EXPECT_FALSE(form->Button1->isEnabled());
  EXPECT_EQ(form->StatusLabel->text(), QStringLiteral("Ihre Programmversion ist aktuell"));
}

TEST_F(WebupdateFormTest, AFailedCheckSaysWhyAndNeverUpToDate) {
  auto form = Form();
  online_ = false;
  prompts_.AnswerMessage(mrOk, QStringLiteral("Keine Verbindung zum Internet!"));
  form->Button3Click();

  online_ = true;
  server_.Stop();
  // With the server stopped, the message is expected to say the check failed and name the server's
  // address.
  prompts_.AnswerMessage(mrOk, QStringLiteral("fehlgeschlagen:\nhttps://127.0.0.1"));
  form->Button3Click();
  // A failed check must never claim the version is current.
  EXPECT_NE(form->StatusLabel->text(), QStringLiteral("Ihre Programmversion ist aktuell"));
  EXPECT_FALSE(form->Button1->isEnabled());
}

TEST_F(WebupdateFormTest, AnInstalledUpdateClosesTheProgramAndStartsItAgain) {
  Publish("1.2.0.0", {{"Dravik", "new program"}, {"readme.txt", "neu"}});
  auto form = Form();
  prompts_.AnswerMessage(mrOk);
  form->Button3Click();
  answer_list_ = [](Tselcomp& list) {
    // Both offered files are listed and checked at first; unchecking readme.txt leaves only Dravik
    // to install.
    EXPECT_EQ(list.checklist->count(), 2);
    EXPECT_EQ(list.Checked(), (std::vector<int>{0, 1}));
    list.checklist->item(1)->setCheckState(Qt::Unchecked);
    return int(QDialog::Accepted);
  };
  prompts_.AnswerMessage(mrYes, QStringLiteral("Anwendung jetzt schließen"));
  form->Button1Click();
  // The close question is asked once, then the program is closed and restarted once each.
  EXPECT_EQ(close_questions_, 1);
  EXPECT_EQ(closes_, 1);
  EXPECT_EQ(restarts_, 1);
  EXPECT_EQ(Read("Dravik"), "new program");
  // readme.txt was not chosen, so it never appears, and no staging entry is left either.
  EXPECT_FALSE(QFileInfo::exists(program_ + QStringLiteral("/readme.txt")));
  EXPECT_EQ(Snapshot(program_).keys(), QStringList{"Dravik"});
  EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(WebupdateFormTest, NothingIsInstalledWithoutYesAndAClosedProgram) {
  Publish("1.2.0.0", {{"Dravik", "new program"}});
  const auto before = Snapshot(program_);
  struct Case {
    const char* what;
    int list_result;
    int answer;  // to "IDS_6"; mrNone: not asked
    bool close_allowed;
  };
  // Each case stops at a different step: the file list is cancelled, closing is refused, or
  // confirm_close returns false.
  for (const Case& c : {Case{"file list cancelled", QDialog::Rejected, mrNone, true},
                        Case{"No to closing", QDialog::Accepted, mrNo, true},
                        Case{"the program stays open", QDialog::Accepted, mrYes, false}}) {
    auto form = Form();
    prompts_.AnswerMessage(mrOk);
    form->Button3Click();
    answer_list_ = [&c](Tselcomp&) { return c.list_result; };
    if (c.answer != mrNone) prompts_.AnswerMessage(c.answer, QStringLiteral("Anwendung"));
    close_allowed_ = c.close_allowed;
    form->Button1Click();
    // In every case nothing changed, nothing closed or restarted, and the status says the update
    // was interrupted.
    EXPECT_EQ(Snapshot(program_), before) << c.what;
    EXPECT_EQ(restarts_, 0) << c.what;
    EXPECT_EQ(closes_, 0) << c.what;
    EXPECT_EQ(form->StatusLabel->text(), QStringLiteral("Update unterbrochen")) << c.what;
  }
}

TEST_F(WebupdateFormTest, AFailedInstallIsUndoneReportedAndTheProgramStaysOpen) {
  Publish("1.2.0.0", {{"Dravik", "new program"}, {"lib/extra.so", "extra"}});
  const auto before = Snapshot(program_);
  auto form = Form();
  prompts_.AnswerMessage(mrOk);
  form->Button3Click();
  int renames = 0;
  // Set after the check and before Button1Click, so the install fails partway.
  form->Updater().Installer().SetRename([&renames](const QString& from, const QString& to) {
    return ++renames < 3 && QFile::rename(from, to);  // the second file does not go in
  });
  answer_list_ = [](Tselcomp&) { return int(QDialog::Accepted); };
  prompts_.AnswerMessage(mrYes, QStringLiteral("Anwendung"));
  // The reason names the file that could not be put in place.
  prompts_.AnswerMessage(mrOk, QStringLiteral("\"lib/extra.so\" in place\nUpdate unterbrochen"));
  form->Button1Click();
  // The first file's rename is rolled back, and the program is not closed.
  EXPECT_EQ(Snapshot(program_), before);
  EXPECT_EQ(closes_, 0);
  EXPECT_EQ(restarts_, 0);
}

TEST_F(WebupdateFormTest, AFailedDownloadIsReportedWithItsReason) {
  // Every file is served as "new pr0gram" while the checksum describes "new program", so the
  // download fails its checksum.
  Publish("1.2.0.0", {{"Dravik", "new program"}}, "new pr0gram");
  const auto before = Snapshot(program_);
  auto form = Form();
  prompts_.AnswerMessage(mrOk);
  form->Button3Click();
  answer_list_ = [](Tselcomp&) { return int(QDialog::Accepted); };
  prompts_.AnswerMessage(mrOk, QStringLiteral("checksum does not match\nUpdate unterbrochen"));
  form->Button1Click();
  EXPECT_EQ(Snapshot(program_), before);
  QFile log(dir_.filePath(QStringLiteral("WUPDATE.LOG")));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // The reason is also written to the log.
  EXPECT_TRUE(log.readAll().contains("checksum does not match"));
}

TEST_F(WebupdateFormTest, FilesInstalledAlreadyAreLeftOutAndNoneLeftIsUpToDate) {
  // The offered bytes equal the installed ones, so Button1Click is expected to report up to date
  // without the file list, which would fail with answer_list_ unset.
  Publish("1.2.0.0", {{"Dravik", "old program"}});
  auto form = Form();
  prompts_.AnswerMessage(mrOk);
  form->Button3Click();
  prompts_.AnswerMessage(mrOk, QStringLiteral("Ihre Programmversion ist aktuell"));
  form->Button1Click();
}

TEST_F(WebupdateFormTest, TheProxyIsKeptForThisWindow) {
  auto form = Form();
  int shown = 0;
  // Replaces SetUp's hook; only the proxy dialog is expected here.
  Dialogs().run_modal = [&shown](QDialog& dialog) {
    auto* proxy = qobject_cast<Tproxy*>(&dialog);
    EXPECT_NE(proxy, nullptr);
    if (proxy == nullptr) return int(QDialog::Rejected);
    if (++shown == 1) {
      proxy->Edit1->setText(QStringLiteral("proxy.example:3128"));
      proxy->Edit2->setText(QStringLiteral("anna"));
      proxy->Edit3->setText(QStringLiteral("geheim"));
      // The password field hides what is typed.
      EXPECT_EQ(proxy->Edit3->echoMode(), QLineEdit::Password);
      return int(QDialog::Accepted);
    }
    // On the second opening, the address and user name from the first are shown again, so the form
    // keeps them for as long as it lives.
    EXPECT_EQ(proxy->Edit1->text(), QStringLiteral("proxy.example:3128"));
    EXPECT_EQ(proxy->Edit2->text(), QStringLiteral("anna"));
    return int(QDialog::Rejected);
  };
  form->Button2Click();
  form->Button2Click();
  EXPECT_EQ(shown, 2);
}

class HelpMenuTest : public testing::MainWindowDialogTest {};

TEST_F(HelpMenuTest, AboutAndUpdateOpenFromTheMenu) {
  TMainForm& form = Start();
  QStringList shown;
  // Records each dialog's class name and rejects it.
  drive_ = [&shown](QDialog& dialog) {
    shown.append(QString::fromLatin1(dialog.metaObject()->className()));
    // While the update window is shown, the global WebupdateForm is expected to point at it.
    if (dialog.metaObject()->className() == QByteArray("dravik::TWebupdateForm"))
      EXPECT_EQ(WebupdateForm, &dialog);
    return int(QDialog::Rejected);
  };
  // The help menu is the last one in the bar.
  QMenu* help = form.menuBar()->actions().last()->menu();
  ASSERT_NE(help, nullptr);
  for (QAction* action : help->actions()) {
    // Action texts are looked up in the catalog, so the match follows the loaded language.
    if (action->text() == form.Texts().GetTextOrDefault(u"Info2") ||
        action->text() == form.Texts().GetTextOrDefault(u"ImInternetnachUpdatessuchen1")) {
      EXPECT_TRUE(action->isEnabled());
      action->trigger();
    }
  }
  // The order follows the help menu's actions, with the update entry before the info entry.
  EXPECT_EQ(shown, (QStringList{"dravik::TWebupdateForm", "dravik::TInfoScreenForm"}));
  // The pointer is cleared once the window has closed.
  EXPECT_EQ(WebupdateForm, nullptr);
}

}  // namespace
}  // namespace dravik
