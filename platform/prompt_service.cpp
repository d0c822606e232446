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
  if ((buttons & (mbYes | mbNo | mbOK | mbCancel)) == 0) buttons = mbOK;
  if (buttons & mbYes)
    prompt.buttons.push_back({mrYes, texts.WindowText(u"MessageDialogs", u"Yes")});
  if (buttons & mbNo) prompt.buttons.push_back({mrNo, texts.WindowText(u"MessageDialogs", u"No")});
  if (buttons & mbOK) prompt.buttons.push_back({mrOk, texts.WindowText(u"MessageDialogs", u"OK")});
  if (buttons & mbCancel) {
    prompt.buttons.push_back({mrCancel, texts.WindowText(u"MessageDialogs", u"Cancel")});
  }
  prompt.default_result = (buttons & mbOK)    ? mrOk
                          : (buttons & mbYes) ? mrYes
                                              : prompt.buttons[0].result;
  prompt.escape_result = (buttons & mbCancel) ? mrCancel
                         : (buttons & mbNo)   ? mrNo
                         : (buttons & mbOK)   ? mrOk
                                              : prompt.buttons[0].result;
  return prompt;
}

int MessageDlg(PromptService& prompts, const TextCatalog& texts, const QString& text,
               MsgDlgType type, unsigned buttons) {
  return prompts.ShowMessage(TranslatedMessage(texts, text, type, buttons));
}

bool InputQuery(PromptService& prompts, const TextCatalog& texts, const QString& caption,
                const QString& label, QString& value) {
  InputPrompt prompt{caption, label, value, texts.WindowText(u"MessageDialogs", u"OK"),
                     texts.WindowText(u"MessageDialogs", u"Cancel")};
  const std::optional<QString> answer = prompts.AskText(prompt);
  if (!answer) return false;
  value = *answer;
  return true;
}

}  // namespace dravik
