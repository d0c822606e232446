/*
 * Tests the prompt layer: ReducedPortName's prefix stripping, TranslatedMessage building a
 * MessagePrompt's caption, buttons and Enter and Escape answers from a TextCatalog, and MessageDlg
 * and InputQuery, which send their questions through a prompt service. testing::ScriptedPrompts
 * serves as that service, handing out queued answers in order and recording a failure when a
 * question or an answer does not match the script.
 */
#include "platform/prompt_service.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/port_name.h"
#include "platform/text_catalog.h"
#include "support/scripted_prompts.h"

namespace dravik {
namespace {

TEST(ReducedPortName, DropsTheDevicePrefix) {
  const struct {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"\\\\.\\COM12", u"COM12"},
      {u"COM3", u"COM3"},
      {u"", u""},
      {u"\\\\.\\COM1:", u"COM1:"},
      {u"/dev/ttyUSB0", u"/dev/ttyUSB0"},
      {u"\\\\.\\\\\\.\\COM5", u"\\\\.\\COM5"},  // first only
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReducedPortName(QStringView(c.in)), QStringView(c.out).toString());
  }
}

class TranslatedPrompts : public ::testing::Test {
 protected:
  // Each test gets a new catalog, so the language starts at the one loaded by default, which the
  // button tests expect to be German.
  void SetUp() override { ASSERT_TRUE(texts.LoadResources()); }

  static QStringList Labels(const MessagePrompt& prompt) {
    QStringList labels;
    for (const PromptButton& b : prompt.buttons)
      labels.append(b.text);
    return labels;
  }

  TextCatalog texts;
};

TEST_F(TranslatedPrompts, CaptionsFollowTheTypeAndTheLanguage) {
  const struct {
    MsgDlgType type;
    const char* de;
    const char* en;
    const char* it;
  } cases[] = {{MsgDlgType::Warning, "Warnung", "Warning", "Avviso"},
               {MsgDlgType::Error, "Fehler", "Error", "Errore"},
               {MsgDlgType::Information, "Informationen", "Information", "Informazioni"},
               {MsgDlgType::Confirmation, "Bestätigen", "Confirm", "Conferma"}};
  for (const auto& c : cases) {
    const char* expected[] = {c.de, c.en, c.it};
    // Languages are numbered from 1 in the order German, English, Italian, which is why expected
    // is indexed with language - 1.
    for (int language = 1; language <= 3; ++language) {
      texts.SetLanguage(language);
      const MessagePrompt prompt = TranslatedMessage(texts, QStringLiteral("Text"), c.type, mbOK);
      EXPECT_EQ(prompt.caption, QString::fromUtf8(expected[language - 1]));
      EXPECT_EQ(prompt.text, QStringLiteral("Text"));
      EXPECT_EQ(prompt.type, c.type);
    }
  }
}

TEST_F(TranslatedPrompts, ButtonsKeepTheirOrderAndAnswers) {
  const MessagePrompt all =
      TranslatedMessage(texts, {}, MsgDlgType::Confirmation, mbCancel | mbOK | mbNo | mbYes);
  // Buttons come in a fixed order, not the order of the flags, and each carries the result it
  // returns; & marks the accelerator letter.
  EXPECT_EQ(Labels(all), QStringList({"&Ja", "&Nein", "OK", "Abbrechen"}));
  ASSERT_EQ(all.buttons.size(), 4u);
  EXPECT_EQ(all.buttons[0].result, 6);  // yes
  EXPECT_EQ(all.buttons[1].result, mrNo);
  EXPECT_EQ(all.buttons[2].result, mrOk);
  EXPECT_EQ(all.buttons[3].result, mrCancel);

  texts.SetLanguage(kLanguageItalian);
  EXPECT_EQ(Labels(TranslatedMessage(texts, {}, MsgDlgType::Warning, mbYes | mbNo | mbCancel)),
            QStringList({QString::fromUtf8("&Sì"), "&No", "Annulla"}));
  texts.SetLanguage(kLanguageEnglish);
  // With no button flags at all the box still gets one OK button.
  EXPECT_EQ(Labels(TranslatedMessage(texts, {}, MsgDlgType::Warning, 0)), QStringList({"OK"}));

  // The overwrite question of a batch and the retry question of a transfer.
  const MessagePrompt batch = TranslatedMessage(texts, {}, MsgDlgType::Confirmation,
                                                mbYesToAll | mbNoToAll | mbAbort | mbNo | mbYes);
  // The two to-all buttons come last, after Abort.
  EXPECT_EQ(Labels(batch), QStringList({"&Yes", "&No", "&Abort", "N&o to all", "Yes to &all"}));
  std::vector<int> results;
  for (const PromptButton& b : batch.buttons)
    results.push_back(b.result);
  EXPECT_EQ(results, std::vector<int>({mrYes, mrNo, mrAbort, mrNoToAll, mrYesToAll}));
  EXPECT_EQ(Labels(TranslatedMessage(texts, {}, MsgDlgType::Error, mbAbort | mbRetry | mbIgnore)),
            QStringList({"&Abort", "&Retry", "&Ignore"}));
}

