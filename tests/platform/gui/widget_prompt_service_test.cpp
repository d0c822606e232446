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
#include <QTimer>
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

}  // namespace
}  // namespace dravik
