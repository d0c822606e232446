/*
 * Builds message boxes and input boxes whose caption and button labels come from the catalogue's
 * "MessageDialogs" texts, and hands them to a PromptService, which shows them and returns the
 * user's answer. TranslatedMessage only describes the box; MessageDlg and InputQuery add the call
 * to the service.
 */
#include "platform/prompt_service.h"

#include "platform/text_catalog.h"

namespace dravik {

MessagePrompt TranslatedMessage(const TextCatalog& texts, const QString& text, MsgDlgType type,
                                unsigned buttons) {
  MessagePrompt prompt;
  prompt.type = type;
  prompt.text = text;
  switch (type) {
    case MsgDlgType::Warning:
      prompt.caption = texts.WindowText(u"MessageDialogs", u"Warning");
      break;
    case MsgDlgType::Error:
      prompt.caption = texts.WindowText(u"MessageDialogs", u"Error");
      break;
    case MsgDlgType::Information:
      prompt.caption = texts.WindowText(u"MessageDialogs", u"Information");
      break;
    case MsgDlgType::Confirmation:
      prompt.caption = texts.WindowText(u"MessageDialogs", u"Confirmation");
      break;
  }
  struct ButtonRow {
    MsgDlgButton button;
    int result;
    const char16_t* text_id;
  };
  static constexpr ButtonRow kButtons[] = {
      {mbYes, mrYes, u"Yes"},
      {mbNo, mrNo, u"No"},
      {mbOK, mrOk, u"OK"},
      {mbCancel, mrCancel, u"Cancel"},
      {mbAbort, mrAbort, u"Abort"},
      {mbRetry, mrRetry, u"Retry"},
      {mbIgnore, mrIgnore, u"Ignore"},
      {mbNoToAll, mrNoToAll, u"NoToAll"},
      {mbYesToAll, mrYesToAll, u"YesToAll"},
  };
  // Mask of every button the table knows; when `buttons` holds none of them, even if other bits
  // are set (say 1 << 12 alone), the box gets a single OK button.
  unsigned known = 0;
  for (const ButtonRow& row : kButtons)
    known |= row.button;
  if ((buttons & known) == 0) buttons = mbOK;
  // Buttons appear in the table's order, not in any order implied by the caller; mbCancel | mbYes
  // shows yes before cancel.
  for (const ButtonRow& row : kButtons) {
    if (buttons & row.button) {
      prompt.buttons.push_back(
          {row.result, texts.WindowText(u"MessageDialogs", QStringView(row.text_id))});
    }
  }
  prompt.default_result = (buttons & mbOK)    ? mrOk
                          : (buttons & mbYes) ? mrYes
                                              : prompt.buttons[0].result;
  // For mbYes | mbNo this gives mrNo; for mbRetry | mbIgnore it falls back to the first button,
  // mrRetry.
  prompt.escape_result = (buttons & mbCancel)  ? mrCancel
                         : (buttons & mbAbort) ? mrAbort
                         : (buttons & mbNo)    ? mrNo
                         : (buttons & mbOK)    ? mrOk
                                               : prompt.buttons[0].result;
  return prompt;
}

int MessageDlg(PromptService& prompts, const TextCatalog& texts, const QString& text,
               MsgDlgType type, unsigned buttons) {
  return prompts.ShowMessage(TranslatedMessage(texts, text, type, buttons));
}

bool InputQuery(PromptService& prompts, const TextCatalog& texts, const QString& caption,
                const QString& label, QString& value) {
  // The caller's `value` is the text first shown in the box.
  InputPrompt prompt{caption, label, value, texts.WindowText(u"MessageDialogs", u"OK"),
                     texts.WindowText(u"MessageDialogs", u"Cancel")};
  const std::optional<QString> answer = prompts.AskText(prompt);
  // When the service reports a cancel, `value` keeps whatever it held before the call.
  if (!answer) return false;
  value = *answer;
  return true;
}

}  // namespace dravik