TEST_F(TranslatedPrompts, EnterAndEscapeChooseTheUsualButtons) {
  const struct {
    unsigned buttons;
    int enter;
    int escape;
  } cases[] = {{mbOK, mrOk, mrOk},
               {mbYes | mbNo, mrYes, mrNo},
               {mbYes | mbNo | mbCancel, mrYes, mrCancel},
               {mbOK | mbCancel, mrOk, mrCancel},
               {mbYes, mrYes, mrYes},
               {mbAbort | mbRetry | mbIgnore, mrAbort, mrAbort},
               {mbYes | mbNo | mbAbort | mbNoToAll | mbYesToAll, mrYes, mrAbort}};
  // As the table shows, Enter picks the first button in display order, and Escape picks Cancel,
  // else Abort, else No, else the one button offered.
  for (const auto& c : cases) {
    const MessagePrompt prompt = TranslatedMessage(texts, {}, MsgDlgType::Confirmation, c.buttons);
    EXPECT_EQ(prompt.default_result, c.enter) << c.buttons;
    EXPECT_EQ(prompt.escape_result, c.escape) << c.buttons;
  }
}

TEST_F(TranslatedPrompts, MessageDlgAndInputQueryGoThroughTheService) {
  testing::ScriptedPrompts prompts;
  // Answers are used in order, one for the message box and then one per input box; std::nullopt
  // makes the next InputQuery return false.
  prompts.AnswerMessage(mrYes, QStringLiteral("verwerfen"))
      .AnswerText(QStringLiteral("Anlage Nord"))
      .AnswerText(std::nullopt);
  EXPECT_EQ(MessageDlg(prompts, texts, QStringLiteral("Messung verwerfen?"),
                       MsgDlgType::Confirmation, mbYes | mbNo),
            6);
  QString value = QStringLiteral("alt");
  EXPECT_TRUE(InputQuery(prompts, texts, QStringLiteral("Anlage"), QStringLiteral("Name:"), value));
  EXPECT_EQ(value, QStringLiteral("Anlage Nord"));
  EXPECT_FALSE(
      InputQuery(prompts, texts, QStringLiteral("Anlage"), QStringLiteral("Name:"), value));
  // A refused query leaves value as it was.
  EXPECT_EQ(value, QStringLiteral("Anlage Nord"));
  ASSERT_EQ(prompts.inputs.size(), 2u);
  // inputs records each input box as it was asked: the German button labels and the value before
  // the answer.
  EXPECT_EQ(prompts.inputs[0].ok_text, QStringLiteral("OK"));
  EXPECT_EQ(prompts.inputs[0].cancel_text, QStringLiteral("Abbrechen"));
  EXPECT_EQ(prompts.inputs[0].value, QStringLiteral("alt"));
  // ScriptUsedUp is true only once every queued answer has been taken.
  EXPECT_TRUE(prompts.ScriptUsedUp());
}

TEST(ScriptedPrompts, FailsOnAPromptItDidNotExpect) {
  testing::ScriptedPrompts prompts;
  MessagePrompt box;
  box.text = QStringLiteral("Unerwartet");
  box.buttons = {{mrOk, QStringLiteral("OK")}};
  box.escape_result = mrOk;
  // EXPECT_NONFATAL_FAILURE from gtest-spi checks that the call records a failure with this text,
  // without failing this test.
  EXPECT_NONFATAL_FAILURE(prompts.ShowMessage(box), "unexpected message box");
  prompts.AnswerFiles({QStringLiteral("/tmp/a.SUI")});
  EXPECT_NONFATAL_FAILURE(prompts.AskText({}), "expected a file dialog, got a input box");
  // The answer stays for the question it was meant for.
  EXPECT_EQ(prompts.AskFiles({}), QStringList({QStringLiteral("/tmp/a.SUI")}));
}

TEST(ScriptedPrompts, FailsOnAnAnswerTheBoxDoesNotOffer) {
  testing::ScriptedPrompts prompts;
  prompts.AnswerMessage(mrYes);
  MessagePrompt box;
  box.buttons = {{mrOk, QStringLiteral("OK")}};
  box.escape_result = mrOk;
  int result = mrNone;
  EXPECT_NONFATAL_FAILURE(result = prompts.ShowMessage(box), "has no button 6");
  // After the mismatch the box answers with its escape_result.
  EXPECT_EQ(result, mrOk);
}

}  // namespace
}  // namespace dravik
