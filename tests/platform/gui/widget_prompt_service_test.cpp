#include "platform/gui/widget_prompt_service.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace dravik {
namespace {

// Runs `act` on the modal dialog as soon as it is open.
void OnModal(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr) << "no dialog open";
    act(modal);
  });
}

MessagePrompt Question() {
  MessagePrompt prompt;
  prompt.type = MsgDlgType::Confirmation;
  prompt.caption = QStringLiteral("Bestätigen");
  prompt.text = QStringLiteral("Messung verwerfen?");
  prompt.buttons = {{mrYes, QStringLiteral("&Ja")},
                    {mrNo, QStringLiteral("&Nein")},
                    {mrCancel, QStringLiteral("Abbrechen")}};
  prompt.default_result = mrYes;
  prompt.escape_result = mrCancel;
  return prompt;
}

TEST(WidgetPromptService, MessageBoxShowsTheTranslatedPromptAndAnswersTheButton) {
  WidgetPromptService prompts;
  QStringList labels;
  QString title, text, default_label;
  OnModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    for (QAbstractButton* b : box->buttons())
      labels.append(b->text());
    default_label = box->defaultButton()->text();
    for (QAbstractButton* b : box->buttons()) {
      if (b->text() == QStringLiteral("&Nein")) b->click();
    }
  });
  EXPECT_EQ(prompts.ShowMessage(Question()), mrNo);
  EXPECT_EQ(title, QStringLiteral("Bestätigen"));
  EXPECT_EQ(text, QStringLiteral("Messung verwerfen?"));
  labels.sort();
  EXPECT_EQ(labels, QStringList({"&Ja", "&Nein", "Abbrechen"}));
  EXPECT_EQ(default_label, QStringLiteral("&Ja"));
}

TEST(WidgetPromptService, ClosingTheBoxAnswersTheEscapeResult) {
  WidgetPromptService prompts;
  OnModal([](QWidget* modal) { modal->close(); });
  EXPECT_EQ(prompts.ShowMessage(Question()), mrCancel);
}

TEST(WidgetPromptService, InputBoxAnswersTheTextOrNothing) {
  WidgetPromptService prompts;
  const InputPrompt prompt{QStringLiteral("Anlage"), QStringLiteral("Name:"), QStringLiteral("alt"),
                           QStringLiteral("OK"), QStringLiteral("Abbrechen")};
  QString shown;
  OnModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QInputDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    shown = dialog->textValue();
    EXPECT_EQ(dialog->cancelButtonText(), QStringLiteral("Abbrechen"));
    dialog->setTextValue(QStringLiteral("Anlage Nord"));
    dialog->accept();
  });
  EXPECT_EQ(prompts.AskText(prompt), QStringLiteral("Anlage Nord"));
  EXPECT_EQ(shown, QStringLiteral("alt"));

  OnModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  EXPECT_EQ(prompts.AskText(prompt), std::nullopt);
}

TEST(WidgetPromptService, SaveDialogAnswersTheChosenFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  WidgetPromptService prompts;
  FilePrompt prompt;
  prompt.kind = FilePrompt::Kind::Save;
  prompt.caption = QStringLiteral("Speichern unter");
  prompt.directory = dir.path();
  prompt.file_name = QStringLiteral("messung");
  prompt.filter = QStringLiteral("SUI (*.SUI)");
  prompt.default_suffix = QStringLiteral("SUI");
  OnModal([](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Speichern unter"));
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept takes the typed name
  });
  EXPECT_EQ(prompts.AskFiles(prompt), QStringList({dir.filePath(QStringLiteral("messung.SUI"))}));

  OnModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  EXPECT_EQ(prompts.AskFiles(prompt), QStringList());
}

// Where the window system does not say who asks, the main window is the one.
class AskingWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main_window_.show();
    browser_.show();
    browser_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&browser_));
  }

  QWidget main_window_;
  QWidget browser_{&main_window_, Qt::Window};  // a window of its own, as the file browser
  WidgetPromptService prompts_{&main_window_};
};

// A question from the browser sits over the browser, which is the active window again after
// the answer; a question from a modal dialog sits over the dialog.
TEST_F(AskingWindowTest, AQuestionSitsOverTheWindowThatAsks) {
  QWidget* owner = nullptr;
  QWindow* transient = nullptr;
  OnModal([&](QWidget* modal) {
    owner = modal->parentWidget();
    transient = modal->windowHandle()->transientParent();
    modal->close();
  });
  prompts_.ShowMessage(Question());
  EXPECT_EQ(owner, &browser_);
  EXPECT_EQ(transient, browser_.windowHandle());
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &browser_; }));

  QDialog dialog(&main_window_);
  OnModal([&](QWidget* modal) {
    OnModal([&](QWidget* box) {
      owner = box->parentWidget();
      box->close();
    });
    prompts_.AskText({});
    modal->close();
  });
  dialog.exec();
  EXPECT_EQ(owner, &dialog);
}

// A chooser kept for the run (owned by the main window) sits over the asking window while it
// is shown, also right after a question when no window is active yet, and goes back to its
// owner afterwards; one without an owner goes back to none.
TEST_F(AskingWindowTest, AChooserSitsOverTheAskingWindowAndGoesBackToItsOwner) {
  QDialog chooser(&main_window_);
  QWidget* shown_over = nullptr;
  const auto accept = [&](QWidget* modal) {
    shown_over = modal->parentWidget();
    qobject_cast<QDialog*>(modal)->accept();
  };
  OnModal([](QWidget* box) { box->close(); });
  prompts_.ShowMessage(Question());
  ASSERT_EQ(QApplication::activeWindow(), nullptr);  // the window system has not answered yet
  OnModal(accept);
  EXPECT_EQ(ExecOverAskingWindow(chooser), QDialog::Accepted);
  EXPECT_EQ(shown_over, &browser_);
  EXPECT_EQ(chooser.parentWidget(), &main_window_);
  EXPECT_TRUE(chooser.isWindow());

  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &browser_; }));
  QDialog ownerless;
  OnModal(accept);
  ExecOverAskingWindow(ownerless);
  EXPECT_EQ(shown_over, &browser_);
  EXPECT_EQ(ownerless.parentWidget(), nullptr);
}

// A chooser is never put over a window of its own.
TEST_F(AskingWindowTest, AChooserStaysWithItsOwnerWhenOneOfItsOwnWindowsIsActive) {
  QDialog chooser(&main_window_);
  QWidget own_window(&chooser, Qt::Window);
  own_window.show();
  own_window.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &own_window; }));
  QWidget* shown_over = nullptr;
  OnModal([&](QWidget* modal) {
    shown_over = modal->parentWidget();
    qobject_cast<QDialog*>(modal)->accept();
  });
  EXPECT_EQ(ExecOverAskingWindow(chooser), QDialog::Accepted);
  EXPECT_EQ(shown_over, &main_window_);
}

// The window asked over last stands in only until another window is activated: a later
// question while no window is active goes over the main window.
TEST_F(AskingWindowTest, TheWindowAskedOverLastIsForgottenOnceAnotherIsActivated) {
  OnModal([](QWidget* box) { box->close(); });
  prompts_.ShowMessage(Question());
  ASSERT_EQ(AskingWindow(&main_window_), &browser_);
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }));
  other.hide();
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  EXPECT_EQ(AskingWindow(&main_window_), &main_window_);
}

}  // namespace
}  // namespace dravik
